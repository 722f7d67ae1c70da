#include "twod/datamatrix/placement.h"

#include <algorithm>
#include <array>
#include <cstring>
#include <mutex>

namespace twod::datamatrix {

namespace {

// Where a module takes its value from: bit b (0 the most significant) of
// codeword c as c * 8 + b, or past every codeword the constants 0 and 1.
using Source = std::uint16_t;

// The mapping matrix of Annex F: the codewords' bits laid out in the
// "utah"-shaped pattern along diagonal sweeps, with four corner shapes.
// It depends on the size alone, so it records where each bit goes; the
// codewords are put in later.
class Mapper {
 public:
  Mapper(int rows, int cols) : nrow_(rows), ncol_(cols), bits_(static_cast<std::size_t>(rows) * cols, kUnset) {}

  // The sources of the mapping matrix, and how many codewords it holds.
  std::vector<Source> run(int& codewords) {
    int chr = 0, row = 4, col = 0;
    do {
      if (row == nrow_ && col == 0) corner1(chr++);
      if (row == nrow_ - 2 && col == 0 && ncol_ % 4 != 0) corner2(chr++);
      if (row == nrow_ - 2 && col == 0 && ncol_ % 8 == 4) corner3(chr++);
      if (row == nrow_ + 4 && col == 2 && ncol_ % 8 == 0) corner4(chr++);
      do {  // up and to the right
        if (row < nrow_ && col >= 0 && at(row, col) == kUnset) utah(row, col, chr++);
        row -= 2;
        col += 2;
      } while (row >= 0 && col < ncol_);
      row += 1;
      col += 3;
      do {  // down and to the left
        if (row >= 0 && col < ncol_ && at(row, col) == kUnset) utah(row, col, chr++);
        row += 2;
        col -= 2;
      } while (row < nrow_ && col >= 0);
      row += 3;
      col += 1;
    } while (row < nrow_ || col < ncol_);
    // The constants come after the last codeword's bits.
    codewords = chr;
    const auto zero = static_cast<Source>(8 * chr), one = static_cast<Source>(8 * chr + 1);
    // Sizes whose matrix leaves the bottom right 2x2 free fill it with a fixed pattern.
    if (at(nrow_ - 1, ncol_ - 1) == kUnset) {
      at(nrow_ - 1, ncol_ - 1) = one;
      at(nrow_ - 1, ncol_ - 2) = zero;
      at(nrow_ - 2, ncol_ - 1) = zero;
      at(nrow_ - 2, ncol_ - 2) = one;
    }
    for (auto& b : bits_)
      if (b == kUnset) b = zero;
    return bits_;
  }

 private:
  static constexpr Source kUnset = 0xFFFF;

  Source& at(int r, int c) { return bits_[static_cast<std::size_t>(r) * ncol_ + c]; }

  // Bit 1 is the most significant bit of the codeword.
  void module(int row, int col, int chr, int bit) {
    if (row < 0) {
      row += nrow_;
      col += 4 - ((nrow_ + 4) % 8);
    }
    if (col < 0) {
      col += ncol_;
      row += 4 - ((ncol_ + 4) % 8);
    }
    at(row, col) = static_cast<Source>(8 * chr + bit - 1);
  }

  void utah(int row, int col, int chr) {
    if (row < 2 || col < 2) {  // wraps round an edge
      module(row - 2, col - 2, chr, 1);
      module(row - 2, col - 1, chr, 2);
      module(row - 1, col - 2, chr, 3);
      module(row - 1, col - 1, chr, 4);
      module(row - 1, col, chr, 5);
      module(row, col - 2, chr, 6);
      module(row, col - 1, chr, 7);
      module(row, col, chr, 8);
      return;
    }
    // Most shapes lie wholly inside: the eight bits straight into three rows.
    const auto v = static_cast<Source>(8 * chr);
    Source* top = &at(row - 2, col - 2);
    Source* mid = top + ncol_;
    Source* bottom = mid + ncol_;
    top[0] = v;
    top[1] = v + 1;
    mid[0] = v + 2;
    mid[1] = v + 3;
    mid[2] = v + 4;
    bottom[0] = v + 5;
    bottom[1] = v + 6;
    bottom[2] = v + 7;
  }
  void corner1(int chr) {
    module(nrow_ - 1, 0, chr, 1);
    module(nrow_ - 1, 1, chr, 2);
    module(nrow_ - 1, 2, chr, 3);
    module(0, ncol_ - 2, chr, 4);
    module(0, ncol_ - 1, chr, 5);
    module(1, ncol_ - 1, chr, 6);
    module(2, ncol_ - 1, chr, 7);
    module(3, ncol_ - 1, chr, 8);
  }
  void corner2(int chr) {
    module(nrow_ - 3, 0, chr, 1);
    module(nrow_ - 2, 0, chr, 2);
    module(nrow_ - 1, 0, chr, 3);
    module(0, ncol_ - 4, chr, 4);
    module(0, ncol_ - 3, chr, 5);
    module(0, ncol_ - 2, chr, 6);
    module(0, ncol_ - 1, chr, 7);
    module(1, ncol_ - 1, chr, 8);
  }
  void corner3(int chr) {
    module(nrow_ - 3, 0, chr, 1);
    module(nrow_ - 2, 0, chr, 2);
    module(nrow_ - 1, 0, chr, 3);
    module(0, ncol_ - 2, chr, 4);
    module(0, ncol_ - 1, chr, 5);
    module(1, ncol_ - 1, chr, 6);
    module(2, ncol_ - 1, chr, 7);
    module(3, ncol_ - 1, chr, 8);
  }
  void corner4(int chr) {
    module(nrow_ - 1, 0, chr, 1);
    module(nrow_ - 1, ncol_ - 1, chr, 2);
    module(0, ncol_ - 3, chr, 3);
    module(0, ncol_ - 2, chr, 4);
    module(0, ncol_ - 1, chr, 5);
    module(1, ncol_ - 3, chr, 6);
    module(1, ncol_ - 2, chr, 7);
    module(1, ncol_ - 1, chr, 8);
  }

  int nrow_, ncol_;
  std::vector<Source> bits_;
};

// The source of every module of a symbol size, fixed patterns included.
struct Layout {
  int codewords = 0;  // the mapping matrix holds this many
  std::vector<Source> modules;  // row-major, the whole symbol
};

Layout makeLayout(const SymbolSize& size) {
  Layout layout;
  const int mr = size.mappingRows(), mc = size.mappingCols();
  const std::vector<Source> mapping = Mapper(mr, mc).run(layout.codewords);
  const auto zero = static_cast<Source>(8 * layout.codewords), one = static_cast<Source>(zero + 1);
  const int rh = size.regionDataRows(), rw = size.regionDataCols();
  layout.modules.assign(static_cast<std::size_t>(size.rows) * size.cols, zero);
  auto cell = [&](int r, int c) -> Source& { return layout.modules[static_cast<std::size_t>(r) * size.cols + c]; };
  for (int vr = 0; vr < size.regionRows; ++vr) {
    for (int hr = 0; hr < size.regionCols; ++hr) {
      const int top = vr * (rh + 2), left = hr * (rw + 2);
      for (int c = 0; c < rw + 2; ++c) {
        cell(top, left + c) = (c % 2 == 0) ? one : zero;  // clock track
        cell(top + rh + 1, left + c) = one;                 // finder
      }
      for (int r = 0; r < rh + 2; ++r) {
        cell(top + r, left) = one;                                   // finder
        cell(top + r, left + rw + 1) = (r % 2 == 1) ? one : zero;    // clock track
      }
      cell(top + rh + 1, left + rw + 1) = one;
      for (int r = 0; r < rh; ++r) {  // one run of the mapping matrix per data row of the region
        const auto from = mapping.begin() + static_cast<long>(static_cast<std::size_t>(vr * rh + r) * mc + hr * rw);
        std::copy(from, from + rw, &cell(top + 1 + r, left + 1));
      }
    }
  }
  return layout;
}

// The layout of a size, made once for each size of the table.
const Layout& layoutFor(const SymbolSize& size, Layout& scratch) {
  static std::array<std::once_flag, kSymbolSizes.size()> once;
  static std::array<Layout, kSymbolSizes.size()> layouts;
  for (std::size_t i = 0; i < kSymbolSizes.size(); ++i) {
    const SymbolSize& known = kSymbolSizes[i];
    if (known.rows == size.rows && known.cols == size.cols && known.regionRows == size.regionRows &&
        known.regionCols == size.regionCols) {
      std::call_once(once[i], [&] { layouts[i] = makeLayout(known); });
      return layouts[i];
    }
  }
  scratch = makeLayout(size);
  return scratch;
}

// The eight bits of each byte, most significant first, one byte each.
using Spread = std::array<std::uint8_t, 8>;
constexpr std::array<Spread, 256> makeSpread() {
  std::array<Spread, 256> t{};
  for (unsigned v = 0; v < 256; ++v)
    for (unsigned b = 0; b < 8; ++b) t[v][b] = static_cast<std::uint8_t>((v >> (7 - b)) & 1);
  return t;
}
constexpr std::array<Spread, 256> kSpread = makeSpread();

}  // namespace

std::vector<std::uint8_t> placeModules(const std::vector<std::uint8_t>& codewords, const SymbolSize& size) {
  Layout scratch;
  const Layout& layout = layoutFor(size, scratch);
  // Every bit of the codewords as a byte, then the constants 0 and 1.
  const auto count = static_cast<std::size_t>(layout.codewords);
  std::vector<std::uint8_t> bits(8 * count + 2);
  const std::size_t given = std::min(count, codewords.size());
  for (std::size_t i = 0; i < given; ++i) std::memcpy(&bits[8 * i], kSpread[codewords[i]].data(), 8);
  bits[8 * count + 1] = 1;
  std::vector<std::uint8_t> cells(layout.modules.size());
  // Plain pointers: a byte store could alias the vectors' own fields, which
  // would be read again for every module.
  const std::uint8_t* from = bits.data();
  const Source* source = layout.modules.data();
  std::uint8_t* to = cells.data();
  const std::size_t modules = cells.size();
  for (std::size_t k = 0; k < modules; ++k) to[k] = from[source[k]];
  return cells;
}

}  // namespace twod::datamatrix
