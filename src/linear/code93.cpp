// Code 93: 47 characters of nine modules (three bars, three spaces, each 1 to
// 4 modules wide), no inter-character gaps. Full ASCII reaches 0..127 with
// the four shift characters ($) (%) (/) (+), held at 131..134 in the tables.
// Two modulo-47 check characters, C (weights 1..20) and K (weights 1..15,
// over the data and C), both counted from the right over the symbols.
#include "linear/code93.h"

#include <array>
#include <string_view>
#include <vector>

#include "core/errors.h"

namespace linear {
namespace {

// ANSI/AIM BC5 table 1, in symbol-value order: 0..42 the native characters,
// 43..46 the shifts ($) (%) (/) (+). Modules, 1 dark.
constexpr std::array<std::string_view, 47> kModules{
    "100010100", "101001000", "101000100", "101000010", "100101000", "100100100", "100100010", "101010000",
    "100010010", "100001010", "110101000", "110100100", "110100010", "110010100", "110010010", "110001010",
    "101101000", "101100100", "101100010", "100110100", "100011010", "101011000", "101001100", "101000110",
    "100101100", "100010110", "110110100", "110110010", "110101100", "110100110", "110010110", "110011010",
    "101101100", "101100110", "100110110", "100111010", "100101110", "111010100", "111010010", "111001010",
    "101101110", "101110110", "110101110", "100100110", "111011010", "111010110", "100110010"};

constexpr std::string_view kNative = "0123456789ABCDEFGHIJKLMNOPQRSTUVWXYZ-. $/+%";
constexpr int kShiftBase = 131;  // table index of ($); value 43
constexpr int kNativeCount = 43;

// Element codes of a module string: runs of 1 to 4 dark or light modules.
std::string elements(std::string_view modules) {
  std::string out;
  std::size_t i = 0;
  while (i < modules.size()) {
    std::size_t run = 1;
    while (i + run < modules.size() && modules[i + run] == modules[i]) ++run;
    const bool bar = modules[i] == '1';
    constexpr std::string_view kBars = "3567", kSpaces = "189A";
    out += (bar ? kBars : kSpaces)[run - 1];
    i += run;
  }
  return out;
}

// Full ASCII: the shift (as a value 43..46) and the base character of each
// code 0..127; native characters have no shift (-1). The same assignments as
// Code 39 full ASCII.
struct Pair {
  int shift;
  char base;
};
Pair fullAscii(int code) {
  constexpr int kDollar = 43, kPercent = 44, kSlash = 45, kPlus = 46;
  const auto c = [](int v) { return static_cast<char>(v); };
  if (code == 0) return {kPercent, 'U'};
  if (code >= 1 && code <= 26) return {kDollar, c('A' + code - 1)};
  if (code >= 27 && code <= 31) return {kPercent, c('A' + code - 27)};
  if (code == 36) return {kSlash, 'D'};
  if (code == 37) return {kSlash, 'E'};
  if (code == 43) return {kSlash, 'K'};
  if (code == 47) return {kSlash, 'O'};
  if ((code >= 33 && code <= 35) || (code >= 38 && code <= 42) || code == 44) return {kSlash, c(code + 32)};
  if (code == 58) return {kSlash, 'Z'};
  if (code >= 59 && code <= 63) return {kPercent, c('F' + code - 59)};
  if (code == 64) return {kPercent, 'V'};
  if (code >= 91 && code <= 95) return {kPercent, c('K' + code - 91)};
  if (code == 96) return {kPercent, 'W'};
  if (code >= 97 && code <= 122) return {kPlus, c('A' + code - 97)};
  if (code >= 123 && code <= 126) return {kPercent, c('P' + code - 123)};
  if (code == 127) return {kPercent, 'T'};
  return {-1, c(code)};
}

int nativeValue(char ch) { return static_cast<int>(kNative.find(ch)); }

// Table index of a symbol value: its native character, or a shift at 131..134.
std::size_t indexOfValue(int value) {
  return value < kNativeCount ? static_cast<unsigned char>(kNative[static_cast<std::size_t>(value)])
                              : static_cast<std::size_t>(kShiftBase + value - kNativeCount);
}

void fillTables(core::Symbology, PatternTables& t) {
  for (int v = 0; v < 47; ++v) t.charPatterns[indexOfValue(v)] = elements(kModules[static_cast<std::size_t>(v)]);
  for (int code = 0; code < 128; ++code) {
    const Pair p = fullAscii(code);
    // "$", "/", "+" and "%" keep their native patterns.
    if (p.shift < 0 || code == '$' || code == '/' || code == '+' || code == '%') continue;
    t.charPatterns[static_cast<std::size_t>(code)] = elements(kModules[static_cast<std::size_t>(p.shift)]) +
                                                     elements(kModules[static_cast<std::size_t>(nativeValue(p.base))]);
  }
  t.startPattern = elements("101011110");
  t.stopPattern = t.startPattern + "3";  // termination bar
}

int checkValue(const std::vector<int>& values, int maxWeight) {
  int sum = 0;
  int weight = 1;
  for (auto it = values.rbegin(); it != values.rend(); ++it) {
    sum = (sum + weight * *it) % 47;
    weight = weight == maxWeight ? 1 : weight + 1;
  }
  return sum;
}

EncodeResult encode(core::Symbology, const PatternTables& t, const core::BarCodeSettings&, const std::string& message) {
  std::vector<int> values;
  for (std::size_t i = 0; i < message.size(); ++i) {
    const auto code = static_cast<unsigned char>(message[i]);
    if (code > 127) return EncodeResult::fail(core::kErrCode93, static_cast<int>(i));
    const bool native = code == '$' || code == '/' || code == '+' || code == '%';
    const Pair p = fullAscii(code);
    if (p.shift >= 0 && !native) values.push_back(p.shift);
    values.push_back(nativeValue(native ? static_cast<char>(code) : p.base));
  }
  const int c = checkValue(values, 20);
  values.push_back(c);
  const int k = checkValue(values, 15);

  EncodeResult r;
  r.pattern = t.startPattern;
  for (char ch : message) r.pattern += t.charPatterns[static_cast<unsigned char>(ch)];
  r.pattern += t.charPatterns[indexOfValue(c)];
  r.pattern += t.charPatterns[indexOfValue(k)];
  r.pattern += t.stopPattern;
  r.checkText = std::to_string(c) + "," + std::to_string(k);
  r.text = " " + message + " ";
  return r;
}

}  // namespace

const FamilyCodec kCode93Codec{fillTables, encode};

}  // namespace linear
