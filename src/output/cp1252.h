// Windows-1252 (the ANSI character set of text runs) to Unicode.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace output {

// The Unicode code point of a Windows-1252 byte. The five bytes the code
// page leaves undefined (0x81, 0x8D, 0x8F, 0x90, 0x9D) map to the C1 control
// of the same value, as the Unicode mapping tables do.
char32_t cp1252ToCodePoint(std::uint8_t byte);

// Appends the UTF-8 form of a code point.
void appendUtf8(std::string& out, char32_t codePoint);

// The UTF-8 form of a Windows-1252 text.
std::string cp1252ToUtf8(std::string_view text);

}  // namespace output
