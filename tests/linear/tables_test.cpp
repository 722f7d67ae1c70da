// The pattern tables each build fills, against the published character
// tables' examples, and the invariants every symbol character obeys.
#include <gtest/gtest.h>

#include <numeric>

#include "linear/pattern.h"
#include "linear_helpers.h"

namespace {

using lineartest::modules;

linear::PatternTables tablesFor(core::Symbology symbology) {
  core::BarCodeSettings s;
  s.Symbology = symbology;
  linear::PatternTables t;
  linear::buildPatternTables(s.Symbology, t);
  return t;
}

int moduleCount(const std::string& pattern) { return static_cast<int>(modules(pattern, 0).size()); }

TEST(PatternTables, PublishedExamples) {
  struct Row {
    const char* label;
    core::Symbology symbology;
    int index;
    const char* pattern;
  };
  const Row rows[] = {
      {"Code 93 0 is 100010100", core::Symbology::Code93, '0', "393138"},
      {"Code 93 shift ($)", core::Symbology::Code93, 131, "383851"},
      {"Code 93 shift (%)", core::Symbology::Code93, 132, "615131"},
      {"Code 93 shift (/)", core::Symbology::Code93, 133, "613151"},
      {"Code 93 shift (+)", core::Symbology::Code93, 134, "385831"},
      {"Codabar 0 with its gap", core::Symbology::Codabar, '0', "31313241"},
      {"Interleaved 2 of 5 pair 12", core::Symbology::Interleaved2of5, 12, "4132313142"},
      {"Discrete 2 of 5 digit 0", core::Symbology::Discrete2of5, '0', "3131414131"},
      {"MSI 9 is 1001", core::Symbology::MsiPlessey, '9', "41323241"},
      {"Code 128 value 0 is 212222", core::Symbology::Code128, 0, "515858"},
      {"Code 128 start B is 211214", core::Symbology::Code128, 104, "51383A"},
      {"UPC set A 7 with 13ths", core::Symbology::UpcA, '7', "GFGE"},
      {"UPC normal guard", core::Symbology::UpcA, 128, "313"},
      {"UPC centre guard", core::Symbology::UpcA, 0, "13131"},
      {"POSTNET 0", core::Symbology::Postnet, '0', "44333"},
      {"POSTNET 9", core::Symbology::Postnet, '9', "43433"},
      {"BPO 0", core::Symbology::Bpo4State, '0', "WWZZ"},
      {"BPO 1", core::Symbology::Bpo4State, '1', "WYXZ"},
      {"BPO Z", core::Symbology::Bpo4State, 'Z', "ZZWW"},
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(row.label);
    EXPECT_EQ(tablesFor(row.symbology).charPatterns[static_cast<std::size_t>(row.index)], row.pattern);
  }
}

TEST(PatternTables, StartAndStopCharacters) {
  EXPECT_EQ(tablesFor(core::Symbology::Code93).startPattern, "313171");
  EXPECT_EQ(tablesFor(core::Symbology::Code93).stopPattern, "3131713");
  EXPECT_EQ(tablesFor(core::Symbology::Code128).stopPattern, "5961315");
  EXPECT_EQ(tablesFor(core::Symbology::Interleaved2of5).startPattern, "3131");
  EXPECT_EQ(tablesFor(core::Symbology::Interleaved2of5).stopPattern, "413");
  EXPECT_EQ(tablesFor(core::Symbology::Discrete2of5).startPattern, "414131");
  EXPECT_EQ(tablesFor(core::Symbology::Discrete2of5).stopPattern, "413141");
  EXPECT_EQ(tablesFor(core::Symbology::MsiPlessey).startPattern, "41");
  EXPECT_EQ(tablesFor(core::Symbology::MsiPlessey).stopPattern, "323");
  EXPECT_EQ(tablesFor(core::Symbology::Bpo4State).startPattern, "X");
  EXPECT_EQ(tablesFor(core::Symbology::Bpo4State).stopPattern, "Z");
}

// Every module code character is a whole number of modules with alternating
// bars and spaces; the UPC/EAN digits carry 13ths that cancel per digit.
TEST(PatternTables, CharacterWidthsAndParity) {
  const auto t128 = tablesFor(core::Symbology::Code128);
  for (int v = 0; v < 106; ++v) {
    SCOPED_TRACE(v);
    const std::string& p = t128.charPatterns[static_cast<std::size_t>(v)];
    ASSERT_EQ(p.size(), 6u);
    EXPECT_EQ(moduleCount(p), 11);
    int barModules = 0;
    for (std::size_t i = 0; i < 6; i += 2) barModules += linear::elementModules(p[i]);
    EXPECT_EQ(barModules % 2, 0) << "Code 128 bars are even";
  }
  const auto t93 = tablesFor(core::Symbology::Code93);
  for (const char c : std::string("0123456789ABCDEFGHIJKLMNOPQRSTUVWXYZ-. $/+%"))
    EXPECT_EQ(moduleCount(t93.charPatterns[static_cast<unsigned char>(c)]), 9) << c;

  const auto upc = tablesFor(core::Symbology::UpcA);
  auto thirteenths = [](char c) {
    switch (c) {
      case 'C':
      case 'G': return 12;
      case 'D':
      case 'H': return 25;
      case 'E':
      case 'I': return 27;
      case 'F':
      case 'J': return 40;
      default: return 13 * linear::elementModules(c);
    }
  };
  for (int d = 0; d < 10; ++d) {
    SCOPED_TRACE(d);
    for (const std::string& p :
         {upc.charPatterns[static_cast<std::size_t>('0' + d)], upc.evenSetPatterns[static_cast<std::size_t>(d)],
          upc.rightSetPatterns[static_cast<std::size_t>(d)]}) {
      int sum = 0;
      for (char c : p) sum += thirteenths(c);
      EXPECT_EQ(sum, 7 * 13) << p;
      EXPECT_EQ(moduleCount(p), 7) << p;
    }
  }
}

// Set B is filled on every build, whatever symbology is selected, and the
// character table is emptied between builds.
TEST(PatternTables, EvenSetAlwaysFilledCharactersRebuilt) {
  core::BarCodeSettings s;
  s.Symbology = core::Symbology::Code128;
  linear::PatternTables t;
  linear::buildPatternTables(s.Symbology, t);
  s.Symbology = core::Symbology::Postnet;
  linear::buildPatternTables(s.Symbology, t);
  EXPECT_EQ(t.evenSetPatterns[0], "1386");
  EXPECT_EQ(t.evenSetPatterns[9], "8316");
  EXPECT_TRUE(t.charPatterns[104].empty()) << "Code 128 entries left over";
  EXPECT_EQ(t.charPatterns['5'], "34343");
}

}  // namespace
