// Code 39 patterns and symbols, checked against the standard's examples and
// read back with a real decoder.
#include <gtest/gtest.h>

#include "core/errors.h"
#include "linear/pattern.h"
#include "render/renderer.h"
#include "support/linear_build.h"
#include "support/raster_oracle.h"

namespace {

// Element strings of the standard's bar/space sequences (n n w n n w n n w
// for "B" and so on), each with its gap.
constexpr const char* kStar = "3231414131";
// Bars and spaces alternate: a bar is 3 narrow or 4 wide, a space 1 narrow or 2 wide. Nine
// elements make the character and the tenth, always 1, is the gap to the next.
constexpr const char* kA = "4131323141";
constexpr const char* kB = "3141323141";
constexpr const char* kL = "3141313241";  // check character of "AB"

// Runs the encoder alone, without drawing, on tables built afresh for the symbology. A refusal
// comes back in the result's error fields.
linear::EncodeResult encode(const std::string& message, core::Symbology symbology = core::Symbology::Code39,
                            bool check = false) {
  core::BarCodeSettings s;
  s.Symbology = symbology;
  s.CheckDigit = check;
  linear::PatternTables t;
  linear::buildPatternTables(s.Symbology, t);
  return linear::encodeMessage(t, s, message);
}

TEST(Code39Pattern, StartDataStop) {
  const auto r = encode("AB");
  EXPECT_EQ(r.pattern, std::string(kStar) + kA + kB + kStar);
  // Four characters of ten elements; the stop character keeps its gap too, hence the final '1'.
  EXPECT_EQ(r.pattern.size(), 40u);
  EXPECT_EQ(r.pattern.back(), '1');
  EXPECT_EQ(r.text, "AB");
  EXPECT_TRUE(r.checkText.empty());
}

TEST(Code39Pattern, CheckCharacterIsModulo43) {
  // A is 10 and B is 11, so the sum 21 selects L. checkText holds the value rather than the
  // character, while the text gains both the asterisks and the check character.
  const auto r = encode("ab", core::Symbology::Code39, true);  // lower case is upper-cased
  EXPECT_EQ(r.pattern, std::string(kStar) + kA + kB + kL + kStar);
  EXPECT_EQ(r.checkText, "21");
  EXPECT_EQ(r.text, "*ABL*");
}

TEST(Code39Pattern, AsteriskInsideTheMessageAddsNothing) {
  const auto r = encode("A*B", core::Symbology::Code39, true);
  // The inner asterisk, which is the start and stop character, is dropped from the pattern and
  // from the sum, so the result equals that of "AB".
  EXPECT_EQ(r.pattern, std::string(kStar) + kA + kB + kL + kStar);
  EXPECT_EQ(r.checkText, "21");
}

TEST(Code39Pattern, CheckValueZeroAndTheNativeShiftCharacters) {
  // A check value of zero must still be reported, unlike the empty text of a symbol without a
  // check.
  EXPECT_EQ(encode("0", core::Symbology::Code39, true).checkText, "0");
  // "%" has value 42; in full ASCII the check character keeps its native pattern.
  const auto r = encode("%", core::Symbology::Code39, true);
  EXPECT_EQ(r.checkText, "42");
  const auto native =
      encode("+", core::Symbology::Code39FullAscii, true);  // "+" is "/K": 40 + 20 = 60 mod 43 = 17 ("H")
  EXPECT_EQ(native.checkText, "17");
}

TEST(Code39Pattern, FullAsciiPairs) {
  const auto r = encode("a", core::Symbology::Code39FullAscii);
  // The letter becomes the pair "+A", but the text below still shows the message as given.
  EXPECT_EQ(r.pattern.size(), 10u * 4);  // start, "+", "A", stop
  EXPECT_EQ(r.text, "a");
  // Built by count, because a string made from the literal "\0" would be empty.
  const auto nul = encode(std::string(1, '\0'), core::Symbology::Code39FullAscii);
  EXPECT_EQ(nul.pattern.size(), 40u);  // "%U"
}

TEST(Code39Pattern, Refusals) {
  const auto bad = encode("AB#C");
  EXPECT_EQ(bad.error, core::kErrCode39);
  // The detail is the zero-based position of the first refused character: '#' follows A and B.
  EXPECT_EQ(bad.errorDetail, 2);
  // Where char is signed this value is negative, so the encoder must refuse it without using it as
  // a table index.
  const auto high = encode(std::string("ab") + static_cast<char>(200), core::Symbology::Code39FullAscii);
  EXPECT_EQ(high.error, core::kErrCode39FullAscii);
  EXPECT_EQ(high.errorDetail, 2);
  EXPECT_EQ(encode(std::string(1, static_cast<char>(200)), core::Symbology::Code39).error, core::kErrCode39);
}

struct DecodeRow {
  const char* label;
  std::string message;
  core::Symbology symbology;
  bool check;
  // Given without the check character, even in rows that ask for one.
  std::string expected;  // what the decoder reports
};

TEST(Code39Decode, ReadsBackAtPrinterResolutionsInEveryOrientation) {
  const DecodeRow rows[] = {
      {"normal", "ABC-123", core::Symbology::Code39, false, "ABC-123"},
      {"normal_lower_case_upper_cased", "hello world", core::Symbology::Code39, false, "HELLO WORLD"},
      {"normal_with_check", "CODE 39", core::Symbology::Code39, true, "CODE 39"},
      {"normal_symbols", "$/+%. -", core::Symbology::Code39, false, "$/+%. -"},
      {"full_ascii", "Mixed case: a@b!", core::Symbology::Code39FullAscii, false, "Mixed case: a@b!"},
      {"full_ascii_control", std::string("A\tB\x1f~"), core::Symbology::Code39FullAscii, true,
       std::string("A\tB\x1f~")},
  };
  for (const auto& row : rows) {
    for (auto orientation :
         {core::Orientation::Horizontal, core::Orientation::Vertical90, core::Orientation::Vertical270}) {
      for (int dpi : {300, 600}) {
        SCOPED_TRACE(std::string(row.label) + " orientation " + std::to_string(static_cast<int>(orientation)) + " at " +
                     std::to_string(dpi));
        core::BarCodeSettings s;
        s.Symbology = row.symbology;
        s.CheckDigit = row.check;
        // The decoder needs light margins, and no margin is added to the image here.
        s.QuietZones = true;
        s.Orientation = orientation;
        s.Comment = "comment";
        const auto out = testsupport::buildLinear(s, row.message, 1270, 33);
        ASSERT_TRUE(out.built());
        // The decoder verifies the check character when asked to.
        const auto image = testsupport::rasterise(out.picture, dpi, dpi);
        // True just for the full ASCII rows, which expect the original message and not its shift
        // pairs, such as "+A" for "a".
        const auto d = testsupport::decode(image, "Code39", row.symbology == core::Symbology::Code39FullAscii);
        ASSERT_TRUE(d.ok);
        if (row.check) {
          ASSERT_FALSE(d.text.empty());
          // The decoder reports the check character as the last of the text, so it is cut off
          // first. "CODE 39" sums to 113, which is 27 modulo 43, and is read as "CODE 39R".
          EXPECT_EQ(d.text.substr(0, d.text.size() - 1), row.expected);
        } else {
          EXPECT_EQ(d.text, row.expected);
        }
      }
    }
  }
}

}  // namespace
