// Data Matrix ECC 000 to 140 (ISO/IEC 16022:2006, clause 6 with Annexes G to L).
//
// Vocabulary and flow:
// - format ID: the standard's data format 1..6 (base 11, base 27, base 41,
//   base 37, ASCII, bytes); `DmFormat` names them in another order (3 is
//   base 37, 4 is base 41), see formatIdForDmFormat.
// - unprotected bits: the data prefix (format ID - 1 in 5 bits, the CRC in 16
//   bits, the character count in 9 bits) followed by the encoded data.
// - protected bits: the unprotected bits through the convolutional code of the
//   ECC level (none for ECC 000), flushed back to the zero state.
// - unrandomised bits: the ECC header, the protected bits and zero fill up to
//   the data area of the smallest square that holds them.
// - randomised bits: those XORed with the master random bit stream (Annex L),
//   spread over the data area by the placement grid (Annex H) and framed by
//   the finder pattern (solid left and bottom, alternating top and right).
// All bit strings hold one bit per byte (0 or 1) in transmission order.
#pragma once

#include <array>
#include <cstdint>
#include <span>
#include <string_view>
#include <vector>

namespace twod::datamatrix::legacy {

struct LegacySymbol {
  int status = 0;
  int rows = 0;
  int cols = 0;
  std::vector<std::uint8_t> cells;  // row-major, 1 = dark
  int detail = 0;                   // position or value at fault when status != 0
};

// dmFormat 1..6 as the options dialog lists them; dmEcc the ECC code 0, 3, 6,
// 8 or 12 (ECC 000, 050, 080, 100, 140). The symbol is the smallest that fits.
LegacySymbol encodeLegacy(int dmFormat, int dmEcc, std::string_view data);

// Statuses of our own beside those of core/errors.h.
inline constexpr int kStatusBadFormat = 1026;  // dmFormat outside 1..6
inline constexpr int kStatusBadEcc = 1027;     // dmEcc not 0, 3, 6, 8 or 12
inline constexpr int kStatusBadSize = 1028;    // requested size not odd 9..49

// ---- stages, for tests and the test decoder ----

inline constexpr int kMinSide = 9;
inline constexpr int kMaxSide = 49;
inline constexpr int kMaxCharacters = 511;  // the 9-bit character count

// Standard format ID (1..6) for a DmFormat, 0 when out of range.
int formatIdForDmFormat(int dmFormat);

// The characters of base formats 1..4 in value order; empty for 5 and 6.
std::string_view formatAlphabet(int formatId);

// Bits per group of g characters (g = 1..group size) of base formats 1..4:
// the fewest bits that hold base^g values (Annex I).
int baseGroupSize(int formatId);
int baseGroupBits(int formatId, int characters);

// CRC-16 of Annex J (x^16 + x^12 + x^5 + 1, register shifted towards the
// least significant bit, starting at zero) over format ID, 0, then the data.
std::uint16_t prefixCrc(int formatId, std::string_view data);

// Returns false (with the offending position) when a character lies outside
// the format; otherwise appends the unprotected bits.
bool unprotectedBits(int formatId, std::string_view data, std::vector<std::uint8_t>& bits, int& badPosition);

// The convolutional codes of Annex K. taps[o][i] has bit d set when output o
// takes input line i delayed by d cycles.
struct ConvolutionalCode {
  int inputs = 0;   // k input bits per cycle
  int outputs = 0;  // n output bits per cycle
  int memory = 0;   // flush cycles
  std::array<std::array<std::uint32_t, 3>, 4> taps{};
};

enum class EccLevel { Ecc000, Ecc050, Ecc080, Ecc100, Ecc140 };

// Index 0..4 for the ECC codes 0, 3, 6, 8, 12; -1 otherwise.
int eccLevelIndex(int dmEcc);
const ConvolutionalCode* convolutionalCode(EccLevel level);  // nullptr for ECC 000
std::span<const std::uint8_t> eccHeader(EccLevel level);     // in transmission order
int minimumSide(EccLevel level);                             // Annex G

std::vector<std::uint8_t> protect(EccLevel level, std::span<const std::uint8_t> bits);

// Bit of the master random stream (Annex L), index 0..2208.
std::uint8_t masterRandomBit(int index);

// Placement grid of Annex H for a data area of side n (symbol side n + 2):
// entry r * n + c is the index of the bit placed in data row r, column c
// (row 0 at the top).
std::vector<int> placementGrid(int dataSide);

// The whole chain with a requested symbol side (0 = smallest that fits).
LegacySymbol encodeLegacyAtSize(int dmFormat, int dmEcc, std::string_view data, int side);

}  // namespace twod::datamatrix::legacy
