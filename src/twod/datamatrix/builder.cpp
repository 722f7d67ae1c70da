#include "twod/datamatrix/builder.h"

#include <algorithm>
#include <bit>
#include <climits>
#include <cmath>
#include <cstring>
#include <vector>

#include "core/errors.h"
#include "core/numeric.h"
#include "render/canvas2d.h"
#include "twod/datamatrix/encoder.h"

namespace twod::datamatrix {

namespace {

// Set once the encoder has been initialised and has passed its self-test;
// a failed initialisation is tried again at the next build.
bool gEncoderReady = false;

bool prepareEncoder() {
  if (gEncoderReady) return true;
  if (initialise(0) != 0) return true;  // carry on; encode() reports what it can
  gEncoderReady = selfTest() == 0;
  return gEncoderReady;
}

bool fits16(double v) { return std::isfinite(v) && v >= SHRT_MIN && v <= SHRT_MAX; }

// Bit c % 64 of bits[c / 64]: module c of the row (1 = dark) is dark.
void darkRow(const std::uint8_t* row, int cols, std::uint64_t* bits) {
  std::fill_n(bits, (cols + 63) / 64, 0);
  int c = 0;
  if constexpr (std::endian::native == std::endian::little) {
    // Eight modules of 0 or 1 a time: the product gathers their low bits
    // into its top byte, the first module lowest.
    for (; c + 8 <= cols; c += 8) {
      std::uint64_t eight = 0;
      std::memcpy(&eight, row + c, 8);
      const std::uint64_t packed = ((eight & 0x0101010101010101U) * 0x0102040810204080U) >> 56;
      bits[c / 64] |= packed << (c % 64);
    }
  }
  for (; c < cols; ++c) bits[c / 64] |= static_cast<std::uint64_t>(row[c] == 1) << (c % 64);
}

}  // namespace

std::string encoderData(const core::BarCodeSettings& s) {
  if (s.DmEcc != kEccCode200) return s.Message;
  const std::string& m = s.Message;
  if (!std::memchr(m.data(), '~', m.size()) && !std::memchr(m.data(), '\0', m.size())) return m;  // nothing to escape
  std::string data;
  data.reserve(s.Message.size() + 8);
  for (char c : s.Message) {
    if (c == '~') data += s.DmTilde == 1 ? "~~" : "~";
    else if (c == '\0') data += "~@";
    else data += c;
  }
  return data;
}

render::BuildOutcome BuildDataMatrix(const core::BarCodeSettings& s) {
  const std::string data = encoderData(s);
  // A failed self-test means a broken encoder: say so rather than end silently.
  if (!prepareEncoder()) return render::BuildOutcome::error(kStatusSelfTestFailed);

  const Matrix m = encode(s.DmFormat, s.DmEcc, data);
  if (m.status > 0) return render::BuildOutcome::error(m.status, m.errorPosition);

  // Sizes in 0.001 cm. The module is S wide; whole modules advance by s.
  const double S = s.MatrixModuleSize;
  if (!(S > 0) || !fits16(S)) return render::BuildOutcome::error(core::kErrDrawingLimits);
  const long sz = static_cast<long>(core::roundHalfEven(S));
  const int TH = render::Canvas2D::commentBand(s);
  long W = m.cols * sz;
  long H = m.rows * sz + TH;
  long Q = 0;
  if (s.QuietZones) {
    Q = 2 * sz;
    W += 2 * Q;
    H += 2 * Q;
  }
  // Bar width adjustment in steps of 5 % of a module: a reduction trims each
  // dark run at its right and bottom edges, a gain grows every module.
  int a = (s.BarWidthAdjust & core::kBarWidthStepMask) * 5;
  if (s.BarWidthAdjust & core::kBarWidthGainBit) a = -a;
  long d = 0;
  if (s.BarWidthAdjust != 0) {
    d = static_cast<long>(core::roundHalfEven(S * a / 100.0));
    W -= d;
    H -= d;
  }
  if (!fits16(static_cast<double>(W)) || !fits16(static_cast<double>(H)) || W <= 0 || H <= 0)
    return render::BuildOutcome::error(core::kErrDrawingLimits);

  render::Canvas2D canvas(s, static_cast<int>(W), static_cast<int>(H), TH, static_cast<int>(Q));
  // The dark modules as bits, 64 columns a word: counted exactly for the
  // records, and walked bit by bit (the modules are close to random, so a
  // test on each would mostly mispredict).
  const auto words = static_cast<std::size_t>((m.cols + 63) / 64);
  std::vector<std::uint64_t> darkBits(words * static_cast<std::size_t>(m.rows));
  std::size_t darkModules = 0;
  for (int i = 0; i < m.rows; ++i) {
    std::uint64_t* bits = &darkBits[static_cast<std::size_t>(i) * words];
    darkRow(&m.cells[static_cast<std::size_t>(i) * static_cast<std::size_t>(m.cols)], m.cols, bits);
    for (std::size_t w = 0; w < words; ++w) darkModules += static_cast<std::size_t>(std::popcount(bits[w]));
  }
  canvas.reserve(darkModules);
  // A module's right edge depends on its column only: rounded once per column.
  std::vector<long> rightEdge(static_cast<std::size_t>(m.cols));
  for (int j = 1; j <= m.cols; ++j) {
    const long x = (j - 1) * sz;
    rightEdge[static_cast<std::size_t>(j - 1)] =
        static_cast<long>(core::roundHalfEven(static_cast<double>(x) + S + static_cast<double>(Q)));
  }
  long y = -Q;
  if (s.BarWidthAdjust == 0) {  // every module its whole cell: a grid
    std::vector<long> leftEdge(static_cast<std::size_t>(m.cols));
    for (int c = 0; c < m.cols; ++c) leftEdge[static_cast<std::size_t>(c)] = c * sz + Q;
    canvas.setGridColumns(leftEdge, rightEdge);
    for (int i = 0; i < m.rows; ++i) {
      const long bottomEdge = static_cast<long>(core::roundHalfEven(static_cast<double>(y) - S));
      canvas.gridRow(y, bottomEdge, &darkBits[static_cast<std::size_t>(i) * words], words);
      y -= sz;
    }
  } else {  // a reduction trims run ends and the bottom edge, a gain grows every module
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
          if (a > 0) {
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
  render::Picture picture = canvas.finish();
  if (canvas.overflowed()) return render::BuildOutcome::error(core::kErrDrawingLimits);

  render::BuildOutcome out;
  out.status = render::BuildOutcome::Status::Built;
  out.picture = std::move(picture);
  out.symbolWidth = static_cast<int>(W);
  out.symbolHeight = static_cast<int>(H);
  return out;
}

}  // namespace twod::datamatrix
