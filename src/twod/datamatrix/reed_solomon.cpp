#include "twod/datamatrix/reed_solomon.h"

#include <algorithm>
#include <array>

namespace twod::datamatrix {

namespace {

struct Field {
  // exp twice over, so a sum of two logs needs no modulo, then zeros: a
  // zero coefficient has the logarithm kZeroLog and any product with it
  // reads 0, so the inner loop has no branch.
  std::array<std::uint8_t, 510 + 255> exp{};
  std::array<int, 256> log{};
  constexpr Field() {
    int v = 1;
    for (int i = 0; i < 255; ++i) {
      exp[i] = exp[i + 255] = static_cast<std::uint8_t>(v);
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

constexpr int kZeroLog = 510;
constexpr Field kField;

// Coefficients g[0..n-1] of the monic generator (x - a^1)...(x - a^n),
// highest power first without its leading 1, as logarithms.
std::vector<int> generatorLogs(int n) {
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
  std::vector<int> logs(static_cast<std::size_t>(n));
  for (std::size_t j = 0; j < logs.size(); ++j) logs[j] = g[j + 1] == 0 ? kZeroLog : kField.log[g[j + 1]];
  return logs;
}

// The check codewords of the data codewords data[0], data[stride], ...
// (count of them) into check[0..n-1]: the remainder of the division by the
// generator, shifted one codeword per data codeword.
void divide(const std::uint8_t* data, std::size_t count, std::size_t stride, const std::vector<int>& logG,
            std::uint8_t* check) {
  const std::size_t n = logG.size();
  std::vector<std::uint8_t> rem(n + 1, 0);  // rem[n] stays 0: what shifts in
  for (std::size_t k = 0; k < count; ++k) {
    const std::uint8_t factor = data[k * stride] ^ rem[0];
    if (factor == 0) {
      std::copy(rem.begin() + 1, rem.end(), rem.begin());
      continue;
    }
    // The products with the factor, one look-up per coefficient.
    const std::uint8_t* product = kField.exp.data() + kField.log[factor];
    for (std::size_t j = 0; j < n; ++j) rem[j] = rem[j + 1] ^ product[logG[j]];
  }
  std::copy(rem.begin(), rem.begin() + static_cast<long>(n), check);
}

}  // namespace

std::vector<std::uint8_t> reedSolomonBlock(const std::vector<std::uint8_t>& data, int checkCount) {
  std::vector<std::uint8_t> check(static_cast<std::size_t>(checkCount));
  divide(data.data(), data.size(), 1, generatorLogs(checkCount), check.data());
  return check;
}

std::vector<std::uint8_t> addErrorCorrection(const std::vector<std::uint8_t>& data, const SymbolSize& size) {
  std::vector<std::uint8_t> out(data);
  out.resize(static_cast<std::size_t>(size.dataCodewords + size.eccCodewords), 0);
  const int blocks = size.blocks;
  const int checkPerBlock = size.eccCodewords / blocks;
  const std::vector<int> logG = generatorLogs(checkPerBlock);
  std::vector<std::uint8_t> check(static_cast<std::size_t>(checkPerBlock));
  // 144x144 is the one size whose blocks differ in length (eight of 156 data
  // codewords, two of 155). Readers take the check codewords of its two short
  // blocks first in every round of the interleave, so they are written so.
  const int shortBlocks = size.dataCodewords % blocks == 0 ? 0 : blocks - size.dataCodewords % blocks;
  for (int b = 0; b < blocks; ++b) {
    // Block b holds the data codewords b, b + blocks, ...
    const auto count = static_cast<std::size_t>((size.dataCodewords - b + blocks - 1) / blocks);
    divide(data.data() + b, count, static_cast<std::size_t>(blocks), logG, check.data());
    const int slot = (b + shortBlocks) % blocks;
    for (int j = 0; j < checkPerBlock; ++j) out[size.dataCodewords + j * blocks + slot] = check[j];
  }
  return out;
}

}  // namespace twod::datamatrix
