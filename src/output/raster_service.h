// Picture files by kind, and the seam for the raster kinds: the vector kinds
// are written by the writers here, the raster kinds by a painter the
// platform supplies behind RasterService.
#pragma once

#include <cstdint>
#include <vector>

#include "render/picture.h"

namespace output {

enum class PictureFileKind { Wmf, Bmp, Svg, Png };

class RasterService {
 public:
  virtual ~RasterService() = default;
  // Encodes the picture at true size for a printer of dpiX x dpiY, with that
  // resolution recorded in the file. Empty on failure.
  virtual std::vector<std::uint8_t> encode(const render::Picture& picture, PictureFileKind kind, int dpiX,
                                           int dpiY) = 0;
};

}  // namespace output
