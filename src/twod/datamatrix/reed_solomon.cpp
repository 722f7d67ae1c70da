#include "twod/datamatrix/reed_solomon.h"

#include <array>

namespace twod::datamatrix {

namespace {

struct Field {
  std::array<std::uint8_t, 255> exp{};
  std::array<int, 256> log{};
  constexpr Field() {
    int v = 1;
    for (int i = 0; i < 255; ++i) {
      exp[i] = static_cast<std::uint8_t>(v);
      log[v] = i;
      v <<= 1;
      if (v & 0x100) v ^= 301;
    }
  }
  constexpr std::uint8_t mul(std::uint8_t a, std::uint8_t b) const {
    if (a == 0 || b == 0) return 0;
    return exp[(log[a] + log[b]) % 255];
  }
};

constexpr Field kField;

// Coefficients g[0..n-1] of the monic generator (x - a^1)...(x - a^n),
// highest power first without its leading 1.
std::vector<std::uint8_t> generator(int n) {
  std::vector<std::uint8_t> g(1, 1);  // g[0] is the leading coefficient
  for (int i = 1; i <= n; ++i) {
    std::vector<std::uint8_t> next(g.size() + 1, 0);
    const std::uint8_t root = kField.exp[i % 255];
    for (std::size_t j = 0; j < g.size(); ++j) {
      next[j] ^= g[j];
      next[j + 1] ^= kField.mul(g[j], root);
    }
    g = std::move(next);
  }
  g.erase(g.begin());
  return g;
}

}  // namespace

std::vector<std::uint8_t> reedSolomonBlock(const std::vector<std::uint8_t>& data, int checkCount) {
  const std::vector<std::uint8_t> g = generator(checkCount);
  std::vector<std::uint8_t> rem(static_cast<std::size_t>(checkCount), 0);
  for (std::uint8_t d : data) {
    const std::uint8_t factor = d ^ rem[0];
    rem.erase(rem.begin());
    rem.push_back(0);
    for (int j = 0; j < checkCount; ++j) rem[j] ^= kField.mul(g[j], factor);
  }
  return rem;
}

std::vector<std::uint8_t> addErrorCorrection(const std::vector<std::uint8_t>& data, const SymbolSize& size) {
  std::vector<std::uint8_t> out(data);
  out.resize(static_cast<std::size_t>(size.dataCodewords + size.eccCodewords), 0);
  const int blocks = size.blocks;
  const int checkPerBlock = size.eccCodewords / blocks;
  // 144x144 is the one size whose blocks differ in length (eight of 156 data
  // codewords, two of 155). Readers take the check codewords of its two short
  // blocks first in every round of the interleave, so they are written so.
  const int shortBlocks = size.dataCodewords % blocks == 0 ? 0 : blocks - size.dataCodewords % blocks;
  for (int b = 0; b < blocks; ++b) {
    std::vector<std::uint8_t> block;
    for (int i = b; i < size.dataCodewords; i += blocks) block.push_back(data[i]);
    const std::vector<std::uint8_t> check = reedSolomonBlock(block, checkPerBlock);
    const int slot = (b + shortBlocks) % blocks;
    for (int j = 0; j < checkPerBlock; ++j) out[size.dataCodewords + j * blocks + slot] = check[j];
  }
  return out;
}

}  // namespace twod::datamatrix
