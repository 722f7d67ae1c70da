// Codabar: four bars and three spaces per character, narrow or wide, each
// character followed by a narrow inter-character gap. The message carries
// its own start and stop characters (A to D) and there is no check character.
#include "linear/codabar.h"

#include <array>
#include <cctype>
#include <string_view>

#include "core/errors.h"

namespace linear {
namespace {

// ANSI/AIM BC3 table 1: element widths bar first, 1 wide.
struct CodabarChar {
  char ch;
  std::string_view widths;
};
constexpr std::array<CodabarChar, 20> kChars{{
    {'0', "0000011"}, {'1', "0000110"}, {'2', "0001001"}, {'3', "1100000"}, {'4', "0010010"},
    {'5', "1000010"}, {'6', "0100001"}, {'7', "0100100"}, {'8', "0110000"}, {'9', "1001000"},
    {'-', "0001100"}, {'$', "0011000"}, {':', "1000101"}, {'/', "1010001"}, {'.', "1010100"},
    {'+', "0010101"}, {'A', "0011010"}, {'B', "0101001"}, {'C', "0001011"}, {'D', "0001110"},
}};

constexpr std::string_view kCharacters = "0123456789ABCD-$:/.+";

bool isStartStop(char c) { return c >= 'A' && c <= 'D'; }

void fillTables(core::Symbology, PatternTables& t) {
  for (const auto& c : kChars) {
    std::string p;
    for (std::size_t i = 0; i < c.widths.size(); ++i) {
      const bool bar = i % 2 == 0;
      const bool wide = c.widths[i] == '1';
      p += bar ? (wide ? '4' : '3') : (wide ? '2' : '1');
    }
    t.charPatterns[static_cast<unsigned char>(c.ch)] = p + '1';
  }
}

EncodeResult encode(core::Symbology, const PatternTables& t, const core::BarCodeSettings&, const std::string& input) {
  std::string message = input;
  for (char& c : message) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  EncodeResult r;
  for (std::size_t i = 0; i < message.size(); ++i) {
    const char c = message[i];
    if (c == '\0' || kCharacters.find(c) == std::string_view::npos)
      return EncodeResult::fail(core::kErrCodabarCharacters, static_cast<int>(i));
    const bool end = i == 0 || i + 1 == message.size();
    if (isStartStop(c) != end) return EncodeResult::fail(core::kErrCodabarStartStop, static_cast<int>(i));
    r.pattern += t.charPatterns[static_cast<unsigned char>(c)];
  }
  r.text = message;
  return r;
}

}  // namespace

const FamilyCodec kCodabarCodec{fillTables, encode};

}  // namespace linear
