// Compaction codeword for codeword. Expected values: the worked examples of
// the product's PDF417 rules, ISO/IEC 15438's own examples ("000213298174000",
// "alcool"), and base-900 conversions done independently with big integers.
#include <gtest/gtest.h>

#include <random>
#include <string>

#include "core/errors.h"
#include "twod/pdf417/compaction.h"

namespace {

using namespace twod::pdf417;

struct CompactionCase {
  const char* label;
  std::string message;
  Compaction mode;
  Codewords expected;
};

const CompactionCase kCases[] = {
    {"ABC: Alpha pairs padded, no leading latch", "ABC", Compaction::AutoNumeric, {1, 89}},
    {"abc: latch to Lower first", "abc", Compaction::Auto, {810, 32}},
    {"Ab: latch once, then lower", "Ab", Compaction::AutoNumeric, {27, 59}},
    {"a,b: comma taken from Mixed, back by latch", "a,b", Compaction::AutoNumeric, {810, 853, 811}},
    {"space in Lower costs no latch", "a b", Compaction::AutoNumeric, {810, 781}},
    {"space in Mixed costs no latch", "1 2", Compaction::AutoNumeric, {841, 782}},
    {"upper case in Lower by alpha shift", "aBc", Compaction::Text, {810, 811, 2 * 30 + 29}},
    {"mixed character latched to Mixed, not shifted", "A.", Compaction::Text, {28, 539}},
    {"punctuation by shift", "A;", Compaction::Text, {29, 0 * 30 + 29}},
    {"13 digits stay in text", "A1234567890123", Compaction::AutoNumeric, {28, 32, 94, 156, 218, 270, 32, 119}},
    {"14 digits switch to numeric and back",
     "A12345678901234B",
     Compaction::AutoNumeric,
     {29, 902, 171, 209, 269, 12, 434, 900, 59}},
    {"no numeric runs in mode 1", "12345678901234", Compaction::Auto, {841, 63, 125, 187, 249, 1, 63, 149}},
    {"6 bytes in Binary Mode: 924 and five codewords", "ABCDEF", Compaction::Binary, {924, 109, 326, 368, 127, 330}},
    {"7 bytes in Binary Mode: 901, five, one", "ABCDEFG", Compaction::Binary, {901, 109, 326, 368, 127, 330, 71}},
    {"ISO/IEC 15438 byte example", "alcool", Compaction::Binary, {924, 163, 238, 432, 766, 244}},
    {"Numeric Mode 123", "123", Compaction::Numeric, {902, 1, 223}},
    {"ISO/IEC 15438 numeric example", "000213298174000", Compaction::Numeric, {902, 1, 624, 434, 632, 282, 200}},
    {"Numeric Mode 45 digits: groups of 44 and 1",
     "123456789012345678901234567890123456789012345",
     Compaction::Numeric,
     {902, 491, 81, 137, 450, 302, 67, 15, 174, 492, 862, 667, 475, 869, 12, 434, 15}},
    {"two capitals between digit runs",
     "12345678901234AB12345678901234",
     Compaction::AutoNumeric,
     {902, 171, 209, 269, 12, 434, 900, 1, 902, 171, 209, 269, 12, 434}},
    {"two other characters between digit runs",
     "12345678901234a-12345678901234",
     Compaction::AutoNumeric,
     {902, 171, 209, 269, 12, 434, 901, 'a', '-', 902, 171, 209, 269, 12, 434}},
    {"lone byte is a text byte shift", "\xE9", Compaction::AutoNumeric, {913, 233}},
    {"byte shift pads an odd count and keeps the sub-mode",
     "Aa\x01"
     "bcdefg",
     Compaction::AutoNumeric,
     {27, 29, 913, 1, 32, 94, 156}},
    {"last byte after text: the tail is cheaper as bytes", "A\x01", Compaction::AutoNumeric, {29, 901, 1}},
    {"bytes with three non-printables latch",
     "AB\x80\x81\x82\x83"
     "CD",
     Compaction::AutoNumeric,
     {1, 924, 215, 318, 502, 174, 428}},
    {"message starting with bytes has no text segment",
     "\x80\x81\x82\x83\x84\x85\x86",
     Compaction::AutoNumeric,
     {901, 215, 318, 502, 193, 33, 134}},
    {"control characters after digits: empty byte segment",
     "12345678901234\r\n\t\r\nA",
     Compaction::AutoNumeric,
     {902, 171, 209, 269, 12, 434, 924, 900, 851, 885, 371, 885, 840}},
};

TEST(Pdf417Compaction, CodewordForCodeword) {
  for (const CompactionCase& c : kCases) {
    SCOPED_TRACE(c.label);
    const CompactionResult r = compact(c.message, c.mode);
    ASSERT_TRUE(r.ok());
    EXPECT_EQ(r.codewords, c.expected);
  }
}
struct ErrorCase {
  const char* label;
  std::string message;
  Compaction mode;
  int detail;
};

TEST(Pdf417Compaction, CharactersTheModeCannotCodeAreError21) {
  const ErrorCase cases[] = {
      {"EXC Mode with code 233", "Caf\xE9", Compaction::Text, 3},
      {"EXC Mode with NUL", std::string("A\0", 2), Compaction::Text, 1},
      {"Numeric Mode with a letter", "12a4", Compaction::Numeric, 2},
  };
  for (const ErrorCase& c : cases) {
    SCOPED_TRACE(c.label);
    const CompactionResult r = compact(c.message, c.mode);
    EXPECT_EQ(r.errorCode, core::kErrPdfInvalidCharacters);
    EXPECT_EQ(r.errorDetail, c.detail);
    EXPECT_TRUE(r.codewords.empty());
  }
  // The automatic modes code every byte.
  for (Compaction mode : {Compaction::AutoNumeric, Compaction::Auto}) EXPECT_TRUE(compact("Caf\xE9", mode).ok());
}

TEST(Pdf417Compaction, DivisionBy900IsExactForLongNumbers) {
  EXPECT_EQ(divideBy900("1123"), (std::pair<std::string, int>{"1", 223}));
  EXPECT_EQ(divideBy900("899"), (std::pair<std::string, int>{"", 899}));
  // 1 followed by 44 digits, checked with arbitrary-precision arithmetic.
  EXPECT_EQ(divideBy900("112345678901234567890123456789012345678901234"),
            (std::pair<std::string, int>{"124828532112482853211248285321124828532112", 434}));
  EXPECT_EQ(encodeDigitGroup("00000000000000"), (Codewords{152, 374, 190, 111, 100}));
}

TEST(Pdf417Compaction, NumericGroupsAgreeWithDecimalDivision) {
  // Lengths around the 44-digit groups and the 9-digit steps the arithmetic
  // works in, checked against the digit-by-digit division.
  std::mt19937 rng(900);
  for (std::size_t len : {1u, 8u, 9u, 10u, 17u, 18u, 19u, 27u, 36u, 43u, 44u, 45u, 88u, 89u, 133u}) {
    for (int fill = 0; fill < 3; ++fill) {
      std::string digits;
      for (std::size_t i = 0; i < len; ++i)
        digits.push_back(fill == 0 ? '0' : fill == 1 ? '9' : static_cast<char>('0' + rng() % 10));
      SCOPED_TRACE(digits);
      Codewords expected{kNumericLatch};
      for (std::size_t i = 0; i < len; i += 44) {
        const Codewords group = encodeDigitGroup(std::string_view(digits).substr(i, 44));
        expected.insert(expected.end(), group.begin(), group.end());
      }
      EXPECT_EQ(compact(digits, Compaction::Numeric).codewords, expected);
    }
  }
}

TEST(Pdf417Compaction, CharacterSetConversionFollowsBothSettings) {
  const std::string ansi = "\xE9\xFC";               // e acute, u diaeresis in Windows-1252
  const std::string oem = "\x82\x81";                // the same in code page 437
  EXPECT_EQ(convertCharacterSet(ansi, 1, 1), oem);   // PDF417 ASCII, display ANSI
  EXPECT_EQ(convertCharacterSet(oem, 2, 0), ansi);   // PDF417 ANSI, display ASCII
  EXPECT_EQ(convertCharacterSet(ansi, 1, 0), ansi);  // already OEM
  EXPECT_EQ(convertCharacterSet(ansi, 0, 1), ansi);  // display set
  EXPECT_EQ(convertCharacterSet(oem, 2, 1), oem);
}

// Any byte sequence up to the message limit compacts without crashing or
// hanging, in every mode, and the automatic modes always succeed.
TEST(Pdf417Compaction, RandomBytesNeverFailInAutomaticModes) {
  std::mt19937 rng(929);
  const std::string alphabets[] = {std::string("0123456789"), std::string("0123456789AB\r\n\t\x80 a,"),
                                   std::string("\x00\x01\xff\xe9"
                                               "Aa9 \r",
                                               9)};
  for (int i = 0; i < 300; ++i) {
    const std::size_t len = 1 + rng() % (i < 20 ? 3072 : 60);
    std::string m;
    const std::string& alphabet = alphabets[i % 4 == 3 ? 0 : i % 3];
    for (std::size_t j = 0; j < len; ++j)
      m.push_back(i % 4 == 3 ? static_cast<char>(rng() % 256) : alphabet[rng() % alphabet.size()]);
    for (Compaction mode :
         {Compaction::AutoNumeric, Compaction::Auto, Compaction::Text, Compaction::Binary, Compaction::Numeric}) {
      const CompactionResult r = compact(m, mode);
      if (mode == Compaction::AutoNumeric || mode == Compaction::Auto || mode == Compaction::Binary) {
        ASSERT_TRUE(r.ok());
      }
      for (Codeword cw : r.codewords) ASSERT_LE(cw, 928);
    }
  }
}

}  // namespace
