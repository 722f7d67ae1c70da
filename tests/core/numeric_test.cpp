/*
 * Pins down rounding to integers, formatting by picture strings and parsing of typed numbers,
 * including input that is huge, infinite or not a number. Most checks are tables of literal
 * results; the formatter is also compared with a separate printf-based calculation over
 * pseudo-random values. The parsers differ in how they treat trailing text and magnitude, so the
 * same text is run through two of them side by side.
 */
#include "core/numeric.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <limits>
#include <optional>
#include <random>
#include <string>

namespace {

// Ties pick the even neighbour: 2540.5 lies between 2540 and 2541 and gives 2540, where rounding
// away from zero would give 2541. A value that is no tie, such as 33.02, goes to the nearest
// integer.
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
  // Exactly -2^63, which a double can hold and long long can represent, so this is an ordinary
  // result and not a saturated one.
  EXPECT_EQ(core::roundHalfEven(-9223372036854775808.0), kMin);
  // This is 2^63 - 1024, the largest double below 2^63. It must convert exactly, so the upper
  // limit may not cut in too early.
  EXPECT_EQ(core::roundHalfEven(9223372036854774784.0), 9223372036854774784LL);
}

// In a picture, 0 is a digit that is always written and # one that appears only when needed: 13
// with "#0.00#" gives "13.00", and 5 with "00" gives "05".
struct FormatRow {
  double value;
  const char* picture;
  char separator;
  const char* expected;
};

TEST(FormatNumber, Pictures) {
  const FormatRow rows[] = {
      {13, "#0.00#", '.', "13.00"},   {33.02, "#0.00#", '.', "33.02"},
      {10.4, "#0.0#", '.', "10.4"},   {3.9, "##0", '.', "4"},
      {115.38, "##0", '.', "115"},    {2.55, "0.0", '.', "2.6"},
      {2.55, "0.0", ',', "2,6"},      {0.065, "#0.000", '.', "0.065"},
      {5, "00", '.', "05"},           {1.3, "##0.00", '.', "1.30"},
      {0.4, "#0", '.', "0"},          {0.123456, "#0.00#", '.', "0.123"},
      {-1.25, "#0.0#", '.', "-1.25"}, {1.0 / 3, "#0.0##", '.', "0.333"},
      {80, "###", '.', "80"},
  };
  // The 2.55 rows show that rounding follows the decimal reading: the stored double is slightly
  // below 2.55, yet one decimal gives 2.6.
  for (const auto& r : rows) {
    SCOPED_TRACE(std::string(r.picture) + " " + std::to_string(r.value));
    EXPECT_EQ(core::formatNumber(r.value, r.picture, r.separator), r.expected);
  }
}

// Past 2^53 the scaled value is no longer exact: the shown digits are the
// value's own 15, never binary noise ("123456789012345999.36"), and a value
// that is no number shows as 0, never "i.nf".
TEST(FormatNumber, LargeValuesShowTheirOwnDigits) {
  const FormatRow rows[] = {
      {123456789012345678.0, "##0.0#", '.', "123456789012346000.0"},
      {-1e20, "#0.00#", '.', "-100000000000000000000.00"},
      {12345678901234.56, "#0.000", '.', "12345678901234.600"},
      {99999999999999.99, "##0.0#", '.', "100000000000000.0"},  // 16 digits taken to 15
      {999999999999999.0, "##0.0#", '.', "999999999999999.0"},
      {9999999999999.995, "##0.0#", ',', "9999999999999,99"},
      {std::numeric_limits<double>::infinity(), "##0.0#", '.', "0.0"},
      {std::numeric_limits<double>::quiet_NaN(), "###", '.', "0"},
  };
  // The digits are first cut to 15 significant ones: 12345678901234.56 becomes 12345678901234.6,
  // and the picture then pads it to ".600". In the 9999999999999.995 row the nearest double ends
  // in .994140625, so the result is 99 hundredths with no carry.
  for (const auto& r : rows) {
    SCOPED_TRACE(std::string(r.picture) + " " + std::to_string(r.value));
    EXPECT_EQ(core::formatNumber(r.value, r.picture, r.separator), r.expected);
  }
  EXPECT_EQ(core::formatNumber(1e300, "###"), "1" + std::string(300, '0'));
}

// Decimal only: strtod's hexadecimal forms, infinities and NaNs are no numbers.
// The rounding as printf and strtod give it: the formatter must agree with
// it on every value below 2^53 of the last shown digit.
std::string printfDigits(double value, int maxFrac, bool& negative) {
  char buf[64];
  // Going through 15 significant digits and back removes binary residue before scaling. For 2.55
  // and one decimal, the scaled value is 25.5 and the digits returned are "26".
  std::snprintf(buf, sizeof buf, "%.15g", value);
  const double clean = std::strtod(buf, nullptr);
  const double scaled = std::round(std::fabs(clean) * std::pow(10.0, maxFrac));
  // The sign survives only if a nonzero digit does: -0.04 at one decimal scales to 0 and must not
  // show as "-0".
  negative = clean < 0 && scaled > 0;
  std::snprintf(buf, sizeof buf, "%.0f", scaled);
  return buf;
}

TEST(FormatNumber, RoundsAsPrintfDoes) {
  // The fixed seed makes a failure repeatable with the same standard library.
  std::mt19937_64 random(7);
  std::uniform_int_distribution<int> exponent(-12, 14);
  std::uniform_real_distribution<double> mantissa(-10.0, 10.0);
  for (int i = 0; i < 20000; ++i) {
    // Halves and near-halves of the shown digit, and arbitrary values.
    const int frac = i % 5;
    // Every third value is a tie at the last shown digit, such as 1234.5 / 100 = 12.345 for two
    // decimals. As 3 and 5 share no factor, ties occur with each number of decimals.
    const double value = i % 3 == 0 ? (std::floor(mantissa(random) * 1000) + 0.5) / std::pow(10.0, frac)
                                    : mantissa(random) * std::pow(10.0, exponent(random));
    // Stays under 2^53, about 9.007e15, where doubles still hold every integer exactly.
    if (std::fabs(value) * std::pow(10.0, frac) >= 9e15) continue;
    const std::string picture = "#0." + std::string(static_cast<std::size_t>(frac), '#');
    bool negative = false;
    std::string digits = printfDigits(value, frac, negative);
    // Left-pads so that at least one digit remains for the whole part: 0.05 at two decimals
    // arrives as "5", becomes "005" and splits into "0" and "05".
    if (static_cast<int>(digits.size()) <= frac)
      digits.insert(0, static_cast<std::size_t>(frac) + 1 - digits.size(), '0');
    std::string whole = digits.substr(0, digits.size() - static_cast<std::size_t>(frac));
    std::string fraction = digits.substr(digits.size() - static_cast<std::size_t>(frac));
    while (!fraction.empty() && fraction.back() == '0') fraction.pop_back();
    const std::string expected = (negative ? "-" : "") + whole + (fraction.empty() ? "" : "." + fraction);
    // Hexfloat prints the value exactly, so the failing input can be reproduced without rounding.
    ASSERT_EQ(core::formatNumber(value, picture), expected) << std::hexfloat << value << " " << picture;
  }
}

TEST(ParseNumbers, DecimalOnly) {
  struct Row {
    const char* text;
    // Refused text and overflow both give 0, so the result alone does not tell "abc" from a typed
    // zero.
    double locale;                  // localeNumber
    // Only magnitude causes a refusal in these rows: 999999999999999 passes and 1e15 does not,
    // with the same limit for negatives. Text that is no number still gives 0.
    std::optional<double> request;  // requestNumber: nothing when refused
  };
  const Row rows[] = {
      {"16", 16, 16},
      {" 1.5E3 ", 1500, 1500},
      {"+.5", 0.5, 0.5},
      {"5.", 5, 5},
      {"\n5", 5, 5},
      {"5\n", 0, 0},
      {"0x10", 0, 0},
      {"0x1p4", 0, 0},
      {"0X1P4", 0, 0},
      {"inf", 0, 0},
      {"-Infinity", 0, 0},
      {"nan", 0, 0},
      {"nan(1)", 0, 0},
      {"1e", 0, 0},
      {".e5", 0, 0},
      {"1d5", 0, 0},
      {"", 0, 0},
      {"abc", 0, 0},
      {"999999999999999", 999999999999999, 999999999999999},
      {"-999999999999999", -999999999999999, -999999999999999},
      {"1e15", 1e15, std::nullopt},
      {"-1e15", -1e15, std::nullopt},
      {"123456789012345678", 123456789012345678.0, std::nullopt},
      {"1e307", 1e307, std::nullopt},
      {"1e400", 0, std::nullopt},
      {"-1e400", 0, std::nullopt},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(r.text);
    EXPECT_EQ(core::localeNumber(r.text), r.locale);
    EXPECT_EQ(core::requestNumber(r.text), r.request);
  }
  EXPECT_EQ(core::requestNumber("2,5", ','), 2.5);
  EXPECT_EQ(core::requestNumber("1e15", ','), std::nullopt);
}

TEST(ParseNumbers, PlainAndLocale) {
  // plainNumber reads the leading number and ignores the rest; localeNumber needs the whole text
  // to be a number, so "12x" below gives 0.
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
