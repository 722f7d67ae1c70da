// The common frame of every two-dimensional picture: the logical window,
// background, bar pen and brush, the comment font and line, the orientation
// turn and the closing header. PDF417, Data Matrix and Aztec draw their
// modules through it, so the three agree on everything but the modules.
//
// Coordinates given to bar() are in the horizontal layout: x from 0 to W,
// y from 0 down to -H, before the comment band is added above.
#pragma once

#include <climits>
#include <cstddef>
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "core/settings.h"
#include "render/frame.h"
#include "render/matrix_drawer.h"
#include "render/picture.h"

namespace render {

class Canvas2D {
 public:
  // W and H: the whole symbol including quiet zones and the comment band;
  // TH: the comment band (0 without a comment); Q: the left/right quiet zone
  // the comment is indented by; style: what the symbology keeps of the frame.
  // reuse: a picture nobody holds any more, whose records are written over
  // (a large symbol's records would otherwise be fresh pages every build).
  Canvas2D(const core::BarCodeSettings& settings, int W, int H, int TH, int Q, const FrameStyle& style = {},
           Picture&& reuse = {});

  // One dark rectangle, corners in the horizontal layout; lowered by the
  // comment band when the comment is above, then turned. Inline, also where
  // one file calls it from many loops: symbols draw thousands, and each is
  // a record built in place.
  [[gnu::always_inline]] void bar(long x1, long y1, long x2, long y2) {
    y1 -= lower_;
    y2 -= lower_;
    switch (turn_) {
      case core::Orientation::Horizontal: rectangle(x1, y1, x2, y2); break;
      case core::Orientation::Vertical90: rectangle(H_ + y2, -x2, H_ + y1, -x1); break;
      case core::Orientation::Vertical270: rectangle(-y1, -(W_ - x2), -y2, -(W_ - x1)); break;
    }
  }
  // A grid of modules, column c spanning x from memory.left[c] to
  // memory.right[c]: set the columns once (the canvas goes on using the
  // other buffers of `memory` until finished), then gridRow() draws the dark modules of a row (bit c % 64
  // of dark[c / 64]) from y1 down to y2, the very records bar() would make
  // for each in turn, with the turn worked out once per column and row.
  // Rows drawn one after another, with nothing between, are described as
  // module runs too (render::ModuleRuns) where every module has a width and
  // height and the rows fit 16 bits.
  void setGridColumns(GridMemory& memory);
  void gridRow(long y1, long y2, const std::uint64_t* dark, std::size_t words);

  // Room for n bars, when the caller knows: the records then never regrow,
  // finish() included.
  void reserve(std::size_t n) { records_.reserve(used_ + n + kClosingRecords); }

  // Room for n module runs of the grid rows.
  void reserveRuns(std::size_t n) { runs_.runs.reserve(n); }

  // Draws the comment line (when TH > 0) and closes the picture.
  Picture finish();

  // A coordinate went outside the 16-bit range: the caller reports error 23.
  bool overflowed() const { return overflow_; }

 private:
  // What finish() adds at most: the comment (align, text, font back and
  // deleted) and the closing of the frame.
  static constexpr std::size_t kClosingRecords = 10;

  void rectangle(long left, long top, long right, long bottom) {
    // One test for all four: a coordinate outside 16 bits sets a bit above
    // the low 16 once shifted by 2^15 (a negative one, every bit).
    const auto offset = [](long v) { return static_cast<unsigned long>(v - SHRT_MIN); };
    if (((offset(left) | offset(top) | offset(right) | offset(bottom)) >> 16) != 0) {
      clippedRectangle(left, top, right, bottom);
      return;
    }
    put(Rect{static_cast<int>(left), static_cast<int>(top), static_cast<int>(right), static_cast<int>(bottom)});
  }
  // A record made a rectangle: written over where it is one already.
  [[gnu::always_inline]] static void overwrite(Record& slot, const Rect& r) {
    if (rec::Rectangle* same = std::get_if<rec::Rectangle>(&slot))
      same->rect = r;
    else
      slot.emplace<rec::Rectangle>(rec::Rectangle{r});
  }
  // The next record a rectangle: over a reused one (mostly a rectangle
  // already), or added.
  [[gnu::always_inline]] void put(const Rect& r) {
    if (used_ < records_.size()) {
      overwrite(records_[used_], r);
    } else {
      records_.emplace_back(std::in_place_type<rec::Rectangle>, rec::Rectangle{r});
    }
    ++used_;
  }
  void clippedRectangle(long left, long top, long right, long bottom);  // out of line: rare
  void gridRowByBars(long y1, long y2, const std::uint64_t* dark, std::size_t words);
  template <typename RectOf, typename BitsOf>
  void addRuns(RectOf rect, std::size_t used, BitsOf bitsOf);
  // Clamped to 16 bits; a clamp marks the overflow.
  int clip(long v);
  static bool fits(long v) { return v >= SHRT_MIN && v <= SHRT_MAX; }

  const core::BarCodeSettings& s_;
  int W_, H_, TH_, Q_;
  core::Orientation turn_;
  long lower_;  // the comment band when the comment is above
  // The records so far: the frame's opening, then the bars, built in place
  // rather than through a recorder (which copies each record once more).
  // Past used_, records of the reused picture wait to be written over.
  std::vector<Record> records_;
  std::size_t used_ = 0;
  // The module runs of the grid rows: kept while every row so far is
  // described (runsOk_), the rows follow one another (runsEnd_ is where the
  // last one ended) and the columns give every module a width.
  ModuleRuns runs_;
  bool runsOk_ = true;
  bool gridStarted_ = false;
  std::size_t runsEnd_ = 0;
  // The grid columns as given (left, right), as the two coordinates of each
  // record they give once turned (across0, across1) and where they join;
  // gridFits_ when all of the turned ones fit 16 bits.
  GridMemory noGrid_;
  GridMemory* grid_ = &noGrid_;
  bool gridFits_ = false;
  FrameObjects frame_;
  int font_ = -1;
  bool overflow_ = false;
};

}  // namespace render
