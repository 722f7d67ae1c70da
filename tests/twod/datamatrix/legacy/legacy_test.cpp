// Data Matrix ECC 000-140: the standard's worked example and tables, the
// refusals, and round trips through our own reader (legacy_decoder.h), clean
// and damaged.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <map>
#include <numeric>
#include <random>
#include <string>
#include <vector>

#include "core/errors.h"
#include "twod/datamatrix/legacy/legacy.h"
#include "twod/datamatrix/legacy/legacy_decoder.h"

namespace twod::datamatrix::legacy {
namespace {

using testing::decodeLegacy;

std::vector<std::string> rowsOf(const LegacySymbol& symbol) {
  std::vector<std::string> rows;
  for (int r = 0; r < symbol.rows; ++r) {
    std::string row;
    for (int c = 0; c < symbol.cols; ++c)
      row += symbol.cells[static_cast<std::size_t>(r * symbol.cols + c)] ? 'X' : '.';
    rows.push_back(row);
  }
  return rows;
}

// DmFormat and DmEcc codes in the order of the options dialog.
constexpr std::array<int, 6> kDmFormats = {1, 2, 3, 4, 5, 6};
constexpr std::array<int, 5> kDmEccCodes = {0, 3, 6, 8, 12};

// ISO/IEC 16022:2006 Annex Q: "AB12-X" in base 41 (format ID 3) with ECC 050
// in a 13 x 13 symbol; the CRC register is 7559 (hex).
TEST(DmLegacyStandard, AnnexQExampleModuleForModule) {
  EXPECT_EQ(prefixCrc(3, "AB12-X"), 0x7559);
  const LegacySymbol symbol = encodeLegacy(4, 3, "AB12-X");
  ASSERT_EQ(symbol.status, 0);
  const std::vector<std::string> expected = {
      "X.X.X.X.X.X.X", "XXX.X..XX..X.", "XX..X.X.XX.XX", "XX.XXX..X.X..", "XXX.XXX.X.X.X",
      "X.XX....XX...", "XXXX.X..XX.XX", "X..X..XXXXX..", "XX.X.XXXX..XX", "X.XXXXX.X.X..",
      "XX..X..XXXX.X", "X..XX.XX.XXX.", "XXXXXXXXXXXXX",
  };
  EXPECT_EQ(rowsOf(symbol), expected);
}

std::vector<std::uint8_t> bitsOf(std::string_view text) {
  std::vector<std::uint8_t> bits;
  for (char c : text)
    if (c == '0' || c == '1') bits.push_back(static_cast<std::uint8_t>(c - '0'));
  return bits;
}

// Annex Q's intermediate streams: the data prefix and base-41 groups, then the
// 24 cycles of the 4-3-3 code with its three flush cycles.
TEST(DmLegacyStandard, AnnexQExampleStages) {
  std::vector<std::uint8_t> unprotected;
  int badPosition = -1;
  ASSERT_TRUE(unprotectedBits(3, "AB12-X", unprotected, badPosition));
  EXPECT_EQ(unprotected, bitsOf("00010 1001101010101110 011000000 0010010111101100111110 11111111110"));
  EXPECT_EQ(protect(EccLevel::Ecc050, unprotected),
            bitsOf("00001010101111111010101010100000 01000011011010000101000110000000"
                   " 11101010100110101001100001001010"));
}

// Annex H, table H.1: the placement grid of the 9 x 9 symbol.
TEST(DmLegacyStandard, PlacementGridOfTheSmallestSymbol) {
  const std::vector<int> expected = {
      2,  45, 10, 38, 24, 21, 1,  12, 40, 26, 5,  33, 19, 47, 22, 31, 29, 15, 43, 8,  36, 34, 20, 48, 13,
      41, 27, 6,  44, 9,  37, 23, 17, 30, 16, 39, 25, 4,  32, 18, 46, 11, 0,  28, 14, 42, 7,  35, 3,
  };
  EXPECT_EQ(placementGrid(7), expected);
}

// Every grid of Annex H places each bit once, bits 0 to 3 in the corners.
TEST(DmLegacyStandard, EveryPlacementGridIsAPermutationWithCornersSet) {
  for (int n = 7; n <= 47; n += 2) {
    SCOPED_TRACE(n);
    std::vector<int> grid = placementGrid(n);
    ASSERT_EQ(grid.size(), static_cast<std::size_t>(n * n));
    EXPECT_EQ(grid[static_cast<std::size_t>(n * (n - 1))], 0);
    EXPECT_EQ(grid[static_cast<std::size_t>(n - 1)], 1);
    EXPECT_EQ(grid[0], 2);
    EXPECT_EQ(grid[static_cast<std::size_t>(n * n - 1)], 3);
    std::sort(grid.begin(), grid.end());
    std::vector<int> all(grid.size());
    std::iota(all.begin(), all.end(), 0);
    EXPECT_EQ(grid, all);
  }
}

TEST(DmLegacyStandard, FinderPatternFramesEverySize) {
  for (int length : {1, 60, 250}) {
    const LegacySymbol symbol = encodeLegacy(6, 0, std::string(static_cast<std::size_t>(length), 'x'));
    ASSERT_EQ(symbol.status, 0);
    const std::vector<std::string> rows = rowsOf(symbol);
    const int last = symbol.rows - 1;
    for (int i = 0; i <= last; ++i) {
      EXPECT_EQ(rows[static_cast<std::size_t>(i)][0], 'X');
      EXPECT_EQ(rows[static_cast<std::size_t>(last)][static_cast<std::size_t>(i)], 'X');
      EXPECT_EQ(rows[0][static_cast<std::size_t>(i)], i % 2 == 0 ? 'X' : '.');
      EXPECT_EQ(rows[static_cast<std::size_t>(i)][static_cast<std::size_t>(last)], i % 2 == 0 ? 'X' : '.');
    }
  }
}

// Symbols published by others, compared by a digest (64-bit FNV-1a over the
// rows written as '0'/'1', top row first) of the published module matrix:
// prints photographed or scanned from ECC 000-140 label printers, and symbols
// cross-checked against such prints. Together with Annex Q they pin every
// convolutional code and both ends of the size range.
struct PublishedCase {
  const char* label;
  int dmFormat;
  int dmEcc;
  std::string data;
  int side;  // requested symbol side, 0 for the smallest
  std::uint64_t digest;
};

std::uint64_t digestOf(const LegacySymbol& symbol) {
  std::uint64_t hash = 0xcbf29ce484222325u;
  for (std::uint8_t cell : symbol.cells) {
    hash ^= static_cast<std::uint64_t>('0' + cell);
    hash *= 0x100000001b3u;
  }
  return hash;
}

std::string digits(int count) {
  std::string text;
  for (int i = 0; i < count; ++i) text.push_back(static_cast<char>('0' + (i + 1) % 10));
  return text;
}

TEST(DmLegacyPublished, MatchesPublishedSymbols) {
  const PublishedCase cases[] = {
      {"ECC 080, byte 'A', 13x13 print", 6, 6, "A", 0, 0xb10beefcb8fa79b8u},
      {"ECC 100, 'A' in base 27", 2, 8, "A", 0, 0x41e80ec2c1be6006u},
      {"ECC 100, 'C' in base 27", 2, 8, "C", 0, 0x4752b0ac55140868u},
      {"ECC 140, 'A' in base 27", 2, 12, "A", 0, 0xba2915c16b1fd004u},
      {"ECC 140, 'C' in base 27", 2, 12, "C", 0, 0x382ec49820f293f8u},
      {"ECC 000, 200 digits, 31x31 print", 1, 0, digits(200), 0, 0x54623c3d5206fe94u},
      {"ECC 000, 300 digits, 35x35", 1, 0, digits(300), 0, 0x077f0b259c7c63b4u},
      {"ECC 000, 400 digits, 41x41", 1, 0, digits(400), 0, 0x27db3928040c544bu},
      {"ECC 000, bytes A\\\\B in a requested 23x23 print", 6, 0, "A\\\\B", 23, 0x93ff85f53eca0c0cu},
  };
  for (const PublishedCase& row : cases) {
    SCOPED_TRACE(row.label);
    const LegacySymbol symbol = encodeLegacyAtSize(row.dmFormat, row.dmEcc, row.data, row.side);
    ASSERT_EQ(symbol.status, 0);
    EXPECT_EQ(digestOf(symbol), row.digest);
    EXPECT_EQ(decodeLegacy(symbol).data, row.data);
  }
}

struct StatusCase {
  const char* label;
  int dmFormat;
  int dmEcc;
  std::string data;
  int status;
  int detail;  // position, value, or bits needed
  int side = 0;
};

// Refusals, and the largest accepted message beside the smallest refused one.
// The byte capacities of the 49 x 49 symbol per ECC level (271, 200, 176, 131,
// 63) are those printed in the published tables of ECC 000-140 printers; the
// 511-character limit is the 9-bit count of the data prefix (clause 6.5).
const StatusCase kStatusCases[] = {
    {"empty message", 6, 0, "", core::kErrDmTooShort, 0},
    {"letter in numeric format", 1, 0, "12A4", core::kErrDmInvalidCharacters, 2},
    {"lower case in A-Z format", 2, 3, "AbC", core::kErrDmInvalidCharacters, 1},
    {"digit in A-Z format", 2, 3, "AB1", core::kErrDmInvalidCharacters, 2},
    {"punctuation in base 37", 3, 6, "AB-1", core::kErrDmInvalidCharacters, 2},
    {"lower case in base 41", 4, 8, "AB-1x", core::kErrDmInvalidCharacters, 4},
    {"8-bit byte in ASCII", 5, 12, "ab\xE9", core::kErrDmInvalidCharacters, 2},
    {"format out of range", 7, 0, "1", kStatusBadFormat, 7},
    {"ECC 200 is not a legacy code", 6, 26, "1", kStatusBadEcc, 26},
    {"271 bytes fill 49x49 at ECC 000", 6, 0, std::string(271, '\x96'), 0, 0, 49},
    {"272 bytes overflow ECC 000", 6, 0, std::string(272, '\x96'), core::kErrDmTooLong, 2213},
    {"200 bytes fill 49x49 at ECC 050", 6, 3, std::string(200, 'A'), 0, 0, 49},
    {"201 bytes overflow ECC 050", 6, 3, std::string(201, 'A'), core::kErrDmTooLong, 2215},
    {"176 bytes fill 49x49 at ECC 080", 6, 6, std::string(176, 'A'), 0, 0, 49},
    {"177 bytes overflow ECC 080", 6, 6, std::string(177, 'A'), core::kErrDmTooLong, 2221},
    {"131 bytes fill 49x49 at ECC 100", 6, 8, std::string(131, 'A'), 0, 0, 49},
    {"132 bytes overflow ECC 100", 6, 8, std::string(132, 'A'), core::kErrDmTooLong, 2221},
    {"63 bytes fill 49x49 at ECC 140", 6, 12, std::string(63, 'A'), 0, 0, 49},
    {"64 bytes overflow ECC 140", 6, 12, std::string(64, 'A'), core::kErrDmTooLong, 2239},
    {"511 digits fit the character count", 1, 0, std::string(511, '7'), 0, 0, 45},
    {"512 digits exceed the character count", 1, 0, std::string(512, '7'), core::kErrDmTooLong, 511},
};

TEST(DmLegacyStatus, RefusalsAndLimits) {
  for (const StatusCase& row : kStatusCases) {
    SCOPED_TRACE(row.label);
    const LegacySymbol symbol = encodeLegacy(row.dmFormat, row.dmEcc, row.data);
    EXPECT_EQ(symbol.status, row.status);
    EXPECT_EQ(symbol.detail, row.detail);
    if (row.status == 0) {
      EXPECT_EQ(symbol.rows, row.side);
      EXPECT_EQ(decodeLegacy(symbol).data, row.data);
    } else {
      EXPECT_TRUE(symbol.cells.empty());
    }
  }
}

// Characters each DmFormat takes, in the order of the dialog.
std::string alphabetOf(int dmFormat) {
  if (dmFormat == 5) {
    std::string all;
    for (int c = 0; c < 128; ++c) all.push_back(static_cast<char>(c));
    return all;
  }
  if (dmFormat == 6) {
    std::string all;
    for (int c = 0; c < 256; ++c) all.push_back(static_cast<char>(c));
    return all;
  }
  return std::string(formatAlphabet(formatIdForDmFormat(dmFormat)));
}

std::string messageOf(int dmFormat, int length, unsigned seed) {
  const std::string alphabet = alphabetOf(dmFormat);
  std::mt19937 random(seed);
  std::string message;
  for (int i = 0; i < length; ++i) message.push_back(alphabet[random() % alphabet.size()]);
  return message;
}

// For each format and ECC level: the longest message that still fits each of
// the smallest, a middle and the largest size reads back whole.
TEST(DmLegacyRoundTrip, EveryFormatAtEveryLevelFillingSeveralSizes) {
  for (int dmFormat : kDmFormats) {
    for (int dmEcc : kDmEccCodes) {
      SCOPED_TRACE("DmFormat " + std::to_string(dmFormat) + ", DmEcc " + std::to_string(dmEcc));
      std::map<int, int> longest;  // side -> longest length
      for (int length = 1; length <= kMaxCharacters; ++length) {
        const LegacySymbol symbol = encodeLegacy(dmFormat, dmEcc, messageOf(dmFormat, length, 1));
        if (symbol.status != 0) break;
        longest[symbol.rows] = length;
      }
      ASSERT_GE(longest.size(), 3u);
      auto middle = longest.begin();
      std::advance(middle, static_cast<long>(longest.size() / 2));
      for (const auto& [side, length] : {*longest.begin(), *middle, *longest.rbegin()}) {
        SCOPED_TRACE("side " + std::to_string(side) + ", length " + std::to_string(length));
        const std::string message = messageOf(dmFormat, length, static_cast<unsigned>(side));
        const LegacySymbol symbol = encodeLegacy(dmFormat, dmEcc, message);
        ASSERT_EQ(symbol.status, 0);
        ASSERT_EQ(symbol.rows, side);
        const testing::Decoded decoded = decodeLegacy(symbol);
        ASSERT_TRUE(decoded.ok);
        EXPECT_EQ(decoded.eccIndex, eccLevelIndex(dmEcc));
        EXPECT_EQ(decoded.formatId, formatIdForDmFormat(dmFormat));
        EXPECT_EQ(decoded.data, message);
      }
    }
  }
}

// Damage as the standard rates each level: a square blot covering the stated share
// of the data area (2.8 %, 5.5 %, 12.6 %, 25 % for ECC 050 to 140), dark or
// light, swept over the symbol; and scattered module inversions over half that
// share (a blot inverts about half the modules it covers). The rating is no
// guarantee for every placement of the damage, so nearly all (90 %) must read;
// none may read as a wrong message.
struct DamageCase {
  const char* label;
  int dmEcc;
  double share;
  int length;  // bytes of format 6
};

const DamageCase kDamageCases[] = {
    {"ECC 050 small", 3, 0.028, 8},   {"ECC 050 large", 3, 0.028, 150}, {"ECC 080 small", 6, 0.055, 8},
    {"ECC 080 large", 6, 0.055, 120}, {"ECC 100 small", 8, 0.126, 8},   {"ECC 100 large", 8, 0.126, 100},
    {"ECC 140 small", 12, 0.25, 8},   {"ECC 140 large", 12, 0.25, 50},
};

TEST(DmLegacyDamage, EachLevelReadsThroughItsRatedDamage) {
  for (const DamageCase& row : kDamageCases) {
    SCOPED_TRACE(row.label);
    const std::string message = messageOf(6, row.length, 5);
    const LegacySymbol symbol = encodeLegacy(6, row.dmEcc, message);
    ASSERT_EQ(symbol.status, 0);
    const int n = symbol.rows - 2;
    const int blot = static_cast<int>(std::ceil(std::sqrt(row.share * n * n)));
    int tries = 0;
    int reads = 0;
    auto attempt = [&](const LegacySymbol& damaged) {
      const testing::Decoded decoded = decodeLegacy(damaged);
      ++tries;
      if (!decoded.ok) return;
      EXPECT_EQ(decoded.data, message);
      ++reads;
    };
    constexpr int kSteps = 4;  // blot origins per axis, from edge to edge
    for (int i = 0; i < kSteps; ++i)
      for (int j = 0; j < kSteps; ++j) {
        LegacySymbol damaged = symbol;
        const int top = (n - blot) * i / (kSteps - 1);
        const int left = (n - blot) * j / (kSteps - 1);
        for (int r = top; r < top + blot; ++r)
          for (int c = left; c < left + blot; ++c)
            damaged.cells[static_cast<std::size_t>((r + 1) * symbol.cols + c + 1)] =
                static_cast<std::uint8_t>((i + j) % 2);
        attempt(damaged);
      }
    for (unsigned seed = 1; seed <= 4; ++seed) {
      LegacySymbol damaged = symbol;
      std::mt19937 random(seed);
      const auto flips = static_cast<int>(std::lround(row.share / 2 * n * n));
      for (int f = 0; f < flips; ++f) {
        const auto r = static_cast<int>(random() % static_cast<unsigned>(n)) + 1;
        const auto c = static_cast<int>(random() % static_cast<unsigned>(n)) + 1;
        damaged.cells[static_cast<std::size_t>(r * symbol.cols + c)] ^= 1u;
      }
      attempt(damaged);
    }
    EXPECT_GE(reads * 10, tries * 9) << reads << " of " << tries << " read";
  }
}

// ECC 000 corrects nothing, but its CRC still tells a damaged symbol from a good one.
TEST(DmLegacyDamage, Ecc000RefusesRatherThanMisreads) {
  const LegacySymbol symbol = encodeLegacy(2, 0, "HELLO WORLD");
  ASSERT_EQ(symbol.status, 0);
  ASSERT_TRUE(decodeLegacy(symbol).ok);
  const int n = symbol.rows - 2;
  const std::vector<int> grid = placementGrid(n);
  // The module holding bit 7 + 12, inside the CRC of the data prefix.
  const auto at = static_cast<int>(std::find(grid.begin(), grid.end(), 19) - grid.begin());
  LegacySymbol damaged = symbol;
  damaged.cells[static_cast<std::size_t>((at / n + 1) * symbol.cols + at % n + 1)] ^= 1u;
  EXPECT_FALSE(decodeLegacy(damaged).ok);
}

}  // namespace
}  // namespace twod::datamatrix::legacy
