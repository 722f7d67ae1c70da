// ECC 200 module placement, ISO/IEC 16022:2006 Annex F, and the symbol's
// fixed patterns (clause 5.1): each data region framed by its finder
// pattern (left column and bottom row dark) and clock track (top row and
// right column alternating, dark at the top left and bottom right).
#pragma once

#include <cstdint>
#include <vector>

#include "twod/datamatrix/symbol_sizes.h"

namespace twod::datamatrix {

// The whole symbol, row-major from the top left, 1 = dark, for the data
// and check codewords in order (size.dataCodewords + size.eccCodewords).
std::vector<std::uint8_t> placeModules(const std::vector<std::uint8_t>& codewords, const SymbolSize& size);
// The same into `cells`, with `mapping` for the mapping matrix: both keep
// their memory from symbol to symbol.
void placeModulesInto(const std::vector<std::uint8_t>& codewords, const SymbolSize& size,
                      std::vector<std::uint8_t>& mapping, std::vector<std::uint8_t>& cells);

}  // namespace twod::datamatrix
