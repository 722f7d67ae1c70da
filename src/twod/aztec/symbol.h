// The Aztec symbol (ISO/IEC 24778): size selection, bit stuffing, check
// words, the mode message and the module matrix.
//
// Vocabulary. A compact symbol has 1..4 data layers round an 11-module core
// (a 9-module bull's-eye inside the mode message ring); a full-range symbol
// has 1..32 layers round a 15-module core and a reference grid every 16
// modules. Each layer is two modules thick. The data bits are cut into
// codewords of 6, 8, 10 or 12 bits by layer count; a codeword that would be
// all zeros or all ones in its first bits gets a stuffed bit.
// Check words fill the rest of the layers.
#pragma once

#include <cstdint>
#include <string_view>
#include <vector>

#include "twod/aztec/high_level.h"
#include "twod/aztec/scratch.h"

namespace twod::aztec {

// The size and error correction code (the AztecErrorCorrection setting):
// 0 default (23 % of the symbol's codeword area plus 3 codewords), 1..99 that
// percentage, 101..104 compact with code - 100 layers, 201..232 full range
// with code - 200 layers.
inline constexpr int kDefaultEcPercent = 23;
bool validEcCode(int code);

struct Matrix {
  int size = 0;
  std::vector<std::uint8_t> dark;  // row-major, size * size, 1 dark
  bool at(int x, int y) const { return dark[static_cast<std::size_t>(y) * size + x] != 0; }
};

struct Symbol {
  bool compact = false;
  int layers = 0;
  int dataWords = 0;
  int checkWords = 0;
  int wordBits = 0;
  Matrix matrix;
};

enum class SymbolError { None, DoesNotFit, BadEcCode };

struct SymbolResult {
  SymbolError error = SymbolError::None;
  Symbol symbol;
};

// The smallest symbol that holds the data with the requested error
// correction; a reader initialisation ("menu") symbol when menu is set, which
// ISO/IEC 24778 clause 9 allows in compact 1-layer and full-range 1..22-layer
// symbols only.
SymbolResult encodeSymbol(std::string_view data, int ecCode, bool menu, Scratch& scratch);
// The same with a scratch of its own.
SymbolResult encodeSymbol(std::string_view data, int ecCode, bool menu);

// Pieces, for tests.
int wordBitsForLayers(int layers);
int symbolSize(bool compact, int layers);
int layerBits(bool compact, int layers);
BitStream stuffBits(const BitStream& bits, int wordBits);

}  // namespace twod::aztec
