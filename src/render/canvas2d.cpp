#include "render/canvas2d.h"

#include <algorithm>
#include <bit>
#include <utility>

#include "render/frame.h"

namespace render {

int Canvas2D::clip(long v) {
  const long c = std::clamp(v, static_cast<long>(SHRT_MIN), static_cast<long>(SHRT_MAX));
  overflow_ |= c != v;
  return static_cast<int>(c);
}

void Canvas2D::clippedRectangle(long left, long top, long right, long bottom) {
  put(Rect{clip(left), clip(top), clip(right), clip(bottom)});
}

Canvas2D::Canvas2D(const core::BarCodeSettings& s, int W, int H, int TH, int Q, const FrameStyle& style,
                   Picture&& reuse)
    : s_(s), W_(W), H_(H), TH_(TH), Q_(Q), turn_(s.Orientation), lower_(s.CommentAbove && TH > 0 ? TH : 0) {
  runs_.runs = std::move(reuse.moduleRuns.runs);
  runs_.runs.clear();
  clip(W);
  clip(H);
  const bool vertical = s.Orientation != core::Orientation::Horizontal;
  PictureRecorder head(std::move(reuse));
  frame_ = openFrame(head, s, vertical ? Point{H, -W} : Point{W, -H}, style);
  if (TH > 0) {
    head.setTextColor(s.TextColor);
    FontSpec font;
    font.height = TH;
    font.weight = s.FontBold ? 700 : 400;
    font.italic = s.FontItalic;
    font.underline = s.FontUnderline;
    font.strikeOut = s.FontStrikeout;
    font.charSet = 0;
    font.quality = 0;
    if (s.Orientation == core::Orientation::Vertical90) font.escapement = font.orientation = 900;
    if (s.Orientation == core::Orientation::Vertical270) font.escapement = font.orientation = 2700;
    font.faceName = s.FontName.substr(0, style.faceNameLimit);
    font_ = head.createFont(font);
    head.selectObject(font_);
  }
  records_ = head.takeRecords(used_);
}

void Canvas2D::setGridColumns(GridMemory& memory) {
  grid_ = &memory;
  const std::vector<long>& left = memory.left;
  const std::vector<long>& right = memory.right;
  const std::size_t n = std::min(left.size(), right.size());
  std::vector<int>& gridA = memory.across0;
  std::vector<int>& gridB = memory.across1;
  gridA.resize(n);
  gridB.resize(n);
  // In locals: the stores to the columns could alias the members.
  const long* l = left.data();
  const long* r = right.data();
  int* across0 = gridA.data();
  int* across1 = gridB.data();
  const core::Orientation turn = turn_;
  const long width = W_;
  bool fitsAll = true, widthsAll = true;
  for (std::size_t c = 0; c < n; ++c) {
    long a = l[c], b = r[c];  // across: x1 and x2
    if (turn == core::Orientation::Vertical90) {
      a = -r[c];  // down: the top and bottom once turned
      b = -l[c];
    } else if (turn == core::Orientation::Vertical270) {
      a = r[c] - width;
      b = l[c] - width;
    }
    fitsAll = fitsAll && fits(a) && fits(b);
    across0[c] = static_cast<int>(a);
    across1[c] = static_cast<int>(b);
  }
  gridFits_ = fitsAll;
  // Runs go left to right before the turn: each module must have a width,
  // and a run goes on where a module ends at the next one's start.
  std::vector<std::uint64_t>& joins = memory.joins;
  joins.assign((n + 63) / 64 + 1, 0);
  std::uint64_t* joined = joins.data();
  for (std::size_t c = 0; c < n; ++c) {
    widthsAll = widthsAll && l[c] < r[c];
    if (c + 1 < n && r[c] == l[c + 1]) joined[c / 64] |= std::uint64_t{1} << (c % 64);
  }
  runsOk_ = runsOk_ && widthsAll;
}

// The general way: clipped and flagged bar by bar.
void Canvas2D::gridRowByBars(long y1, long y2, const std::uint64_t* dark, std::size_t words) {
  runsOk_ = false;  // records no run describes
  const std::vector<long>& gridLeft = grid_->left;
  const std::vector<long>& gridRight = grid_->right;
  const std::size_t columns = gridLeft.size();
  for (std::size_t w = 0; w < words; ++w)
    for (std::uint64_t left = dark[w]; left != 0; left &= left - 1) {
      const std::size_t c = 64 * w + static_cast<std::size_t>(std::countr_zero(left));
      if (c < columns) bar(gridLeft[c], y1, gridRight[c], y2);
    }
}

[[gnu::flatten]] void Canvas2D::gridRow(long y1, long y2, const std::uint64_t* dark, std::size_t words) {
  const long t = y1 - lower_, b = y2 - lower_;
  long rowA = t, rowB = b;  // across: y1 and y2
  if (turn_ == core::Orientation::Vertical90) {
    rowA = H_ + b;
    rowB = H_ + t;
  } else if (turn_ == core::Orientation::Vertical270) {
    rowA = -t;
    rowB = -b;
  }
  const bool known = turn_ == core::Orientation::Horizontal || turn_ == core::Orientation::Vertical90 ||
                     turn_ == core::Orientation::Vertical270;
  const std::size_t columns = grid_->across0.size();
  if (!known || !gridFits_ || !fits(rowA) || !fits(rowB)) {
    gridRowByBars(y1, y2, dark, words);
    return;
  }
  const int ra = static_cast<int>(rowA), rb = static_cast<int>(rowB);
  const int* colA = grid_->across0.data();
  const int* colB = grid_->across1.data();
  // Bits past the last column are no modules: masked off once per row.
  const std::size_t used = std::min(words, (columns + 63) / 64);
  auto bitsOf = [&](std::size_t w) {
    const std::size_t past = columns - 64 * w;  // columns from this word on
    return past >= 64 ? dark[w] : dark[w] & ((std::uint64_t{1} << past) - 1);
  };
  if (!gridStarted_) {
    gridStarted_ = true;
    runs_.firstRecord = used_;
    runsEnd_ = used_;
  }
  runsOk_ = runsOk_ && used_ == runsEnd_ && ra != rb;
  // Room for a record every column made at once (growing as a vector grows,
  // where the caller's reserve falls short), then the row's records written
  // one after another: over the reused ones, then added (never made blank
  // first).
  if (records_.capacity() < used_ + columns) [[unlikely]]
    records_.reserve(std::max(2 * records_.capacity(), used_ + columns));
  auto draw = [&](auto rect) {
    if (records_.size() <= used_) {  // nothing left to write over: added
      for (std::size_t w = 0; w < used; ++w)
        for (std::uint64_t left = bitsOf(w); left != 0; left &= left - 1) {
          const std::size_t c = 64 * w + static_cast<std::size_t>(std::countr_zero(left));
          records_.emplace_back(std::in_place_type<rec::Rectangle>, rec::Rectangle{rect(colA[c], colB[c])});
        }
      used_ = records_.size();
    } else {
      Record* slot = records_.data() + used_;
      const Record* reused = records_.data() + records_.size();
      for (std::size_t w = 0; w < used; ++w) {
        for (std::uint64_t left = bitsOf(w); left != 0; left &= left - 1) {
          const std::size_t c = 64 * w + static_cast<std::size_t>(std::countr_zero(left));
          if (slot < reused)
            overwrite(*slot, rect(colA[c], colB[c]));
          else
            records_.emplace_back(std::in_place_type<rec::Rectangle>, rec::Rectangle{rect(colA[c], colB[c])});
          ++slot;  // within the room reserved: the records stay where they are
        }
      }
      used_ = static_cast<std::size_t>(slot - records_.data());
    }
    if (runsOk_) addRuns(rect, used, bitsOf);
  };
  if (turn_ == core::Orientation::Horizontal)
    draw([&](int a, int b) { return Rect{a, ra, b, rb}; });
  else
    draw([&](int a, int b) { return Rect{ra, a, rb, b}; });
  runsEnd_ = used_;
}

// The runs of one row: a dark module goes on into the next where that one
// is dark and the columns touch. Runs start at the dark modules nothing
// goes on into and end at those that go on into nothing, so starts and ends
// take turns along the row (a run of one module is both).
template <typename RectOf, typename BitsOf>
void Canvas2D::addRuns(RectOf rect, std::size_t used, BitsOf bitsOf) {
  // The far edge along the run: the right before the turn, which the turns
  // make the first coordinate across.
  const int* colA = grid_->across0.data();
  const int* colB = grid_->across1.data();
  const int* far = turn_ == core::Orientation::Horizontal ? colB : colA;
  const std::uint64_t* joins = grid_->joins.data();
  std::uint64_t carry = 0;      // the last module of the word before goes on into this word's first
  std::size_t open = SIZE_MAX;  // the first module of a run that goes on past the word before
  for (std::size_t w = 0; w < used; ++w) {
    const std::uint64_t bits = bitsOf(w);
    const std::uint64_t nextFirst = w + 1 < used ? bitsOf(w + 1) & 1 : 0;
    const std::uint64_t goesOn = bits & joins[w] & ((bits >> 1) | (nextFirst << 63));
    std::uint64_t starts = bits & ~((goesOn << 1) | carry);
    std::uint64_t ends = bits & ~goesOn;
    carry = goesOn >> 63;
    const auto add = [&](std::size_t first) {
      const std::size_t last = 64 * w + static_cast<std::size_t>(std::countr_zero(ends));
      ends &= ends - 1;
      runs_.runs.push_back(
          ModuleRun{rect(colA[first], colB[first]), far[last], static_cast<std::uint32_t>(last - first + 1)});
    };
    if (open != SIZE_MAX) {
      if (ends == 0) continue;  // goes on over the whole word
      add(open);
      open = SIZE_MAX;
    }
    for (; starts != 0; starts &= starts - 1) {
      const std::size_t first = 64 * w + static_cast<std::size_t>(std::countr_zero(starts));
      if (ends == 0) {  // the last run of the word goes on into the next
        open = first;
        break;
      }
      add(first);
    }
  }
}

Picture Canvas2D::finish() {
  // The closing records after the bars, over what is left of the reused
  // picture; they create no objects, so their handles do not matter.
  Picture bars;
  bars.records = std::move(records_);
  PictureRecorder tail(std::move(bars), used_);
  if (TH_ > 0) {
    const int align = static_cast<int>(s_.CommentAlign);
    tail.setTextAlign(align == 1 ? kTaCenter : align == 2 ? kTaRight : kTaLeft);
    long x = 0, y = 0;
    const long along[3] = {Q_, W_ / 2, W_ - Q_};
    switch (s_.Orientation) {
      case core::Orientation::Horizontal:
        x = along[align];
        y = s_.CommentAbove ? 0 : -H_ + TH_;
        break;
      case core::Orientation::Vertical90:
        x = s_.CommentAbove ? H_ : TH_;
        y = -along[align];
        break;
      case core::Orientation::Vertical270: {
        const long across[3] = {-W_ + Q_, -W_ / 2, -Q_};
        x = s_.CommentAbove ? 0 : H_ - TH_;
        y = across[align];
        break;
      }
    }
    tail.textOut(clip(x), clip(y), s_.Comment);
    tail.selectStock(StockObject::SystemFont);
    tail.deleteObject(font_);
  }
  closeFrame(tail, frame_);
  const bool vertical = s_.Orientation != core::Orientation::Horizontal;
  Picture done = tail.finish(vertical ? H_ : W_, vertical ? W_ : H_);
  used_ = 0;
  if (gridStarted_ && runsOk_ && !runs_.runs.empty()) {
    runs_.records = runsEnd_ - runs_.firstRecord;
    runs_.alongY = turn_ != core::Orientation::Horizontal;
    done.moduleRuns = std::move(runs_);
  }
  return done;
}

}  // namespace render
