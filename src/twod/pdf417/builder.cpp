#include "twod/pdf417/builder.h"

#include <climits>
#include <cmath>
#include <string_view>

#include "core/errors.h"
#include "core/numeric.h"
#include "render/canvas2d.h"
#include "twod/pdf417/compaction.h"
#include "twod/pdf417/error_correction.h"
#include "twod/pdf417/layout.h"

namespace twod::pdf417 {

namespace {

constexpr std::size_t kMaxMessageLength = 3072;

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

// Walks width strings piece by piece, the bar/space parity running on across
// pieces, and draws each bar as one rectangle.
class RowDrawer {
 public:
  RowDrawer(render::Canvas2D& canvas, long long mw, long long q, long long trim)
      : canvas_(canvas), mw_(mw), q_(q), trim_(trim) {}

  void startRow(long long y, long long mh) {
    y_ = y;
    yEnd_ = y - mh;
    x_ = 0;
    bar_ = true;
  }

  void piece(std::string_view widths) {
    const char* p = widths.data();
    std::size_t n = widths.size();
    // A whole codeword starting on a bar: four bars, no parity to track.
    if (n == 8 && bar_) {
      for (int i = 0; i < 8; i += 2) {
        const long long barWidth = (p[i] - '0') * mw_;
        canvas_.bar(static_cast<long>(x_ + q_), static_cast<long>(y_), static_cast<long>(x_ + barWidth + q_ - trim_),
                    static_cast<long>(yEnd_));
        x_ += barWidth + (p[i + 1] - '0') * mw_;
      }
      return;
    }
    for (; n > 0; --n, ++p) {
      const long long width = (*p - '0') * mw_;
      if (bar_) canvas_.bar(static_cast<long>(x_ + q_), static_cast<long>(y_), static_cast<long>(x_ + width + q_ - trim_),
                            static_cast<long>(yEnd_));
      x_ += width;
      bar_ = !bar_;
    }
  }

 private:
  render::Canvas2D& canvas_;
  long long mw_, q_, trim_;
  long long x_ = 0, y_ = 0, yEnd_ = 0;
  bool bar_ = true;
};

long long moduleCount(std::string_view widths) {
  long long modules = 0;
  for (char d : widths) modules += d - '0';
  return modules;
}

// The frame shared by both entry points: rowCount rows, the first one
// `modules` wide; drawRow(r, drawer) feeds row r's widths to the drawer.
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
  canvas.reserve(barsHint);
  int step = (s.BarWidthAdjust & core::kBarWidthStepMask) * 5;
  if (s.BarWidthAdjust & core::kBarWidthGainBit) step = -step;
  const long long trim = step != 0 ? core::roundHalfEven(static_cast<double>(mw) * step / 100.0) : 0;
  RowDrawer drawer(canvas, mw, q, trim);
  for (std::size_t r = 0; r < rowCount; ++r) {
    drawer.startRow(-mh * static_cast<long long>(r), mh);
    drawRow(r, drawer);
  }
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
  auto forEachPiece = [&](int r, auto&& use) {
    const int cluster = r % 3;
    use(std::string_view(kStartPattern));
    use(std::string_view(table.pattern(cluster, static_cast<Codeword>(leftRowIndicator(r, rows, columns, level)))));
    const Codeword* cw = sequence.data() + static_cast<std::size_t>(r) * static_cast<std::size_t>(columns);
    for (int c = 0; c < columns; ++c) use(std::string_view(table.pattern(cluster, cw[c])));
    if (truncated) {
      use(std::string_view(kTruncatedStop));
    } else {
      use(std::string_view(table.pattern(cluster, static_cast<Codeword>(rightRowIndicator(r, rows, columns, level)))));
      use(std::string_view(kStopPattern));
    }
  };
  long long modules = 0;
  std::size_t length = 0;
  if (rows > 0) {
    forEachPiece(0, [&](std::string_view p) {
      modules += moduleCount(p);
      length += p.size();
    });
  }
  return drawSymbol(s, static_cast<std::size_t>(rows > 0 ? rows : 0), modules,
                    static_cast<std::size_t>(rows > 0 ? rows : 0) * (length + 1) / 2, mw, mh,
                    [&](std::size_t r, RowDrawer& drawer) {
                      forEachPiece(static_cast<int>(r), [&](std::string_view p) { drawer.piece(p); });
                    });
}

}  // namespace

render::BuildOutcome drawRows(const core::BarCodeSettings& s, const std::vector<std::string>& rows, long long mw,
                              long long mh) {
  if (rows.empty()) return render::BuildOutcome::error(core::kErrDrawingLimits);
  return drawSymbol(s, rows.size(), moduleCount(rows.front()), rows.size() * (rows.front().size() + 1) / 2, mw, mh,
                    [&](std::size_t r, RowDrawer& drawer) {
                      // Each row from its own start: the parity restarts per row.
                      drawer.piece(rows[r]);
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
  const SizeChoice size = chooseSize(request);
  if (!size.ok()) {
    BuildOutcome failed = BuildOutcome::error(size.errorCode, size.rows * size.columns);
    failed.aspectCandidates = size.aspectCandidates;
    return failed;
  }

  const Codewords sequence = assembleCodewords(compacted.codewords, size.rows, size.columns, level);
  BuildOutcome out = drawCodewords(s, sequence, size.rows, size.columns, level, request.truncated, table, mw, mh);
  out.aspectCandidates = size.aspectCandidates;
  if (s.PdfShowCodewords) out.supplement = codewordDisplay(sequence);
  return out;
}

render::BuildOutcome BuildPdf417(const core::BarCodeSettings& settings, const std::string& message) {
  const std::shared_ptr<const ClusterTable> table = sharedClusterTable();
  if (!table) return render::BuildOutcome::ownMessage(kClusterPromptText, kClusterPromptTitle);
  return BuildPdf417(settings, message, *table);
}

}  // namespace twod::pdf417
