#include "twod/aztec/reed_solomon.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <stdexcept>

namespace twod::aztec {

namespace {

// ISO/IEC 24778: the prime polynomial of each field, by word size 4, 6, 8, 10, 12.
constexpr std::array<int, 5> kPrimes = {0x13, 0x43, 0x12D, 0x409, 0x1069};

std::size_t fieldIndex(int wordBits) {
  if (wordBits < 4 || wordBits > 12 || wordBits % 2 != 0)
    throw std::invalid_argument("no Aztec field of that word size");
  return static_cast<std::size_t>(wordBits / 2 - 2);
}

// Antilogarithms twice over, so that a sum of two logarithms needs no modulo,
// then zeros: zeroLog stands for the logarithm of 0, and every product with
// it reads 0 without a branch.
struct Field {
  int order = 0, zeroLog = 0;
  std::vector<std::uint16_t> exp, log;
  explicit Field(int bits)
      : order((1 << bits) - 1),
        zeroLog(2 * order),
        exp(3 * static_cast<std::size_t>(order), 0),
        log(static_cast<std::size_t>(order) + 1, 0) {
    const int prime = kPrimes[fieldIndex(bits)];
    for (int i = 0, v = 1; i < order; ++i) {
      exp[static_cast<std::size_t>(i)] = exp[static_cast<std::size_t>(i + order)] = static_cast<std::uint16_t>(v);
      log[static_cast<std::size_t>(v)] = static_cast<std::uint16_t>(i);
      v <<= 1;
      if (v > order) v ^= prime;
    }
  }
  int logOf(int a) const { return a == 0 ? zeroLog : log[static_cast<std::size_t>(a)]; }
};

const Field& fieldFor(int wordBits) {
  static const std::array<Field, 5> fields = {Field(4), Field(6), Field(8), Field(10), Field(12)};
  return fields[fieldIndex(wordBits)];
}

// g(x) = (x - a^1)(x - a^2)...(x - a^k): each factor in turn, every
// coefficient gaining the root times the one above it.
std::vector<std::uint16_t> generatorLogs(const Field& gf, int k) {
  const auto n = static_cast<std::size_t>(k);
  std::vector<int> g(n + 1, 0);
  g[0] = 1;
  for (std::size_t i = 1; i <= n; ++i) {
    const int root = static_cast<int>(i % static_cast<std::size_t>(gf.order));
    for (std::size_t j = i; j >= 1; --j) g[j] ^= gf.exp[static_cast<std::size_t>(gf.logOf(g[j - 1]) + root)];
  }
  std::vector<std::uint16_t> logs(n);
  for (std::size_t j = 0; j < n; ++j) logs[j] = static_cast<std::uint16_t>(gf.logOf(g[j + 1]));
  return logs;
}

// The remainder of data(x) * x^k divided by g(x), by synthetic division in
// place: word t's feedback adds its multiple of g into the k words after it,
// and the last k words are the remainder.
std::vector<int> divide(const std::vector<int>& data, const std::vector<std::uint16_t>& logs, const Field& gf) {
  const std::size_t d = data.size(), n = logs.size();
  // The result's own storage: no buffer besides it.
  std::vector<int> work(d + n, 0);
  std::copy(data.begin(), data.end(), work.begin());
  for (std::size_t t = 0; t < d; ++t) {
    if (work[t] == 0) continue;
    const std::uint16_t* product = gf.exp.data() + gf.log[static_cast<std::size_t>(work[t])];
    int* r = work.data() + t + 1;
    for (std::size_t j = 0; j < n; ++j) r[j] ^= product[logs[j]];
  }
  work.erase(work.begin(), work.begin() + static_cast<std::ptrdiff_t>(d));
  return work;
}

}  // namespace

std::vector<int> checkWords(const std::vector<int>& data, int k, int wordBits, Generators& generators) {
  if (k <= 0) return {};
  const Field& gf = fieldFor(wordBits);
  Generators::Kept& kept = generators.byField[fieldIndex(wordBits)];
  if (kept.checkCount != k) {
    kept.logs = generatorLogs(gf, k);
    kept.checkCount = k;
  }
  return divide(data, kept.logs, gf);
}

std::vector<int> checkWords(const std::vector<int>& data, int k, int wordBits) {
  if (k <= 0) return {};
  const Field& gf = fieldFor(wordBits);
  return divide(data, generatorLogs(gf, k), gf);
}

}  // namespace twod::aztec
