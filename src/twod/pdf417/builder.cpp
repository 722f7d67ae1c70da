#include "twod/pdf417/builder.h"

#include <array>
#include <climits>
#include <cmath>
#include <string_view>
#include <utility>
#include <vector>

#include "core/errors.h"
#include "core/numeric.h"
#include "render/canvas2d.h"
#include "twod/pdf417/compaction.h"
#include "twod/pdf417/error_correction.h"
#include "twod/pdf417/layout.h"

namespace twod::pdf417 {

namespace {

constexpr std::size_t kMaxMessageLength = 3072;
constexpr std::size_t kClosingRecords = 16;

bool fits16(long long v) { return v >= SHRT_MIN && v <= SHRT_MAX; }

std::string lengthText(long long units, core::MeasurementUnits system) {
  if (system == core::MeasurementUnits::Metric) return core::formatNumber(units / 1000.0, "#0.00") + " cm";
  return core::formatNumber(units / 2540.0, "#0.00") + " \"";
}

}  // namespace

long long moduleUnits(double value) {
  // Far beyond any drawable size; keeps the conversion defined.
  if (!(std::abs(value) < 1e9)) return value < 0 ? -1000000000LL : 1000000000LL;
  return core::roundHalfEven(value + 0.5);
}

namespace {

// Draws rows given as width strings in pieces, the bar/space parity running
// on across the pieces of a row, each bar as one rectangle.
class RowDrawer {
 public:
  RowDrawer(render::Canvas2D& canvas, long long mw, long long q, long long trim)
      : canvas_(canvas), q_(q), trim_(trim) {
    // Each width character's length, looked up instead of multiplied per element.
    for (int c = 0; c < 256; ++c) length_[static_cast<std::size_t>(c)] = (static_cast<char>(c) - '0') * mw;
  }

  // The running position lives in locals here, not in members the opaque
  // bar() call would make the compiler reload. Kept out of line so that these
  // locals get registers of their own instead of spilling in the large
  // function this would otherwise be folded into.
  [[gnu::noinline]] void row(long long y, long long mh, const std::string_view* pieces, std::size_t count) {
    render::Canvas2D& canvas = canvas_;
    const long long* const length = length_.data();
    const long long trim = trim_;
    const long yTop = static_cast<long>(y);
    const long yBottom = static_cast<long>(y - mh);
    long long left = q_;  // left edge of the next element, quiet zone included
    bool bar = true;
    for (std::size_t k = 0; k < count; ++k) {
      const char* p = pieces[k].data();
      std::size_t n = pieces[k].size();
      // A whole codeword starting on a bar: four bars, no parity to track.
      if (n == 8 && bar) {
        auto pair = [&](int i) {
          const long long barWidth = length[static_cast<unsigned char>(p[i])];
          canvas.bar(static_cast<long>(left), yTop, static_cast<long>(left + barWidth - trim), yBottom);
          left += barWidth + length[static_cast<unsigned char>(p[i + 1])];
        };
        pair(0);
        pair(2);
        pair(4);
        pair(6);
        continue;
      }
      for (; n > 0; --n, ++p) {
        const long long width = length[static_cast<unsigned char>(*p)];
        if (bar) canvas.bar(static_cast<long>(left), yTop, static_cast<long>(left + width - trim), yBottom);
        left += width;
        bar = !bar;
      }
    }
  }

 private:
  render::Canvas2D& canvas_;
  long long q_, trim_;
  std::array<long long, 256> length_;
};

long long moduleCount(std::string_view widths) {
  long long modules = 0;
  for (char d : widths) modules += d - '0';
  return modules;
}

// The frame shared by both entry points: rowCount rows, the first one
// `modules` wide; drawRow(r, y, mh, drawer) draws row r through the drawer.
template <class DrawRow>
render::BuildOutcome drawSymbol(const core::BarCodeSettings& s, std::size_t rowCount, long long modules,
                                std::size_t barsHint, long long mw, long long mh, DrawRow&& drawRow) {
  if (rowCount == 0) return render::BuildOutcome::error(core::kErrDrawingLimits);
  const long long q = s.QuietZones ? 2 * mw : 0;
  const long long w = modules * mw + 2 * q;
  const long long th = render::Canvas2D::commentBand(s);
  const long long h = static_cast<long long>(rowCount) * mh + th;
  if (!fits16(w) || !fits16(h) || !fits16(q) || !fits16(mw) || !fits16(mh))
    return render::BuildOutcome::error(core::kErrDrawingLimits, static_cast<int>(fits16(w) ? h : w));

  render::Canvas2D canvas(s, static_cast<int>(w), static_cast<int>(h), static_cast<int>(th), static_cast<int>(q));
  // The closing records (comment, object clean-up) come after the bars:
  // room for them too, or the last ones would copy every bar record again.
  canvas.reserve(barsHint + kClosingRecords);
  int step = (s.BarWidthAdjust & core::kBarWidthStepMask) * 5;
  if (s.BarWidthAdjust & core::kBarWidthGainBit) step = -step;
  const long long trim = step != 0 ? core::roundHalfEven(static_cast<double>(mw) * step / 100.0) : 0;
  RowDrawer drawer(canvas, mw, q, trim);
  for (std::size_t r = 0; r < rowCount; ++r) drawRow(r, -mh * static_cast<long long>(r), mh, drawer);
  render::BuildOutcome out;
  out.picture = canvas.finish();
  if (canvas.overflowed()) return render::BuildOutcome::error(core::kErrDrawingLimits);
  out.status = render::BuildOutcome::Status::Built;
  out.symbolWidth = static_cast<int>(w);
  out.symbolHeight = static_cast<int>(h);
  out.checkText = lengthText(h, s.Units);
  return out;
}

// The rows of rowPatterns drawn straight from the table's patterns, without
// building the width strings.
render::BuildOutcome drawCodewords(const core::BarCodeSettings& s, const Codewords& sequence, int rows, int columns,
                                   int level, bool truncated, const ClusterTable& table, long long mw, long long mh) {
  const std::size_t cols = static_cast<std::size_t>(columns > 0 ? columns : 0);
  // A size choice never gives more columns; were it to, a longer list serves.
  std::array<std::string_view, kMaxColumns + 4> fixed;
  std::vector<std::string_view> wide;
  std::string_view* pieces = fixed.data();
  if (cols > static_cast<std::size_t>(kMaxColumns)) {
    wide.resize(cols + 4);
    pieces = wide.data();
  }
  auto rowPiecesOf = [&](int r) {
    return rowPieces(sequence, r, rows, static_cast<int>(cols), level, truncated, table, pieces);
  };
  long long modules = 0;
  std::size_t length = 0;
  if (rows > 0) {
    const std::size_t n = rowPiecesOf(0);
    for (std::size_t k = 0; k < n; ++k) {
      modules += moduleCount(pieces[k]);
      length += pieces[k].size();
    }
  }
  const std::size_t rowCount = static_cast<std::size_t>(rows > 0 ? rows : 0);
  return drawSymbol(s, rowCount, modules, rowCount * (length + 1) / 2, mw, mh,
                    [&](std::size_t r, long long y, long long height, RowDrawer& drawer) {
                      const std::size_t n = rowPiecesOf(static_cast<int>(r));
                      drawer.row(y, height, pieces, n);
                    });
}

}  // namespace

render::BuildOutcome drawRows(const core::BarCodeSettings& s, const std::vector<std::string>& rows, long long mw,
                              long long mh) {
  if (rows.empty()) return render::BuildOutcome::error(core::kErrDrawingLimits);
  return drawSymbol(s, rows.size(), moduleCount(rows.front()), rows.size() * (rows.front().size() + 1) / 2, mw, mh,
                    [&](std::size_t r, long long y, long long height, RowDrawer& drawer) {
                      const std::string_view whole = rows[r];
                      drawer.row(y, height, &whole, 1);
                    });
}

render::BuildOutcome BuildPdf417(const core::BarCodeSettings& s, const std::string& message,
                                 const ClusterTable& table) {
  using render::BuildOutcome;
  if (message.empty()) return BuildOutcome::error(core::kErrPdfEmptyMessage);
  if (message.size() > kMaxMessageLength)
    return BuildOutcome::error(core::kErrMessageTooLarge, static_cast<int>(message.size()));
  if (s.PdfAspectRatio == 0) return BuildOutcome::error(core::kErrPdfAspectRatio);
  if (s.PdfModuleWidth == 0) return BuildOutcome::error(core::kErrPdfModuleWidth);
  if (s.PdfModuleHeight == 0) return BuildOutcome::error(core::kErrPdfModuleHeight);

  const CompactionResult compacted = compactMessage(s, message);
  if (!compacted.ok()) return BuildOutcome::error(compacted.errorCode, compacted.errorDetail);

  const int m = static_cast<int>(compacted.codewords.size()) + 1;
  const int level = selectEcLevel(m, s.PdfSecurityLevel, s.PdfOverheadPercent);
  const int total = m + checkWordCount(level);
  if (total > kMaxCodewords) return BuildOutcome::error(core::kErrPdfTooManyCodewords, total);

  const long long mw = moduleUnits(s.PdfModuleWidth);
  const long long mh = moduleUnits(s.PdfModuleHeight);
  if (!fits16(mw) || !fits16(mh)) return BuildOutcome::error(core::kErrDrawingLimits);

  SizeRequest request;
  request.total = total;
  request.mode = static_cast<SizeMode>(s.PdfSizeMode);
  request.aspectRatio = s.PdfAspectRatio;
  request.maxRows = s.PdfMaxRows;
  request.maxColumns = s.PdfMaxColumns;
  request.truncated = s.PdfTruncated != 0;
  request.moduleWidth = static_cast<int>(mw);
  request.moduleHeight = static_cast<int>(mh);
  SizeChoice size = chooseSize(request);
  if (!size.ok()) {
    BuildOutcome failed = BuildOutcome::error(size.errorCode, size.rows * size.columns);
    failed.aspectCandidates = std::move(size.aspectCandidates);
    return failed;
  }

  const Codewords sequence = assembleCodewords(compacted.codewords, size.rows, size.columns, level);
  BuildOutcome out = drawCodewords(s, sequence, size.rows, size.columns, level, request.truncated, table, mw, mh);
  out.aspectCandidates = std::move(size.aspectCandidates);
  if (s.PdfShowCodewords) out.supplement = codewordDisplay(sequence);
  return out;
}

render::BuildOutcome BuildPdf417(const core::BarCodeSettings& settings, const std::string& message) {
  const std::shared_ptr<const ClusterTable> table = sharedClusterTable();
  if (!table) return render::BuildOutcome::ownMessage(kClusterPromptText, kClusterPromptTitle);
  return BuildPdf417(settings, message, *table);
}

}  // namespace twod::pdf417
