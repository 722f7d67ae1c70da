// The two single-byte character sets a message can be typed in: the OEM set
// (code page 437, shown with the "Terminal" font) and the ANSI set
// (Windows-1252). Codes 0..127 are the same in both; the upper halves differ.
//
// Conversion keeps the length: a character the other set lacks becomes its
// closest plain form (an accented letter its base letter, a line-drawing
// character '-', '|' or '+') or '?'.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace core {

// Unicode scalar value of a byte in each set.
char32_t windows1252ToUnicode(std::uint8_t byte);
char32_t cp437ToUnicode(std::uint8_t byte);

// The byte of a Unicode character in each set, or -1 when the set lacks it.
int unicodeToWindows1252(char32_t c);
int unicodeToCp437(char32_t c);

// ANSI (Windows-1252) to OEM (437) and back, byte for byte.
std::string ansiToOem(std::string_view text);
std::string oemToAnsi(std::string_view text);

}  // namespace core
