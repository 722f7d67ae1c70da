/*
 * Turns the input string into data units and opening codewords in one left-to-right pass, copying
 * plain runs whole and translating each tilde sequence. A start flag and the prefix decide
 * together whether a header sequence is still allowed. The first faulty sequence ends the pass,
 * leaving in the result whatever was parsed before it, so valid has to be checked first.
 */
#include "twod/datamatrix/tilde.h"

#include <algorithm>

namespace twod::datamatrix {

namespace {

constexpr std::uint8_t kFnc1Codeword = 232;
constexpr std::uint8_t kReaderProgrammingCodeword = 234;
constexpr std::uint8_t kMacro05Codeword = 236;
constexpr std::uint8_t kMacro06Codeword = 237;

bool isDigit(char c) { return c >= '0' && c <= '9'; }

}  // namespace

ParsedData parseTildes(std::string_view data) {
  ParsedData out;
  parseTildesInto(data, out);
  return out;
}

void parseTildesInto(std::string_view data, ParsedData& out) {
  out.units.clear();
  out.prefix.clear();
  out.rectangular = false;
  out.valid = true;
  out.errorPosition = -1;
  out.units.reserve(data.size());
  auto fail = [&](std::size_t pos) {
    out.valid = false;
    out.errorPosition = static_cast<int>(pos);
  };
  // Header sequences are accepted only before any data.
  bool atStart = true;
  // Read as unsigned so that bytes 128..255 become units of that value, not negative ones.
  const auto* bytes = reinterpret_cast<const unsigned char*>(data.data());
  for (std::size_t i = 0; i < data.size(); ++i) {
    if (bytes[i] != '~') {
      // The plain bytes up to the next tilde in one go.
      const std::size_t tilde = std::min(data.find('~', i), data.size());
      out.units.insert(out.units.end(), bytes + i, bytes + tilde);
      atStart = false;
      // The loop's own increment then lands on the tilde, or on the end.
      i = tilde - 1;
      continue;
    }
    if (i + 1 >= data.size()) return fail(i);
    const char what = data[i + 1];
    switch (what) {
      case '~':
        out.units.push_back('~');
        atStart = false;
        break;
      case '@':
        out.units.push_back(0);
        atStart = false;
        break;
      case 'd': {
        // The sequence fills i..i+4, so "~d065" at the very end just fits and gives 65.
        if (i + 5 > data.size()) return fail(i);
        if (!isDigit(data[i + 2]) || !isDigit(data[i + 3]) || !isDigit(data[i + 4])) return fail(i);
        const int value = (data[i + 2] - '0') * 100 + (data[i + 3] - '0') * 10 + (data[i + 4] - '0');
        if (value > 255) return fail(i);
        out.units.push_back(value);
        atStart = false;
        i += 3;
        break;
      }
      case '1':
        // After "~r" this still opens the symbol; after "~5" the prefix is taken, so FNC1 becomes
        // a unit.
        if (atStart && out.prefix.empty())
          out.prefix.push_back(kFnc1Codeword);
        else
          out.units.push_back(kFnc1Unit);
        atStart = false;
        break;
      case '3':
      case '5':
      case '6':
        if (!atStart || !out.prefix.empty()) return fail(i);
        out.prefix.push_back(what == '3'   ? kReaderProgrammingCodeword
                             : what == '5' ? kMacro05Codeword
                                           : kMacro06Codeword);
        // atStart stays true, but the filled prefix now refuses another header or "~r".
        break;
      case 'r':
        if (!atStart || !out.prefix.empty() || out.rectangular) return fail(i);
        out.rectangular = true;
        break;
      default: return fail(i);
    }
    ++i;
  }
}

}  // namespace twod::datamatrix
