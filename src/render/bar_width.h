// The BarWidthAdjust setting as the drawing takes it: steps of 5 % of a
// module (or of the narrow bar), taken off the bars to make up for ink
// spread, or added to them with the gain bit.
#pragma once

#include "core/settings.h"

namespace render {

struct BarWidthStep {
  int percent = 0;    // 0, 5, ..., 75
  bool gain = false;  // widen rather than narrow
  // Positive narrows, negative widens.
  constexpr int signedPercent() const { return gain ? -percent : percent; }
};

constexpr BarWidthStep barWidthStep(int barWidthAdjust) {
  return {(barWidthAdjust & core::kBarWidthStepMask) * 5, (barWidthAdjust & core::kBarWidthGainBit) != 0};
}

}  // namespace render
