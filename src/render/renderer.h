// Draws linear and postal symbols from their bar pattern.
#pragma once

#include <string>

#include "core/settings.h"
#include "linear/pattern.h"
#include "render/outcome.h"

namespace render {

// H and X: bar height and narrow bar width in whole 0.001 cm, as the build
// driver derived them. Runs the encoder, so message errors surface here.
// reuse: a picture no longer wanted, recorded over (see PictureRecorder).
BuildOutcome RenderSymbol(const core::BarCodeSettings& settings, const linear::PatternTables& tables,
                          const std::string& message, int H, int X, Picture reuse = {});

}  // namespace render
