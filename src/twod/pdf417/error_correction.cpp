#include "twod/pdf417/error_correction.h"

#include <array>

namespace twod::pdf417 {

namespace {

constexpr int kPrime = 929;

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

Codewords computeErrorCorrection(const Codewords& data, int level) {
  const std::vector<int>& a = generatorCoefficients(level);
  const std::size_t k = a.size();
  std::vector<int> e(k, 0);
  for (Codeword d : data) {
    const int t = (d + e[k - 1]) % kPrime;
    for (std::size_t j = k - 1; j >= 1; --j) e[j] = (e[j - 1] + kPrime - t * a[j] % kPrime) % kPrime;
    e[0] = (kPrime - t * a[0] % kPrime) % kPrime;
  }
  Codewords out;
  out.reserve(k);
  for (std::size_t j = k; j-- > 0;) out.push_back(static_cast<Codeword>(e[j] == 0 ? 0 : kPrime - e[j]));
  return out;
}

}  // namespace twod::pdf417
