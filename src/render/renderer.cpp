#include "render/renderer.h"

namespace render {

BuildOutcome RenderSymbol(const core::BarCodeSettings&, const linear::PatternTables&, const std::string&, int, int) {
  return BuildOutcome::error(-1);
}

}  // namespace render
