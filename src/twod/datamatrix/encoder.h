// The Data Matrix encoder as the builder calls it: initialise and self-test
// once, then encode a data string with a data format and an ECC code and
// read the module matrix back cell by cell.
//
// The ECC codes are 0 (ECC 000), 3 (ECC 050), 6 (ECC 080), 8 (ECC 100),
// 12 (ECC 140) and 26 (ECC 200). For ECC 200 the data string carries tilde
// sequences (tilde.h) and the data format is not used.
#pragma once

#include <cstdint>
#include <string_view>
#include <vector>

#include "twod/datamatrix/scratch.h"

namespace twod::datamatrix {

inline constexpr int kEccCode200 = 26;

// Statuses: 0 success; the values above 1000 are reported by their code.
inline constexpr int kStatusOk = 0;
inline constexpr int kStatusTooShort = 3023;         // no data
inline constexpr int kStatusTooLong = 1024;          // more than a 144x144 symbol holds
inline constexpr int kStatusTooLongForShape = 3024;  // "~r": more than a 16x48 symbol holds
inline constexpr int kStatusInvalidData = 1025;      // a bad tilde sequence
inline constexpr int kStatusUnknownEcc = 1031;       // not one of the six ECC codes
inline constexpr int kStatusSelfTestFailed = 1033;   // the self-test did not pass

struct Matrix {
  int status = kStatusOk;
  int errorPosition = -1;  // byte offset of a bad tilde sequence
  int rows = 0;
  int cols = 0;
  std::vector<std::uint8_t> cells;          // row-major from the top left, 1 = dark
  std::vector<std::uint8_t> dataCodewords;  // padded data, before error correction

  bool ok() const { return status == kStatusOk; }
  // 1-based, as the matrix is read by the drawing; 0 outside the symbol.
  int cell(int row, int col) const {
    if (row < 1 || col < 1 || row > rows || col > cols) return 0;
    return cells[static_cast<std::size_t>(row - 1) * cols + (col - 1)];
  }
};

// Prepares the encoder; the argument is reserved and must be 0. Returns 0.
int initialise(int argument);

// Encodes the published ISO/IEC 16022 example "123456" and checks its
// codewords and fixed patterns. Returns 0 when it passed.
int selfTest();

// Encodes `data` (its length given by the view; NUL is a byte like any
// other). Statuses as above.
Matrix encode(int dmFormat, int dmEcc, std::string_view data);

// ECC 200 directly: the smallest square symbol, or with `rectangular` the
// smallest of the six rectangles.
Matrix encodeEcc200(std::string_view data, bool rectangular = false);

// encode() and encodeEcc200() with the memory of `scratch`, which the caller
// keeps from symbol to symbol (and may hand the cells of a drawn symbol back
// to). The same symbol, but an ECC 200 matrix leaves dataCodewords empty.
Matrix encode(int dmFormat, int dmEcc, std::string_view data, Scratch& scratch);
Matrix encodeEcc200(std::string_view data, bool rectangular, Scratch& scratch);

}  // namespace twod::datamatrix
