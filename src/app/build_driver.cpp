#include "app/build_driver.h"

#include <utility>

#include "core/errors.h"
#include "core/numeric.h"
#include "render/renderer.h"
#include "twod/aztec/builder.h"
#include "twod/datamatrix/builder.h"
#include "twod/pdf417/builder.h"

namespace app {

int narrowBarUnits(const core::BarCodeSettings& s) {
  return static_cast<int>(s.NarrowBarWidth < 1000 ? core::roundHalfEven(s.NarrowBarWidth) : 1000);
}

int barHeightUnits(const core::BarCodeSettings& s) {
  return static_cast<int>(s.BarHeight < 20 ? core::roundHalfEven(s.BarHeight * 1000) : 20000);
}

namespace {

// Linear and postal: length, dimensions, then the pattern, in that order of
// refusal.
render::BuildOutcome buildLinear(const core::BarCodeSettings& s, BuildScratch& scratch) {
  const std::string& message = s.Message;
  if (message.empty()) return render::BuildOutcome::error(core::kErrMissingMessage);
  if (message.size() > linear::kMaxMessageLength)
    return render::BuildOutcome::error(core::kErrMessageTooLarge, static_cast<int>(message.size()));
  const int H = barHeightUnits(s), X = narrowBarUnits(s);
  if (H <= 0) return render::BuildOutcome::error(core::kErrBarHeight, H);
  if (X <= 0) return render::BuildOutcome::error(core::kErrNarrowBarWidth, X);

  // The tables depend on the symbology alone: filled when it changes.
  if (scratch.tablesFor != s.Symbology) {
    linear::buildPatternTables(s.Symbology, scratch.tables);
    scratch.tablesFor = s.Symbology;
  }
  linear::EncodeResult encoded;
  linear::encodeMessageInto(scratch.tables, s, message, encoded);
  if (encoded.failed()) {
    render::BuildOutcome o = render::BuildOutcome::error(encoded.error, encoded.errorDetail);
    o.messageRewritten = encoded.messageRewritten;
    o.rewrittenMessage = std::move(encoded.rewrittenMessage);
    return o;
  }
  return render::drawPattern(s, encoded, H, X, std::move(scratch.spare));
}

}  // namespace

render::BuildOutcome buildSymbol(const core::BarCodeSettings& s, BuildScratch& scratch) {
  switch (core::familyOf(s.Symbology)) {
    case core::Family::Pdf417: return twod::pdf417::BuildPdf417(s, s.Message);
    case core::Family::Aztec: return twod::aztec::BuildAztec(s, s.Message, scratch.aztec);
    case core::Family::DataMatrix: return twod::datamatrix::BuildDataMatrix(s);
    case core::Family::Linear:
    case core::Family::UpcEan:
    case core::Family::Postal: break;
  }
  return buildLinear(s, scratch);
}

}  // namespace app
