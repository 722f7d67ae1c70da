#include "twod/aztec/reed_solomon.h"

#include <array>
#include <cstddef>
#include <cstdint>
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

// Logarithm and antilogarithm tables. exp_ runs over 4 (size - 1) + 1
// entries: alpha^i for i < 2 (size - 1), so that the sum of two logarithms
// needs no modulo, then zeros, so that zeroLog() (the "logarithm" given to a
// zero factor) plus any logarithm, zeroLog() included, reads a zero product
// without a test.
class Field {
 public:
  explicit Field(FieldSpec field)
      : order_((1 << field.bits) - 1), exp_(4 * static_cast<std::size_t>(order_) + 1, 0), log_(static_cast<std::size_t>(order_) + 1, 0) {
    int v = 1;
    for (int i = 0; i < order_; ++i) {
      exp_[static_cast<std::size_t>(i)] = exp_[static_cast<std::size_t>(i + order_)] = static_cast<std::uint16_t>(v);
      log_[static_cast<std::size_t>(v)] = static_cast<std::uint16_t>(i);
      v <<= 1;
      if (v & (order_ + 1)) v ^= field.prime;
    }
  }
  int order() const { return order_; }  // the multiplicative group's, size - 1
  std::uint16_t zeroLog() const { return static_cast<std::uint16_t>(2 * order_); }
  std::uint16_t logOf(int a) const { return a == 0 ? zeroLog() : log_[static_cast<std::size_t>(a)]; }
  const std::uint16_t* exp() const { return exp_.data(); }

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

// Check words are worked out this many data words at a time.
constexpr std::size_t kGroup = 4;

// g(x) = (x - a^1)(x - a^2)...(x - a^k) as the logarithms of its
// coefficients, highest first (the leading 1 included), then kGroup - 1
// zero coefficients, so that a group of data words reads past g's end
// without a test. A symbol size fixes
// the field and usually the check count, so rebuilds of one symbol or of
// messages of one length find theirs among the last few.
const std::vector<std::uint16_t>& generatorLogs(const Field& gf, int wordBits, int k) {
  struct Entry {
    int wordBits = 0, k = -1;
    std::vector<std::uint16_t> logs;
  };
  constexpr std::size_t kKept = 8;
  thread_local std::array<Entry, kKept> kept;
  thread_local std::size_t next = 0;
  for (const Entry& e : kept)
    if (e.wordBits == wordBits && e.k == k) return e.logs;

  const auto n = static_cast<std::size_t>(k);
  const std::uint16_t* exp = gf.exp();
  std::vector<int> g(n + 1, 0);
  g[0] = 1;
  for (std::size_t i = 1; i <= n; ++i) {
    // Times (x + a^i): each coefficient gains a^i times the one above it.
    const int logRoot = static_cast<int>(i % static_cast<std::size_t>(gf.order()));
    for (std::size_t j = i; j >= 1; --j)
      if (g[j - 1] != 0) g[j] ^= exp[gf.logOf(g[j - 1]) + logRoot];
  }
  Entry& e = kept[next];
  next = (next + 1) % kKept;
  e.wordBits = wordBits;
  e.k = k;
  e.logs.assign(n + kGroup, gf.zeroLog());
  for (std::size_t j = 0; j <= n; ++j) e.logs[j] = gf.logOf(g[j]);
  return e.logs;
}

}  // namespace

std::vector<int> checkWords(const std::vector<int>& data, int k, int wordBits) {
  if (k <= 0) return {};
  const Field& gf = fieldFor(wordBits);
  const std::vector<std::uint16_t>& logG = generatorLogs(gf, wordBits, k);
  const std::uint16_t* exp = gf.exp();
  const std::uint16_t* lg = logG.data();  // lg[i]: log g[i], i = 0..k + kGroup - 1
  auto mul = [&](int a, std::size_t i) { return exp[gf.logOf(a) + lg[i]]; };
  // The remainder of data(x) * x^k divided by g(x), by synthetic division in
  // place: word t's feedback adds its multiple of g into the k words after
  // it, and the last k words are the remainder.
  const std::size_t n = static_cast<std::size_t>(k), d = data.size();
  std::vector<std::uint16_t> work(d + n, 0);
  for (std::size_t t = 0; t < d; ++t) work[t] = static_cast<std::uint16_t>(data[t]);
  std::size_t t = 0;
  // Four words at a time: their feedbacks first (each takes the multiples of
  // the ones before it), then one pass adds all four multiples of g, which
  // reads and writes the words after them once instead of four times.
  for (; t + kGroup <= d; t += kGroup) {
    const int f0 = work[t];
    const int f1 = work[t + 1] ^ mul(f0, 1);
    const int f2 = work[t + 2] ^ mul(f0, 2) ^ mul(f1, 1);
    const int f3 = work[t + 3] ^ mul(f0, 3) ^ mul(f1, 2) ^ mul(f2, 1);
    const std::uint16_t* e0 = exp + gf.logOf(f0);
    const std::uint16_t* e1 = exp + gf.logOf(f1);
    const std::uint16_t* e2 = exp + gf.logOf(f2);
    const std::uint16_t* e3 = exp + gf.logOf(f3);
    // Word t + 4 + j gains f0 g[4 + j] + f1 g[3 + j] + f2 g[2 + j] + f3 g[1 + j].
    std::uint16_t* r = work.data() + t + kGroup;
    for (std::size_t j = 0; j < n; ++j) {
      const std::uint16_t* l = lg + j;
      r[j] ^= static_cast<std::uint16_t>(e0[l[4]] ^ e1[l[3]] ^ e2[l[2]] ^ e3[l[1]]);
    }
  }
  for (; t < d; ++t) {
    const int feedback = work[t];
    if (feedback == 0) continue;
    // feedback * g[j] is exp[log feedback + log g[j]]: one look-up each.
    const std::uint16_t* e = exp + gf.logOf(feedback);
    std::uint16_t* r = work.data() + t;
    for (std::size_t j = 1; j <= n; ++j) r[j] ^= e[lg[j]];
  }
  return std::vector<int>(work.begin() + static_cast<std::ptrdiff_t>(d), work.end());
}

}  // namespace twod::aztec
