// The common frame of every two-dimensional picture: the logical window,
// background, bar pen and brush, the comment font and line, the orientation
// turn and the closing header. PDF417, Data Matrix and Aztec draw their
// modules through it, so the three agree on everything but the modules.
//
// Coordinates given to bar() are in the horizontal layout: x from 0 to W,
// y from 0 down to -H, before the comment band is added above.
#pragma once

#include <algorithm>
#include <climits>
#include <cstddef>
#include <string>
#include <utility>
#include <vector>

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
  // comment band when the comment is above, then turned. Inline: symbols
  // draw thousands, and each is a record built in place.
  void bar(long x1, long y1, long x2, long y2) {
    y1 -= lower_;
    y2 -= lower_;
    switch (turn_) {
      case core::Orientation::Horizontal:
        rectangle(x1, y1, x2, y2);
        break;
      case core::Orientation::Vertical90:
        rectangle(H_ + y2, -x2, H_ + y1, -x1);
        break;
      case core::Orientation::Vertical270:
        rectangle(-y1, -(W_ - x2), -y2, -(W_ - x1));
        break;
    }
  }
  // Room for n bars, when the caller knows: the records then never regrow,
  // finish() included.
  void reserve(std::size_t n) { records_.reserve(records_.size() + n + kClosingRecords); }

  // Draws the comment line (when TH > 0) and closes the picture.
  Picture finish();

  // A coordinate went outside the 16-bit range: the caller reports error 23.
  bool overflowed() const { return overflow_; }

  // The comment band height for these settings: FontSize x 35.15 rounded, or
  // 0 without a comment.
  static int commentBand(const core::BarCodeSettings& settings);

 private:
  // What finish() adds at most: the comment (align, text, font back and
  // deleted) and the closing of the frame.
  static constexpr std::size_t kClosingRecords = 10;

  // Clamped to 16 bits without a branch; a clamp marks the overflow.
  int clip(long v) {
    const long c = std::clamp(v, static_cast<long>(SHRT_MIN), static_cast<long>(SHRT_MAX));
    overflow_ |= c != v;
    return static_cast<int>(c);
  }
  void rectangle(long left, long top, long right, long bottom) {
    records_.emplace_back(std::in_place_type<rec::Rectangle>,
                          rec::Rectangle{{clip(left), clip(top), clip(right), clip(bottom)}});
  }

  const core::BarCodeSettings& s_;
  int W_, H_, TH_, Q_;
  core::Orientation turn_;
  long lower_;  // the comment band when the comment is above
  // The records so far: the frame's opening, then the bars, built in place
  // rather than through a recorder (which copies each record once more).
  std::vector<Record> records_;
  FrameObjects frame_;
  int font_ = -1;
  bool overflow_ = false;
};

}  // namespace render
