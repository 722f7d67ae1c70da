// The Aztec call: one parameter record in, a status and the finished picture
// out. It takes the place of the outside encoder-and-renderer the program
// once called, keeping the meaning of its record and its status codes.
#pragma once

#include <cstdint>
#include <string>

#include "core/settings.h"
#include "render/picture.h"
#include "twod/aztec/scratch.h"

namespace twod::aztec {

inline constexpr int kMaxMessageLength = 3832;  // the record's message field
inline constexpr int kMaxCommentLength = 100;
inline constexpr int kMaxFontFaceLength = 31;   // 32 bytes with the NUL

// Statuses; any other non-zero value is a general failure.
inline constexpr int kStatusOk = 0;
inline constexpr int kStatusMessageLength = 2;  // too long for the size or error correction asked for
inline constexpr int kStatusCommentLength = 3;
inline constexpr int kStatusModuleSize = 6;
inline constexpr int kStatusFailure = 1;

// Flags word of the record.
inline constexpr std::uint32_t kFlagCommentBelow = 4;
inline constexpr std::uint32_t kFlagMenuSymbol = 16;
inline constexpr std::uint32_t kFlagBold = 1024;
inline constexpr std::uint32_t kFlagItalic = 2048;
inline constexpr std::uint32_t kFlagUnderline = 4096;
inline constexpr std::uint32_t kFlagStrikeout = 8192;
inline constexpr std::uint32_t kFlagAlignUnit = 131072;  // times 0 left, 1 centre, 2 right

inline constexpr std::int32_t kTransparent = -1;

struct AztecParams {
  int messageLength = 0;  // the full length, also when message is cut
  std::string message;    // at most kMaxMessageLength bytes
  int commentLength = 0;
  std::string comment;  // at most kMaxCommentLength bytes
  int moduleSize = 0;   // 0.001 cm
  int barWidthAdjustPercent = 0;  // of the module size; positive narrows
  int ecCode = 0;       // AztecErrorCorrection
  std::int32_t barColour = 0;
  std::int32_t backColour = 0xFFFFFF;  // kTransparent for none
  std::string fontFace;
  int fontSize = 0;  // points
  std::int32_t textColour = 0;
  int orientation = 0;  // 0 horizontal, 1 turned 90 degrees, 3 turned 270 degrees
  std::uint32_t flags = 0;
};

struct AztecPicture {
  render::Picture picture;
  int mapMode = render::kMapModeAnisotropic;
  int extentX = 0;  // as the picture lies, 0.001 cm
  int extentY = 0;
};

// The record for the current settings and message, as the build fills it.
AztecParams paramsFromSettings(const core::BarCodeSettings& settings, const std::string& message);

// Encodes and draws; out is filled only when the status is kStatusOk.
int makeAztec(const AztecParams& params, AztecPicture& out, Scratch& scratch);
// The same with a scratch of its own.
int makeAztec(const AztecParams& params, AztecPicture& out);

}  // namespace twod::aztec
