// Placeable Windows metafile (.wmf) from a picture.
#pragma once

#include <cstdint>
#include <vector>

#include "render/picture.h"

namespace output {

std::vector<std::uint8_t> writeWmf(const render::Picture& picture);

}  // namespace output
