/*
 * Compares the chart rows, chart text and key-to-byte conversion of the core library with literal
 * tables, for the ANSI and ASCII (OEM) character sets. Entries from chartEntries go through
 * chartLine to become tab-separated text, while shownCharacter and typedByte run in opposite
 * directions between a byte and its visible character. The last test joins those two into a round
 * trip, so a change to one mapping has to be matched in the other. No state is shared between the
 * tests.
 */
#include "core/character_chart.h"

#include <gtest/gtest.h>

#include <string>

namespace core {
namespace {

TEST(CharacterChart, EntriesBySymbology) {
  struct Row {
    Symbology id;
    std::size_t count;
    const char* lastName;
  };
  const Row rows[] = {
      {Symbology::Code39FullAscii, 128, ""}, {Symbology::Code93, 128, ""}, {Symbology::Code128, 132, "FNC4"},
      {Symbology::EanUcc128, 129, "FNC1"},   {Symbology::Pdf417, 256, ""}, {Symbology::Aztec, 256, ""},
      {Symbology::DataMatrix, 256, ""},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(symbologyName(row.id));
    const auto entries = chartEntries(row.id, kAnsiCharacterSet);
    ASSERT_EQ(entries.size(), row.count);
    // An entry's position must equal its code, because callers here index the result directly by
    // code, as in pdf[0xE9].
    for (std::size_t i = 0; i < entries.size(); ++i) ASSERT_EQ(entries[i].code, static_cast<int>(i));
    // The size assertion above also guarantees that back() is not called on an empty result.
    EXPECT_EQ(entries.back().name, row.lastName);
  }
  const auto code128 = chartEntries(Symbology::Code128, kAnsiCharacterSet);
  // The function codes follow the 128 ASCII entries: index 128 is FNC1 and index 131 is FNC4, the
  // last of the 132.
  for (int i = 0; i < 4; ++i) EXPECT_EQ(code128[128 + i].name, "FNC" + std::to_string(i + 1));
  // The two-dimensional upper half has no names, only characters.
  const auto pdf = chartEntries(Symbology::Pdf417, kAnsiCharacterSet);
  EXPECT_EQ(pdf[128].name, "");
  EXPECT_EQ(pdf[0xE9].shown, U'\u00E9');
}

TEST(CharacterChart, ShownOnlyWhereTheCatalogueSaysSo) {
  for (const auto& info : symbologyCatalogue()) {
    SCOPED_TRACE(symbologyName(info.id));
    // Repeats the rule by hand, so a catalogue row added or altered without a matching decision
    // about the chart fails here.
    const bool expected = info.id == Symbology::Code39FullAscii || info.id == Symbology::Code93 ||
                          info.id == Symbology::Code128 || info.id == Symbology::EanUcc128 || isTwoDimensional(info.id);
    EXPECT_EQ(optionApplicability(info.id).characterChart, expected);
  }
}

TEST(CharacterChart, LinesAndNames) {
  const auto ascii = chartEntries(Symbology::Code93, kAsciiCharacterSet);
  struct Row {
    int code;
    std::u32string line;
  };
  const Row rows[] = {
      {0, U"0\t\tNUL"},        {1, U"1\t\u263A\tSOH"},  {8, U"8\t\u25D8\tBS"},    {9, U"9\t\tTAB"},
      {10, U"10\t\u25D9\tLF"}, {13, U"13\t\u266A\tCR"}, {27, U"27\t\u2190\tESC"}, {31, U"31\t\u25BC\tUS"},
      {32, U"32\t \t"},        {65, U"65\tA\t"},        {127, U"127\t\u2302\t"},
  };
  // A line is code, tab, character, tab, control name. Both tabs stay even when a part is empty:
  // code 0 gives "0", two tabs and "NUL", and code 65 ends in a tab because it has no name.
  for (const Row& row : rows) {
    SCOPED_TRACE(row.code);
    EXPECT_EQ(chartLine(ascii[static_cast<std::size_t>(row.code)]), row.line);
  }
  // In ANSI a control code shows as its control picture.
  EXPECT_EQ(chartLine(chartEntries(Symbology::Code93, kAnsiCharacterSet)[13]), U"13\t\u240D\tCR");
  EXPECT_EQ(chartHeader(kAsciiCharacterSet), "ASCII     Char         Control");
  EXPECT_EQ(chartHeader(kAnsiCharacterSet), "ANSI      Char         Control");
}

TEST(CharacterChart, DisplayFormShowsNulAsCharacter255) {
  // The explicit length keeps the embedded NUL; built from the pointer alone, the string would end
  // after "A".
  const std::string message("A\0B\xFF", 4);
  EXPECT_EQ(shownText(message, kAnsiCharacterSet), U"A\u00FFB\u00FF");
  EXPECT_EQ(shownText(message, kAsciiCharacterSet), U"A\u00A0B\u00A0");  // OEM 255 is a no-break space
}

TEST(CharacterChart, TypedCharactersByCharacterSet) {
  struct Row {
    const char* label;
    char32_t typed;
    int set;
    int byte;  // -1: refused
  };
  const Row rows[] = {
      {"plain ASCII is itself in ANSI", U'A', kAnsiCharacterSet, 'A'},
      {"plain ASCII is itself in ASCII", U'A', kAsciiCharacterSet, 'A'},
      {"e acute in ANSI", U'\u00E9', kAnsiCharacterSet, 0xE9},
      {"e acute converted to OEM", U'\u00E9', kAsciiCharacterSet, 0x82},
      {"y diaeresis in ANSI is 255, not NUL", U'\u00FF', kAnsiCharacterSet, 0xFF},
      {"euro in ANSI", U'\u20AC', kAnsiCharacterSet, 0x80},
      {"euro has no OEM form", U'\u20AC', kAsciiCharacterSet, '?'},
      {"S caron loses its mark in OEM", U'\u0160', kAsciiCharacterSet, 'S'},
      {"a shade block only OEM has", U'\u2591', kAsciiCharacterSet, 0xB0},
      {"a shade block ANSI lacks", U'\u2591', kAnsiCharacterSet, -1},
      {"a character neither set has", U'\u4E00', kAsciiCharacterSet, -1},
      {"nor in ANSI", U'\u4E00', kAnsiCharacterSet, -1},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.label);
    const auto b = typedByte(row.typed, row.set);
    // The cast comes first because char may be signed: 0xE9 would otherwise compare as -23, and
    // 0xFF as -1, the mark for a refusal.
    EXPECT_EQ(b ? static_cast<unsigned char>(*b) : -1, row.byte);
  }
}

TEST(CharacterChart, EveryPrintableByteTypesBackAsItself) {
  // What a field shows, typed again, is the same byte: the display is one to one.
  for (int set : {kAsciiCharacterSet, kAnsiCharacterSet}) {
    // Starts at 32 to leave out the control codes; NUL, for one, displays like byte 255 and could
    // not come back as itself.
    for (int b = 32; b < 256; ++b) {
      SCOPED_TRACE(std::to_string(set) + ":" + std::to_string(b));
      const auto typed = typedByte(shownCharacter(static_cast<std::uint8_t>(b), set), set);
      // Must stop here on a refusal, since the next line dereferences the optional.
      ASSERT_TRUE(typed.has_value());
      EXPECT_EQ(static_cast<unsigned char>(*typed), b);
    }
  }
}

}  // namespace
}  // namespace core
