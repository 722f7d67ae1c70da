#include "output/wmf_writer.h"

namespace output {

std::vector<std::uint8_t> writeWmf(const render::Picture&) { return {}; }

}  // namespace output
