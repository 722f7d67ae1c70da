// Data Matrix: the data string for the encoder, the encoder call and the
// drawing of its module matrix.
#pragma once

#include <string>

#include "core/settings.h"
#include "render/outcome.h"

namespace twod::datamatrix {

render::BuildOutcome BuildDataMatrix(const core::BarCodeSettings& settings);

// The data string handed to the encoder. For ECC 200 a NUL becomes "~@" and,
// with DmTilde 1 (tildes taken literally), a "~" becomes "~~"; other ECC
// codes get the message unchanged.
std::string encoderData(const core::BarCodeSettings& settings);

}  // namespace twod::datamatrix
