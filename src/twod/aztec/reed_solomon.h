// Reed-Solomon check words over the Galois fields of ISO/IEC 24778.
//
// A codeword of b bits is an element of GF(2^b). The mode message uses
// GF(16); the data uses GF(64), GF(256), GF(1024) or GF(4096) by layer count.
// The generator polynomial has the roots alpha^1 .. alpha^k for k check words.
#pragma once

#include <vector>

namespace twod::aztec {

// The k check words for data (each word < 2^wordBits), highest-order first,
// as they follow the data in the symbol. wordBits is 4, 6, 8, 10 or 12.
std::vector<int> checkWords(const std::vector<int>& data, int k, int wordBits);

}  // namespace twod::aztec
