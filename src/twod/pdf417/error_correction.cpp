#include "twod/pdf417/error_correction.h"

#include <array>
#include <cstdint>
#include <utility>

#if defined(__GNUC__) && defined(__x86_64__) && !defined(__clang__) && __has_include(<sys/platform/x86.h>)
#include <sys/platform/x86.h>
#endif

namespace twod::pdf417 {

namespace {

constexpr int kPrime = 929;
constexpr std::uint32_t kPrimeU = kPrime;

// The coefficients of every level, expanded once from the roots 3^1 .. 3^k.
std::array<std::vector<int>, 9> expandGenerators() {
  std::array<std::vector<int>, 9> all;
  for (int level = 0; level <= 8; ++level) {
    const int k = checkWordCount(level);
    std::vector<int> g{1};  // low order first
    int root = 1;
    for (int i = 0; i < k; ++i) {
      root = root * 3 % kPrime;
      std::vector<int> next(g.size() + 1, 0);
      for (std::size_t j = 0; j < g.size(); ++j) {
        next[j + 1] = (next[j + 1] + g[j]) % kPrime;
        next[j] = (next[j] + kPrime - g[j] * root % kPrime) % kPrime;
      }
      g = std::move(next);
    }
    g.pop_back();
    all[static_cast<std::size_t>(level)] = std::move(g);
  }
  return all;
}

}  // namespace

int selectEcLevel(int m, int securityLevel, int overheadPercent) {
  if (securityLevel >= 0 && securityLevel <= 8) return securityLevel;
  const double need = (m / 100.0) * overheadPercent;
  if (need == 0) return 0;
  constexpr std::array<double, 7> kSteps = {2, 8, 16, 32, 64, 128, 256};
  for (std::size_t i = 0; i < kSteps.size(); ++i)
    if (need <= kSteps[i]) return static_cast<int>(i) + 1;
  return 8;
}

const std::vector<int>& generatorCoefficients(int level) {
  static const std::array<std::vector<int>, 9> kGenerators = expandGenerators();
  return kGenerators[static_cast<std::size_t>(level)];
}

// The register is left unreduced: each cell is a sum of at most k products
// below 929 * 929, under 2^32 for k <= 512. Only the feedback term is reduced
// per step, and the cells once at the end.
//
// Cell j of the register lives at index j + 1 of a buffer whose index 0 stays
// 0, so that one shift-and-add covers every cell. Two buffers take turns (the
// shift never reads what it wrote), and the factors are padded with zeros to
// whole blocks of kBlock, so the step is a run of fixed blocks the compiler
// turns into vector code.
namespace {

constexpr std::size_t kBlock = 8;
constexpr std::size_t kMaxCheck = 512;
using Register = std::array<std::uint32_t, kMaxCheck + kBlock + 1>;

struct Factors {
  std::array<std::uint32_t, kMaxCheck + kBlock> c{};
  std::size_t k = 0;       // check words
  std::size_t blocks = 0;  // of kBlock factors, the padding included
};

inline void shiftAdd(const Register& from, Register& to, std::uint32_t t, const Factors& f) {
  for (std::size_t b = 0; b < f.blocks * kBlock; b += kBlock) {
    for (std::size_t i = 0; i < kBlock; ++i) to[b + i + 1] = from[b + i] + t * f.c[b + i];
  }
}

// Where the processor has wide integer products, a second copy of the
// register steps uses them. The choice is asked of the C library, which
// knows the processor from its own start (the compiler's clones would ask
// the processor again before main, and each such question is a trip to the
// hypervisor in a virtual machine).
#if defined(__GNUC__) && defined(__x86_64__) && !defined(__clang__) && __has_include(<sys/platform/x86.h>)
#define STRIPIX_WIDE_COPY 1
#endif

// The register after every data codeword: cell j at out[j + 1]. Both
// buffers are locals, so the compiler knows no store reaches the factors.
[[gnu::always_inline]] inline void registerSteps(const Codeword* data, std::size_t n, const Factors& f, Register& out) {
  const std::size_t k = f.k;
  Register a{};
  Register b{};
  std::size_t i = 0;
  for (; i + 1 < n; i += 2) {
    shiftAdd(a, b, (data[i] + a[k]) % kPrimeU, f);
    shiftAdd(b, a, (data[i + 1] + b[k]) % kPrimeU, f);
  }
  if (i < n) {
    shiftAdd(a, b, (data[i] + a[k]) % kPrimeU, f);
    out = b;
  } else {
    out = a;
  }
}

#ifdef STRIPIX_WIDE_COPY
[[gnu::target("avx2")]] void runRegisterWide(const Codeword* data, std::size_t n, const Factors& f, Register& out) {
  registerSteps(data, n, f, out);
}
#endif

void runRegister(const Codeword* data, std::size_t n, const Factors& f, Register& out) {
#ifdef STRIPIX_WIDE_COPY
  if (CPU_FEATURE_ACTIVE(AVX2)) {
    runRegisterWide(data, n, f, out);
    return;
  }
#endif
  registerSteps(data, n, f, out);
}

}  // namespace

Codewords computeErrorCorrection(const Codewords& data, int level) {
  // The coefficients negated modulo 929, kept per level.
  static const std::array<Factors, 9> kFactors = [] {
    std::array<Factors, 9> all{};
    for (int l = 0; l <= 8; ++l) {
      Factors& f = all[static_cast<std::size_t>(l)];
      const std::vector<int>& a = generatorCoefficients(l);
      f.k = a.size();
      f.blocks = (f.k + kBlock - 1) / kBlock;
      for (std::size_t j = 0; j < f.k; ++j) f.c[j] = static_cast<std::uint32_t>((kPrime - a[j]) % kPrime);
    }
    return all;
  }();
  const Factors& f = kFactors[static_cast<std::size_t>(level)];
  const std::size_t k = f.k;
  // Past cell k - 1 the padding only carries copies upwards; nothing reads them.
  Register a;
  runRegister(data.data(), data.size(), f, a);
  Codewords out;
  out.reserve(k);
  for (std::size_t j = k; j > 0; --j) {
    const std::uint32_t v = a[j] % kPrimeU;
    out.push_back(static_cast<Codeword>(v == 0 ? 0 : kPrimeU - v));
  }
  return out;
}

}  // namespace twod::pdf417
