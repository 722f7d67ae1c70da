// The BarWidthAdjust setting as the drawing takes it: steps of 5 % of a
// module (or of the narrow bar), taken off the bars to make up for ink
// spread, or added to them with the gain bit.
#pragma once

#include "core/numeric.h"
#include "core/settings.h"

namespace render {

// The adjustment in percent of the unit: positive narrows every bar,
// negative (the gain bit) widens it. 0, 5, ..., 75.
inline int barWidthPercent(const core::BarCodeSettings& s) {
  const int percent = (s.BarWidthAdjust & core::kBarWidthStepMask) * 5;
  return (s.BarWidthAdjust & core::kBarWidthGainBit) != 0 ? -percent : percent;
}

// What comes off each bar (negative: what it gains) for a narrow bar or
// module of unit: the percentage of it, rounded half to even.
inline long long barWidthTrim(const core::BarCodeSettings& s, double unit) {
  return core::roundHalfEven(unit * barWidthPercent(s) / 100.0);
}

}  // namespace render
