// Data Matrix: the encoder and the drawing of its module matrix, every option
// drawn from the input.
#include "twod/datamatrix/builder.h"
#include "twod_fuzz.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  return fuzzsupport::runBuilder(data, size, 16, [](const core::BarCodeSettings& s) {
    return twod::datamatrix::BuildDataMatrix(s);
  });
}
