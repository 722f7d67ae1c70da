// Code 93, Codabar, Interleaved and Discrete 2 of 5 and MSI: check
// characters, printed text, errors, and the bars against a peer encoder.
#include <gtest/gtest.h>

#include "core/errors.h"
#include "linear/msi.h"
#include "linear_helpers.h"

namespace {

using lineartest::encodeAs;
using lineartest::encodeWith;
using lineartest::modules;
using lineartest::settingsFor;
using lineartest::trimZeros;

constexpr core::Symbology kI2of5 = core::Symbology::Interleaved2of5, kD2of5 = core::Symbology::Discrete2of5,
                          kCodabar = core::Symbology::Codabar, kCode93 = core::Symbology::Code93,
                          kMsi = core::Symbology::MsiPlessey;

core::BarCodeSettings withCheck(core::Symbology symbology) {
  auto s = settingsFor(symbology);
  s.CheckDigit = true;
  return s;
}

TEST(Code93, CheckCharacters) {
  const auto test93 = encodeAs(kCode93, "TEST93");
  EXPECT_EQ(test93.checkText, "41,6");
  EXPECT_EQ(test93.text, " TEST93 ");
  EXPECT_EQ(encodeAs(kCode93, "CODE93").checkText, "25,31");
  // "a" is (+) A: two symbols, values 46 and 10. C = 10 + 2 x 46 = 102 mod 47 = 8;
  // K = 8 + 2 x 10 + 3 x 46 = 166 mod 47 = 25.
  const auto a = encodeAs(kCode93, "a");
  EXPECT_EQ(a.checkText, "8,25");
  EXPECT_EQ(a.pattern,
            std::string("313171") + "385831" /*(+)*/ + "513139" /*A*/ + "393831" /*8*/ + "393151" /*P*/ + "3131713");
}

TEST(Codabar, StartStopRules) {
  EXPECT_EQ(encodeAs(kCodabar, "A").text, "A");
  EXPECT_EQ(encodeAs(kCodabar, "a12b").text, "A12B");
  EXPECT_TRUE(encodeAs(kCodabar, "A12B").checkText.empty());
  // Pieces, each with its gap: A (nnwwnwn), 1 (nnnnwwn), B (nwnwnnw).
  EXPECT_EQ(encodeAs(kCodabar, "A1B").pattern, std::string("31423231") + "31314231" + "32323141");
}

TEST(TwoOfFive, InterleavedPaddingAndCheck) {
  EXPECT_EQ(encodeAs(kI2of5, "12345").text, "012345");
  EXPECT_EQ(encodeWith(withCheck(kI2of5), "12345").text, "123457");
  // 01234: 3 x (0 + 2 + 4) + (1 + 3) = 22, check 8.
  EXPECT_EQ(encodeWith(withCheck(kI2of5), "1234").text, "012348");
  const auto t = encodeAs(kI2of5, "12345");
  EXPECT_TRUE(t.checkText.empty());
  // Pieces: start, pairs 01 23 45, stop.
  linear::PatternTables tables;
  auto s = settingsFor(kI2of5);
  linear::buildPatternTables(s.Symbology, tables);
  EXPECT_EQ(t.pattern, "3131" + tables.charPatterns[1] + tables.charPatterns[23] + tables.charPatterns[45] + "413");
  EXPECT_EQ(encodeAs(kD2of5, "0").pattern, std::string("414131") + "3131414131" + "413141");
}

TEST(Msi, CheckDigits) {
  const auto one = encodeAs(kMsi, "1234");
  EXPECT_EQ(one.checkText, "4");
  EXPECT_EQ(one.text, "1234");
  const auto two = encodeWith(withCheck(kMsi), "1234");
  EXPECT_EQ(two.checkText, "8");
  EXPECT_EQ(two.text, "12344");
  // Pieces: start, 1 2 3 4, check 4, check 8, stop.
  EXPECT_EQ(two.pattern,
            std::string("41") + "32323241" + "32324132" + "32324141" + "32413232" + "32413232" + "41323232" + "323");
  // 40 and 41 digits: the doubled numbers have 21 digits (checked with
  // arbitrary-precision integers).
  EXPECT_EQ(linear::msiCheckDigit("1234567890123456789012345678901234567890"), 2);
  EXPECT_EQ(linear::msiCheckDigit("99999999999999999999999999999999999999999"), 1);
}

TEST(NarrowWide, Errors) {
  struct Row {
    const char* label;
    core::Symbology symbology;
    std::string message;
    int error;
    int detail;
  };
  const Row rows[] = {
      {"Code 93 above 127", kCode93, "AB\xC4", core::kErrCode93, 2},
      {"Codabar character", kCodabar, "A1*B", core::kErrCodabarCharacters, 2},
      {"Codabar NUL", kCodabar, std::string("A1\0B", 4), core::kErrCodabarCharacters, 2},
      {"Codabar no start", kCodabar, "12", core::kErrCodabarStartStop, 0},
      {"Codabar no stop", kCodabar, "A12", core::kErrCodabarStartStop, 2},
      {"Codabar letter inside", kCodabar, "A1B2B", core::kErrCodabarStartStop, 2},
      {"Interleaved non-digit", kI2of5, "12a4", core::kErrInterleaved2of5, 2},
      {"Discrete non-digit", kD2of5, "1 2", core::kErrDiscrete2of5, 1},
      {"MSI non-digit", kMsi, "123-4", core::kErrMsi, 3},
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(row.label);
    const auto r = encodeAs(row.symbology, row.message);
    EXPECT_EQ(r.error, row.error);
    EXPECT_EQ(r.errorDetail, row.detail);
  }
}

// Bars against zint 2.11 at its own wide-to-narrow ratio: 3 for the 2 of 5
// codes, 2 for Codabar and MSI (MSI_PLESSEY with one modulo-10 digit, and
// with two for the check-digit setting).
TEST(NarrowWide, MatchesPeerEncoder) {
  struct File {
    const char* name;
    core::Symbology symbology;
    int ratio;
    bool checkDigit = false;
  };
  const File files[] = {{"zint_msi_mod10.txt", kMsi, 2},   {"zint_msi_mod1010.txt", kMsi, 2, true},
                        {"zint_c25ind.txt", kD2of5, 3},    {"zint_i2of5.txt", kI2of5, 3},
                        {"zint_codabar.txt", kCodabar, 2}, {"zint_code93.txt", kCode93, 0}};
  for (const auto& f : files) {
    const auto rows = lineartest::readPeerRows(f.name);
    ASSERT_FALSE(rows.empty()) << f.name;
    for (const auto& row : rows) {
      SCOPED_TRACE(std::string(f.name) + " " + row.message);
      auto s = settingsFor(f.symbology);
      s.CheckDigit = f.checkDigit;
      const auto r = encodeWith(s, row.message);
      ASSERT_FALSE(r.failed()) << r.error;
      EXPECT_EQ(trimZeros(modules(r.pattern, f.ratio)), trimZeros(row.rows.at(0)));
    }
  }
}

}  // namespace
