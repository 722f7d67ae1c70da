#include "twod/pdf417/layout.h"

#include <cmath>

#include "core/errors.h"
#include "core/numeric.h"
#include "twod/pdf417/error_correction.h"

namespace twod::pdf417 {

namespace {

// "#0.000" of ratio, the double of n / d. The formatter rounds the double's
// 15-digit text, which is within a few parts in 10^15 of n / d; away from a
// rounding tie that gives the digits of n / d itself, worked out here in
// integers. Near a tie, or out of that safe range, the formatter decides.
std::string ratioText(long long n, long long d, double ratio) {
  if (n > 0 && d > 0 && n < 1000000000LL) {
    const long long scaled = n * 1000;
    long long whole = scaled / d;
    const long long rest = scaled % d;
    const long long offHalf = 2 * rest - d;  // sign: above or below one half
    if (whole < 1000000000LL && (offHalf < 0 ? -offHalf : offHalf) > d / 10000 + 1) {
      if (offHalf > 0) ++whole;
      char buf[24];
      char* end = buf + sizeof buf;
      char* p = end;
      const long long frac = whole % 1000;
      long long intPart = whole / 1000;
      *--p = static_cast<char>('0' + frac % 10);
      *--p = static_cast<char>('0' + frac / 10 % 10);
      *--p = static_cast<char>('0' + frac / 100);
      *--p = '.';
      do {
        *--p = static_cast<char>('0' + intPart % 10);
        intPart /= 10;
      } while (intPart != 0);
      return std::string(p, end);
    }
  }
  return core::formatNumber(ratio, "#0.000");
}

SizeChoice byAspectRatio(const SizeRequest& q) {
  SizeChoice choice;
  const int nonData = q.truncated ? 2 : 4;  // indicators, start and stop as columns
  double best = 100000;
  const int maxRows = std::min(q.maxRows, kMaxRows);
  const int maxColumns = std::min(q.maxColumns, kMaxColumns);
  if (maxRows >= kMinRows) choice.aspectCandidates.reserve(static_cast<std::size_t>(maxRows - kMinRows + 1));
  // Per row count, the fewest columns that hold the codewords, unless the
  // row count is already more than needed or the symbol would be too large.
  const int reach = std::min(q.total, kMaxCodewords + 1);
  for (int r = kMinRows; r <= maxRows; ++r) {
    const int c = reach <= r ? 1 : (reach + r - 1) / r;
    if (c > maxColumns) continue;
    if ((r - 1) * c >= q.total || r * c > kMaxCodewords) continue;
    const long long widthModules = static_cast<long long>(c + nonData) * 17 + 1;
    const double width = static_cast<double>(q.moduleWidth) * static_cast<double>(widthModules);
    const double ratio = r * static_cast<double>(q.moduleHeight) / width;
    choice.aspectCandidates.push_back(
        ratioText(static_cast<long long>(r) * q.moduleHeight, widthModules * q.moduleWidth, ratio));
    if (std::abs(ratio - q.aspectRatio) < std::abs(best - q.aspectRatio)) {
      choice.rows = r;
      choice.columns = c;
      best = ratio;
    }
  }
  if (choice.rows * choice.columns < q.total) choice.errorCode = core::kErrPdfRowsColumnsTooSmall;
  return choice;
}

SizeChoice byMaximumRows(const SizeRequest& q) {
  SizeChoice choice;
  if (q.maxRows < kMinRows || q.maxRows > kMaxRows) {
    choice.errorCode = core::kErrPdfRowsTooSmall;
    return choice;
  }
  const int t = q.total;
  int rows = q.maxRows;
  int cols = t / rows;
  if (static_cast<double>(t) / rows <= 1) {
    cols = 1;
    rows = t;
  } else {
    if (rows * cols < t) ++cols;
    if (rows * cols > t) {
      rows = t / cols;
      if (rows * cols < t) ++rows;
    }
  }
  choice.rows = rows;
  choice.columns = cols;
  if (cols > kMaxColumns || rows < kMinRows) choice.errorCode = core::kErrPdfRowsTooSmall;
  return choice;
}

SizeChoice byMaximumColumns(const SizeRequest& q) {
  SizeChoice choice;
  if (q.maxColumns < 1 || q.maxColumns > kMaxColumns) {
    choice.errorCode = core::kErrPdfColumnsTooSmall;
    return choice;
  }
  const int t = q.total;
  int cols = q.maxColumns;
  int rows = static_cast<int>(core::roundHalfEven(static_cast<double>(t) / cols));
  if (static_cast<double>(t) / cols <= 3) {
    rows = 3;
    cols = static_cast<int>(core::roundHalfEven(t / 3.0));
    if (rows * cols < t) ++cols;
  } else {
    if (rows * cols < t) ++rows;
    if (rows * cols > t) {
      cols = t / rows;
      if (rows * cols < t) ++cols;
    }
  }
  choice.rows = rows;
  choice.columns = cols;
  if (rows > kMaxRows || cols > kMaxColumns) choice.errorCode = core::kErrPdfColumnsTooSmall;
  return choice;
}

}  // namespace

SizeChoice chooseSize(const SizeRequest& q) {
  SizeChoice choice;
  switch (q.mode) {
    case SizeMode::MaximumRows: choice = byMaximumRows(q); break;
    case SizeMode::MaximumColumns: choice = byMaximumColumns(q); break;
    case SizeMode::AspectRatio:
    default: choice = byAspectRatio(q); break;
  }
  // Padding can push a layout over the symbol's limit; such a symbol is invalid.
  if (choice.ok() && choice.rows * choice.columns > kMaxCodewords) choice.errorCode = core::kErrPdfTooManyCodewords;
  if (choice.ok() && choice.rows * choice.columns < q.total) choice.errorCode = core::kErrPdfRowsColumnsTooSmall;
  return choice;
}

Codewords assembleCodewords(const Codewords& data, int rows, int columns, int level) {
  const int k = checkWordCount(level);
  const int dataPart = rows * columns - k;
  Codewords sequence;
  sequence.reserve(static_cast<std::size_t>(rows * columns));
  sequence.push_back(static_cast<Codeword>(dataPart));
  sequence.insert(sequence.end(), data.begin(), data.end());
  while (static_cast<int>(sequence.size()) < dataPart) sequence.push_back(kPad);
  const Codewords check = computeErrorCorrection(sequence, level);
  sequence.insert(sequence.end(), check.begin(), check.end());
  return sequence;
}

int leftRowIndicator(int r, int rows, int columns, int level) {
  const int x = 30 * (r / 3);
  switch (r % 3) {
    case 0: return x + (rows - 1) / 3;
    case 1: return x + 3 * level + (rows - 1) % 3;
    default: return x + columns - 1;
  }
}

int rightRowIndicator(int r, int rows, int columns, int level) {
  const int x = 30 * (r / 3);
  switch (r % 3) {
    case 0: return x + columns - 1;
    case 1: return x + (rows - 1) / 3;
    default: return x + 3 * level + (rows - 1) % 3;
  }
}

std::size_t rowPieces(const Codewords& sequence, int r, int rows, int columns, int level, bool truncated,
                      const ClusterTable& table, std::string_view* pieces) {
  const int cluster = r % 3;
  std::size_t n = 0;
  pieces[n++] = kStartPattern;
  pieces[n++] = table.pattern(cluster, static_cast<Codeword>(leftRowIndicator(r, rows, columns, level)));
  const Codeword* cw = sequence.data() + static_cast<std::size_t>(r) * static_cast<std::size_t>(columns);
  for (int c = 0; c < columns; ++c) pieces[n++] = table.pattern(cluster, cw[c]);
  if (truncated) {
    pieces[n++] = kTruncatedStop;
  } else {
    pieces[n++] = table.pattern(cluster, static_cast<Codeword>(rightRowIndicator(r, rows, columns, level)));
    pieces[n++] = kStopPattern;
  }
  return n;
}

std::vector<std::string> rowPatterns(const Codewords& sequence, int rows, int columns, int level, bool truncated,
                                     const ClusterTable& table) {
  std::vector<std::string> out;
  out.reserve(static_cast<std::size_t>(rows));
  std::vector<std::string_view> pieces(static_cast<std::size_t>(columns) + 4);
  for (int r = 0; r < rows; ++r) {
    const std::size_t n = rowPieces(sequence, r, rows, columns, level, truncated, table, pieces.data());
    std::string row;
    for (std::size_t k = 0; k < n; ++k) row += pieces[k];
    out.push_back(std::move(row));
  }
  return out;
}

std::string codewordDisplay(const Codewords& sequence) {
  std::string text;
  for (Codeword cw : sequence) {
    text += std::to_string(cw);
    text += ',';
  }
  return text;
}

}  // namespace twod::pdf417
