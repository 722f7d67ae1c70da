/*
 * Converts between message bytes and the characters shown for them, and builds the character chart
 * from the same mapping. shownCharacter does the work for one byte; shownText applies it along a
 * message, and chartEntries uses it for the entries that chartLine turns into text. typedByte goes
 * the other way. A character set other than kAsciiCharacterSet is handled as ANSI.
 */
#include "core/character_chart.h"

#include <array>

#include "core/codepage.h"

namespace core {

namespace {

// Three letters per control code, 0 to 31.
constexpr std::string_view kControlNames =
    "NULSOHSTXETXEOTENQACKBELBS HT LF VT FF CR SO SI DLEDC1DC2DC3DC4NAKSYNETBCANEM SUBESCFS GS RS US ";

// The glyphs the OEM font draws for the codes 0 to 31.
constexpr std::array<char16_t, 32> kOemControlGlyphs = {
    0x0020, 0x263A, 0x263B, 0x2665, 0x2666, 0x2663, 0x2660, 0x2022, 0x25D8, 0x25CB, 0x25D9,
    0x2642, 0x2640, 0x266A, 0x266B, 0x263C, 0x25BA, 0x25C4, 0x2195, 0x203C, 0x00B6, 0x00A7,
    0x25AC, 0x21A8, 0x2191, 0x2193, 0x2192, 0x2190, 0x221F, 0x2194, 0x25B2, 0x25BC,
};
constexpr char32_t kOemDeleteGlyph = 0x2302;   // code 127, a house
constexpr char32_t kControlPictures = 0x2400;  // U+2400 + code: the control pictures
constexpr char32_t kDeletePicture = 0x2421;

// Takes a code from 0 to 31 as an index into three-letter cells: 10 reads at offset 30, finds "LF
// " and drops the padding.
std::string controlName(int code) {
  std::string name(kControlNames.substr(static_cast<std::size_t>(code) * 3, 3));
  while (!name.empty() && name.back() == ' ') name.pop_back();
  return name;
}

}  // namespace

char32_t shownCharacter(std::uint8_t byte, int characterSet) {
  if (characterSet == kAsciiCharacterSet) {
    if (byte < 32) return kOemControlGlyphs[byte];
    if (byte == 127) return kOemDeleteGlyph;
    return cp437ToUnicode(byte);
  }
  if (byte < 32) return kControlPictures + byte;
  // 127 needs its own case: 0x2400 + 127 would give U+247F, while the picture for delete is
  // U+2421.
  if (byte == 127) return kDeletePicture;
  return windows1252ToUnicode(byte);
}

std::u32string shownText(std::string_view bytes, int characterSet) {
  std::u32string out;
  out.reserve(bytes.size());
  for (char c : bytes) {
    const auto b = static_cast<std::uint8_t>(c);
    // NUL is replaced, not dropped, so positions in the text still match positions in the bytes.
    out += shownCharacter(b == 0 ? std::uint8_t{255} : b, characterSet);
  }
  return out;
}

std::optional<char> typedByte(char32_t typed, int characterSet) {
  const int ansi = unicodeToWindows1252(typed);
  if (characterSet != kAsciiCharacterSet) {
    if (typed == kDeletePicture) return '\x7f';
    if (ansi < 0) return std::nullopt;
    return static_cast<char>(ansi);
  }
  // Windows-1252 is tried first even for the ASCII set; the OEM table is asked only for characters
  // it lacks, such as the box line U+2500, code 0xC4 in code page 437.
  if (ansi >= 0) return ansiToOem(std::string(1, static_cast<char>(ansi)))[0];
  if (typed == kOemDeleteGlyph) return '\x7f';
  const int oem = unicodeToCp437(typed);
  if (oem < 0) return std::nullopt;
  return static_cast<char>(oem);
}

std::vector<ChartEntry> chartEntries(Symbology id, int characterSet) {
  const SymbologyInfo& info = symbologyInfo(id);
  std::vector<ChartEntry> entries;
  entries.reserve(256);
  for (int code = 0; code < 128; ++code) {
    ChartEntry e;
    e.code = code;
    if (code < 32) e.name = code == 9 ? std::string("TAB") : controlName(code);
    // NUL and TAB keep shown at 0, which chartLine writes as an empty column between its two tabs.
    if (code != 0 && code != 9) e.shown = shownCharacter(static_cast<std::uint8_t>(code), characterSet);
    entries.push_back(std::move(e));
  }
  if (info.has(kChartHighHalf)) {
    for (int code = 128; code < 256; ++code)
      entries.push_back({code, shownCharacter(static_cast<std::uint8_t>(code), characterSet), {}});
  } else {
    // kChartFnc2To4 wins over kChartFnc1 and brings FNC1 too, so the chart ends at 131 with FNC4,
    // at 128 with FNC1, or at 127.
    const int fncCount = info.has(kChartFnc2To4) ? 4 : info.has(kChartFnc1) ? 1 : 0;
    for (int i = 0; i < fncCount; ++i)
      entries.push_back(
          {128 + i, shownCharacter(static_cast<std::uint8_t>(128 + i), characterSet), "FNC" + std::to_string(i + 1)});
  }
  return entries;
}

std::u32string chartLine(const ChartEntry& entry) {
  std::u32string line;
  for (char c : std::to_string(entry.code)) line += static_cast<char32_t>(c);
  line += U'\t';
  if (entry.shown != 0) line += entry.shown;
  line += U'\t';
  for (char c : entry.name) line += static_cast<char32_t>(c);
  return line;
}

std::string_view chartHeader(int characterSet) {
  return characterSet == kAsciiCharacterSet ? "ASCII     Char         Control" : "ANSI      Char         Control";
}

}  // namespace core
