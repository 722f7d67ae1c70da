// Picture files: which kind a save path asks for, the bytes of each kind, and
// the save that never leaves a half-written file behind (file_replacement.h).
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "output/file_replacement.h"
#include "output/raster_service.h"
#include "render/picture.h"

namespace output {

// The kind named by the path's extension (.wmf, .bmp, .svg, .png, any letter
// case); any other path takes the preferred kind, ImageSaveMode 0 metafile,
// 1 bitmap (other values count as metafile).
PictureFileKind pictureKindForPath(std::string_view path, int imageSaveMode);

// The file bytes of a picture: metafile and SVG here, the raster kinds through
// the platform's raster service at dpiX x dpiY. Empty on failure (also when a
// raster kind is asked for and there is no raster service).
std::vector<std::uint8_t> encodePicture(const render::Picture& picture, PictureFileKind kind, RasterService* raster,
                                        int dpiX, int dpiY);

}  // namespace output
