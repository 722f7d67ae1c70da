// The data string the encoder receives for ECC 200, with its tilde
// sequences taken apart.
//
// "~~" a tilde, "~@" NUL, "~dNNN" the byte NNN (000..255), "~1" FNC1 (as
// the first thing in the data: the GS1 indicator), "~3" reader programming,
// "~5" and "~6" the 05/06 macro headers (ISO/IEC 16022 macro characters), and
// "~r" asking for a rectangular symbol. "~3", "~5", "~6" and "~r" belong at
// the start; "~r" may precede the others. Anything else after a tilde is
// refused with the invalid-characters status.
#pragma once

#include <cstdint>
#include <string_view>
#include <vector>

namespace twod::datamatrix {

// A unit of data: a byte value 0..255, or FNC1.
inline constexpr int kFnc1Unit = 256;

struct ParsedData {
  std::vector<int> units;            // what the encodation schemes encode
  std::vector<std::uint8_t> prefix;  // codewords that open the symbol (232, 234, 236, 237)
  bool rectangular = false;          // "~r"
  bool valid = true;
  int errorPosition = -1;  // byte offset of the faulty tilde
};

ParsedData parseTildes(std::string_view data);
// The same into `out`, whose buffers it reuses.
void parseTildesInto(std::string_view data, ParsedData& out);

}  // namespace twod::datamatrix
