#include "platform/qt/raster_service.h"

namespace platform {

std::vector<std::uint8_t> OffscreenRasterService::encode(const render::Picture&, app::PictureFileKind, int, int) {
  return {};
}

}  // namespace platform
