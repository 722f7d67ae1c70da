#include "twod/pdf417/builder.h"

#include <climits>
#include <cmath>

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

render::BuildOutcome drawRows(const core::BarCodeSettings& s, const std::vector<std::string>& rows, long long mw,
                              long long mh) {
  if (rows.empty()) return render::BuildOutcome::error(core::kErrDrawingLimits);
  long long modules = 0;
  for (char d : rows.front()) modules += d - '0';
  const long long q = s.QuietZones ? 2 * mw : 0;
  const long long w = modules * mw + 2 * q;
  const long long th = render::Canvas2D::commentBand(s);
  const long long h = static_cast<long long>(rows.size()) * mh + th;
  if (!fits16(w) || !fits16(h) || !fits16(q) || !fits16(mw) || !fits16(mh))
    return render::BuildOutcome::error(core::kErrDrawingLimits, static_cast<int>(fits16(w) ? h : w));

  render::Canvas2D canvas(s, static_cast<int>(w), static_cast<int>(h), static_cast<int>(th), static_cast<int>(q));
  int step = (s.BarWidthAdjust & core::kBarWidthStepMask) * 5;
  if (s.BarWidthAdjust & core::kBarWidthGainBit) step = -step;
  const long long trim = step != 0 ? core::roundHalfEven(static_cast<double>(mw) * step / 100.0) : 0;
  for (std::size_t r = 0; r < rows.size(); ++r) {
    const long long y = -mh * static_cast<long long>(r);
    long long x = 0;
    for (std::size_t j = 0; j < rows[r].size(); ++j) {
      const long long width = (rows[r][j] - '0') * mw;
      if (j % 2 == 0) canvas.bar(x + q, y, x + width + q - trim, y - mh);
      x += width;
    }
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
  const std::vector<std::string> rows =
      rowPatterns(sequence, size.rows, size.columns, level, request.truncated, table);
  BuildOutcome out = drawRows(s, rows, mw, mh);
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
