// Aztec: the encoder call and the drawing of its symbol.
#pragma once

#include <string>

#include "core/settings.h"
#include "render/outcome.h"
#include "twod/aztec/scratch.h"

namespace twod::aztec {

render::BuildOutcome BuildAztec(const core::BarCodeSettings& settings, const std::string& message, Scratch& scratch);

}  // namespace twod::aztec
