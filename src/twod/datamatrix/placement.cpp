#include "twod/datamatrix/placement.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <cstring>
#include <utility>

namespace twod::datamatrix {

namespace {

// The mapping matrix of Annex F: the codewords' bits laid out in the
// "utah"-shaped pattern along diagonal sweeps, with four corner shapes.
class Mapper {
 public:
  Mapper(const std::vector<std::uint8_t>& codewords, int rows, int cols, std::vector<std::uint8_t>& bits)
      : cw_(codewords), nrow_(rows), ncol_(cols), bits_(bits) {
    bits_.assign(static_cast<std::size_t>(rows) * cols, kUnset);
  }

  void run() {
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
    // Sizes whose matrix leaves the bottom right 2x2 free fill it with a fixed pattern.
    if (at(nrow_ - 1, ncol_ - 1) == kUnset) {
      at(nrow_ - 1, ncol_ - 1) = 1;
      at(nrow_ - 1, ncol_ - 2) = 0;
      at(nrow_ - 2, ncol_ - 1) = 0;
      at(nrow_ - 2, ncol_ - 2) = 1;
    }
    // Unset (2) modules light, eight at a time.
    std::size_t i = 0;
    for (; i + 8 <= bits_.size(); i += 8) {
      std::uint64_t eight = 0;
      std::memcpy(&eight, bits_.data() + i, 8);
      eight &= 0x0101010101010101U;
      std::memcpy(bits_.data() + i, &eight, 8);
    }
    for (; i < bits_.size(); ++i) bits_[i] &= 1;
  }

 private:
  static constexpr std::uint8_t kUnset = 2;

  std::uint8_t& at(int r, int c) { return bits_[static_cast<std::size_t>(r) * ncol_ + c]; }

  std::uint8_t codeword(int chr) const { return chr < static_cast<int>(cw_.size()) ? cw_[chr] : 0; }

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
    at(row, col) = (codeword(chr) >> (8 - bit)) & 1;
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
    // Most shapes lie wholly inside: the eight bits, spread one a byte in
    // the shape's order, straight into three rows (2, 3 and 3 modules).
    const std::uint8_t* spread = kSpread[codeword(chr)].data();
    std::uint8_t* top = &at(row - 2, col - 2);
    std::uint8_t* mid = top + ncol_;
    std::uint8_t* bottom = mid + ncol_;
    std::memcpy(top, spread, 2);
    std::memcpy(mid, spread + 2, 3);
    std::memcpy(bottom, spread + 5, 3);
  }
  // The bits of each codeword value, the most significant first, one a byte.
  static constexpr std::array<std::array<std::uint8_t, 8>, 256> kSpread = [] {
    std::array<std::array<std::uint8_t, 8>, 256> t{};
    for (unsigned v = 0; v < 256; ++v)
      for (unsigned i = 0; i < 8; ++i) t[v][i] = static_cast<std::uint8_t>((v >> (7 - i)) & 1);
    return t;
  }();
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

  const std::vector<std::uint8_t>& cw_;
  int nrow_, ncol_;
  std::vector<std::uint8_t>& bits_;
};

}  // namespace

std::vector<std::uint8_t> placeModules(const std::vector<std::uint8_t>& codewords, const SymbolSize& size) {
  std::vector<std::uint8_t> mapping, cells;
  placeModulesInto(codewords, size, mapping, cells);
  return cells;
}

void placeModulesInto(const std::vector<std::uint8_t>& codewords, const SymbolSize& size,
                      std::vector<std::uint8_t>& mapping, std::vector<std::uint8_t>& cells) {
  const int mr = size.mappingRows(), mc = size.mappingCols();
  Mapper(codewords, mr, mc, mapping).run();
  const int rh = size.regionDataRows(), rw = size.regionDataCols();
  // Every cell is written below: the frames and the data rows of each region.
  cells.resize(static_cast<std::size_t>(size.rows) * size.cols);
  auto cell = [&](int r, int c) -> std::uint8_t& { return cells[static_cast<std::size_t>(r) * size.cols + c]; };
  for (int vr = 0; vr < size.regionRows; ++vr) {
    for (int hr = 0; hr < size.regionCols; ++hr) {
      const int top = vr * (rh + 2), left = hr * (rw + 2);
      for (int c = 0; c < rw + 2; ++c) {
        cell(top, left + c) = (c % 2 == 0) ? 1 : 0;  // clock track
        cell(top + rh + 1, left + c) = 1;            // finder
      }
      for (int r = 0; r < rh + 2; ++r) {
        cell(top + r, left) = 1;                              // finder
        cell(top + r, left + rw + 1) = (r % 2 == 1) ? 1 : 0;  // clock track
      }
      cell(top + rh + 1, left + rw + 1) = 1;
      for (int r = 0; r < rh; ++r) {  // one run of the mapping matrix per data row of the region
        const auto from = mapping.begin() + static_cast<long>(static_cast<std::size_t>(vr * rh + r) * mc + hr * rw);
        std::copy(from, from + rw, &cell(top + 1 + r, left + 1));
      }
    }
  }
}

}  // namespace twod::datamatrix
