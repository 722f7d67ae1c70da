#include "support/raster_oracle.h"

#include <ZXing/BarcodeFormat.h>
#include <ZXing/DecodeHints.h>
#include <ZXing/ReadBarcode.h>

#include <algorithm>
#include <cmath>
#include <fstream>

namespace testsupport {

GreyImage rasterise(const render::Picture& picture, int dpiX, int dpiY, int margin) {
  const render::ResolvedPicture p = render::resolve(picture);
  GreyImage img;
  const double pxPerUnitX = dpiX / 2540.0;
  const double pxPerUnitY = dpiY / 2540.0;
  const int w = static_cast<int>(std::lround(std::abs(p.extentX) * pxPerUnitX));
  const int h = static_cast<int>(std::lround(std::abs(p.extentY) * pxPerUnitY));
  img.width = w + 2 * margin;
  img.height = h + 2 * margin;
  img.pixels.assign(static_cast<std::size_t>(img.width) * img.height, 255);
  if (p.windowExtent.x == 0 || p.windowExtent.y == 0) return img;
  // Logical to device: the window maps onto the extent.
  const double sx = w / static_cast<double>(p.windowExtent.x);
  const double sy = h / static_cast<double>(p.windowExtent.y);
  auto grey = [](core::Colour c) {
    const int r = c & 0xFF, g = (c >> 8) & 0xFF, b = (c >> 16) & 0xFF;
    return static_cast<std::uint8_t>((r * 30 + g * 59 + b * 11) / 100);
  };
  for (const auto& r : p.rects()) {
    if (!r.filled) continue;
    double x0 = (r.rect.left - p.windowOrigin.x) * sx, x1 = (r.rect.right - p.windowOrigin.x) * sx;
    double y0 = (r.rect.top - p.windowOrigin.y) * sy, y1 = (r.rect.bottom - p.windowOrigin.y) * sy;
    if (x0 > x1) std::swap(x0, x1);
    if (y0 > y1) std::swap(y0, y1);
    // A pixel is painted when its centre lies inside.
    const int px0 = std::max(0, static_cast<int>(std::ceil(x0 - 0.5)));
    const int px1 = std::min(w, static_cast<int>(std::ceil(x1 - 0.5)));
    const int py0 = std::max(0, static_cast<int>(std::ceil(y0 - 0.5)));
    const int py1 = std::min(h, static_cast<int>(std::ceil(y1 - 0.5)));
    const std::uint8_t v = grey(r.fill);
    for (int y = py0; y < py1; ++y)
      std::fill_n(img.pixels.begin() + (static_cast<std::size_t>(y + margin) * img.width + margin + px0),
                  std::max(0, px1 - px0), v);
  }
  return img;
}

Decoded decode(const GreyImage& image, const std::string& formatName, bool code39Extended) {
  ZXing::DecodeHints hints;
  hints.setTryHarder(true).setTryRotate(true).setTryCode39ExtendedMode(code39Extended);
  hints.setEanAddOnSymbol(ZXing::EanAddOnSymbol::Read);
  if (!formatName.empty()) hints.setFormats(ZXing::BarcodeFormatFromString(formatName));
  ZXing::ImageView view(image.pixels.data(), image.width, image.height, ZXing::ImageFormat::Lum);
  const ZXing::Result r = ZXing::ReadBarcode(view, hints);
  Decoded d;
  d.ok = r.isValid();
  if (!d.ok) return d;
  d.format = ZXing::ToString(r.format());
  d.text = r.text();
  const auto& bytes = r.bytes();
  d.bytes.assign(bytes.begin(), bytes.end());
  return d;
}

void writePgm(const GreyImage& image, const std::string& path) {
  std::ofstream out(path, std::ios::binary);
  out << "P5\n" << image.width << ' ' << image.height << "\n255\n";
  out.write(reinterpret_cast<const char*>(image.pixels.data()), static_cast<std::streamsize>(image.pixels.size()));
}

}  // namespace testsupport
