// How every builder opens and closes a picture: the logical window, the
// background (unless transparent) and the bar pen and brush; at the end the
// stock objects back and the created ones deleted.
#pragma once

#include "core/settings.h"
#include "render/picture.h"

namespace render {

struct FrameObjects {
  int backgroundBrush = -1;
  int backgroundPen = -1;
  int barBrush = -1;
  int barPen = -1;
};

// The bar width adjustment as a percentage of the narrow bar (or module):
// positive narrows every bar, negative (gain) widens it. Steps are 5 %.
inline int barWidthReductionPercent(const core::BarCodeSettings& s) {
  const int percent = (s.BarWidthAdjust & core::kBarWidthStepMask) * 5;
  return (s.BarWidthAdjust & core::kBarWidthGainBit) != 0 ? -percent : percent;
}

// windowExtent: (W, -T), or (T, -W) for a turned picture.
FrameObjects openFrame(PictureRecorder& rec, const core::BarCodeSettings& s, Point windowExtent);
void closeFrame(PictureRecorder& rec, const FrameObjects& objects);

}  // namespace render
