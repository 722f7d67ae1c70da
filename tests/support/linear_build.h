// A linear build as the application makes one (message length, dimensions,
// tables, pattern, then the drawer), for the tests of the linear encoders and
// the drawer that want to pass H and X themselves.
#pragma once

#include <string>
#include <utility>

#include "app/build_driver.h"
#include "core/settings.h"
#include "render/outcome.h"
#include "render/picture.h"

namespace testsupport {

// reuse is the picture the build draws over, as the controller's spare one.
inline render::BuildOutcome buildLinear(const core::BarCodeSettings& s, const std::string& message, int H, int X,
                                        render::Picture reuse = {}) {
  app::BuildScratch scratch;
  scratch.spare = std::move(reuse);
  return app::buildLinearSymbol(s, message, H, X, scratch);
}

}  // namespace testsupport
