// PDF417: compaction, error correction, layout and drawing through the
// builder, with every option drawn from the input.
#include "twod/pdf417/builder.h"
#include "twod_fuzz.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  return fuzzsupport::runBuilder(data, size, 14, [](const core::BarCodeSettings& s) {
    return twod::pdf417::BuildPdf417(s, s.Message);
  });
}
