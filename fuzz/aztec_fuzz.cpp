// Aztec: the encoder and the drawing of its symbol, every option drawn from
// the input.
#include "twod/aztec/builder.h"
#include "twod_fuzz.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  return fuzzsupport::runBuilder(data, size, 15, [](const core::BarCodeSettings& s) {
    return twod::aztec::BuildAztec(s, s.Message);
  });
}
