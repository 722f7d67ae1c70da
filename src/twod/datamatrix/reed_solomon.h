// ECC 200 error correction, ISO/IEC 16022:2006 clause 5.7:
// Reed-Solomon over GF(256) with the field polynomial x^8+x^5+x^3+x^2+1
// (301) and a generator whose roots are alpha^1 .. alpha^n.
#pragma once

#include <cstdint>
#include <vector>

#include "twod/datamatrix/symbol_sizes.h"

namespace twod::datamatrix {

// The n check codewords of one block of data codewords.
std::vector<std::uint8_t> reedSolomonBlock(const std::vector<std::uint8_t>& data, int checkCount);

// Data codewords (exactly size.dataCodewords of them) followed by the
// interleaved check codewords: block b holds the codewords b, b + blocks, ...
std::vector<std::uint8_t> addErrorCorrection(const std::vector<std::uint8_t>& data, const SymbolSize& size);
// The same in place: `codewords` holds the data codewords and gets the check
// codewords after them.
void appendErrorCorrection(std::vector<std::uint8_t>& codewords, const SymbolSize& size);

}  // namespace twod::datamatrix
