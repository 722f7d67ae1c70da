// Code 39: five bars and four spaces per character, three of them wide, each
// character followed by a narrow inter-character gap. Full ASCII reaches the
// codes 0..127 with two-character pairs of a shift ("$", "%", "/", "+") and a
// base character. The optional check character is the modulo 43 sum of the
// symbol values.
#include "linear/code39.h"

#include <array>
#include <cctype>
#include <string_view>

#include "core/errors.h"

namespace linear {
namespace {

// The 43 data characters in symbol-value order (value = index), and "*".
constexpr std::string_view kValueOrder = "0123456789ABCDEFGHIJKLMNOPQRSTUVWXYZ-. $/+%";

// Bar/space widths (n narrow, w wide) of each character, bar first.
struct Code39Char {
  char ch;
  std::string_view widths;
};
constexpr std::array<Code39Char, 44> kChars{{
    {'0', "nnnwwnwnn"}, {'1', "wnnwnnnnw"}, {'2', "nnwwnnnnw"}, {'3', "wnwwnnnnn"}, {'4', "nnnwwnnnw"},
    {'5', "wnnwwnnnn"}, {'6', "nnwwwnnnn"}, {'7', "nnnwnnwnw"}, {'8', "wnnwnnwnn"}, {'9', "nnwwnnwnn"},
    {'A', "wnnnnwnnw"}, {'B', "nnwnnwnnw"}, {'C', "wnwnnwnnn"}, {'D', "nnnnwwnnw"}, {'E', "wnnnwwnnn"},
    {'F', "nnwnwwnnn"}, {'G', "nnnnnwwnw"}, {'H', "wnnnnwwnn"}, {'I', "nnwnnwwnn"}, {'J', "nnnnwwwnn"},
    {'K', "wnnnnnnww"}, {'L', "nnwnnnnww"}, {'M', "wnwnnnnwn"}, {'N', "nnnnwnnww"}, {'O', "wnnnwnnwn"},
    {'P', "nnwnwnnwn"}, {'Q', "nnnnnnwww"}, {'R', "wnnnnnwwn"}, {'S', "nnwnnnwwn"}, {'T', "nnnnwnwwn"},
    {'U', "wwnnnnnnw"}, {'V', "nwwnnnnnw"}, {'W', "wwwnnnnnn"}, {'X', "nwnnwnnnw"}, {'Y', "wwnnwnnnn"},
    {'Z', "nwwnwnnnn"}, {'-', "nwnnnnwnw"}, {'.', "wwnnnnwnn"}, {' ', "nwwnnnwnn"}, {'$', "nwnwnwnnn"},
    {'/', "nwnwnnnwn"}, {'+', "nwnnnwnwn"}, {'%', "nnnwnwnwn"}, {'*', "nwnnwnwnn"},
}};

std::string elements(std::string_view widths) {
  std::string out;
  for (std::size_t i = 0; i < widths.size(); ++i) {
    const bool bar = i % 2 == 0;
    const bool wide = widths[i] == 'w';
    out += bar ? (wide ? '4' : '3') : (wide ? '2' : '1');
  }
  out += '1';  // inter-character gap
  return out;
}

std::string nativePattern(char ch) {
  for (const auto& c : kChars)
    if (c.ch == ch) return elements(c.widths);
  return {};
}

// Full ASCII: the shift and base character that stand for each code 0..127;
// native characters map to themselves with no shift.
std::string_view fullAsciiPair(int code, char (&buf)[3]) {
  auto pair = [&](char shift, char base) {
    buf[0] = shift;
    buf[1] = base;
    buf[2] = 0;
    return std::string_view(buf, 2);
  };
  if (code == 0) return pair('%', 'U');
  if (code >= 1 && code <= 26) return pair('$', static_cast<char>('A' + code - 1));
  if (code >= 27 && code <= 31) return pair('%', static_cast<char>('A' + code - 27));
  if (code == 36) return pair('/', 'D');
  if (code == 37) return pair('/', 'E');
  if (code == 43) return pair('/', 'K');
  if (code == 47) return pair('/', 'O');
  if ((code >= 33 && code <= 35) || (code >= 38 && code <= 42) || code == 44)
    return pair('/', static_cast<char>(code + 32));
  if (code == 58) return pair('/', 'Z');
  if (code >= 59 && code <= 63) return pair('%', static_cast<char>('F' + code - 59));
  if (code == 64) return pair('%', 'V');
  if (code >= 91 && code <= 95) return pair('%', static_cast<char>('K' + code - 91));
  if (code == 96) return pair('%', 'W');
  if (code >= 97 && code <= 122) return pair('+', static_cast<char>('A' + code - 97));
  if (code >= 123 && code <= 126) return pair('%', static_cast<char>('P' + code - 123));
  if (code == 127) return pair('%', 'T');
  buf[0] = static_cast<char>(code);
  buf[1] = 0;
  return std::string_view(buf, 1);
}

void fillTables(core::Symbology symbology, PatternTables& t) {
  for (const auto& c : kChars) t.charPatterns[static_cast<unsigned char>(c.ch)] = elements(c.widths);
  t.charPatterns[128] = t.charPatterns['*'];
  t.charPatterns['*'].clear();  // "*" is never data; index 42 stays empty
  if (symbology == core::Symbology::Code39FullAscii) {
    for (int code = 0; code < 128; ++code) {
      char buf[3];
      const std::string_view pair = fullAsciiPair(code, buf);
      if (pair.size() == 2) t.charPatterns[code] = nativePattern(pair[0]) + nativePattern(pair[1]);
    }
  }
}

int symbolValue(char ch) {
  const auto pos = kValueOrder.find(ch);
  return pos == std::string_view::npos ? 0 : static_cast<int>(pos);
}

EncodeResult encode(core::Symbology symbology, const PatternTables& t, const core::BarCodeSettings& settings,
                    const std::string& input) {
  const bool fullAscii = symbology == core::Symbology::Code39FullAscii;
  std::string message = input;
  if (!fullAscii)
    for (char& c : message) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));

  EncodeResult r;
  r.pattern = t.charPatterns[128];
  std::string checkSymbols;
  for (std::size_t i = 0; i < message.size(); ++i) {
    const auto code = static_cast<unsigned char>(message[i]);
    if (fullAscii) {
      if (code > 127) return EncodeResult::fail(core::kErrCode39FullAscii, static_cast<int>(i));
      char buf[3];
      checkSymbols += fullAsciiPair(code, buf);
    } else {
      if (code == '*') continue;
      if (code > 127 || kValueOrder.find(static_cast<char>(code)) == std::string_view::npos)
        return EncodeResult::fail(core::kErrCode39, static_cast<int>(i));
      checkSymbols += static_cast<char>(code);
    }
    r.pattern += t.charPatterns[code];
  }

  if (settings.CheckDigit) {
    int sum = 0;
    for (char c : checkSymbols) sum = (sum + symbolValue(c)) % 43;
    const char check = kValueOrder[static_cast<std::size_t>(sum)];
    r.pattern += nativePattern(check);
    r.checkText = std::to_string(sum);
    r.text = "*" + message + check + "*";
  } else {
    r.text = message;
  }
  r.pattern += t.charPatterns[128];
  return r;
}

}  // namespace

const FamilyCodec kCode39Codec{fillTables, encode};

}  // namespace linear
