// A FIM is 17 positions of 80 units (0.8 mm, 1/32 inch), each a bar or a
// gap, drawn the full height of the 1350 x 1588 mark. The last position
// reaches x = 1360, 10 units past the picture's extent, as the mark's
// nominal bar pitch gives it.
#include "render/fim.h"

#include "render/bar_width.h"
#include "render/frame.h"

#include <array>
#include <string_view>

namespace render {
namespace {

constexpr int kPitch = 80;
constexpr int kWidth = 1350;
constexpr int kHeight = 1588;

constexpr std::array<std::string_view, 3> kFims{
    "10100000100000101",  // FIM-A
    "10001010001010001",  // FIM-B
    "10100010001000101",  // FIM-C
};

}  // namespace

BuildOutcome drawFim(const core::BarCodeSettings& s, int kind) {
  const std::string_view fim = kFims[kind == 1 ? 0 : kind == 2 ? 1 : 2];
  const bool vertical = s.Orientation != core::Orientation::Horizontal;
  const int extX = vertical ? kHeight : kWidth;
  const int extY = vertical ? kWidth : kHeight;

  PictureRecorder rec;
  const FrameObjects frame = openFrame(rec, s, {extX, -extY});

  // Bar width reduction (or gain) in 5 % steps of the 80-unit position.
  const int adjust = static_cast<int>(barWidthTrim(s, kPitch));

  for (std::size_t k = 0; k < fim.size(); ++k) {
    if (fim[k] != '1') continue;
    const int left = kPitch * static_cast<int>(k);
    const int right = left + kPitch - adjust;
    switch (s.Orientation) {
      case core::Orientation::Horizontal: rec.rectangle(left, 0, right, -kHeight); break;
      case core::Orientation::Vertical90: rec.rectangle(0, -right, kHeight, -left); break;
      case core::Orientation::Vertical270: rec.rectangle(0, -(kWidth - right), kHeight, -(kWidth - left)); break;
    }
  }

  closeFrame(rec, frame);

  BuildOutcome out;
  out.status = BuildOutcome::Status::Built;
  out.picture = rec.finish(extX, extY);
  out.symbolWidth = kWidth;
  out.symbolHeight = kHeight;
  return out;
}

}  // namespace render
