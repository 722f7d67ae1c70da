// Raster picture files for the headless runner: the Qt painter on an
// offscreen image, with a GUI application object created on first use.
#pragma once

#include "app/services.h"

namespace platform {

class OffscreenRasterService : public app::RasterService {
 public:
  std::vector<std::uint8_t> encode(const render::Picture& picture, app::PictureFileKind kind, int dpiX,
                                   int dpiY) override;
};

}  // namespace platform
