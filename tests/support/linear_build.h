// A linear build the way the application's build driver makes one (message
// length, dimensions, tables, pattern, then the drawer), for the tests of the
// linear encoders and the drawer that want to pass H and X themselves.
#pragma once

#include <string>
#include <utility>

#include "core/errors.h"
#include "core/settings.h"
#include "linear/pattern.h"
#include "render/outcome.h"
#include "render/renderer.h"

namespace testsupport {

inline render::BuildOutcome buildLinear(const core::BarCodeSettings& s, const std::string& message, int H, int X,
                                        render::Picture reuse = {}) {
  if (message.empty()) return render::BuildOutcome::error(core::kErrMissingMessage);
  if (message.size() > linear::kMaxMessageLength)
    return render::BuildOutcome::error(core::kErrMessageTooLarge, static_cast<int>(message.size()));
  if (H <= 0) return render::BuildOutcome::error(core::kErrBarHeight, H);
  if (X <= 0) return render::BuildOutcome::error(core::kErrNarrowBarWidth, X);
  linear::PatternTables tables;
  linear::buildPatternTables(s.Symbology, tables);
  const linear::EncodeResult encoded = linear::encodeMessage(tables, s, message);
  if (encoded.failed()) {
    render::BuildOutcome o = render::BuildOutcome::error(encoded.error, encoded.errorDetail);
    o.messageRewritten = encoded.messageRewritten;
    o.rewrittenMessage = encoded.rewrittenMessage;
    return o;
  }
  return render::drawPattern(s, encoded, H, X, std::move(reuse));
}

}  // namespace testsupport
