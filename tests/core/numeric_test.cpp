#include "core/numeric.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace {

TEST(RoundHalfEven, HalvesGoToTheEvenNeighbour) {
  EXPECT_EQ(core::roundHalfEven(0.5), 0);
  EXPECT_EQ(core::roundHalfEven(1.5), 2);
  EXPECT_EQ(core::roundHalfEven(2.5), 2);
  EXPECT_EQ(core::roundHalfEven(-2.5), -2);
  EXPECT_EQ(core::roundHalfEven(33.02), 33);
  EXPECT_EQ(core::roundHalfEven(2540.5), 2540);
}

// A width typed as -1e300 once reached the conversion unchecked (undefined
// behaviour); out-of-range values saturate so the range checks refuse them.
TEST(RoundHalfEven, SaturatesOutsideTheRangeOfLongLong) {
  constexpr long long kMax = std::numeric_limits<long long>::max();
  constexpr long long kMin = std::numeric_limits<long long>::min();
  EXPECT_EQ(core::roundHalfEven(1e300), kMax);
  EXPECT_EQ(core::roundHalfEven(-2.54e60), kMin);
  EXPECT_EQ(core::roundHalfEven(std::numeric_limits<double>::infinity()), kMax);
  EXPECT_EQ(core::roundHalfEven(-std::numeric_limits<double>::infinity()), kMin);
  EXPECT_EQ(core::roundHalfEven(std::nan("")), 0);
  EXPECT_EQ(core::roundHalfEven(-9223372036854775808.0), kMin);
  EXPECT_EQ(core::roundHalfEven(9223372036854774784.0), 9223372036854774784LL);
}

struct FormatRow {
  double value;
  const char* picture;
  char separator;
  const char* expected;
};

TEST(FormatNumber, Pictures) {
  const FormatRow rows[] = {
      {13, "#0.00#", '.', "13.00"},   {33.02, "#0.00#", '.', "33.02"},  {10.4, "#0.0#", '.', "10.4"},
      {3.9, "##0", '.', "4"},         {115.38, "##0", '.', "115"},      {2.55, "0.0", '.', "2.6"},
      {2.55, "0.0", ',', "2,6"},      {0.065, "#0.000", '.', "0.065"},  {5, "00", '.', "05"},
      {1.3, "##0.00", '.', "1.30"},   {0.4, "#0", '.', "0"},            {0.123456, "#0.00#", '.', "0.123"},
      {-1.25, "#0.0#", '.', "-1.25"}, {1.0 / 3, "#0.0##", '.', "0.333"}, {80, "###", '.', "80"},
  };
  for (const auto& r : rows) {
    SCOPED_TRACE(std::string(r.picture) + " " + std::to_string(r.value));
    EXPECT_EQ(core::formatNumber(r.value, r.picture, r.separator), r.expected);
  }
}

TEST(ParseNumbers, PlainAndLocale) {
  EXPECT_DOUBLE_EQ(core::plainNumber("12.5abc"), 12.5);
  EXPECT_DOUBLE_EQ(core::plainNumber("-75"), -75);
  EXPECT_DOUBLE_EQ(core::plainNumber("abc"), 0);
  EXPECT_DOUBLE_EQ(core::localeNumber(" 15 "), 15);
  EXPECT_DOUBLE_EQ(core::localeNumber("12,5", ','), 12.5);
  EXPECT_DOUBLE_EQ(core::localeNumber("12.5", ','), 0);  // not a number where "," is the separator
  EXPECT_DOUBLE_EQ(core::localeNumber("1e999"), 0);
  EXPECT_DOUBLE_EQ(core::localeNumber("12x"), 0);
}

}  // namespace
