// SVG at true size (millimetres) from a picture.
#pragma once

#include <string>

#include "render/picture.h"

namespace output {

std::string writeSvg(const render::Picture& picture);

}  // namespace output
