// The ANSI (Windows-1252) and OEM (code page 437) sets, against the code
// charts of both code pages.
#include <gtest/gtest.h>

#include "core/codepage.h"

namespace {

TEST(CodePage, ChartsAgreeOnKnownCharacters) {
  EXPECT_EQ(core::windows1252ToUnicode(0x80), U'\u20AC');  // euro sign
  EXPECT_EQ(core::windows1252ToUnicode(0x9F), U'\u0178');  // Y diaeresis
  EXPECT_EQ(core::windows1252ToUnicode(0xE9), U'\u00E9');
  EXPECT_EQ(core::cp437ToUnicode(0x82), U'\u00E9');  // e acute
  EXPECT_EQ(core::cp437ToUnicode(0xB3), U'\u2502');  // light vertical line
  EXPECT_EQ(core::cp437ToUnicode(0xE1), U'\u00DF');  // sharp s
  EXPECT_EQ(core::cp437ToUnicode(0xFF), U'\u00A0');
  EXPECT_EQ(core::unicodeToCp437(U'\u20AC'), -1);
  EXPECT_EQ(core::unicodeToWindows1252(U'\u2502'), -1);
}

TEST(CodePage, ConversionKeepsLengthAndSharedCharacters) {
  std::string every(256, '\0');
  for (int c = 0; c < 256; ++c) every[static_cast<std::size_t>(c)] = static_cast<char>(c);
  const std::string oem = core::ansiToOem(every);
  const std::string ansi = core::oemToAnsi(every);
  ASSERT_EQ(oem.size(), 256u);
  ASSERT_EQ(ansi.size(), 256u);
  EXPECT_EQ(oem.substr(0, 128), every.substr(0, 128));
  EXPECT_EQ(ansi.substr(0, 128), every.substr(0, 128));
  // A character in both sets survives the trip there and back.
  for (int c = 128; c < 256; ++c) {
    const int there = core::unicodeToCp437(core::windows1252ToUnicode(static_cast<std::uint8_t>(c)));
    if (there >= 0) {
      EXPECT_EQ(static_cast<unsigned char>(oem[static_cast<std::size_t>(c)]), there) << c;
      EXPECT_EQ(core::oemToAnsi(std::string(1, static_cast<char>(there))), std::string(1, static_cast<char>(c))) << c;
    }
  }
  EXPECT_EQ(core::ansiToOem("\xE9\xFC\xC4"), "\x82\x81\x8E");
}

TEST(CodePage, MissingCharactersFallBackToPlainForms) {
  EXPECT_EQ(core::ansiToOem("\xC0\xC3\xF5\x8A"), "AAoS");  // A grave, A tilde, o tilde, S caron
  EXPECT_EQ(core::ansiToOem("\x80"), "?");                 // no euro sign in 437
  EXPECT_EQ(core::oemToAnsi("\xC4\xB3\xC5\xDB"), "-|+?");  // lines, a joint, a full block
}

}  // namespace
