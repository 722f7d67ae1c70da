// The common frame of every two-dimensional picture: the logical window,
// background, bar pen and brush, the comment font and line, the orientation
// turn and the closing header. PDF417, Data Matrix and Aztec draw their
// modules through it, so the three agree on everything but the modules.
//
// Coordinates given to bar() are in the horizontal layout: x from 0 to W,
// y from 0 down to -H, before the comment band is added above.
#pragma once

#include <string>

#include "core/settings.h"
#include "render/frame.h"
#include "render/picture.h"

namespace render {

class Canvas2D {
 public:
  // W and H: the whole symbol including quiet zones and the comment band;
  // TH: the comment band (0 without a comment); Q: the left/right quiet zone
  // the comment is indented by.
  Canvas2D(const core::BarCodeSettings& settings, int W, int H, int TH, int Q);

  // One dark rectangle, corners in the horizontal layout; lowered by the
  // comment band when the comment is above, then turned.
  void bar(long x1, long y1, long x2, long y2);

  // Draws the comment line (when TH > 0) and closes the picture.
  Picture finish();

  // A coordinate went outside the 16-bit range: the caller reports error 23.
  bool overflowed() const { return overflow_; }

  // The comment band height for these settings: FontSize x 35.15 rounded, or
  // 0 without a comment.
  static int commentBand(const core::BarCodeSettings& settings);

 private:
  int clip(long v);
  const core::BarCodeSettings& s_;
  int W_, H_, TH_, Q_;
  PictureRecorder rec_;
  FrameObjects frame_;
  int font_ = -1;
  bool overflow_ = false;
};

}  // namespace render
