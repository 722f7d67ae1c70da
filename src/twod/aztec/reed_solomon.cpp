#include "twod/aztec/reed_solomon.h"

#include <algorithm>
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
      : bits_(field.bits),
        prime_(field.prime),
        order_((1 << field.bits) - 1),
        exp_(2 * static_cast<std::size_t>(order_)),
        log_(static_cast<std::size_t>(order_) + 1, 0) {
    int v = 1;
    for (int i = 0; i < order_; ++i) {
      exp_[static_cast<std::size_t>(i)] = exp_[static_cast<std::size_t>(i + order_)] = static_cast<std::uint16_t>(v);
      log_[static_cast<std::size_t>(v)] = static_cast<std::uint16_t>(i);
      v <<= 1;
      if (v & (order_ + 1)) v ^= field.prime;
    }
  }
  int bits() const { return bits_; }
  int prime() const { return prime_; }
  int order() const { return order_; }
  // a times alpha^i, 0 <= i < order().
  int mulAlphaPow(int a, int i) const {
    return a == 0 ? 0 : exp_[static_cast<std::size_t>(log_[static_cast<std::size_t>(a)]) + static_cast<std::size_t>(i)];
  }

 private:
  int bits_, prime_, order_;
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
// every coefficient of g is the sum of one row for each half of f's bits:
// rows[(half * 2^h + v) * pitch + j] = (v << h half) * g[j + 1], h bits to a
// half (6 of the 12-bit words, 2 of the 4-bit ones). The rows
// make each data word's step a few XORs of whole 64-bit words (four
// coefficients each) instead of a table look-up per coefficient.
constexpr std::size_t kLanes = 4;  // 16-bit coefficients in a 64-bit word
// The division step takes eight coefficients (a 128-bit word) at a
// time, loaded and stored whole so that the compiler keeps them in vector
// registers, two of those a loop round; the rows are padded with zeros to
// a whole number of rounds.
constexpr std::size_t kChunk = 8;
constexpr std::size_t kRound = 2 * kChunk;

std::uint64_t load64(const std::uint16_t* p) {
  std::uint64_t v;
  std::memcpy(&v, p, sizeof v);
  return v;
}
void store64(std::uint16_t* p, std::uint64_t v) { std::memcpy(p, &v, sizeof v); }

// r[0, kChunk) ^= a[0, kChunk) ^ b[0, kChunk), all loads before the store.
[[gnu::always_inline]] inline void xorChunk(std::uint16_t* r, const std::uint16_t* a, const std::uint16_t* b) {
  constexpr std::size_t kWords = kChunk / kLanes;
  std::uint64_t x[kWords], y[kWords], z[kWords];
  std::memcpy(x, r, sizeof x);
  std::memcpy(y, a, sizeof y);
  std::memcpy(z, b, sizeof z);
  for (std::size_t i = 0; i < kWords; ++i) x[i] ^= y[i] ^ z[i];
  std::memcpy(r, x, sizeof x);
}
// The same with the sum of four rows.
[[gnu::always_inline]] inline void xorChunk4(std::uint16_t* r, const std::uint16_t* a, const std::uint16_t* b,
                                             const std::uint16_t* c, const std::uint16_t* e) {
  constexpr std::size_t kWords = kChunk / kLanes;
  std::uint64_t x[kWords], y[kWords], z[kWords], u[kWords], v[kWords];
  std::memcpy(x, r, sizeof x);
  std::memcpy(y, a, sizeof y);
  std::memcpy(z, b, sizeof z);
  std::memcpy(u, c, sizeof u);
  std::memcpy(v, e, sizeof v);
  for (std::size_t i = 0; i < kWords; ++i) x[i] ^= y[i] ^ z[i] ^ u[i] ^ v[i];
  std::memcpy(r, x, sizeof x);
}

struct Generator {
  int wordBits = 0, k = -1;
  std::vector<int> g;      // the coefficients, highest first, g[0] = 1
  int halfBits = 0;        // h, half the word size
  std::size_t stride = 0;  // k rounded up to whole rounds, the rest zeros
  std::size_t pitch = 0;   // from row to row: a round of zeros more, read by a step of two words
  std::vector<std::uint16_t> rows;
};

// g(x) = (x - a^1)(x - a^2)...(x - a^k). A symbol size fixes the field and
// usually the check count, so rebuilds of one symbol, or messages of one
// length, find theirs among the last few; a miss starts from the kept
// generator of the nearest check count, which differs by a few factors.
const Generator& generatorFor(int wordBits, int k) {
  constexpr std::size_t kKept = 8;
  thread_local std::array<Generator, kKept> kept;
  thread_local std::size_t next = 0;
  for (const Generator& e : kept)
    if (e.wordBits == wordBits && e.k == k) return e;

  const Field& gf = fieldFor(wordBits);
  const auto n = static_cast<std::size_t>(k);
  const auto order = static_cast<std::size_t>(gf.order());
  // Building takes about k^2 / 2 steps; from one of kk factors, |k - kk|
  // steps of up to max(k, kk) each.
  const Generator* nearest = nullptr;
  std::size_t cost = n * n / 2;
  for (const Generator& c : kept)
    if (c.wordBits == wordBits && c.k >= 0) {
      const auto kk = static_cast<std::size_t>(c.k);
      const std::size_t steps = (kk > n ? kk - n : n - kk) * std::max(kk, n);
      if (steps < cost) {
        cost = steps;
        nearest = &c;
      }
    }
  std::vector<int> g;
  std::size_t have = 0;  // factors in g
  if (nearest) {
    g = nearest->g;
    have = static_cast<std::size_t>(nearest->k);
  } else {
    g = {1};
  }
  g.resize(std::max(have, n) + 1, 0);
  for (; have > n; --have) {
    // Divided by (x + a^have): synthetic division, which leaves no remainder.
    const int root = static_cast<int>(have % order);
    for (std::size_t j = 1; j < have; ++j) g[j] ^= gf.mulAlphaPow(g[j - 1], root);
    g[have] = 0;
  }
  for (; have < n; ++have) {
    // Times (x + a^(have + 1)): each coefficient gains the root times the one above it.
    const int root = static_cast<int>((have + 1) % order);
    for (std::size_t j = have + 1; j >= 1; --j) g[j] ^= gf.mulAlphaPow(g[j - 1], root);
  }
  g.resize(n + 1);
  Generator& e = kept[next];
  next = (next + 1) % kKept;
  e.wordBits = wordBits;
  e.k = k;
  e.g = std::move(g);
  e.stride = (n + kRound - 1) / kRound * kRound;
  e.halfBits = (wordBits + 1) / 2;
  const int h = e.halfBits;
  const std::size_t values = std::size_t{1} << h;
  e.pitch = e.stride + kRound;
  e.rows.assign(2 * values * e.pitch, 0);
  auto row = [&](std::size_t half, std::size_t v) { return &e.rows[(half * values + v) * e.pitch]; };
  // The row of 1 is g itself; each higher bit's row is the one below times
  // alpha, that is x: a shift and, where the top bit falls out, the prime
  // polynomial, four coefficients at a time. Every other row is the sum of
  // the rows of its bits.
  for (std::size_t j = 0; j < n; ++j) row(0, 1)[j] = static_cast<std::uint16_t>(e.g[j + 1]);
  const int m = gf.bits();
  constexpr std::uint64_t kLaneOnes = 0x0001000100010001ULL;
  const std::uint64_t laneMask = ((std::uint64_t{1} << m) - 1) * kLaneOnes;
  const auto reduce = static_cast<std::uint64_t>(gf.prime() & ((1 << m) - 1));
  for (int bit = 1; bit < m; ++bit) {
    const std::uint16_t* from = row(static_cast<std::size_t>((bit - 1) / h), std::size_t{1} << ((bit - 1) % h));
    std::uint16_t* to = row(static_cast<std::size_t>(bit / h), std::size_t{1} << (bit % h));
    for (std::size_t j = 0; j < e.stride; j += kLanes) {
      const std::uint64_t v = load64(from + j);
      store64(to + j, ((v << 1) & laneMask) ^ (((v >> (m - 1)) & kLaneOnes) * reduce));
    }
  }
  for (std::size_t half = 0; half < 2; ++half)
    for (std::size_t v = 3; v < values; ++v) {
      const std::size_t low = v & (~v + 1);
      if (v == low) continue;
      const std::uint16_t* a = row(half, low);
      const std::uint16_t* b = row(half, v ^ low);
      std::uint16_t* to = row(half, v);
      for (std::size_t j = 0; j < e.stride; j += kLanes) store64(to + j, load64(a + j) ^ load64(b + j));
    }
  return e;
}

}  // namespace

std::vector<int> checkWords(const std::vector<int>& data, int k, int wordBits) {
  if (k <= 0) return {};
  const Generator& gen = generatorFor(wordBits, k);
  const std::size_t n = static_cast<std::size_t>(k), d = data.size(), stride = gen.stride, pitch = gen.pitch;
  // The remainder of data(x) * x^k divided by g(x), by synthetic division in
  // place: word t's feedback adds its multiple of g into the k words after
  // it, and the last k words are the remainder. The pad at the end takes
  // the zeros of the last step's part-filled round.
  // Kept from call to call: an allocation per call would move the heap
  // about for every symbol.
  thread_local std::vector<std::uint16_t> work;
  work.assign(d + stride, 0);
  for (std::size_t t = 0; t < d; ++t) work[t] = static_cast<std::uint16_t>(data[t]);
  const std::uint16_t* rows = gen.rows.data();
  const std::size_t values = std::size_t{1} << gen.halfBits;
  const auto low = [&](unsigned f) { return rows + (f & (values - 1)) * pitch; };
  const auto high = [&](unsigned f) { return rows + (values + (f >> gen.halfBits)) * pitch; };
  // Two words a step: the second's feedback is its word plus the first's
  // multiple of g[1], and from the word after it on both multiples go in at
  // once, the first's one coefficient further on (the zeros past a row end
  // it). The second word's own place is never read again.
  std::size_t t = 0;
  for (; t + 1 < d; t += 2) {
    const unsigned f = work[t];
    const std::uint16_t* a = low(f);
    const std::uint16_t* b = high(f);
    const unsigned f2 = work[t + 1] ^ a[0] ^ b[0];
    if ((f | f2) == 0) continue;
    const std::uint16_t* a2 = low(f2);
    const std::uint16_t* b2 = high(f2);
    std::uint16_t* r = work.data() + t + 2;
    for (std::size_t j = 0; j < stride; j += kRound) {
      xorChunk4(r + j, a + j + 1, b + j + 1, a2 + j, b2 + j);
      xorChunk4(r + j + kChunk, a + j + kChunk + 1, b + j + kChunk + 1, a2 + j + kChunk, b2 + j + kChunk);
    }
  }
  if (t < d) {
    const unsigned f = work[t];
    const std::uint16_t* a = low(f);
    const std::uint16_t* b = high(f);
    std::uint16_t* r = work.data() + t + 1;
    for (std::size_t j = 0; j < stride; j += kRound) {
      xorChunk(r + j, a + j, b + j);
      xorChunk(r + j + kChunk, a + j + kChunk, b + j + kChunk);
    }
  }
  const auto first = work.begin() + static_cast<std::ptrdiff_t>(d);
  return std::vector<int>(first, first + static_cast<std::ptrdiff_t>(n));
}

}  // namespace twod::aztec
