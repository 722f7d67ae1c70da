#include "twod/datamatrix/encoder.h"

#include <algorithm>
#include <array>

#include "twod/datamatrix/encodation.h"
#include "twod/datamatrix/legacy/legacy.h"
#include "twod/datamatrix/placement.h"
#include "twod/datamatrix/reed_solomon.h"
#include "twod/datamatrix/symbol_sizes.h"
#include "twod/datamatrix/tilde.h"

namespace twod::datamatrix {

namespace {

Matrix failure(int status, int position = -1) {
  Matrix m;
  m.status = status;
  m.errorPosition = position;
  return m;
}

// Each unit needs at least half a codeword (a digit pair), so longer data
// cannot fit the largest symbol; refusing it early bounds the work.
constexpr std::size_t kMaxUnits = 2 * 1558;

// keepData: the padded data codewords go into the matrix too.
Matrix encodeParsed(const ParsedData& parsed, bool rectangular, Scratch& scratch, bool keepData) {
  if (parsed.units.empty() && parsed.prefix.empty()) return failure(kStatusTooShort);
  if (parsed.units.size() > kMaxUnits) return failure(rectangular ? kStatusTooLongForShape : kStatusTooLong);
  const std::size_t first = rectangular ? kSquareSizeCount : 0;
  const std::size_t last = rectangular ? kSymbolSizes.size() : kSquareSizeCount;
  DataEncoder encoder(parsed, scratch.planner);
  std::vector<std::uint8_t>& codewords = scratch.codewords;
  for (std::size_t i = first; i < last; ++i) {
    const SymbolSize& size = kSymbolSizes[i];
    if (!encoder.encodeInto(size.dataCodewords, codewords)) continue;
    Matrix m;
    m.rows = size.rows;
    m.cols = size.cols;
    if (keepData) m.dataCodewords = codewords;
    appendErrorCorrection(codewords, size);
    placeModulesInto(codewords, size, scratch.mapping, scratch.cells);
    m.cells = std::move(scratch.cells);
    return m;
  }
  return failure(rectangular ? kStatusTooLongForShape : kStatusTooLong);
}

}  // namespace

int initialise(int argument) {
  (void)argument;
  return 0;
}

int selfTest() {
  // The encodation example of ISO/IEC 16022: "123456" in a 10x10 symbol.
  constexpr std::array<std::uint8_t, 8> kExpected{142, 164, 186, 114, 25, 5, 88, 102};
  const Matrix m = encodeEcc200("123456");
  if (!m.ok() || m.rows != 10 || m.cols != 10) return 1;
  const std::vector<std::uint8_t> all = addErrorCorrection(m.dataCodewords, kSymbolSizes[0]);
  if (!std::equal(all.begin(), all.end(), kExpected.begin(), kExpected.end())) return 2;
  for (int i = 1; i <= 10; ++i) {
    if (m.cell(i, 1) != 1 || m.cell(10, i) != 1) return 3;                  // finder
    if (m.cell(1, i) != (i % 2) || m.cell(i, 10) != 1 - (i % 2)) return 3;  // clock track
  }
  return 0;
}

namespace {

// keepData as in encodeParsed.
Matrix encodeEcc200With(std::string_view data, bool rectangular, Scratch& scratch, bool keepData) {
  parseTildesInto(data, scratch.parsed);
  const ParsedData& parsed = scratch.parsed;
  if (!parsed.valid) return failure(kStatusInvalidData, parsed.errorPosition);
  return encodeParsed(parsed, rectangular || parsed.rectangular, scratch, keepData);
}

}  // namespace

Matrix encodeEcc200(std::string_view data, bool rectangular) {
  Scratch scratch;
  return encodeEcc200With(data, rectangular, scratch, true);
}

Matrix encodeEcc200(std::string_view data, bool rectangular, Scratch& scratch) {
  return encodeEcc200With(data, rectangular, scratch, false);
}

Matrix encode(int dmFormat, int dmEcc, std::string_view data) {
  if (dmEcc == kEccCode200 && !data.empty()) return encodeEcc200(data);  // with its data codewords
  Scratch scratch;
  return encode(dmFormat, dmEcc, data, scratch);
}

Matrix encode(int dmFormat, int dmEcc, std::string_view data, Scratch& scratch) {
  switch (dmEcc) {
    case kEccCode200:
      if (data.empty()) return failure(kStatusTooShort);
      return encodeEcc200(data, false, scratch);
    // ECC 000-140 symbols come from their own encoder (legacy/).
    case 0:
    case 3:
    case 6:
    case 8:
    case 12: {
      legacy::LegacySymbol symbol = legacy::encodeLegacy(dmFormat, dmEcc, data);
      if (symbol.status != 0) return failure(symbol.status, symbol.detail);
      Matrix m;
      m.rows = symbol.rows;
      m.cols = symbol.cols;
      m.cells = std::move(symbol.cells);
      return m;
    }
    default: return failure(kStatusUnknownEcc);
  }
}

}  // namespace twod::datamatrix
