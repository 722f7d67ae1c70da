// The linear and postal encoders and the renderer: a symbology, every setting
// the build reads and the message all drawn from the input, then the path of
// a build (tables, encodeMessage, RenderSymbol) with the picture written out.
#include <cstddef>
#include <cstdint>
#include <string>

#include "core/numeric.h"
#include "core/symbology.h"
#include "fuzz_support.h"
#include "linear/pattern.h"
#include "output/svg_writer.h"
#include "output/wmf_writer.h"
#include "render/renderer.h"

namespace {

constexpr std::array<int, 16> kLinear{0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 17, 18};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  FuzzedDataProvider in(data, size);
  int symbology = kLinear[in.ConsumeIntegralInRange<std::size_t>(0, kLinear.size() - 1)];
  if (in.ConsumeIntegralInRange<int>(0, 15) == 0) symbology = 19;
  core::BarCodeSettings s = fuzzsupport::drawSettings(in, symbology);
  s.Message = in.ConsumeRemainingBytesAsString();

  linear::PatternTables tables;
  linear::buildPatternTables(s, tables);
  const linear::EncodeResult encoded = linear::encodeMessage(tables, s, s.Message);
  (void)encoded;

  // X and H as the build driver derives them.
  const int X = static_cast<int>(s.NarrowBarWidth < 1000 ? core::roundHalfEven(s.NarrowBarWidth) : 1000);
  const int H = static_cast<int>(s.BarHeight < 20 ? core::roundHalfEven(s.BarHeight * 1000) : 20000);
  const render::BuildOutcome outcome = render::RenderSymbol(s, tables, s.Message, H, X);
  if (outcome.built()) {
    (void)render::resolve(outcome.picture);
    (void)output::writeWmf(outcome.picture);
    (void)output::writeSvg(outcome.picture);
  }
  return 0;
}
