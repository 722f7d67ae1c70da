#include "twod/datamatrix/reed_solomon.h"

#include <algorithm>
#include <array>
#include <cstring>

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

// The products of the n generator coefficients with every factor 0..255,
// 256 rows of n: a division step is then one row XORed into the remainder.
// Rows are padded with zeros to whole eight-byte words, so a step XORs
// words only.
struct ProductTable {
  int n = 0;
  std::size_t stride = 0;  // n rounded up to a multiple of 8
  std::vector<std::uint8_t> rows;
  const std::uint8_t* row(std::uint8_t factor) const { return rows.data() + factor * stride; }
};

ProductTable makeProducts(int n) {
  const std::vector<int> logG = generatorLogs(n);
  ProductTable t;
  t.n = n;
  t.stride = (static_cast<std::size_t>(n) + 7) / 8 * 8;
  t.rows.assign(256 * t.stride, 0);
  for (std::size_t f = 1; f < 256; ++f) {
    const std::uint8_t* product = kField.exp.data() + kField.log[f];
    for (std::size_t j = 0; j < static_cast<std::size_t>(n); ++j) t.rows[f * t.stride + j] = product[logG[j]];
  }
  return t;
}

// The table for n check codewords: one of those built once for the counts
// the symbol sizes use, or else made into spare.
const ProductTable& productsFor(int n, ProductTable& spare) {
  static const std::vector<ProductTable> kTables = [] {
    std::vector<ProductTable> tables;
    for (const SymbolSize& size : kSymbolSizes) {
      const int per = size.eccCodewords / size.blocks;
      bool known = false;
      for (const ProductTable& t : tables) known = known || t.n == per;
      if (!known) tables.push_back(makeProducts(per));
    }
    return tables;
  }();
  for (const ProductTable& t : kTables)
    if (t.n == n) return t;
  spare = makeProducts(n);  // a count no symbol size uses
  return spare;
}

// The check codewords of the data codewords data[0], data[stride], ...
// (count of them) into check[0..n-1]: the remainder of the division by the
// generator. The remainder slides along a buffer instead of shifting: the
// step for data codeword k reads buf[k] and XORs a row into buf[k+1..k+n].
void divide(const std::uint8_t* data, std::size_t count, std::size_t stride, const ProductTable& products,
            std::uint8_t* check) {
  const auto n = static_cast<std::size_t>(products.n);
  const std::size_t width = products.stride;
  // The padding of the last rows XORs zeros past the remainder. Every
  // block of the symbol sizes fits the buffer on the stack.
  std::array<std::uint8_t, 512> small;
  std::vector<std::uint8_t> large;
  std::uint8_t* buf = small.data();
  if (count + 1 + width > small.size()) {
    large.resize(count + 1 + width);
    buf = large.data();
  }
  std::fill_n(buf, count + 1 + width, 0);
  for (std::size_t k = 0; k < count; ++k) {
    const std::uint8_t factor = data[k * stride] ^ buf[k];
    if (factor == 0) continue;
    const std::uint8_t* row = products.row(factor);
    std::uint8_t* rem = buf + k + 1;
    // Eight bytes a time (the row and the buffer may not overlap in the
    // compiler's eyes, so it would go byte by byte).
    for (std::size_t j = 0; j < width; j += 8) {
      std::uint64_t a = 0, b = 0;
      std::memcpy(&a, rem + j, 8);
      std::memcpy(&b, row + j, 8);
      a ^= b;
      std::memcpy(rem + j, &a, 8);
    }
  }
  std::copy_n(buf + count, n, check);
}

}  // namespace

std::vector<std::uint8_t> reedSolomonBlock(const std::vector<std::uint8_t>& data, int checkCount) {
  std::vector<std::uint8_t> check(static_cast<std::size_t>(checkCount));
  ProductTable spare;
  divide(data.data(), data.size(), 1, productsFor(checkCount, spare), check.data());
  return check;
}

std::vector<std::uint8_t> addErrorCorrection(const std::vector<std::uint8_t>& data, const SymbolSize& size) {
  std::vector<std::uint8_t> out(data);
  appendErrorCorrection(out, size);
  return out;
}

void appendErrorCorrection(std::vector<std::uint8_t>& out, const SymbolSize& size) {
  out.resize(static_cast<std::size_t>(size.dataCodewords + size.eccCodewords), 0);
  const std::uint8_t* data = out.data();  // the data codewords, read while the checks go after them
  const int blocks = size.blocks;
  const int checkPerBlock = size.eccCodewords / blocks;
  ProductTable spare;
  const ProductTable& products = productsFor(checkPerBlock, spare);
  std::array<std::uint8_t, 256> small;  // every symbol size's blocks have fewer check codewords
  std::vector<std::uint8_t> large;
  std::uint8_t* check = small.data();
  if (static_cast<std::size_t>(checkPerBlock) > small.size()) {
    large.resize(static_cast<std::size_t>(checkPerBlock));
    check = large.data();
  }
  // 144x144 is the one size whose blocks differ in length (eight of 156 data
  // codewords, two of 155). Readers take the check codewords of its two short
  // blocks first in every round of the interleave, so they are written so.
  const int shortBlocks = size.dataCodewords % blocks == 0 ? 0 : blocks - size.dataCodewords % blocks;
  for (int b = 0; b < blocks; ++b) {
    // Block b holds the data codewords b, b + blocks, ...
    const auto count = static_cast<std::size_t>((size.dataCodewords - b + blocks - 1) / blocks);
    divide(data + b, count, static_cast<std::size_t>(blocks), products, check);
    const int slot = (b + shortBlocks) % blocks;
    for (int j = 0; j < checkPerBlock; ++j) out[size.dataCodewords + j * blocks + slot] = check[j];
  }
}

}  // namespace twod::datamatrix
