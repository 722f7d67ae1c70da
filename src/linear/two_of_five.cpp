// The 2 of 5 codes: each digit is five elements, two of them wide.
// Interleaved 2 of 5 carries digit pairs, the first digit in the bars and the
// second in the spaces; Discrete 2 of 5 puts each digit in five bars with
// narrow spaces between them.
#include "linear/two_of_five.h"

#include <array>
#include <string_view>

#include "core/errors.h"

namespace linear {
namespace {

// ANSI/AIM BC2 table 1: the widths of each digit (N narrow, W wide).
constexpr std::array<std::string_view, 10> kWidths{"NNWWN", "WNNNW", "NWNNW", "WWNNN", "NNWNW",
                                                   "WNWNN", "NWWNN", "NNNWW", "WNNWN", "NWNWN"};

bool isDigit(char c) { return c >= '0' && c <= '9'; }

void fillInterleaved(core::Symbology, PatternTables& t) {
  for (std::size_t v = 0; v < 100; ++v) {
    const std::string_view tens = kWidths[v / 10], units = kWidths[v % 10];
    std::string p;
    for (std::size_t k = 0; k < 5; ++k) {
      p += tens[k] == 'W' ? '4' : '3';
      p += units[k] == 'W' ? '2' : '1';
    }
    t.charPatterns[v] = p;
  }
  t.startPattern = "3131";
  t.stopPattern = "413";
}

// Modulo 10 with weights 3 and 1, 3 on the first digit of an odd-length string.
char interleavedCheck(const std::string& digits) {
  int sum = 0;
  for (std::size_t i = 0; i < digits.size(); ++i) sum += (digits[i] - '0') * (i % 2 == 0 ? 3 : 1);
  return static_cast<char>('0' + (10 - sum % 10) % 10);
}

EncodeResult encodeInterleaved(core::Symbology, const PatternTables& t, const core::BarCodeSettings& settings,
                               const std::string& input) {
  for (std::size_t i = 0; i < input.size(); ++i)
    if (!isDigit(input[i])) return EncodeResult::fail(core::kErrInterleaved2of5, static_cast<int>(i));
  std::string digits = input;
  if (settings.CheckDigit) {
    if (digits.size() % 2 == 0) digits.insert(0, "0");
    digits += interleavedCheck(digits);
  } else if (digits.size() % 2 != 0) {
    digits.insert(0, "0");
  }
  EncodeResult r;
  r.pattern = t.startPattern;
  for (std::size_t i = 0; i + 1 < digits.size(); i += 2)
    r.pattern += t.charPatterns[static_cast<std::size_t>((digits[i] - '0') * 10 + (digits[i + 1] - '0'))];
  r.pattern += t.stopPattern;
  r.text = digits;
  return r;
}

void fillDiscrete(core::Symbology, PatternTables& t) {
  for (std::size_t d = 0; d < 10; ++d) {
    std::string p;
    for (char w : kWidths[d]) {
      p += w == 'W' ? '4' : '3';
      p += '1';
    }
    t.charPatterns['0' + d] = p;
  }
  t.startPattern = "414131";
  t.stopPattern = "413141";
}

EncodeResult encodeDiscrete(core::Symbology, const PatternTables& t, const core::BarCodeSettings&,
                            const std::string& input) {
  EncodeResult r;
  r.pattern = t.startPattern;
  for (std::size_t i = 0; i < input.size(); ++i) {
    if (!isDigit(input[i])) return EncodeResult::fail(core::kErrDiscrete2of5, static_cast<int>(i));
    r.pattern += t.charPatterns[static_cast<unsigned char>(input[i])];
  }
  r.pattern += t.stopPattern;
  r.text = input;
  return r;
}

}  // namespace

const FamilyCodec kInterleaved2of5Codec{fillInterleaved, encodeInterleaved};
const FamilyCodec kDiscrete2of5Codec{fillDiscrete, encodeDiscrete};

}  // namespace linear
