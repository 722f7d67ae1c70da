// Data Matrix ECC 000 to 140: the chain of legacy.h, one stage per function.
#include "twod/datamatrix/legacy/legacy.h"

#include <bit>

#include "core/errors.h"

namespace twod::datamatrix::legacy {
namespace {

// Annex L: the master random bit stream, most significant bit of each byte
// first, enough for the 47 x 47 data area (2209 bits; the last is 0).
constexpr std::array<std::uint8_t, 276> kMasterRandom = {
    0x05, 0xFF, 0xC7, 0x31, 0x88, 0xA8, 0x83, 0x9C, 0x64, 0x87, 0x9F, 0x64, 0xB3, 0xE0, 0x4D, 0x9C, 0x80, 0x29, 0x3A,
    0x90, 0xB3, 0x8B, 0x9E, 0x90, 0x45, 0xBF, 0xF5, 0x68, 0x4B, 0x08, 0xCF, 0x44, 0xB8, 0xD4, 0x4C, 0x5B, 0xA0, 0xAB,
    0x72, 0x52, 0x1C, 0xE4, 0xD2, 0x74, 0xA4, 0xDA, 0x8A, 0x08, 0xFA, 0xA7, 0xC7, 0xDD, 0x00, 0x30, 0xA9, 0xE6, 0x64,
    0xAB, 0xD5, 0x8B, 0xED, 0x9C, 0x79, 0xF8, 0x08, 0xD1, 0x8B, 0xC6, 0x22, 0x64, 0x0B, 0x33, 0x43, 0xD0, 0x80, 0xD4,
    0x44, 0x95, 0x2E, 0x6F, 0x5E, 0x13, 0x8D, 0x47, 0x62, 0x06, 0xEB, 0x80, 0x82, 0xC9, 0x41, 0xD5, 0x73, 0x8A, 0x30,
    0x23, 0x24, 0xE3, 0x7F, 0xB2, 0xA8, 0x0B, 0xED, 0x38, 0x42, 0x4C, 0xD7, 0xB0, 0xCE, 0x98, 0xBD, 0xE1, 0xD5, 0xE4,
    0xC3, 0x1D, 0x15, 0x4A, 0xCF, 0xD1, 0x1F, 0x39, 0x26, 0x18, 0x93, 0xFC, 0x19, 0xB2, 0x2D, 0xAB, 0xF2, 0x6E, 0xA1,
    0x9F, 0xAF, 0xD0, 0x8A, 0x2B, 0xA0, 0x56, 0xB0, 0x41, 0x6D, 0x43, 0xA4, 0x63, 0xF3, 0xAA, 0x7D, 0xAF, 0x35, 0x57,
    0xC2, 0x94, 0x4A, 0x65, 0x0B, 0x41, 0xDE, 0xB8, 0xE2, 0x30, 0x12, 0x27, 0x9B, 0x66, 0x2B, 0x34, 0x5B, 0xB8, 0x99,
    0xE8, 0x28, 0x71, 0xD0, 0x95, 0x6B, 0x07, 0x4D, 0x3C, 0x7A, 0xB3, 0xE5, 0x29, 0xB3, 0xBA, 0x8C, 0xCC, 0x2D, 0xE0,
    0xC9, 0xC0, 0x22, 0xEC, 0x4C, 0xDE, 0xF8, 0x58, 0x07, 0xFC, 0x19, 0xF2, 0x64, 0xE2, 0xC3, 0xE2, 0xD8, 0xB9, 0xFD,
    0x67, 0xA0, 0xBC, 0xF5, 0x2E, 0xC9, 0x49, 0x75, 0x62, 0x82, 0x27, 0x10, 0xF4, 0x19, 0x6F, 0x49, 0xF7, 0xB3, 0x84,
    0x14, 0xEA, 0xEB, 0xE1, 0x2A, 0x31, 0xAB, 0x47, 0x7D, 0x08, 0x29, 0xAC, 0xBB, 0x72, 0xFA, 0xFA, 0x62, 0xB8, 0xC8,
    0xD3, 0x86, 0x89, 0x95, 0xFD, 0xDF, 0xCC, 0x9C, 0xAD, 0xF1, 0xD4, 0x6C, 0x64, 0x23, 0x24, 0x2A, 0x56, 0x1F, 0x36,
    0xEB, 0xB7, 0xD6, 0xFF, 0xDA, 0x57, 0xF4, 0x50, 0x79, 0x08,
};

// Annex K: the four convolutional codes as tap sets per output and input line
// (bit d: the line delayed by d cycles). ECC 050 is the 4-3-3 code, ECC 080
// the 3-2-11, ECC 100 the 2-1-15 and ECC 140 the 4-1-13 code.
constexpr std::uint32_t taps(std::initializer_list<int> delays) {
  std::uint32_t mask = 0;
  for (int d : delays) mask |= 1u << d;
  return mask;
}

constexpr ConvolutionalCode kEcc050 = {3,
                                       4,
                                       3,
                                       {{{taps({0}), taps({3}), taps({1, 2, 3})},
                                         {taps({2, 3}), taps({0, 1, 3}), 0},
                                         {taps({1, 2, 3}), taps({1}), taps({0, 1})},
                                         {taps({0, 1}), taps({0, 1, 2}), taps({0, 1, 3})}}}};

constexpr ConvolutionalCode kEcc080 = {2,
                                       3,
                                       11,
                                       {{{taps({0, 1, 3, 5, 6, 7, 10}), taps({3, 7, 8, 11}), 0},
                                         {taps({1, 4, 5, 8, 9, 10}), taps({0, 3, 6, 8, 9}), 0},
                                         {taps({0, 5, 6, 7}), taps({0, 1, 2, 4, 7, 9, 11}), 0},
                                         {0, 0, 0}}}};

constexpr ConvolutionalCode kEcc100 = {1,
                                       2,
                                       15,
                                       {{{taps({0, 2, 5, 6, 7, 8, 9, 10, 15}), 0, 0},
                                         {taps({0, 1, 3, 4, 6, 11, 13, 14, 15}), 0, 0},
                                         {0, 0, 0},
                                         {0, 0, 0}}}};

constexpr ConvolutionalCode kEcc140 = {1,
                                       4,
                                       13,
                                       {{{taps({0, 4, 7, 10, 12, 13}), 0, 0},
                                         {taps({0, 3, 4, 7, 8, 9, 10, 11, 13}), 0, 0},
                                         {taps({0, 1, 2, 4, 5, 7, 9, 11, 12, 13}), 0, 0},
                                         {taps({0, 1, 2, 4, 5, 7, 9, 10, 11, 12, 13}), 0, 0}}}};

// Clause 6 / Annex G: the ECC header of each level in transmission order,
// and the smallest symbol each level uses.
constexpr std::array<std::uint8_t, 7> kHeader000 = {0, 1, 1, 1, 1, 1, 1};
constexpr std::array<std::uint8_t, 19> kHeader050 = {0, 1, 1, 1, 0, 0, 0, 0, 0, 0, 0, 0, 0, 1, 1, 1, 0, 0, 0};
constexpr std::array<std::uint8_t, 19> kHeader080 = {0, 1, 1, 1, 0, 0, 0, 0, 0, 0, 1, 1, 1, 0, 0, 0, 1, 1, 1};
constexpr std::array<std::uint8_t, 19> kHeader100 = {0, 1, 1, 1, 0, 0, 0, 0, 0, 0, 1, 1, 1, 1, 1, 1, 1, 1, 1};
constexpr std::array<std::uint8_t, 19> kHeader140 = {0, 1, 1, 1, 0, 0, 0, 1, 1, 1, 0, 0, 0, 1, 1, 1, 1, 1, 1};
constexpr std::array<int, 5> kMinimumSide = {9, 11, 13, 13, 17};

// Annex I: the base formats. Format IDs 1..4 are base 11, 27, 41 and 37.
constexpr std::string_view kBase11 = " 0123456789";
constexpr std::string_view kBase27 = " ABCDEFGHIJKLMNOPQRSTUVWXYZ";
constexpr std::string_view kBase41 = " ABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789.,-/";
constexpr std::string_view kBase37 = " ABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789";
constexpr std::array<int, 4> kGroupSize = {6, 5, 4, 4};

void appendLsbFirst(std::vector<std::uint8_t>& bits, std::uint64_t value, int width) {
  for (int i = 0; i < width; ++i) bits.push_back(static_cast<std::uint8_t>((value >> i) & 1u));
}

int levelOf(EccLevel level) { return static_cast<int>(level); }

}  // namespace

int formatIdForDmFormat(int dmFormat) {
  // The dialog lists base 37 before base 41; the standard numbers them the other way.
  static constexpr std::array<int, 6> kIds = {1, 2, 4, 3, 5, 6};
  return dmFormat >= 1 && dmFormat <= 6 ? kIds[static_cast<std::size_t>(dmFormat - 1)] : 0;
}

std::string_view formatAlphabet(int formatId) {
  switch (formatId) {
    case 1: return kBase11;
    case 2: return kBase27;
    case 3: return kBase41;
    case 4: return kBase37;
    default: return {};
  }
}

int baseGroupSize(int formatId) {
  return formatId >= 1 && formatId <= 4 ? kGroupSize[static_cast<std::size_t>(formatId - 1)] : 1;
}

int baseGroupBits(int formatId, int characters) {
  const auto base = static_cast<std::uint64_t>(formatAlphabet(formatId).size());
  std::uint64_t values = 1;
  for (int i = 0; i < characters; ++i) values *= base;
  return static_cast<int>(std::bit_width(values - 1));
}

std::uint16_t prefixCrc(int formatId, std::string_view data) {
  std::uint16_t crc = 0;
  auto feed = [&crc](std::uint8_t byte) {
    crc ^= byte;
    for (int bit = 0; bit < 8; ++bit) crc = static_cast<std::uint16_t>((crc & 1u) ? (crc >> 1) ^ 0x8408u : crc >> 1);
  };
  feed(static_cast<std::uint8_t>(formatId));
  feed(0);
  for (char c : data) feed(static_cast<std::uint8_t>(c));
  return crc;
}

bool unprotectedBits(int formatId, std::string_view data, std::vector<std::uint8_t>& bits, int& badPosition) {
  const std::string_view alphabet = formatAlphabet(formatId);
  for (std::size_t i = 0; i < data.size(); ++i) {
    const auto byte = static_cast<unsigned char>(data[i]);
    const bool ok = formatId == 6   ? true
                    : formatId == 5 ? byte < 128
                                    : alphabet.find(static_cast<char>(byte)) != std::string_view::npos;
    if (!ok) {
      badPosition = static_cast<int>(i);
      return false;
    }
  }
  // Data prefix (clause 6.5): format ID - 1 most significant bit first, then the
  // CRC register and the character count, each least significant bit first.
  for (int i = 4; i >= 0; --i) bits.push_back(static_cast<std::uint8_t>(((formatId - 1) >> i) & 1));
  appendLsbFirst(bits, prefixCrc(formatId, data), 16);
  appendLsbFirst(bits, data.size(), 9);

  if (formatId >= 5) {
    const int width = formatId == 5 ? 7 : 8;
    for (char c : data) appendLsbFirst(bits, static_cast<unsigned char>(c), width);
    return true;
  }
  // Base formats: a group's first character is its least significant digit.
  const auto group = static_cast<std::size_t>(baseGroupSize(formatId));
  for (std::size_t start = 0; start < data.size(); start += group) {
    const std::string_view chunk = data.substr(start, group);
    std::uint64_t value = 0;
    for (std::size_t i = chunk.size(); i-- > 0;) value = value * alphabet.size() + alphabet.find(chunk[i]);
    appendLsbFirst(bits, value, baseGroupBits(formatId, static_cast<int>(chunk.size())));
  }
  return true;
}

int eccLevelIndex(int dmEcc) {
  switch (dmEcc) {
    case 0: return 0;
    case 3: return 1;
    case 6: return 2;
    case 8: return 3;
    case 12: return 4;
    default: return -1;
  }
}

const ConvolutionalCode* convolutionalCode(EccLevel level) {
  switch (level) {
    case EccLevel::Ecc050: return &kEcc050;
    case EccLevel::Ecc080: return &kEcc080;
    case EccLevel::Ecc100: return &kEcc100;
    case EccLevel::Ecc140: return &kEcc140;
    default: return nullptr;
  }
}

std::span<const std::uint8_t> eccHeader(EccLevel level) {
  switch (level) {
    case EccLevel::Ecc000: return kHeader000;
    case EccLevel::Ecc050: return kHeader050;
    case EccLevel::Ecc080: return kHeader080;
    case EccLevel::Ecc100: return kHeader100;
    default: return kHeader140;
  }
}

int minimumSide(EccLevel level) { return kMinimumSide[static_cast<std::size_t>(levelOf(level))]; }

std::vector<std::uint8_t> protect(EccLevel level, std::span<const std::uint8_t> bits) {
  const ConvolutionalCode* code = convolutionalCode(level);
  if (code == nullptr) return {bits.begin(), bits.end()};
  const auto k = static_cast<std::size_t>(code->inputs);
  const std::size_t cycles = (bits.size() + k - 1) / k + static_cast<std::size_t>(code->memory);
  std::array<std::uint32_t, 3> history{};  // bit d: the line delayed by d cycles
  std::vector<std::uint8_t> out;
  out.reserve(cycles * static_cast<std::size_t>(code->outputs));
  for (std::size_t cycle = 0; cycle < cycles; ++cycle) {
    for (std::size_t line = 0; line < k; ++line) {
      const std::size_t at = cycle * k + line;
      history[line] = (history[line] << 1) | (at < bits.size() ? bits[at] : 0u);
    }
    for (int o = 0; o < code->outputs; ++o) {
      std::uint32_t parity = 0;
      for (std::size_t line = 0; line < k; ++line)
        parity ^=
            static_cast<std::uint32_t>(std::popcount(history[line] & code->taps[static_cast<std::size_t>(o)][line]));
      out.push_back(static_cast<std::uint8_t>(parity & 1u));
    }
  }
  return out;
}

std::uint8_t masterRandomBit(int index) {
  if (index < 0 || index >= static_cast<int>(kMasterRandom.size()) * 8) return 0;
  return static_cast<std::uint8_t>((kMasterRandom[static_cast<std::size_t>(index / 8)] >> (7 - index % 8)) & 1u);
}

// Annex H lists one grid per size (tables H.1 to H.21). They all follow one
// interleaver, which reproduces every entry of the 21 tables: with p the
// bit-reversal order of 0..2^w-1 (2^w >= n) keeping the values below n, and q
// its inverse, data row r (from the top), column c holds bit
//     n * p[(c - 2 * (n - 1 - r)) mod n] + q[n - 1 - r],
// after which bits 0, 1, 2 and 3 trade places with the modules in the bottom
// left, top right, top left and bottom right corners.
std::vector<int> placementGrid(int n) {
  if (n < 7 || n > 47 || n % 2 == 0) return {};
  const int width = std::bit_width(static_cast<unsigned>(n - 1));
  std::vector<int> order;
  for (unsigned i = 0; i < (1u << width); ++i) {
    unsigned reversed = 0;
    for (int b = 0; b < width; ++b) reversed |= ((i >> b) & 1u) << (width - 1 - b);
    if (reversed < static_cast<unsigned>(n)) order.push_back(static_cast<int>(reversed));
  }
  std::vector<int> rank(static_cast<std::size_t>(n));
  for (int i = 0; i < n; ++i) rank[static_cast<std::size_t>(order[static_cast<std::size_t>(i)])] = i;

  std::vector<int> grid(static_cast<std::size_t>(n * n));
  for (int r = 0; r < n; ++r) {
    const int fromBottom = n - 1 - r;
    for (int c = 0; c < n; ++c) {
      const int column = ((c - 2 * fromBottom) % n + n) % n;
      grid[static_cast<std::size_t>(r * n + c)] =
          n * order[static_cast<std::size_t>(column)] + rank[static_cast<std::size_t>(fromBottom)];
    }
  }
  const std::array<int, 4> corners = {n * (n - 1), n - 1, 0, n * n - 1};
  for (int bit = 0; bit < 4; ++bit) {
    std::size_t from = 0;
    while (grid[from] != bit) ++from;
    std::swap(grid[from], grid[static_cast<std::size_t>(corners[static_cast<std::size_t>(bit)])]);
  }
  return grid;
}

LegacySymbol encodeLegacyAtSize(int dmFormat, int dmEcc, std::string_view data, int side) {
  LegacySymbol symbol;
  const int formatId = formatIdForDmFormat(dmFormat);
  if (formatId == 0) {
    symbol.status = kStatusBadFormat;
    symbol.detail = dmFormat;
    return symbol;
  }
  const int levelIndex = eccLevelIndex(dmEcc);
  if (levelIndex < 0) {
    symbol.status = kStatusBadEcc;
    symbol.detail = dmEcc;
    return symbol;
  }
  if (side != 0 && (side < kMinSide || side > kMaxSide || side % 2 == 0)) {
    symbol.status = kStatusBadSize;
    symbol.detail = side;
    return symbol;
  }
  const auto level = static_cast<EccLevel>(levelIndex);
  if (data.empty()) {
    symbol.status = core::kErrDmTooShort;
    return symbol;
  }
  std::vector<std::uint8_t> bits;
  int badPosition = 0;
  if (!unprotectedBits(formatId, data, bits, badPosition)) {
    symbol.status = core::kErrDmInvalidCharacters;
    symbol.detail = badPosition;
    return symbol;
  }
  // The 9-bit count cannot describe a longer message, whatever the symbol holds.
  if (data.size() > static_cast<std::size_t>(kMaxCharacters)) {
    symbol.status = core::kErrDmTooLong;
    symbol.detail = kMaxCharacters;
    return symbol;
  }

  std::vector<std::uint8_t> stream(eccHeader(level).begin(), eccHeader(level).end());
  const std::vector<std::uint8_t> protectedBits = protect(level, bits);
  stream.insert(stream.end(), protectedBits.begin(), protectedBits.end());

  int chosen = 0;
  for (int s = minimumSide(level); s <= kMaxSide; s += 2) {
    if (side != 0 && s != side) continue;
    if (static_cast<std::size_t>((s - 2) * (s - 2)) >= stream.size()) {
      chosen = s;
      break;
    }
  }
  if (chosen == 0) {
    symbol.status = core::kErrDmTooLong;
    symbol.detail = static_cast<int>(stream.size());
    return symbol;
  }

  const int n = chosen - 2;
  stream.resize(static_cast<std::size_t>(n * n), 0);
  for (std::size_t i = 0; i < stream.size(); ++i) stream[i] ^= masterRandomBit(static_cast<int>(i));

  symbol.rows = chosen;
  symbol.cols = chosen;
  symbol.cells.assign(static_cast<std::size_t>(chosen * chosen), 0);
  auto cell = [&symbol, chosen](int r, int c) -> std::uint8_t& {
    return symbol.cells[static_cast<std::size_t>(r * chosen + c)];
  };
  // Finder pattern: solid left column and bottom row, alternating top row and
  // right column, dark at the top right corner.
  for (int i = 0; i < chosen; ++i) {
    cell(i, 0) = 1;
    cell(chosen - 1, i) = 1;
    cell(0, i) = static_cast<std::uint8_t>(i % 2 == 0);
    cell(i, chosen - 1) = static_cast<std::uint8_t>(i % 2 == 0);
  }
  const std::vector<int> grid = placementGrid(n);
  for (int r = 0; r < n; ++r)
    for (int c = 0; c < n; ++c)
      cell(r + 1, c + 1) = stream[static_cast<std::size_t>(grid[static_cast<std::size_t>(r * n + c)])];
  return symbol;
}

LegacySymbol encodeLegacy(int dmFormat, int dmEcc, std::string_view data) {
  return encodeLegacyAtSize(dmFormat, dmEcc, data, 0);
}

}  // namespace twod::datamatrix::legacy
