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
std::vector<std::uint8_t> encodeRaster(const render::Picture& picture, app::PictureFileKind kind, int dpiX,
                                       int dpiY);

class QtRasterService : public app::RasterService {
 public:
  std::vector<std::uint8_t> encode(const render::Picture& picture, app::PictureFileKind kind, int dpiX,
                                   int dpiY) override;
};

}  // namespace platform
