// PDF417 error correction (ISO/IEC 15438, error correction): Reed-Solomon
// check codewords over GF(929) with the generator g(x) = (x - 3)(x - 3^2)...(x - 3^k),
// k = 2^(level + 1), and the choice of the level.
#pragma once

#include <vector>

#include "twod/pdf417/compaction.h"

namespace twod::pdf417 {

inline constexpr int kMaxCodewords = 928;
inline constexpr int kAutomaticLevel = 9;

inline constexpr int checkWordCount(int level) { return 2 << level; }

// Level 0..8: a fixed PdfSecurityLevel, or for the automatic setting (9, and
// anything outside 0..8) the level that gives overheadPercent of the data
// codewords m (the length descriptor included).
int selectEcLevel(int dataCodewords, int securityLevel, int overheadPercent);

// a_0 .. a_(k-1) of g(x) for a level, constant term first, leading 1 left out.
const std::vector<int>& generatorCoefficients(int level);

// The check codewords of the whole data part (descriptor, data, pads), in symbol order.
Codewords computeErrorCorrection(const Codewords& data, int level);

}  // namespace twod::pdf417
