// Aztec: the options the build reads, the encoder call and its statuses.
// It takes the place of the outside encoder the program once called and
// keeps its limits and status codes; the module grid it makes is drawn by
// render/matrix_drawer.h.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

#include "core/settings.h"
#include "render/matrix_drawer.h"
#include "render/outcome.h"
#include "twod/aztec/scratch.h"

namespace twod::aztec {

inline constexpr int kMaxMessageLength = 3832;
inline constexpr int kMaxCommentLength = 100;
inline constexpr std::size_t kMaxFontFaceLength = 31;  // 32 bytes with the NUL

// Statuses; any other non-zero value is a general failure.
inline constexpr int kStatusOk = 0;
inline constexpr int kStatusMessageLength = 2;  // too long for the size or error correction asked for
inline constexpr int kStatusCommentLength = 3;
inline constexpr int kStatusModuleSize = 6;
inline constexpr int kStatusFailure = 1;

// How Aztec symbols are drawn: a rectangle a run of modules, no quiet zone,
// a pen never widened for the driver, the face name cut to 31 bytes.
inline constexpr render::GridStyle kGridStyle{render::ModuleShapes::Runs, false, {false, kMaxFontFaceLength}};

// What the Aztec encoder reads of the settings. The comment, font size,
// orientation and alignment are only checked, as the encoder always did.
struct AztecOptions {
  int errorCorrection = 0;  // AztecErrorCorrection: see symbol.h
  bool menuSymbol = false;
  int moduleSize = 0;  // 0.001 cm, rounded half to even
  std::size_t commentLength = 0;
  int fontSize = 0;  // points
  core::Orientation orientation = core::Orientation::Horizontal;
  core::CommentAlignment commentAlign = core::CommentAlignment::Left;
};

AztecOptions aztecOptions(const core::BarCodeSettings& settings);

struct AztecEncoding {
  int status = kStatusOk;
  render::GridSymbol symbol;  // when the status is kStatusOk
  bool ok() const { return status == kStatusOk; }
};

// Checks the options, encodes, and checks that the symbol's side fits 16 bits.
AztecEncoding encodeAztec(const AztecOptions& options, std::string_view message, Scratch& scratch);
// The same with a scratch of its own.
AztecEncoding encodeAztec(const AztecOptions& options, std::string_view message);

// A status as the build reports it: its own message box, with the
// exclamation icon when message warnings are on; with them off nothing
// happens and the previous picture stays. errorDetail is the status.
render::BuildOutcome statusOutcome(int status);

}  // namespace twod::aztec
