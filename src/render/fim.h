// Facing identification marks FIM-A, FIM-B and FIM-C (USPS): a
// fixed picture of up to 17 bar positions, not a symbology of the catalogue.
#pragma once

#include "core/settings.h"
#include "render/outcome.h"

namespace render {

// kind 1 FIM-A, 2 FIM-B, anything else FIM-C. Never fails.
BuildOutcome drawFim(const core::BarCodeSettings& settings, int kind);

}  // namespace render
