// Reed-Solomon check words over the Galois fields of ISO/IEC 24778.
//
// A codeword of b bits is an element of GF(2^b). The mode message uses
// GF(16); the data uses GF(64), GF(256), GF(1024) or GF(4096) by layer count.
// The generator polynomial has the roots alpha^1 .. alpha^k for k check words.
#pragma once

#include <array>
#include <cstdint>
#include <vector>

namespace twod::aztec {

// The generator each field was last asked for, kept by the caller from one
// symbol to the next: a symbol size fixes its field and check count, and the
// mode message has a field of its own, so a rebuild finds both again.
struct Generators {
  struct Kept {
    int checkCount = 0;
    std::vector<std::uint16_t> logs;  // g[1..k] as logarithms, the zero coefficient as the field's zero log
  };
  std::array<Kept, 5> byField;  // 4, 6, 8, 10 and 12-bit words
};

// The k check words for data (each word < 2^wordBits), highest-order first,
// as they follow the data in the symbol. wordBits is 4, 6, 8, 10 or 12.
std::vector<int> checkWords(const std::vector<int>& data, int k, int wordBits, Generators& generators);
// The same with a generator made for this call alone.
std::vector<int> checkWords(const std::vector<int>& data, int k, int wordBits);

}  // namespace twod::aztec
