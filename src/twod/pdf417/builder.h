// PDF417: compaction, error correction, layout and drawing.
#pragma once

#include <string>

#include "core/settings.h"
#include "render/outcome.h"

namespace twod::pdf417 {

render::BuildOutcome BuildPdf417(const core::BarCodeSettings& settings, const std::string& message);

}  // namespace twod::pdf417
