#include "twod/pdf417/encode.h"

#include <array>
#include <climits>
#include <cmath>
#include <utility>

#include "core/errors.h"
#include "core/numeric.h"
#include "twod/pdf417/error_correction.h"

namespace twod::pdf417 {

namespace {

constexpr std::size_t kMaxMessageLength = 3072;

bool fits16(long long v) { return v >= SHRT_MIN && v <= SHRT_MAX; }

std::string lengthText(long long units, core::MeasurementUnits system) {
  if (system == core::MeasurementUnits::Metric) return core::formatNumber(units / 1000.0, "#0.00") + " cm";
  return core::formatNumber(units / 2540.0, "#0.00") + " \"";
}

Pdf417Encoding failure(int code, int detail = -1) {
  Pdf417Encoding e;
  e.errorCode = code;
  e.errorDetail = detail;
  return e;
}

// The rows of rowPatterns, straight into one string of widths.
void layRows(render::ElementRows& out, const Codewords& sequence, int rows, int columns, int level, bool truncated,
             const ClusterTable& table) {
  const std::size_t cols = static_cast<std::size_t>(columns > 0 ? columns : 0);
  // A size choice never gives more columns; were it to, a longer list serves.
  std::array<std::string_view, kMaxColumns + 4> fixed;
  std::vector<std::string_view> wide;
  std::string_view* pieces = fixed.data();
  if (cols > static_cast<std::size_t>(kMaxColumns)) {
    wide.resize(cols + 4);
    pieces = wide.data();
  }
  out.rowEnds.reserve(static_cast<std::size_t>(rows > 0 ? rows : 0));
  for (int r = 0; r < rows; ++r) {
    const std::size_t n = rowPieces(sequence, r, rows, static_cast<int>(cols), level, truncated, table, pieces);
    if (r == 0) {
      std::size_t length = 0;
      for (std::size_t k = 0; k < n; ++k) length += pieces[k].size();
      out.widths.reserve(length * static_cast<std::size_t>(rows));
    }
    for (std::size_t k = 0; k < n; ++k) out.widths += pieces[k];
    out.rowEnds.push_back(out.widths.size());
  }
}

}  // namespace

long long moduleUnits(double value) {
  // Far beyond any drawable size; keeps the conversion defined.
  if (!(std::abs(value) < 1e9)) return value < 0 ? -1000000000LL : 1000000000LL;
  return core::roundHalfEven(value + 0.5);
}

Pdf417Options pdf417Options(const core::BarCodeSettings& s) {
  Pdf417Options o;
  o.compaction = static_cast<Compaction>(s.PdfCompaction);
  o.characterSet = s.PdfCharacterSet;
  o.displayCharacterSet = s.CharacterSet;
  o.securityLevel = s.PdfSecurityLevel;
  o.overheadPercent = s.PdfOverheadPercent;
  o.sizeMode = static_cast<SizeMode>(s.PdfSizeMode);
  o.aspectRatio = s.PdfAspectRatio;
  o.maxRows = s.PdfMaxRows;
  o.maxColumns = s.PdfMaxColumns;
  o.truncated = s.PdfTruncated != 0;
  o.showCodewords = s.PdfShowCodewords != 0;
  o.moduleWidth = s.PdfModuleWidth;
  o.moduleHeight = s.PdfModuleHeight;
  o.units = s.Units;
  o.commentBand = render::commentBand(s);
  return o;
}

Pdf417Encoding encodePdf417(const Pdf417Options& o, std::string_view message, const ClusterTable& table) {
  if (message.empty()) return failure(core::kErrPdfEmptyMessage);
  if (message.size() > kMaxMessageLength) return failure(core::kErrMessageTooLarge, static_cast<int>(message.size()));
  if (o.aspectRatio == 0) return failure(core::kErrPdfAspectRatio);
  if (o.moduleWidth == 0) return failure(core::kErrPdfModuleWidth);
  if (o.moduleHeight == 0) return failure(core::kErrPdfModuleHeight);

  const CompactionResult compacted =
      compact(convertCharacterSet(message, o.characterSet, o.displayCharacterSet), o.compaction);
  if (!compacted.ok()) return failure(compacted.errorCode, compacted.errorDetail);

  const int m = static_cast<int>(compacted.codewords.size()) + 1;
  const int level = selectEcLevel(m, o.securityLevel, o.overheadPercent);
  const int total = m + checkWordCount(level);
  if (total > kMaxCodewords) return failure(core::kErrPdfTooManyCodewords, total);

  const long long mw = moduleUnits(o.moduleWidth);
  const long long mh = moduleUnits(o.moduleHeight);
  if (!fits16(mw) || !fits16(mh)) return failure(core::kErrDrawingLimits);

  SizeRequest request;
  request.total = total;
  request.mode = o.sizeMode;
  request.aspectRatio = o.aspectRatio;
  request.maxRows = o.maxRows;
  request.maxColumns = o.maxColumns;
  request.truncated = o.truncated;
  request.moduleWidth = static_cast<int>(mw);
  request.moduleHeight = static_cast<int>(mh);
  SizeChoice size = chooseSize(request);
  if (!size.ok()) {
    Pdf417Encoding failed = failure(size.errorCode, size.rows * size.columns);
    failed.aspectCandidates = std::move(size.aspectCandidates);
    return failed;
  }

  const Codewords sequence = assembleCodewords(compacted.codewords, size.rows, size.columns, level);
  Pdf417Encoding out;
  out.rows.moduleWidth = mw;
  out.rows.rowHeight = mh;
  layRows(out.rows, sequence, size.rows, size.columns, level, o.truncated, table);
  out.heightText = lengthText(static_cast<long long>(size.rows) * mh + o.commentBand, o.units);
  if (o.showCodewords) out.codewordText = codewordDisplay(sequence);
  out.aspectCandidates = std::move(size.aspectCandidates);
  return out;
}

}  // namespace twod::pdf417
