// Aztec: the builder with every option drawn from the input, the symbol
// encoder with any error correction code, and the picture maker on raw
// parameters.
#include "twod/aztec/builder.h"
#include "twod/aztec/high_level.h"
#include "twod/aztec/maker.h"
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
      return twod::aztec::BuildAztec(s, s.Message, scratch);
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
  twod::aztec::AztecParams p;
  p.moduleSize = in.ConsumeIntegralInRange<int>(-100, 100000);
  p.barWidthAdjustPercent = in.ConsumeIntegralInRange<int>(-200, 200);
  p.ecCode = in.ConsumeIntegralInRange<int>(-1, 240);
  p.barColour = in.ConsumeIntegral<std::int32_t>();
  p.backColour = in.ConsumeBool() ? twod::aztec::kTransparent : in.ConsumeIntegral<std::int32_t>();
  p.fontFace = in.ConsumeRandomLengthString(40);
  p.fontSize = in.ConsumeIntegralInRange<int>(-100, 1000);
  p.textColour = in.ConsumeIntegral<std::int32_t>();
  p.orientation = in.ConsumeIntegralInRange<int>(0, 3);
  p.flags = in.ConsumeIntegral<std::uint32_t>();
  p.comment = in.ConsumeRandomLengthString(twod::aztec::kMaxCommentLength + 20);
  p.commentLength = in.ConsumeBool() ? static_cast<int>(p.comment.size()) : in.ConsumeIntegralInRange<int>(0, 200);
  p.message = in.ConsumeRemainingBytesAsString();
  if (p.message.size() > static_cast<std::size_t>(twod::aztec::kMaxMessageLength))
    p.message.resize(twod::aztec::kMaxMessageLength);
  // The record keeps the full length also when the message was cut.
  p.messageLength = static_cast<int>(p.message.size()) + (in.ConsumeBool() ? 0 : 4000);
  twod::aztec::AztecPicture out;
  if (twod::aztec::makeAztec(p, out) == twod::aztec::kStatusOk) {
    (void)output::writeWmf(out.picture);
    (void)output::writeSvg(out.picture);
  }
  return 0;
}
