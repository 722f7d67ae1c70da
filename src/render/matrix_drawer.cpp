#include "render/matrix_drawer.h"

#include <algorithm>
#include <array>
#include <bit>
#include <climits>
#include <cmath>
#include <cstring>
#include <optional>
#include <type_traits>
#include <utility>

#include "core/errors.h"
#include "core/numeric.h"
#include "render/bar_width.h"
#include "render/canvas2d.h"

namespace render {

namespace {

bool fits16(long long v) { return v >= SHRT_MIN && v <= SHRT_MAX; }
bool fits16(double v) { return std::isfinite(v) && v >= SHRT_MIN && v <= SHRT_MAX; }

// The finished picture, or error 23 when a coordinate was clamped on the way.
BuildOutcome finished(Canvas2D& canvas, long long width, long long height) {
  // One outcome returned either way, made in the caller's place: a large
  // one moved would cost more than a small symbol's records.
  BuildOutcome out;
  out.picture = canvas.finish();
  if (canvas.overflowed()) {
    out.picture = Picture{};
    out.errorCode = core::kErrDrawingLimits;
    return out;
  }
  out.status = BuildOutcome::Status::Built;
  out.symbolWidth = static_cast<int>(width);
  out.symbolHeight = static_cast<int>(height);
  return out;
}

// ---------------------------------------------------------------- grids

// Bit c % 64 of bits[c / 64]: module c of the row (1 = dark) is dark.
void packRow(const std::uint8_t* row, int cols, std::uint64_t* bits) {
  int c = 0;
  if constexpr (std::endian::native == std::endian::little) {
    // Eight modules of 0 or 1 a time: the product gathers their low bits
    // into its top byte, the first module lowest, and no two partial
    // products meet.
    for (; c + 8 <= cols; c += 8) {
      std::uint64_t eight = 0;
      std::memcpy(&eight, row + c, 8);
      const std::uint64_t packed = ((eight & 0x0101010101010101U) * 0x0102040810204080U) >> 56;
      bits[c / 64] |= packed << (c % 64);
    }
  }
  for (; c < cols; ++c) bits[c / 64] |= static_cast<std::uint64_t>(row[c] == 1) << (c % 64);
}

// Rows as bit sets, words to a row, with the bits past the last column light.
void packGrid(const ModuleGrid& m, std::size_t words, std::size_t extraRows, std::vector<std::uint64_t>& bits) {
  bits.assign((static_cast<std::size_t>(m.rows) + extraRows) * words, 0);
  for (int r = 0; r < m.rows; ++r)
    packRow(&m.cells[static_cast<std::size_t>(r) * static_cast<std::size_t>(m.cols)], m.cols,
            &bits[static_cast<std::size_t>(r) * words]);
}
std::vector<std::uint64_t> packGrid(const ModuleGrid& m, std::size_t words, std::size_t extraRows) {
  std::vector<std::uint64_t> bits;
  packGrid(m, words, extraRows, bits);
  return bits;
}

// A grid symbol's extent: whole modules (the module size rounded), the
// comment band and the quiet zones; less the bar width adjustment where the
// shapes make the extent follow it. Empty when the module size or the extent
// leaves the 16-bit range.
struct GridExtent {
  long module = 0;  // the module size rounded
  int band = 0;     // the comment band
  long quiet = 0;   // the quiet zone on each side
  long width = 0, height = 0;
  long trim = 0;  // what the bar width adjustment takes off (negative: adds)
};

std::optional<GridExtent> gridExtent(const core::BarCodeSettings& s, const GridSymbol& symbol) {
  const ModuleGrid& m = symbol.grid;
  const double S = symbol.moduleSize;
  if (!(S > 0) || !fits16(S)) return std::nullopt;
  GridExtent e;
  e.module = static_cast<long>(core::roundHalfEven(S));
  e.band = commentBand(s);
  e.width = m.cols * e.module;
  e.height = m.rows * e.module + e.band;
  if (symbol.style.quietZones && s.QuietZones) {
    e.quiet = 2 * e.module;
    e.width += 2 * e.quiet;
    e.height += 2 * e.quiet;
  }
  e.trim = static_cast<long>(barWidthTrim(s, S));
  if (symbol.style.shapes == ModuleShapes::EachModule) {
    e.width -= e.trim;
    e.height -= e.trim;
  }
  if (!fits16(static_cast<double>(e.width)) || !fits16(static_cast<double>(e.height)) || e.width <= 0 || e.height <= 0)
    return std::nullopt;
  return e;
}

// One rectangle a dark module. The module is S wide; whole modules advance
// by s, its rounding, and a module's far edges are placed from S.
BuildOutcome drawEachModule(const core::BarCodeSettings& s, const GridSymbol& symbol, Picture&& reuse,
                            GridMemory& memory) {
  const std::optional<GridExtent> extent = gridExtent(s, symbol);
  if (!extent) return BuildOutcome::error(core::kErrDrawingLimits);
  const ModuleGrid& m = symbol.grid;
  const double S = symbol.moduleSize;
  const long sz = extent->module, Q = extent->quiet, W = extent->width, H = extent->height;
  // A reduction trims each dark run at its right and bottom edges, a gain
  // grows every module.
  const long d = extent->trim;
  const bool narrowed = barWidthPercent(s) > 0;

  Canvas2D canvas(s, static_cast<int>(W), static_cast<int>(H), extent->band, static_cast<int>(Q), symbol.style.frame,
                  std::move(reuse));
  // The dark modules as bits, 64 columns a word: counted exactly for the
  // records, and walked bit by bit (the modules are close to random, so a
  // test on each would mostly mispredict).
  const auto words = static_cast<std::size_t>((m.cols + 63) / 64);
  packGrid(m, words, 0, memory.dark);
  const std::vector<std::uint64_t>& darkBits = memory.dark;
  std::size_t darkModules = 0;
  for (const std::uint64_t w : darkBits) darkModules += static_cast<std::size_t>(std::popcount(w));
  // A row's worth over (gridRow makes room by rows), in a power of two: a
  // picture recorded over by the next symbol then has room for it too,
  // rather than moving to fresh pages whenever one has a few more modules.
  canvas.reserve(std::bit_ceil(darkModules + static_cast<std::size_t>(m.cols)));
  // A module's right edge depends on its column only: rounded once per column.
  std::vector<long>& rightEdge = memory.right;
  rightEdge.resize(static_cast<std::size_t>(m.cols));
  for (int j = 1; j <= m.cols; ++j) {
    const long x = (j - 1) * sz;
    rightEdge[static_cast<std::size_t>(j - 1)] =
        static_cast<long>(core::roundHalfEven(static_cast<double>(x) + S + static_cast<double>(Q)));
  }
  long y = -Q;
  if (d == 0) {  // every module its whole cell: a grid
    std::vector<long>& leftEdge = memory.left;
    leftEdge.resize(static_cast<std::size_t>(m.cols));
    for (int c = 0; c < m.cols; ++c) leftEdge[static_cast<std::size_t>(c)] = c * sz + Q;
    canvas.setGridColumns(memory);
    // Near random modules make about one run for every two dark ones.
    canvas.reserveRuns(std::bit_ceil(darkModules / 2 + static_cast<std::size_t>(m.rows)));
    for (int i = 0; i < m.rows; ++i) {
      const long bottomEdge = static_cast<long>(core::roundHalfEven(static_cast<double>(y) - S));
      canvas.gridRow(y, bottomEdge, &darkBits[static_cast<std::size_t>(i) * words], words);
      y -= sz;
    }
  } else {
    for (int i = 1; i <= m.rows; ++i) {
      const long bottomEdge = static_cast<long>(core::roundHalfEven(static_cast<double>(y) - S));
      const std::uint8_t* row = &m.cells[static_cast<std::size_t>(i - 1) * static_cast<std::size_t>(m.cols)];
      const std::uint8_t* rowBelow = i == m.rows ? nullptr : row + m.cols;
      const std::uint64_t* bits = &darkBits[static_cast<std::size_t>(i - 1) * words];
      for (std::size_t w = 0; w < words; ++w) {
        for (std::uint64_t left = bits[w]; left != 0; left &= left - 1) {
          const int c = static_cast<int>(64 * w) + std::countr_zero(left);  // 0-based column
          long x1 = c * sz + Q, y1 = y;
          long x2 = rightEdge[static_cast<std::size_t>(c)];
          long y2 = bottomEdge;
          const int right = c + 1 == m.cols ? 0 : row[c + 1];
          const int below = rowBelow ? rowBelow[c] : 0;
          if (narrowed) {
            const int prevCell = c > 0 ? row[c - 1] : 0;
            const int prevBelow = c > 0 && rowBelow ? rowBelow[c - 1] : 0;
            if (right == 0 || (right == 1 && below == 1)) x2 -= d;
            if (prevCell == 1 && prevBelow == 1) x1 -= d;
            if (below == 0) y2 += d;
          } else {
            x2 -= d;
            y2 += d;
          }
          canvas.bar(x1, y1, x2, y2);
        }
      }
      y -= sz;
    }
  }
  return finished(canvas, W, H);
}

// One rectangle a run of dark modules alike in what lies below.
BuildOutcome drawRuns(const core::BarCodeSettings& s, const GridSymbol& symbol, Picture&& reuse) {
  const std::optional<GridExtent> extent = gridExtent(s, symbol);
  if (!extent) return BuildOutcome::error(core::kErrDrawingLimits);
  const ModuleGrid& m = symbol.grid;
  const long module = extent->module, Q = extent->quiet, W = extent->width, H = extent->height;

  Canvas2D canvas(s, static_cast<int>(W), static_cast<int>(H), extent->band, static_cast<int>(Q), symbol.style.frame,
                  std::move(reuse));
  // The adjustment moves the right and bottom edges of the dark area (never
  // an edge shared by two dark modules): inward by d to make up for ink
  // spread, outward for a gain.
  const long d = extent->trim;
  // Rows as bit sets with a light row below the last and at least one light
  // bit past the right edge, so that the bars of a row are found a word at a
  // time: a bar starts where the row turns dark or the row below changes,
  // and ends where the row turns light or the row below changes.
  const int rowCount = m.rows;
  const std::size_t words = static_cast<std::size_t>(m.cols) / 64 + 1;
  const std::vector<std::uint64_t> rows = packGrid(m, words, 1);
  // Where bars start, and where they stop (the first module past one): the
  // two alternate along a row, so the i-th stop closes the i-th bar. Counted
  // first, so that the records are made room for once, in a power of two:
  // the record buffers of one symbol and the next are then mostly of one
  // size, and the heap hands the freed one out again rather than growing
  // and shrinking (and faulting pages in) for every symbol.
  std::vector<std::uint64_t> starts(static_cast<std::size_t>(rowCount) * words), stops(starts.size());
  std::size_t bars = 0;
  for (int y = 0; y < rowCount; ++y) {
    const std::size_t at = static_cast<std::size_t>(y) * words;
    const std::uint64_t* row = &rows[at];
    const std::uint64_t* below = row + words;
    for (std::size_t k = 0; k < words; ++k) {
      const std::uint64_t left = (row[k] << 1) | (k > 0 ? row[k - 1] >> 63 : 0);  // bit x: module x - 1
      const std::uint64_t belowLeft = (below[k] << 1) | (k > 0 ? below[k - 1] >> 63 : 0);
      const std::uint64_t change = below[k] ^ belowLeft;
      starts[at + k] = row[k] & (~left | change);
      stops[at + k] = left & (~row[k] | change);
      bars += static_cast<std::size_t>(std::popcount(starts[at + k]));
    }
  }
  canvas.reserve(std::bit_ceil(bars));
  // Without adjustment no bar needs to know what lies below or after it.
  const auto draw = [&](auto adjusted) {
    for (int y = 0; y < rowCount; ++y) {
      const std::size_t at = static_cast<std::size_t>(y) * words;
      const std::uint64_t* row = &rows[at];
      const std::uint64_t* below = row + words;
      const long y1 = -y * module - Q, y2 = -(y + 1) * module - Q;
      std::size_t e = 0;
      std::uint64_t stop = stops[at];
      for (std::size_t k = 0; k < words; ++k)
        for (std::uint64_t bits = starts[at + k]; bits != 0; bits &= bits - 1) {
          const std::size_t x = k * 64 + static_cast<std::size_t>(std::countr_zero(bits));
          // The light bit past the edge stops every bar.
          while (stop == 0) stop = stops[at + ++e];
          const std::size_t end = e * 64 + static_cast<std::size_t>(std::countr_zero(stop));
          const long x1 = static_cast<long>(x) * module + Q, x2 = static_cast<long>(end) * module + Q;
          if constexpr (adjusted) {
            const bool openBelow = (bits & (~bits + 1) & below[k]) == 0;
            const bool darkAfter = (stop & (~stop + 1) & row[e]) != 0;
            canvas.bar(x1, y1, darkAfter ? x2 : x2 - d, openBelow ? y2 + d : y2);
          } else {
            canvas.bar(x1, y1, x2, y2);
          }
          stop &= stop - 1;
        }
    }
  };
  if (d != 0)
    draw(std::true_type{});
  else
    draw(std::false_type{});
  return finished(canvas, W, H);
}

// ---------------------------------------------------------------- element rows

// Draws rows of element widths, each bar one rectangle.
class RowDrawer {
 public:
  RowDrawer(Canvas2D& canvas, long long mw, long long q, long long trim) : canvas_(canvas), q_(q), trim_(trim) {
    // Each width character's length, looked up instead of multiplied per element.
    for (int c = 0; c < 256; ++c) length_[static_cast<std::size_t>(c)] = (static_cast<char>(c) - '0') * mw;
  }

  // The running position lives in locals here, not in members the opaque
  // bar() call would make the compiler reload. Kept out of line so that these
  // locals get registers of their own instead of spilling in the caller.
  [[gnu::noinline]] void row(long long y, long long mh, std::string_view widths) {
    Canvas2D& canvas = canvas_;
    const long long* const length = length_.data();
    const long long trim = trim_;
    const long yTop = static_cast<long>(y);
    const long yBottom = static_cast<long>(y - mh);
    long long left = q_;  // left edge of the next element, quiet zone included
    const char* p = widths.data();
    std::size_t n = widths.size();
    // Eight elements from a bar on: four bars, no parity to track. A row
    // starts on a bar and each step takes an even number, so every step
    // does, and so does the tail after the last one. One bar and its space
    // out of line: four copies of the record store inlined here run slower
    // (a large symbol's build takes a tenth longer) for fewer instructions.
    for (; n >= 8; n -= 8, p += 8) {
      auto pair = [&](int i) __attribute__((noinline)) {
        const long long barWidth = length[static_cast<unsigned char>(p[i])];
        canvas.bar(static_cast<long>(left), yTop, static_cast<long>(left + barWidth - trim), yBottom);
        left += barWidth + length[static_cast<unsigned char>(p[i + 1])];
      };
      pair(0);
      pair(2);
      pair(4);
      pair(6);
    }
    for (bool bar = true; n > 0; --n, ++p, bar = !bar) {
      const long long width = length[static_cast<unsigned char>(*p)];
      if (bar) canvas.bar(static_cast<long>(left), yTop, static_cast<long>(left + width - trim), yBottom);
      left += width;
    }
  }

 private:
  Canvas2D& canvas_;
  long long q_, trim_;
  std::array<long long, 256> length_;
};

long long moduleCount(std::string_view widths) {
  long long modules = 0;
  for (char d : widths) modules += d - '0';
  return modules;
}

}  // namespace

int commentBand(const core::BarCodeSettings& settings) {
  if (settings.Comment.empty()) return 0;
  return static_cast<int>(core::roundHalfEven(settings.FontSize * 35.15));
}

BuildOutcome drawGrid(const core::BarCodeSettings& settings, const GridSymbol& symbol, Picture&& reuse,
                      GridMemory* memory) {
  switch (symbol.style.shapes) {
    case ModuleShapes::Runs: return drawRuns(settings, symbol, std::move(reuse));
    case ModuleShapes::EachModule: break;
  }
  if (memory != nullptr) return drawEachModule(settings, symbol, std::move(reuse), *memory);
  GridMemory own;
  return drawEachModule(settings, symbol, std::move(reuse), own);
}

BuildOutcome drawRows(const core::BarCodeSettings& s, const ElementRows& rows, Picture&& reuse) {
  const std::size_t rowCount = rows.rowCount();
  if (rowCount == 0) return BuildOutcome::error(core::kErrDrawingLimits);
  const long long mw = rows.moduleWidth;
  const long long mh = rows.rowHeight;
  const std::string_view first = rows.row(0);
  const long long q = s.QuietZones ? 2 * mw : 0;
  const long long w = moduleCount(first) * mw + 2 * q;
  const long long th = commentBand(s);
  const long long h = static_cast<long long>(rowCount) * mh + th;
  if (!fits16(w) || !fits16(h) || !fits16(q) || !fits16(mw) || !fits16(mh))
    return BuildOutcome::error(core::kErrDrawingLimits, static_cast<int>(fits16(w) ? h : w));

  Canvas2D canvas(s, static_cast<int>(w), static_cast<int>(h), static_cast<int>(th), static_cast<int>(q), {},
                  std::move(reuse));
  // A bar every other element.
  canvas.reserve(rowCount * (first.size() + 1) / 2);
  const long long trim = barWidthTrim(s, static_cast<double>(mw));
  RowDrawer drawer(canvas, mw, q, trim);
  for (std::size_t r = 0; r < rowCount; ++r) drawer.row(-mh * static_cast<long long>(r), mh, rows.row(r));
  return finished(canvas, w, h);
}

}  // namespace render
