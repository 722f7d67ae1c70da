// The linear drawer: one bar pattern (linear/pattern.h) and its
// human-readable text laid out as a picture for every linear and postal
// symbology.
#pragma once

#include "core/settings.h"
#include "linear/pattern.h"
#include "render/outcome.h"

namespace render {

// H and X: bar height and narrow bar width in whole 0.001 cm, both positive,
// as the build driver derived them. encoded: a successful encoding of the
// settings' symbology. reuse: a picture no longer wanted, recorded over (see
// PictureRecorder). Fails only on the drawing limits.
BuildOutcome drawPattern(const core::BarCodeSettings& settings, const linear::EncodeResult& encoded, int H, int X,
                         Picture reuse = {});

}  // namespace render
