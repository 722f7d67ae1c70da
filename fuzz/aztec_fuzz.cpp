// Aztec: the build with every option drawn from the input, the symbol
// encoder with any error correction code, and the encoder call on raw
// options with the drawing of its grid.
#include "app/build_driver.h"
#include "render/matrix_drawer.h"
#include "twod/aztec/encode.h"
#include "twod/aztec/high_level.h"
#include "twod/aztec/symbol.h"
#include "twod_fuzz.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size == 0) return 0;
  const std::uint8_t mode = data[0] % 4;
  ++data;
  --size;
  if (mode < 2) {
    return fuzzsupport::runBuilder(data, size, core::Symbology::Aztec, [](const core::BarCodeSettings& s) {
      twod::aztec::Scratch scratch;
      return app::buildAztec(s, s.Message, scratch);
    });
  }
  FuzzedDataProvider in(data, size);
  if (mode == 2) {
    const int ec = in.ConsumeBool() ? in.ConsumeIntegralInRange<int>(0, 232) : in.ConsumeIntegral<int>();
    const bool menu = in.ConsumeBool();
    const std::string text = in.ConsumeRemainingBytesAsString();
    (void)twod::aztec::encodeHighLevel(text);
    const auto r = twod::aztec::encodeSymbol(text, ec, menu);
    if (r.error == twod::aztec::SymbolError::None &&
        r.symbol.matrix.dark.size() != static_cast<std::size_t>(r.symbol.matrix.size) * r.symbol.matrix.size)
      std::abort();
    return 0;
  }
  // The encoder on raw options, now and then out of range; its grid drawn
  // with settings from the input.
  twod::aztec::AztecOptions o;
  o.errorCorrection = in.ConsumeIntegralInRange<int>(-1, 240);
  o.menuSymbol = in.ConsumeBool();
  o.moduleSize = in.ConsumeIntegralInRange<int>(-100, 100000);
  o.commentLength = in.ConsumeIntegralInRange<std::size_t>(0, 200);
  o.fontSize = in.ConsumeIntegralInRange<int>(-100, 1000);
  o.orientation = static_cast<core::Orientation>(in.ConsumeIntegralInRange<int>(0, 3));
  o.commentAlign = static_cast<core::CommentAlignment>(in.ConsumeIntegralInRange<int>(0, 3));
  const core::BarCodeSettings s = fuzzsupport::drawSettings(in, core::Symbology::Aztec);
  const std::string message = in.ConsumeRemainingBytesAsString();
  const twod::aztec::AztecEncoding encoded = twod::aztec::encodeAztec(o, message);
  if (!encoded.ok()) return 0;
  const render::BuildOutcome drawn = render::drawGrid(s, encoded.symbol);
  if (drawn.built()) {
    (void)output::writeWmf(drawn.picture);
    (void)output::writeSvg(drawn.picture);
  }
  return 0;
}
