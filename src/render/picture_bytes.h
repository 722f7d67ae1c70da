// A picture as bytes, for the raster painter in a process of its own (see
// src/cli/qt_module.h): the header fields and every record, field by field,
// little-endian 32-bit numbers, texts with their length first.
#pragma once

#include <string>
#include <string_view>

#include "render/picture.h"

namespace render {

std::string pictureBytes(const Picture& picture);
// False when the bytes are not a whole picture (picture is then unspecified).
bool pictureFromBytes(std::string_view bytes, Picture& picture);

}  // namespace render
