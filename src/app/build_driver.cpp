/*
 * Turns settings into a picture or a refusal. buildSymbol switches on the symbology's family:
 * PDF417, Aztec and Data Matrix each run their own encoder and then the matrix drawer, while the
 * linear, UPC/EAN and postal families share one path through the pattern tables. Whatever is worth
 * keeping between builds, such as tables, encoder buffers and a spare picture, lives in the
 * caller's BuildScratch, so one scratch must not serve two builds at once.
 */
#include "app/build_driver.h"

#include <memory>
#include <utility>

#include "core/errors.h"
#include "core/numeric.h"
#include "render/matrix_drawer.h"
#include "render/renderer.h"
#include "twod/aztec/encode.h"
#include "twod/datamatrix/encode.h"
#include "twod/pdf417/encode.h"

namespace app {

// The limit is tested on the double, before the cast, so a huge width never reaches an int it
// would not fit. A NaN fails the test too and gives 1000. A width of 0.4 rounds to 0, which
// buildLinearSymbol then refuses.
int narrowBarUnits(const core::BarCodeSettings& s) {
  return static_cast<int>(s.NarrowBarWidth < 1000 ? core::roundHalfEven(s.NarrowBarWidth) : 1000);
}

int barHeightUnits(const core::BarCodeSettings& s) {
  return static_cast<int>(s.BarHeight < 20 ? core::roundHalfEven(s.BarHeight * 1000) : 20000);
}

render::BuildOutcome buildLinearSymbol(const core::BarCodeSettings& s, const std::string& message, int H, int X,
                                       BuildScratch& scratch) {
  if (message.empty()) return render::BuildOutcome::error(core::kErrMissingMessage);
  if (message.size() > linear::kMaxMessageLength)
    return render::BuildOutcome::error(core::kErrMessageTooLarge, static_cast<int>(message.size()));
  if (H <= 0) return render::BuildOutcome::error(core::kErrBarHeight, H);
  if (X <= 0) return render::BuildOutcome::error(core::kErrNarrowBarWidth, X);

  // The tables depend on the symbology alone: filled when it changes.
  if (scratch.tablesFor != s.Symbology) {
    // An empty tablesFor differs from any symbology, so the first build fills the tables too.
    linear::buildPatternTables(s.Symbology, scratch.tables);
    scratch.tablesFor = s.Symbology;
  }
  linear::EncodeResult& encoded = scratch.encoded;
  linear::encodeMessageInto(scratch.tables, s, message, encoded);
  if (encoded.failed()) {
    // The encoder may have rewritten the message before it refused it, so the new text travels
    // with the error and the controller can still store it.
    render::BuildOutcome o = render::BuildOutcome::error(encoded.error, encoded.errorDetail);
    o.messageRewritten = encoded.messageRewritten;
    o.rewrittenMessage = encoded.rewrittenMessage;  // copied: the scratch keeps its buffer
    return o;
  }
  // The spare is given away as an rvalue: do not rely on its contents after this call until the
  // controller has stored a replaced picture there again.
  return render::drawPattern(s, encoded, H, X, std::move(scratch.spare));
}

render::BuildOutcome buildSymbol(const core::BarCodeSettings& s, BuildScratch& scratch) {
  switch (core::familyOf(s.Symbology)) {
    case core::Family::Pdf417:
      // The default file is tried only while no table is held. If the pointer is still null
      // afterwards, buildPdf417 answers with the file prompt and the next build tries again.
      if (!scratch.clusterTable)
        scratch.clusterTable = twod::pdf417::loadClusterTable(twod::pdf417::defaultClusterTablePath()).table;
      return buildPdf417(s, s.Message, scratch.clusterTable.get());
    case core::Family::Aztec: return buildAztec(s, s.Message, scratch.aztec);
    case core::Family::DataMatrix:
      return buildDataMatrix(s, s.Message, scratch.dataMatrixReady, std::move(scratch.spare), scratch.dataMatrix);
    case core::Family::Linear:
    case core::Family::UpcEan:
    case core::Family::Postal: break;
  }
  return buildLinearSymbol(s, s.Message, barHeightUnits(s), narrowBarUnits(s), scratch);
}

render::BuildOutcome buildPdf417(const core::BarCodeSettings& settings, std::string_view message,
                                 const twod::pdf417::ClusterTable* table) {
  if (table == nullptr)
    return render::BuildOutcome::ownMessage(twod::pdf417::kClusterPromptText, twod::pdf417::kClusterPromptTitle);
  twod::pdf417::Pdf417Encoding encoded =
      twod::pdf417::encodePdf417(twod::pdf417::pdf417Options(settings), message, *table);
  if (!encoded.ok()) {
    render::BuildOutcome failed = render::BuildOutcome::error(encoded.errorCode, encoded.errorDetail);
    // Candidates go along with a refusal as well, since the controller refreshes its ratio list
    // from them even when no layout was found.
    failed.aspectCandidates = std::move(encoded.aspectCandidates);
    return failed;
  }
  render::BuildOutcome out = render::drawRows(settings, encoded.rows);
  if (out.built()) out.checkText = std::move(encoded.heightText);
  out.aspectCandidates = std::move(encoded.aspectCandidates);
  out.supplement = std::move(encoded.codewordText);
  return out;
}

render::BuildOutcome buildAztec(const core::BarCodeSettings& settings, std::string_view message,
                                twod::aztec::Scratch& scratch) {
  const twod::aztec::AztecEncoding encoded =
      twod::aztec::encodeAztec(twod::aztec::aztecOptions(settings), message, scratch);
  if (!encoded.ok()) return twod::aztec::statusOutcome(encoded.status);
  render::BuildOutcome out = render::drawGrid(settings, encoded.symbol);
  // The drawing's limits are the encoder's general failure.
  if (!out.built()) return twod::aztec::statusOutcome(twod::aztec::kStatusFailure);
  return out;
}

render::BuildOutcome buildDataMatrix(const core::BarCodeSettings& settings, std::string_view message,
                                     bool& encoderReady, render::Picture&& reuse) {
  twod::datamatrix::Scratch scratch;
  return buildDataMatrix(settings, message, encoderReady, std::move(reuse), scratch);
}

render::BuildOutcome buildDataMatrix(const core::BarCodeSettings& settings, std::string_view message,
                                     bool& encoderReady, render::Picture&& reuse, twod::datamatrix::Scratch& scratch) {
  twod::datamatrix::DataMatrixEncoding encoded =
      twod::datamatrix::encodeDataMatrix(twod::datamatrix::dataMatrixOptions(settings), message, encoderReady, scratch);
  if (!encoded.ok()) return render::BuildOutcome::error(encoded.errorCode, encoded.errorDetail);
  render::BuildOutcome out = render::drawGrid(settings, encoded.symbol, std::move(reuse), &scratch.drawing);
  // The cells may go back to the scratch only after drawGrid has read them; moved earlier, the
  // grid would be drawn without its cells.
  scratch.cells = std::move(encoded.symbol.grid.cells);  // drawn: the next symbol's cells
  return out;
}

}  // namespace app
