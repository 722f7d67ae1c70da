// PDF417 data compaction (ISO/IEC 15438 clause 5.4): the message becomes data
// codewords, values 0..928, in three modes.
//
// - Text compaction packs two sub-mode values (0..29) into one codeword
//   30 h + l. Four sub-modes (Alpha, Lower, Mixed, Punctuation) are reached by
//   latch and shift values; a character in none of them travels as a byte
//   shift, codeword 913 followed by the byte.
// - Byte compaction turns each 6 bytes into 5 base-900 codewords and any rest
//   into one codeword per byte; latch 924 when the count is a multiple of 6,
//   else 901.
// - Numeric compaction turns each group of up to 44 digits, with a leading 1,
//   into its base-900 digits; latch 902.
//
// The automatic switcher starts in text (the mode every symbol begins in) and
// leaves it for a run of 14 or more digits or for bytes that would cost more
// as shifts; the scanners below decide where.
//
// Positions are 0-based indexes into the message; kNone means "not found".
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace twod::pdf417 {

using Codeword = std::uint16_t;
using Codewords = std::vector<Codeword>;

inline constexpr Codeword kTextLatch = 900;
inline constexpr Codeword kByteLatch = 901;
inline constexpr Codeword kNumericLatch = 902;
inline constexpr Codeword kByteShift = 913;
inline constexpr Codeword kByteLatchSix = 924;
inline constexpr Codeword kPad = 900;

// The PdfCompaction setting.
enum class Compaction : int { AutoNumeric = 0, Auto = 1, Text = 2, Binary = 3, Numeric = 4 };

inline constexpr std::size_t kNone = static_cast<std::size_t>(-1);

struct CompactionResult {
  Codewords codewords;
  int errorCode = 0;     // 0, or error 21 (a character the mode cannot code)
  int errorDetail = -1;  // index of that character
  bool ok() const { return errorCode == 0; }
};

// ANSI/OEM conversion ahead of compaction: PdfCharacterSet 1 (ASCII) with an
// ANSI display set converts ANSI to OEM; 2 (ANSI) with an ASCII display set
// converts OEM to ANSI; otherwise the message is unchanged.
std::string convertCharacterSet(std::string_view message, int pdfCharacterSet, int displayCharacterSet);

// Compaction of an already converted message.
CompactionResult compact(std::string_view message, Compaction mode);

CompactionResult compactText(std::string_view text, bool byteShiftAllowed);
Codewords compactBytes(std::string_view bytes);
// Without the 902 latch; error 21 on a non-digit.
CompactionResult compactNumeric(std::string_view digits);
CompactionResult compactAuto(std::string_view message, bool numericRuns);

// The building blocks, exact for any length.
Codewords encodeSixBytes(std::string_view sixBytes);
Codewords encodeDigitGroup(std::string_view digits);  // "1" + digits in base 900
// A decimal string divided by 900: (quotient without leading zeros, "" for 0; remainder).
std::pair<std::string, int> divideBy900(std::string_view decimal);

// Text characters: 9, 10, 13 and 32..126; non-printable: below 32 or above 126.
bool isTextCharacter(unsigned char c);
bool isNonPrintable(unsigned char c);

// Scanners of the automatic switcher.
std::size_t findDigitRun(std::string_view message, std::size_t p, bool numericRuns);
std::size_t findDigitRunEnd(std::string_view message, std::size_t p);
std::size_t findTextRun(std::string_view message, std::size_t p);
std::size_t findByteStart(std::string_view message, std::size_t p);
bool preferBytes(std::string_view message, std::size_t q);

}  // namespace twod::pdf417
