// The character chart of the message fields, and how the bytes of a message
// look and are typed in the two display character sets.
//
// Messages are bytes. In the ASCII set (code page 437) a byte shows as the
// glyph the "Terminal" font draws for it, control codes included (1 is a
// smiling face, 13 a note); in the ANSI set (Windows-1252) as that set's
// character, a control code as its control picture. Every byte has its own
// glyph, so a field shows one character per byte and its selection is the
// selection of the bytes.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "core/symbology.h"

namespace core {

inline constexpr int kAsciiCharacterSet = 0;
inline constexpr int kAnsiCharacterSet = 1;

struct ChartEntry {
  int code = 0;
  char32_t shown = 0;  // the character the entry shows; 0 for none (NUL, TAB)
  std::string name;    // control name, FNC name, or empty
};

// Codes 0 to 127, then what the symbology adds: FNC1 to FNC4 (128 to 131)
// for Code 128, FNC1 for EAN/UCC 128, 128 to 255 for the two-dimensional
// symbologies.
std::vector<ChartEntry> chartEntries(Symbology id, int characterSet);
// The entry as its line reads: code, tab, character, tab, name.
std::u32string chartLine(const ChartEntry& entry);
// The header above the chart.
std::string_view chartHeader(int characterSet);

// The glyph of one byte in a field or the chart.
char32_t shownCharacter(std::uint8_t byte, int characterSet);
// The display form of a message in a field: every NUL shown as character
// 255, then each byte as its glyph.
std::u32string shownText(std::string_view bytes, int characterSet);
// The byte a typed character becomes: in ANSI its Windows-1252 code; in
// ASCII its ANSI code converted to the OEM set (a character only the OEM set
// has, its OEM code). The glyph shown for code 127 gives 127 back. None when
// neither set has it: such a key is refused.
std::optional<char> typedByte(char32_t typed, int characterSet);

}  // namespace core
