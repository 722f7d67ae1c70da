#include "twod/aztec/high_level.h"

#include <array>
#include <climits>
#include <cstdint>

namespace twod::aztec {

namespace {

enum Mode : int { kUpper = 0, kLower, kMixed, kPunct, kDigit, kModeCount };

constexpr int modeBits(int mode) { return mode == kDigit ? 4 : 5; }

// ISO/IEC 24778, the character table: the code of each byte in each mode, -1 where absent.
using CodeTable = std::array<std::array<std::int8_t, 256>, kModeCount>;
constexpr CodeTable makeCodeTable() {
  CodeTable t{};
  for (auto& row : t) row.fill(-1);
  t[kUpper][' '] = t[kLower][' '] = t[kMixed][' '] = t[kDigit][' '] = 1;
  for (int c = 0; c < 26; ++c) {
    t[kUpper]['A' + c] = static_cast<std::int8_t>(2 + c);
    t[kLower]['a' + c] = static_cast<std::int8_t>(2 + c);
  }
  for (int c = 1; c <= 13; ++c) t[kMixed][c] = static_cast<std::int8_t>(c + 1);
  for (int c = 27; c <= 31; ++c) t[kMixed][c] = static_cast<std::int8_t>(c - 12);
  const char mixed[] = "@\\^_`|~";
  for (int i = 0; mixed[i] != 0; ++i) t[kMixed][static_cast<unsigned char>(mixed[i])] = static_cast<std::int8_t>(20 + i);
  t[kMixed][127] = 27;
  t[kPunct]['\r'] = 1;
  const char punct[] = "!\"#$%&'()*+,-./:;<=>?[]{}";
  for (int i = 0; punct[i] != 0; ++i) t[kPunct][static_cast<unsigned char>(punct[i])] = static_cast<std::int8_t>(6 + i);
  for (int c = 0; c < 10; ++c) t[kDigit]['0' + c] = static_cast<std::int8_t>(2 + c);
  t[kDigit][','] = 12;
  t[kDigit]['.'] = 13;
  return t;
}
constexpr CodeTable kCodes = makeCodeTable();

// The character table's Punctuation codes 2..5: two bytes in one code.
int pairCode(unsigned char a, unsigned char b) {
  if (a == '\r' && b == '\n') return 2;
  if (b != ' ') return -1;
  if (a == '.') return 3;
  if (a == ',') return 4;
  if (a == ':') return 5;
  return -1;
}

// The character table's mode-change codes, by the mode they are written in.
constexpr int kUpperToLower = 28, kUpperToMixed = 29, kUpperToDigit = 30;
constexpr int kLowerUpperShift = 28, kLowerToMixed = 29, kLowerToDigit = 30;
constexpr int kMixedToLower = 28, kMixedToUpper = 29, kMixedToPunct = 30;
constexpr int kPunctToUpper = 31;
constexpr int kDigitToUpper = 14, kDigitUpperShift = 15;

// The shortest latch from one mode to another, chained through Upper (or,
// from Lower to Upper, through Digit) where there is no direct one.
struct Step {
  int mode;  // the mode the code is written in
  int code;
};
struct Latch {
  int count;
  std::array<Step, 3> steps;
  constexpr int bits() const {
    int b = 0;
    for (int i = 0; i < count; ++i) b += modeBits(steps[i].mode);
    return b;
  }
};
constexpr Step kU2L{kUpper, kUpperToLower}, kU2M{kUpper, kUpperToMixed}, kU2D{kUpper, kUpperToDigit};
constexpr Step kL2M{kLower, kLowerToMixed}, kL2D{kLower, kLowerToDigit};
constexpr Step kM2L{kMixed, kMixedToLower}, kM2U{kMixed, kMixedToUpper}, kM2P{kMixed, kMixedToPunct};
constexpr Step kP2U{kPunct, kPunctToUpper};
constexpr Step kD2U{kDigit, kDigitToUpper};
constexpr std::array<std::array<Latch, kModeCount>, kModeCount> kLatches = {{
    // from Upper to Upper, Lower, Mixed, Punctuation, Digit
    {{{0, {}}, {1, {kU2L}}, {1, {kU2M}}, {2, {kU2M, kM2P}}, {1, {kU2D}}}},
    // from Lower: U/L through Digit (9 bits) is one bit shorter than through Mixed
    {{{2, {kL2D, kD2U}}, {0, {}}, {1, {kL2M}}, {2, {kL2M, kM2P}}, {1, {kL2D}}}},
    // from Mixed
    {{{1, {kM2U}}, {1, {kM2L}}, {0, {}}, {1, {kM2P}}, {2, {kM2U, kU2D}}}},
    // from Punctuation, whose only latch is U/L
    {{{1, {kP2U}}, {2, {kP2U, kU2L}}, {2, {kP2U, kU2M}}, {0, {}}, {2, {kP2U, kU2D}}}},
    // from Digit, whose only latch is U/L
    {{{1, {kD2U}}, {2, {kD2U, kU2L}}, {2, {kD2U, kU2M}}, {3, {kD2U, kU2M, kM2P}}, {0, {}}}},
}};

constexpr int kPunctShift = 0;   // P/S in Upper, Lower, Mixed and Digit
constexpr int kBinaryShift = 31;  // B/S in Upper, Lower and Mixed
constexpr int upperShiftCode(int mode) {
  return mode == kLower ? kLowerUpperShift : mode == kDigit ? kDigitUpperShift : -1;
}
constexpr bool hasBinaryShift(int mode) { return mode == kUpper || mode == kLower || mode == kMixed; }

// Binary shift lengths: 1..31 in 5 bits; 32..2078 as a
// zero length followed by the length - 31 in 11 bits.
constexpr int kShortRunMax = 31;
constexpr int kLongRunExtraBits = 11;
constexpr int kRunMax = 2047 + 31;

// Search states: the latched mode and the binary run so far (0 none,
// 1..31 its length, 32 any longer run, which costs no more per byte).
constexpr int kRunStates = kShortRunMax + 2;
constexpr int kStates = kModeCount * kRunStates;
constexpr int stateOf(int mode, int run) { return mode * kRunStates + run; }

enum Action : std::uint8_t {
  kNone, kLatchTo, kEndRun, kChar, kPair, kShiftPunct, kShiftPunctPair, kShiftUpper, kRunStart, kRunByte
};

struct Node {
  int cost = INT_MAX;
  int prev = -1;      // node index (position * kStates + state)
  int runLength = 0;  // actual bytes in the binary run
  Action action = kNone;
};

}  // namespace

void appendBits(BitStream& out, unsigned value, int count) {
  for (int i = count - 1; i >= 0; --i) out.push_back(((value >> i) & 1U) != 0);
}

BitStream encodeHighLevel(std::string_view text, bool* endsWithBinaryShift) {
  const auto* data = reinterpret_cast<const unsigned char*>(text.data());
  const int n = static_cast<int>(text.size());
  std::vector<Node> nodes(static_cast<std::size_t>(n + 1) * kStates);
  auto at = [&](int pos, int state) -> Node& { return nodes[static_cast<std::size_t>(pos) * kStates + state]; };
  auto relax = [&](int pos, int state, int cost, int prev, Action action, int runLength = 0) {
    Node& node = at(pos, state);
    if (cost < node.cost) node = Node{cost, prev, runLength, action};
  };
  at(0, stateOf(kUpper, 0)).cost = 0;

  for (int i = 0; i <= n; ++i) {
    const int base = i * kStates;
    // A binary run may end anywhere; the decoder returns to the mode it left.
    for (int m : {kUpper, kLower, kMixed})
      for (int r = 1; r < kRunStates; ++r)
        if (at(i, stateOf(m, r)).cost != INT_MAX)
          relax(i, stateOf(m, 0), at(i, stateOf(m, r)).cost, base + stateOf(m, r), kEndRun);
    for (int from = 0; from < kModeCount; ++from) {
      const Node& src = at(i, stateOf(from, 0));
      if (src.cost == INT_MAX) continue;
      for (int to = 0; to < kModeCount; ++to)
        if (to != from) relax(i, stateOf(to, 0), src.cost + kLatches[from][to].bits(), base + stateOf(from, 0), kLatchTo);
    }
    if (i == n) break;

    const unsigned char c = data[i];
    const int pair = i + 1 < n ? pairCode(c, data[i + 1]) : -1;
    for (int m = 0; m < kModeCount; ++m) {
      const int self = stateOf(m, 0);
      const Node& src = at(i, self);
      if (src.cost != INT_MAX) {
        const int cost = src.cost;
        const int w = modeBits(m);
        if (kCodes[m][c] >= 0) relax(i + 1, self, cost + w, base + self, kChar);
        if (m == kPunct && pair >= 0) relax(i + 2, self, cost + w, base + self, kPair);
        if (m != kPunct) {
          if (kCodes[kPunct][c] >= 0) relax(i + 1, self, cost + w + 5, base + self, kShiftPunct);
          if (pair >= 0) relax(i + 2, self, cost + w + 5, base + self, kShiftPunctPair);
        }
        if (upperShiftCode(m) >= 0 && kCodes[kUpper][c] >= 0) relax(i + 1, self, cost + w + 5, base + self, kShiftUpper);
        if (hasBinaryShift(m)) relax(i + 1, stateOf(m, 1), cost + 5 + 5 + 8, base + self, kRunStart, 1);
      }
      if (!hasBinaryShift(m)) continue;
      for (int r = 1; r < kRunStates; ++r) {
        const Node& run = at(i, stateOf(m, r));
        if (run.cost == INT_MAX || run.runLength >= kRunMax) continue;
        const int next = r == kRunStates - 1 ? r : r + 1;
        const int extra = run.runLength == kShortRunMax ? kLongRunExtraBits : 0;
        relax(i + 1, stateOf(m, next), run.cost + 8 + extra, base + stateOf(m, r), kRunByte, run.runLength + 1);
      }
    }
  }

  int best = -1;
  for (int s = 0; s < kStates; ++s)
    if (at(n, s).cost != INT_MAX && (best < 0 || at(n, s).cost < at(n, best).cost)) best = s;
  if (endsWithBinaryShift) *endsWithBinaryShift = hasBinaryShift(best / kRunStates);
  std::vector<int> path;
  for (int idx = n * kStates + best; idx >= 0; idx = nodes[static_cast<std::size_t>(idx)].prev) path.push_back(idx);

  BitStream out;
  out.reserve(static_cast<std::size_t>(at(n, best).cost));
  for (std::size_t p = path.size() - 1; p-- > 0;) {
    const int idx = path[p];
    const int prevIdx = path[p + 1];
    const Node& node = nodes[static_cast<std::size_t>(idx)];
    const int pos = prevIdx / kStates;
    const int mode = (prevIdx % kStates) / kRunStates;
    const unsigned char c = pos < n ? data[pos] : 0;
    switch (node.action) {
      case kLatchTo: {
        const Latch& l = kLatches[mode][(idx % kStates) / kRunStates];
        for (int s = 0; s < l.count; ++s) appendBits(out, static_cast<unsigned>(l.steps[s].code), modeBits(l.steps[s].mode));
        break;
      }
      case kChar:
        appendBits(out, static_cast<unsigned>(kCodes[mode][c]), modeBits(mode));
        break;
      case kPair:
        appendBits(out, static_cast<unsigned>(pairCode(c, data[pos + 1])), 5);
        break;
      case kShiftPunct:
      case kShiftPunctPair:
        appendBits(out, kPunctShift, modeBits(mode));
        appendBits(out, static_cast<unsigned>(node.action == kShiftPunct ? kCodes[kPunct][c] : pairCode(c, data[pos + 1])), 5);
        break;
      case kShiftUpper:
        appendBits(out, static_cast<unsigned>(upperShiftCode(mode)), modeBits(mode));
        appendBits(out, static_cast<unsigned>(kCodes[kUpper][c]), 5);
        break;
      case kRunStart: {
        std::size_t length = 1;
        while (length <= p && nodes[static_cast<std::size_t>(path[p - length])].action == kRunByte) ++length;
        appendBits(out, kBinaryShift, 5);
        if (length <= kShortRunMax) {
          appendBits(out, static_cast<unsigned>(length), 5);
        } else {
          appendBits(out, 0, 5);
          appendBits(out, static_cast<unsigned>(length - kShortRunMax), kLongRunExtraBits);
        }
        appendBits(out, c, 8);
        break;
      }
      case kRunByte:
        appendBits(out, c, 8);
        break;
      case kNone:
      case kEndRun:
        break;
    }
  }
  return out;
}

}  // namespace twod::aztec
