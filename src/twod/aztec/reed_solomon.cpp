#include "twod/aztec/reed_solomon.h"

#include <array>
#include <cstddef>
#include <cstdint>
#include <cstring>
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

// Logarithm and antilogarithm tables; exp_ runs over 2 (size - 1) entries,
// so that the sum of two logarithms needs no modulo.
class Field {
 public:
  explicit Field(FieldSpec field)
      : order_((1 << field.bits) - 1), exp_(2 * static_cast<std::size_t>(order_)), log_(static_cast<std::size_t>(order_) + 1, 0) {
    int v = 1;
    for (int i = 0; i < order_; ++i) {
      exp_[static_cast<std::size_t>(i)] = exp_[static_cast<std::size_t>(i + order_)] = static_cast<std::uint16_t>(v);
      log_[static_cast<std::size_t>(v)] = static_cast<std::uint16_t>(i);
      v <<= 1;
      if (v & (order_ + 1)) v ^= field.prime;
    }
  }
  int mul(int a, int b) const {
    return a == 0 || b == 0 ? 0 : exp_[static_cast<std::size_t>(log_[static_cast<std::size_t>(a)]) + log_[static_cast<std::size_t>(b)]];
  }
  int alphaPow(int i) const { return exp_[static_cast<std::size_t>(i % order_)]; }

 private:
  int order_;
  std::vector<std::uint16_t> exp_, log_;
};

const Field& fieldFor(int wordBits) {
  static const std::array<Field, 5> fields = {Field(kFields[0]), Field(kFields[1]), Field(kFields[2]),
                                              Field(kFields[3]), Field(kFields[4])};
  for (std::size_t i = 0; i < kFields.size(); ++i)
    if (kFields[i].bits == wordBits) return fields[i];
  throw std::invalid_argument("no Aztec field of that word size");
}

// Multiplication by a field element is linear over its bits, so f * g for
// every coefficient of g is the sum of one row per 4-bit digit of f:
// rows[(digit * 16 + v) * stride + j] = (v << 4 digit) * g[j + 1]. The rows
// make each data word's step a few XORs of whole 64-bit words (four
// coefficients each) instead of a table look-up per coefficient.
constexpr std::size_t kLanes = 4;  // 16-bit coefficients in a 64-bit word
constexpr std::size_t kDigits = 3;  // 4-bit digits of the widest word, 12 bits

struct Generator {
  int wordBits = 0, k = -1;
  std::size_t stride = 0;  // k rounded up to whole 64-bit words, the rest zeros
  std::vector<std::uint16_t> rows;
};

// g(x) = (x - a^1)(x - a^2)...(x - a^k). A symbol size fixes the field and
// usually the check count, so rebuilds of one symbol, or messages of one
// length, find theirs among the last few.
const Generator& generatorFor(int wordBits, int k) {
  constexpr std::size_t kKept = 8;
  thread_local std::array<Generator, kKept> kept;
  thread_local std::size_t next = 0;
  for (const Generator& e : kept)
    if (e.wordBits == wordBits && e.k == k) return e;

  const Field& gf = fieldFor(wordBits);
  const auto n = static_cast<std::size_t>(k);
  std::vector<int> g(n + 1, 0);  // highest first, g[0] = 1
  g[0] = 1;
  for (std::size_t i = 1; i <= n; ++i) {
    // Times (x + a^i): each coefficient gains a^i times the one above it.
    const int root = gf.alphaPow(static_cast<int>(i));
    for (std::size_t j = i; j >= 1; --j) g[j] ^= gf.mul(g[j - 1], root);
  }
  Generator& e = kept[next];
  next = (next + 1) % kKept;
  e.wordBits = wordBits;
  e.k = k;
  e.stride = (n + kLanes - 1) / kLanes * kLanes;
  e.rows.assign(kDigits * 16 * e.stride, 0);
  const std::size_t digits = (static_cast<std::size_t>(wordBits) + 3) / 4;
  for (std::size_t digit = 0; digit < digits; ++digit)
    for (std::size_t v = 1; v < 16; ++v) {
      std::uint16_t* row = &e.rows[(digit * 16 + v) * e.stride];
      const std::size_t low = v & (~v + 1);
      if (v == low) {
        const int f = static_cast<int>(v << (4 * digit));
        if (f >> wordBits) continue;  // past the top digit's bits
        for (std::size_t j = 0; j < n; ++j) row[j] = static_cast<std::uint16_t>(gf.mul(f, g[j + 1]));
      } else {
        const std::uint16_t* a = &e.rows[(digit * 16 + low) * e.stride];
        const std::uint16_t* b = &e.rows[(digit * 16 + (v ^ low)) * e.stride];
        for (std::size_t j = 0; j < n; ++j) row[j] = a[j] ^ b[j];
      }
    }
  return e;
}

std::uint64_t load64(const std::uint16_t* p) {
  std::uint64_t v;
  std::memcpy(&v, p, sizeof v);
  return v;
}
void store64(std::uint16_t* p, std::uint64_t v) { std::memcpy(p, &v, sizeof v); }

}  // namespace

std::vector<int> checkWords(const std::vector<int>& data, int k, int wordBits) {
  if (k <= 0) return {};
  const Generator& gen = generatorFor(wordBits, k);
  const std::size_t n = static_cast<std::size_t>(k), d = data.size(), stride = gen.stride;
  // The remainder of data(x) * x^k divided by g(x), by synthetic division in
  // place: word t's feedback adds its multiple of g into the k words after
  // it, and the last k words are the remainder. The pad at the end takes
  // the zeros of the last step's part-filled 64-bit word.
  std::vector<std::uint16_t> work(d + stride + kLanes, 0);
  for (std::size_t t = 0; t < d; ++t) work[t] = static_cast<std::uint16_t>(data[t]);
  const std::uint16_t* rows = gen.rows.data();
  for (std::size_t t = 0; t < d; ++t) {
    const unsigned f = work[t];
    if (f == 0) continue;
    const std::uint16_t* a = rows + (f & 15U) * stride;
    const std::uint16_t* b = rows + (16 + ((f >> 4) & 15U)) * stride;
    const std::uint16_t* c = rows + (32 + (f >> 8)) * stride;
    std::uint16_t* r = work.data() + t + 1;
    for (std::size_t j = 0; j < stride; j += kLanes)
      store64(r + j, load64(r + j) ^ load64(a + j) ^ load64(b + j) ^ load64(c + j));
  }
  return std::vector<int>(work.begin() + static_cast<std::ptrdiff_t>(d), work.begin() + static_cast<std::ptrdiff_t>(d + n));
}

}  // namespace twod::aztec
