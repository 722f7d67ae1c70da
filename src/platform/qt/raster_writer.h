// Raster picture files (PNG, BMP) at a printer's resolution, and the raster
// service the controller uses to write them.
//
// The image is the picture's true size at dpiX x dpiY (extent / 2540 x dpi,
// rounded), painted by the one picture painter on a white ground, with the
// resolution recorded in the file (PNG pHYs, BMP biXPelsPerMeter and
// biYPelsPerMeter), so it places at true size. A picture drawn only in black
// and white is painted without any antialiasing and stored with one bit per
// pixel; any other colour gives a 24-bit image with smoothed text.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "app/services.h"
#include "render/picture.h"

namespace platform {

// Makes sure a QGuiApplication exists, which Qt needs for fonts. Without a
// display (no DISPLAY or WAYLAND_DISPLAY, no QT_QPA_PLATFORM) it starts the
// offscreen platform. False when another kind of Qt application already
// exists.
bool ensureGuiApp();

// The PNG or BMP bytes of the picture; empty on failure (no GUI application
// possible, a vector kind, zero or non-positive resolution, an empty or
// excessively large image, an encoder error).
//
// The image is painted and encoded in bands of about kRasterBandBytes of
// painting surface (whole rows, at least one), each an image of its own
// rows with the picture moved up by the band's top, and the PNG is
// compressed as the rows come; so memory stays near a band and the file, whatever the image's size:
// for PNG the compressed file, for BMP the file itself (for black and white
// the 1-bit image). The bytes are the same for any band height.
constexpr std::size_t kRasterBandBytes = std::size_t{4} << 20;
std::vector<std::uint8_t> encodeRaster(const render::Picture& picture, app::PictureFileKind kind, int dpiX, int dpiY);
std::vector<std::uint8_t> encodeRasterInBands(const render::Picture& picture, app::PictureFileKind kind, int dpiX,
                                              int dpiY, std::size_t bandBytes);

class QtRasterService : public app::RasterService {
 public:
  std::vector<std::uint8_t> encode(const render::Picture& picture, app::PictureFileKind kind, int dpiX,
                                   int dpiY) override;
};

}  // namespace platform
