// The WMF and SVG writers (and the resolver every painter uses) on random
// pictures: any record in any order, handles that exist and handles that do
// not, coordinates anywhere in int, any text bytes.
#include <cstddef>
#include <cstdint>
#include <limits>
#include <string>
#include <vector>

#include <fuzzer/FuzzedDataProvider.h>

#include "output/svg_writer.h"
#include "output/wmf_writer.h"
#include "render/picture.h"

namespace {

int drawCoordinate(FuzzedDataProvider& in) {
  switch (in.ConsumeIntegralInRange<int>(0, 3)) {
    case 0: return in.ConsumeIntegral<int>();
    case 1: return in.ConsumeIntegralInRange<int>(-40000, 40000);
    default: return in.ConsumeIntegralInRange<int>(-3000, 3000);
  }
}

render::FontSpec drawFont(FuzzedDataProvider& in) {
  render::FontSpec f;
  f.height = drawCoordinate(in);
  f.width = drawCoordinate(in);
  f.escapement = in.ConsumeBool() ? in.ConsumeIntegral<int>() : 900 * in.ConsumeIntegralInRange<int>(0, 3);
  f.orientation = f.escapement;
  f.weight = in.ConsumeIntegralInRange<int>(-10, 1100);
  f.italic = in.ConsumeBool();
  f.underline = in.ConsumeBool();
  f.strikeOut = in.ConsumeBool();
  f.charSet = in.ConsumeIntegralInRange<int>(-1, 256);
  f.pitchAndFamily = in.ConsumeIntegralInRange<int>(-1, 256);
  f.faceName = in.ConsumeRandomLengthString(40);
  return f;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  FuzzedDataProvider in(data, size);
  render::Picture picture;
  picture.mapMode = in.ConsumeBool() ? render::kMapModeAnisotropic : in.ConsumeIntegral<int>();
  picture.extentX = drawCoordinate(in);
  picture.extentY = drawCoordinate(in);
  int handles = 0;
  auto handle = [&] {
    if (handles > 0 && in.ConsumeIntegralInRange<int>(0, 7) != 0) return in.ConsumeIntegralInRange<int>(0, handles - 1);
    return in.ConsumeIntegral<int>();
  };
  using namespace render::rec;
  while (in.remaining_bytes() > 0 && picture.records.size() < 4096) {
    switch (in.ConsumeIntegralInRange<int>(0, 13)) {
      case 0: picture.records.emplace_back(SetWindowOrg{{drawCoordinate(in), drawCoordinate(in)}}); break;
      case 1: picture.records.emplace_back(SetWindowExt{{drawCoordinate(in), drawCoordinate(in)}}); break;
      case 2: {
        render::PenSpec pen{in.ConsumeIntegralInRange<int>(-1, 8), drawCoordinate(in),
                            in.ConsumeIntegral<std::uint32_t>()};
        picture.records.emplace_back(CreatePen{handles++, pen});
        break;
      }
      case 3: picture.records.emplace_back(CreateBrush{handles++, {in.ConsumeIntegral<std::uint32_t>()}}); break;
      case 4: picture.records.emplace_back(CreateFont{handles++, drawFont(in)}); break;
      case 5: picture.records.emplace_back(SelectObject{handle()}); break;
      case 6: {
        constexpr std::array<render::StockObject, 6> kStock{
            render::StockObject::WhiteBrush, render::StockObject::BlackBrush, render::StockObject::NullBrush,
            render::StockObject::BlackPen,   render::StockObject::NullPen,    render::StockObject::SystemFont};
        picture.records.emplace_back(SelectStock{kStock[in.ConsumeIntegralInRange<std::size_t>(0, kStock.size() - 1)]});
        break;
      }
      case 7: picture.records.emplace_back(DeleteObject{handle()}); break;
      case 8:
        picture.records.emplace_back(
            Rectangle{{drawCoordinate(in), drawCoordinate(in), drawCoordinate(in), drawCoordinate(in)}});
        break;
      case 9: picture.records.emplace_back(SetBkMode{in.ConsumeIntegralInRange<int>(0, 3)}); break;
      case 10: picture.records.emplace_back(SetBkColor{in.ConsumeIntegral<std::uint32_t>()}); break;
      case 11: picture.records.emplace_back(SetTextColor{in.ConsumeIntegral<std::uint32_t>()}); break;
      case 12: picture.records.emplace_back(SetTextAlign{in.ConsumeIntegral<unsigned>()}); break;
      case 13: {
        const render::Point at{drawCoordinate(in), drawCoordinate(in)};
        picture.records.emplace_back(TextOut{at, in.ConsumeRandomLengthString(200)});
        break;
      }
    }
  }

  (void)render::resolve(picture);
  (void)output::writeWmf(picture);
  (void)output::writeSvg(picture);
  return 0;
}
