// The build: settings in, picture (or refusal) out. Picks the symbology's
// encoder from the catalogue family, encodes, then hands the result to the
// family's drawer. Reads the settings, never writes them; what a build gives
// back for the settings (a rewritten message, PDF417 codewords) travels in
// the outcome for the controller to apply.
#pragma once

#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "core/settings.h"
#include "core/symbology.h"
#include "linear/pattern.h"
#include "render/outcome.h"
#include "render/picture.h"
#include "twod/aztec/scratch.h"
#include "twod/datamatrix/scratch.h"
#include "twod/pdf417/cluster_table.h"

namespace app {

// Memory a build reuses from the last one; owned by the controller and
// passed down, so nothing is kept in the encoders themselves.
struct BuildScratch {
  linear::PatternTables tables;
  std::optional<core::Symbology> tablesFor;  // the symbology tables was filled for
  linear::EncodeResult encoded;              // the last linear encoding, its buffers kept for the next
  render::Picture spare;                     // a picture no one holds any more, recorded over by the next build
  twod::aztec::Scratch aztec;
  bool dataMatrixReady = false;  // the Data Matrix encoder passed its self-test
  twod::datamatrix::Scratch dataMatrix;
  // The PDF417 patterns, read once a run: by the controller when PDF417 is
  // chosen (from a path the user gave, perhaps), else by the first build.
  std::shared_ptr<const twod::pdf417::ClusterTable> clusterTable;
};

// The narrow bar width and bar height in whole 0.001 cm, as every build and
// dimension check derives them (the width capped at 1000, the height at 20000).
int narrowBarUnits(const core::BarCodeSettings& settings);
int barHeightUnits(const core::BarCodeSettings& settings);

// The message is the settings' own (checked non-empty by the caller).
render::BuildOutcome buildSymbol(const core::BarCodeSettings& settings, BuildScratch& scratch);

// A linear or postal build of message with bar height H and narrow bar width
// X (in 0.001 cm, as barHeightUnits and narrowBarUnits give them). Refused
// in this order: no message, too long a message, H, X, then the encoder.
// Draws over scratch.spare.
render::BuildOutcome buildLinearSymbol(const core::BarCodeSettings& settings, const std::string& message, int H, int X,
                                       BuildScratch& scratch);

// The two-dimensional builds: the family's encoder reads the settings and
// makes its module grid or rows, the matrix drawer makes the picture of it,
// and the encoder's read-outs join the outcome.

// PDF417 with the given cluster table; without one (null), the file prompt
// as the build's own message. The outcome carries the height read-out
// (checkText), the codeword display (supplement, with PdfShowCodewords only)
// and, in aspect ratio mode, the candidate ratios.
render::BuildOutcome buildPdf417(const core::BarCodeSettings& settings, std::string_view message,
                                 const twod::pdf417::ClusterTable* table);
inline render::BuildOutcome buildPdf417(const core::BarCodeSettings& settings, std::string_view message,
                                        const twod::pdf417::ClusterTable& table) {
  return buildPdf417(settings, message, &table);
}

// Aztec; a refusal is the encoder's status message.
render::BuildOutcome buildAztec(const core::BarCodeSettings& settings, std::string_view message,
                                twod::aztec::Scratch& scratch);

// Data Matrix; a refusal carries the encoder's status as its error code.
// encoderReady as twod::datamatrix::encodeDataMatrix keeps it; without it,
// the encoder is tested afresh. Draws over `reuse`.
render::BuildOutcome buildDataMatrix(const core::BarCodeSettings& settings, std::string_view message,
                                     bool& encoderReady, render::Picture&& reuse = {});
// The same with the encoder's memory kept in `scratch` from build to build.
render::BuildOutcome buildDataMatrix(const core::BarCodeSettings& settings, std::string_view message,
                                     bool& encoderReady, render::Picture&& reuse, twod::datamatrix::Scratch& scratch);
inline render::BuildOutcome buildDataMatrix(const core::BarCodeSettings& settings, std::string_view message) {
  bool ready = false;
  return buildDataMatrix(settings, message, ready);
}

}  // namespace app
