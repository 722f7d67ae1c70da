#include "output/svg_writer.h"

namespace output {

std::string writeSvg(const render::Picture&) { return {}; }

}  // namespace output
