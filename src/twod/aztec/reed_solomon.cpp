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
  explicit Field(FieldSpec spec) : size_(1 << spec.bits), exp_(2 * size_), log_(size_) {
    int v = 1;
    for (int i = 0; i < size_ - 1; ++i) {
      exp_[i] = exp_[i + size_ - 1] = v;
      log_[v] = i;
      v <<= 1;
      if (v & size_) v ^= spec.prime;
    }
  }
  int mul(int a, int b) const { return (a == 0 || b == 0) ? 0 : exp_[log_[a] + log_[b]]; }
  int alphaPow(int i) const { return exp_[i % (size_ - 1)]; }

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
    const int root = gf.alphaPow(i);
    std::vector<int> next(g.size() + 1, 0);
    for (std::size_t j = 0; j < g.size(); ++j) {
      next[j] ^= g[j];
      next[j + 1] ^= gf.mul(g[j], root);
    }
    g = std::move(next);
  }
  // The remainder of data(x) * x^k divided by g(x), by a shift register.
  std::vector<int> rem(static_cast<std::size_t>(k), 0);
  for (int d : data) {
    const int feedback = d ^ (k > 0 ? rem[0] : 0);
    for (int j = 0; j + 1 < k; ++j) rem[j] = rem[j + 1] ^ gf.mul(feedback, g[j + 1]);
    if (k > 0) rem[k - 1] = gf.mul(feedback, g[k]);
  }
  return rem;
}

}  // namespace twod::aztec
