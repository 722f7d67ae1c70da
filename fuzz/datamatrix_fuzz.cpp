// Data Matrix: the build with every option drawn from the input, and the
// encoder's own entry points (any data format and ECC code, ECC 200 square
// and rectangular) on raw data.
#include "app/build_driver.h"
#include "twod/datamatrix/encoder.h"
#include "twod/datamatrix/tilde.h"
#include "twod_fuzz.h"

namespace {

void checkMatrix(const twod::datamatrix::Matrix& m) {
  if (!m.ok()) return;
  // Every cell the drawing reads must exist.
  if (m.cells.size() != static_cast<std::size_t>(m.rows) * static_cast<std::size_t>(m.cols)) std::abort();
  int dark = 0;
  for (int r = 1; r <= m.rows; ++r)
    for (int c = 1; c <= m.cols; ++c) dark += m.cell(r, c);
  if (dark == 0) std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  static const bool ready = [] {
    twod::datamatrix::initialise(0);
    return twod::datamatrix::selfTest() == 0;
  }();
  if (!ready) std::abort();
  if (size == 0) return 0;
  const std::uint8_t mode = data[0] % 4;
  ++data;
  --size;
  if (mode < 2) {
    return fuzzsupport::runBuilder(data, size, core::Symbology::DataMatrix,
                                   [](const core::BarCodeSettings& s) { return app::buildDataMatrix(s, s.Message); });
  }
  FuzzedDataProvider in(data, size);
  if (mode == 2) {
    const int format = in.ConsumeIntegralInRange<int>(-1, 8);
    const int ecc = in.ConsumeBool()
                        ? std::array<int, 6>{0, 3, 6, 8, 12, 26}[in.ConsumeIntegralInRange<std::size_t>(0, 5)]
                        : in.ConsumeIntegralInRange<int>(-1, 30);
    const std::string text = in.ConsumeRemainingBytesAsString();
    checkMatrix(twod::datamatrix::encode(format, ecc, text));
  } else {
    const bool rectangular = in.ConsumeBool();
    const std::string text = in.ConsumeRemainingBytesAsString();
    (void)twod::datamatrix::parseTildes(text);
    checkMatrix(twod::datamatrix::encodeEcc200(text, rectangular));
  }
  return 0;
}
