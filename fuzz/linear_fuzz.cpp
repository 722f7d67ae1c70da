// The linear and postal encoders and the renderer: a symbology, every setting
// the build reads and the message all drawn from the input, then the path of
// a build (tables, encodeMessage, drawPattern) with the picture written out.
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "core/numeric.h"
#include "core/symbology.h"
#include "fuzz_support.h"
#include "linear/pattern.h"
#include "output/svg_writer.h"
#include "output/wmf_writer.h"
#include "render/renderer.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  FuzzedDataProvider in(data, size);
  std::vector<core::Symbology> linear;
  for (const auto& row : core::symbologyCatalogue())
    if (!core::isTwoDimensional(row.id)) linear.push_back(row.id);
  const core::Symbology symbology = linear[in.ConsumeIntegralInRange<std::size_t>(0, linear.size() - 1)];
  core::BarCodeSettings s = fuzzsupport::drawSettings(in, symbology);
  s.Message = in.ConsumeRemainingBytesAsString();

  linear::PatternTables tables;
  linear::buildPatternTables(s.Symbology, tables);
  const linear::EncodeResult encoded = linear::encodeMessage(tables, s, s.Message);
  // X and H as the build driver derives them; the drawer takes what the
  // driver lets through.
  const int X = static_cast<int>(s.NarrowBarWidth < 1000 ? core::roundHalfEven(s.NarrowBarWidth) : 1000);
  const int H = static_cast<int>(s.BarHeight < 20 ? core::roundHalfEven(s.BarHeight * 1000) : 20000);
  if (encoded.failed() || H <= 0 || X <= 0 || s.Message.size() > linear::kMaxMessageLength) return 0;
  const render::BuildOutcome outcome = render::drawPattern(s, encoded, H, X);
  if (outcome.built()) {
    (void)render::resolve(outcome.picture);
    (void)output::writeWmf(outcome.picture);
    (void)output::writeSvg(outcome.picture);
  }
  return 0;
}
