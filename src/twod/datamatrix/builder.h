// Data Matrix: the encoder call and the drawing of its module matrix.
#pragma once

#include "core/settings.h"
#include "render/outcome.h"

namespace twod::datamatrix {

render::BuildOutcome BuildDataMatrix(const core::BarCodeSettings& settings);

}  // namespace twod::datamatrix
