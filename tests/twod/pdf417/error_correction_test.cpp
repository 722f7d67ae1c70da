// Error correction level choice and Reed-Solomon check words. The
// coefficients are ISO/IEC 15438's published table (levels 0 to 2 quoted);
// the check words are those of symbols made by a peer encoder (zint 2.11),
// read back module for module.
#include <gtest/gtest.h>

#include <numeric>

#include "twod/pdf417/error_correction.h"

namespace {

using namespace twod::pdf417;

TEST(Pdf417ErrorCorrection, GeneratorCoefficientsAreTheStandardTable) {
  EXPECT_EQ(generatorCoefficients(0), (std::vector<int>{27, 917}));
  EXPECT_EQ(generatorCoefficients(1), (std::vector<int>{522, 568, 723, 809}));
  EXPECT_EQ(generatorCoefficients(2), (std::vector<int>{237, 308, 436, 284, 646, 653, 428, 379}));
  std::size_t all = 0;
  for (int level = 0; level <= 8; ++level) {
    EXPECT_EQ(generatorCoefficients(level).size(), static_cast<std::size_t>(checkWordCount(level)));
    all += generatorCoefficients(level).size();
  }
  EXPECT_EQ(all, 1022u);
}

TEST(Pdf417ErrorCorrection, CheckWordsMatchAPeerEncoder) {
  // "PDF417" in 7 rows of 2 columns at level 2, and "ABC" in 7 x 1 at level 1.
  EXPECT_EQ(computeErrorCorrection({6, 453, 178, 121, 239, 900}, 2),
            (Codewords{466, 823, 655, 326, 814, 259, 528, 611}));
  EXPECT_EQ(computeErrorCorrection({3, 1, 89}, 1), (Codewords{712, 641, 369, 492}));
}

TEST(Pdf417ErrorCorrection, CodewordsAreMultiplesOfTheGenerator) {
  // Every root 3^i (i = 1..k) of g(x) is a root of the whole codeword, read
  // as a polynomial with the first data codeword as the highest power.
  Codewords data(300);
  std::iota(data.begin(), data.end(), 500);
  for (int level : {0, 4, 8}) {
    SCOPED_TRACE(level);
    Codewords word = data;
    const Codewords check = computeErrorCorrection(data, level);
    word.insert(word.end(), check.begin(), check.end());
    long root = 1;
    for (int i = 1; i <= checkWordCount(level); ++i) {
      root = root * 3 % 929;
      long value = 0;
      for (Codeword c : word) value = (value * root + c) % 929;
      ASSERT_EQ(value, 0) << "root 3^" << i;
    }
  }
}

struct LevelCase {
  const char* label;
  int m;
  int securityLevel;
  int overhead;
  int level;
};

TEST(Pdf417ErrorCorrection, LevelSelection) {
  const LevelCase cases[] = {
      {"fixed level wins", 500, 3, 99, 3},
      {"automatic, overhead 0", 50, 9, 0, 0},
      {"automatic, 18 codewords at 11 %: need 1.98", 18, 9, 11, 1},
      {"automatic, 19 codewords at 11 %: need 2.09", 19, 9, 11, 2},
      {"automatic, need exactly 8", 80, 9, 10, 2},
      {"automatic, need just over 8", 81, 9, 10, 3},
      {"automatic, 300 codewords at 99 %", 300, 9, 99, 8},
      {"automatic, need 256", 256, 9, 100, 7},
  };
  for (const LevelCase& c : cases) {
    SCOPED_TRACE(c.label);
    EXPECT_EQ(selectEcLevel(c.m, c.securityLevel, c.overhead), c.level);
  }
}

}  // namespace
