#include "twod/aztec/reed_solomon.h"

#include <array>
#include <stdexcept>

namespace twod::aztec {

namespace {

// ISO/IEC 24778: the prime polynomial of each field.
struct FieldSpec {
  int bits;
  int prime;
};
constexpr std::array<FieldSpec, 5> kFields = {{
    {4, 0x13},     // x^4 + x + 1
    {6, 0x43},     // x^6 + x + 1
    {8, 0x12D},    // x^8 + x^5 + x^3 + x^2 + 1
    {10, 0x409},   // x^10 + x^3 + 1
    {12, 0x1069},  // x^12 + x^6 + x^5 + x^3 + 1
}};

class Field {
 public:
  explicit Field(FieldSpec field) : size_(1 << field.bits), exp_(2 * size_), log_(size_) {
    int v = 1;
    for (int i = 0; i < size_ - 1; ++i) {
      exp_[i] = exp_[i + size_ - 1] = v;
      log_[v] = i;
      v <<= 1;
      if (v & size_) v ^= field.prime;
    }
  }
  int mul(int a, int b) const { return (a == 0 || b == 0) ? 0 : exp_[log_[a] + log_[b]]; }
  int alphaPow(int i) const { return exp_[i % (size_ - 1)]; }
  int log(int a) const { return log_[a]; }  // a != 0
  int exp(int i) const { return exp_[i]; }  // 0 <= i < 2 (size - 1)

 private:
  int size_;
  std::vector<int> exp_, log_;
};

const Field& fieldFor(int wordBits) {
  static const std::array<Field, 5> fields = {Field(kFields[0]), Field(kFields[1]), Field(kFields[2]),
                                              Field(kFields[3]), Field(kFields[4])};
  for (std::size_t i = 0; i < kFields.size(); ++i)
    if (kFields[i].bits == wordBits) return fields[i];
  throw std::invalid_argument("no Aztec field of that word size");
}

}  // namespace

std::vector<int> checkWords(const std::vector<int>& data, int k, int wordBits) {
  const Field& gf = fieldFor(wordBits);
  // g(x) = (x - a^1)(x - a^2)...(x - a^k), coefficients highest first, g[0] = 1.
  std::vector<int> g{1};
  for (int i = 1; i <= k; ++i) {
    const int logRoot = gf.log(gf.alphaPow(i));
    std::vector<int> next(g.size() + 1, 0);
    for (std::size_t j = 0; j < g.size(); ++j) {
      next[j] ^= g[j];
      if (g[j] != 0) next[j + 1] ^= gf.exp(gf.log(g[j]) + logRoot);
    }
    g = std::move(next);
  }
  if (k <= 0) return {};
  // The remainder of data(x) * x^k divided by g(x), by a shift register. The
  // generator is held as logarithms (-1 for a zero), so that each step costs
  // one table look-up per coefficient.
  const auto n = static_cast<std::size_t>(k);
  std::vector<int> logG(n + 1);
  for (std::size_t j = 0; j <= n; ++j) logG[j] = g[j] == 0 ? -1 : gf.log(g[j]);
  std::vector<int> rem(n + 1, 0);  // rem[n] stays 0: what shifts in
  for (int d : data) {
    const int feedback = d ^ rem[0];
    if (feedback == 0) {
      for (std::size_t j = 0; j < n; ++j) rem[j] = rem[j + 1];
      continue;
    }
    const int logF = gf.log(feedback);
    for (std::size_t j = 0; j < n; ++j) rem[j] = rem[j + 1] ^ (logG[j + 1] < 0 ? 0 : gf.exp(logG[j + 1] + logF));
  }
  rem.pop_back();
  return rem;
}

}  // namespace twod::aztec
