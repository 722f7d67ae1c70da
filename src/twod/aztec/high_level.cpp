#include "twod/aztec/high_level.h"

#include <algorithm>
#include <array>
#include <bit>
#include <climits>
#include <cstdint>
#include <memory>
#include <utility>

namespace twod::aztec {

enum SearchNodes::Action : std::uint8_t {
  kNone,
  kLatchTo,
  kEndRun,
  kChar,
  kPair,
  kShiftPunct,
  kShiftPunctPair,
  kShiftUpper,
  kRunStart,
  kRunByte
};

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
  for (int i = 0; mixed[i] != 0; ++i)
    t[kMixed][static_cast<unsigned char>(mixed[i])] = static_cast<std::int8_t>(20 + i);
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

constexpr int kPunctShift = 0;    // P/S in Upper, Lower, Mixed and Digit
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

using Node = SearchNodes::Node;
using Action = SearchNodes::Action;
using enum SearchNodes::Action;
static_assert(kStates <= 256 && kRunMax <= 65535);

constexpr std::array<std::array<int, kModeCount>, kModeCount> makeLatchBits() {
  std::array<std::array<int, kModeCount>, kModeCount> t{};
  for (int a = 0; a < kModeCount; ++a)
    for (int b = 0; b < kModeCount; ++b) t[a][b] = kLatches[a][b].bits();
  return t;
}
constexpr auto kLatchBits = makeLatchBits();

// The cost of a state not reached: far enough below INT_MAX that a latch's
// bits added to it cannot overflow, and still above every real cost.
constexpr int kUnreached = INT_MAX / 2;

// The latches at one position, every (from, to) pair in order, unrolled with
// the costs in registers: a mode reached by a latch latches on in turn
// (from a lower mode number to a higher one), and the last latch that
// lowered a mode's cost is the one its node keeps.
template <int From, int To>
inline void latchStep(std::array<int, kModeCount>& cost, Node* row) {
  if constexpr (From != To) {
    const int c = cost[From] + kLatchBits[From][To];
    if (c < cost[To]) {
      cost[To] = c;
      row[To] = Node{c, 0, kLatchTo, static_cast<std::uint8_t>(From * kRunStates)};
    }
  }
}
template <std::size_t... K>
inline void latchAll(Node* row, std::index_sequence<K...>) {
  std::array<int, kModeCount> cost = {row[0].cost, row[1].cost, row[2].cost, row[3].cost, row[4].cost};
  (latchStep<static_cast<int>(K / kModeCount), static_cast<int>(K % kModeCount)>(cost, row), ...);
}

// Bytes an action consumes: its predecessor lies that many positions back.
constexpr int consumed(Action action) {
  switch (action) {
    case kPair:
    case kShiftPunctPair: return 2;
    case kChar:
    case kShiftPunct:
    case kShiftUpper:
    case kRunStart:
    case kRunByte: return 1;
    default: return 0;
  }
}

// Codes into whole 64-bit words, gathered in a register.
class BitWriter {
 public:
  explicit BitWriter(std::size_t bits) { words_.reserve(bits / 64 + 1); }
  // value < 2^count, count 1..32.
  void put(unsigned value, int count) {
    const int room = 64 - pending_;
    if (count < room) {
      acc_ = (acc_ << count) | value;
      pending_ += count;
      return;
    }
    const int rest = count - room;
    words_.push_back(room == 64 ? std::uint64_t{value} >> rest : (acc_ << room) | (std::uint64_t{value} >> rest));
    acc_ = std::uint64_t{value} & ((std::uint64_t{1} << rest) - 1);
    pending_ = rest;
  }
  BitStream finish() && {
    const std::size_t bits = words_.size() * 64 + static_cast<std::size_t>(pending_);
    if (pending_ > 0) words_.push_back(acc_ << (64 - pending_));
    return BitStream(std::move(words_), bits);
  }

 private:
  std::vector<std::uint64_t> words_;
  std::uint64_t acc_ = 0;
  int pending_ = 0;
};

}  // namespace

BitStream encodeHighLevel(std::string_view text, bool* endsWithBinaryShift) {
  SearchNodes nodes;
  return encodeHighLevel(text, nodes, endsWithBinaryShift);
}

BitStream encodeHighLevel(std::string_view text, SearchNodes& nodes, bool* endsWithBinaryShift) {
  const auto* data = reinterpret_cast<const unsigned char*>(text.data());
  const int n = static_cast<int>(text.size());
  const auto positions = static_cast<std::size_t>(n + 1);
  // The latched modes of every position, and apart from them the binary-run
  // states of Upper, Lower and Mixed (0, 1, 2). A run of one byte at
  // position i + 1 only ever starts from mode M at i, so it is not stored:
  // it is that node's cost plus the shift, length and byte. Runs of 2..32
  // bytes count only where their bit in runs is set: most are never reached.
  static_assert(kUpper == 0 && kLower == 1 && kMixed == 2 && kRunStates <= 64);
  constexpr int kRunModes = 3, kRunSlots = kRunStates - 2;
  constexpr int kFreshRunBits = 5 + 5 + 8;  // B/S, a length of 1, the byte
  using Position = SearchNodes::Position;
  static_assert(sizeof(Position) == 64 && std::tuple_size_v<decltype(Position::modes)> == kModeCount &&
                std::tuple_size_v<decltype(Position::runs)> == kRunModes);
  constexpr Node kNotReached{kUnreached, 0, kNone, 0};
  std::vector<Position>& at = nodes.at;
  static constexpr Position kFresh{{kNotReached, kNotReached, kNotReached, kNotReached, kNotReached}, {}};
  at.resize(positions);
  std::fill(at.begin(), at.end(), kFresh);
  // Run nodes are read only where written.
  if (nodes.runCapacity < positions * kRunModes * kRunSlots) {
    nodes.runCapacity = positions * kRunModes * kRunSlots;
    nodes.runNodes.reset(new Node[nodes.runCapacity]);
  }
  Node* const runNodes = nodes.runNodes.get();
  auto modeAt = [&](int pos, int mode) -> Node& {
    return at[static_cast<std::size_t>(pos)].modes[static_cast<std::size_t>(mode)];
  };
  auto runAt = [&](int pos, int mode, int run) -> Node& {
    return runNodes[(static_cast<std::size_t>(pos) * kRunModes + mode) * kRunSlots + (run - 2)];
  };
  auto runMask = [&](int pos, int mode) -> std::uint64_t& {
    return at[static_cast<std::size_t>(pos)].runs[static_cast<std::size_t>(mode)];
  };
  // The one-byte run at pos in mode, if mode was reached at pos - 1.
  auto freshRunCost = [&](int pos, int mode) {
    const int from = pos > 0 ? modeAt(pos - 1, mode).cost : kUnreached;
    return from == kUnreached ? kUnreached : from + kFreshRunBits;
  };
  auto nodeAt = [&](int pos, int state) -> Node {
    const int run = state % kRunStates, mode = state / kRunStates;
    if (run == 0) return modeAt(pos, mode);
    if (run == 1) return Node{freshRunCost(pos, mode), 1, kRunStart, static_cast<std::uint8_t>(stateOf(mode, 0))};
    return runAt(pos, mode, run);
  };
  // A node keeps the first of the cheapest ways to reach it.
  auto relaxMode = [&](int pos, int mode, int cost, int prevState, Action action) {
    Node& node = modeAt(pos, mode);
    if (cost < node.cost) node = Node{cost, 0, action, static_cast<std::uint8_t>(prevState)};
  };
  auto relaxRun = [&](int pos, int mode, int run, int cost, int prevState, Action action, int runLength) {
    std::uint64_t& mask = runMask(pos, mode);
    Node& node = runAt(pos, mode, run);
    const std::uint64_t bit = std::uint64_t{1} << run;
    if ((mask & bit) == 0 || cost < node.cost) {
      node = Node{cost, static_cast<std::uint16_t>(runLength), action, static_cast<std::uint8_t>(prevState)};
      mask |= bit;
    }
  };
  modeAt(0, kUpper).cost = 0;
  // The steps out of mode M's states at position i that consume byte c (and
  // the pair it starts, if any).
  auto advance = [&]<int M>(int i, unsigned char c, int pair) {
    constexpr int self = stateOf(M, 0);
    constexpr int w = modeBits(M);
    const int cost = modeAt(i, M).cost;
    if (cost != kUnreached) {
      if (kCodes[M][c] >= 0) relaxMode(i + 1, M, cost + w, self, kChar);
      if constexpr (M == kPunct) {
        if (pair >= 0) relaxMode(i + 2, M, cost + w, self, kPair);
      } else {
        if (kCodes[kPunct][c] >= 0) relaxMode(i + 1, M, cost + w + 5, self, kShiftPunct);
        if (pair >= 0) relaxMode(i + 2, M, cost + w + 5, self, kShiftPunctPair);
      }
      if constexpr (upperShiftCode(M) >= 0)
        if (kCodes[kUpper][c] >= 0) relaxMode(i + 1, M, cost + w + 5, self, kShiftUpper);
    }
    if constexpr (hasBinaryShift(M)) {
      // The runs at i + 1 are complete once made here, so the cheapest of
      // them (the shortest on a tie, as it comes first) ends there at once:
      // a binary run may end anywhere, and the decoder returns to the mode
      // it left. Nothing else reaches mode M at i + 1 after this.
      int endCost = kUnreached, endRun = 0;
      if (cost != kUnreached) {
        endCost = cost + kFreshRunBits;
        endRun = 1;
      }
      // A run that costs more than a fresh one started here (its 10 bits of
      // shift and length) is never part of a shortest path: every byte costs
      // 8 bits in both, and the longer run pays the 11 extra bits no later.
      // Skipping it keeps the search to the few runs worth extending.
      const long long freshLimit = cost == kUnreached ? INT_MAX : static_cast<long long>(cost) + 10;
      if (const int one = freshRunCost(i, M); one != kUnreached && one <= freshLimit) {
        relaxRun(i + 1, M, 2, one + 8, stateOf(M, 1), kRunByte, 2);
        if (one + 8 < endCost) {
          endCost = one + 8;
          endRun = 2;
        }
      }
      for (std::uint64_t bits = runMask(i, M); bits != 0; bits &= bits - 1) {
        const int r = std::countr_zero(bits);
        const Node& run = runAt(i, M, r);
        if (run.cost > freshLimit || run.runLength >= kRunMax) continue;
        const int next = r == kRunStates - 1 ? r : r + 1;
        const int extra = run.runLength == kShortRunMax ? kLongRunExtraBits : 0;
        const int extended = run.cost + 8 + extra;
        relaxRun(i + 1, M, next, extended, stateOf(M, r), kRunByte, run.runLength + 1);
        if (extended < endCost) {
          endCost = extended;
          endRun = next;
        }
      }
      relaxMode(i + 1, M, endCost, stateOf(M, endRun), kEndRun);
    }
  };

  for (int i = 0; i <= n; ++i) {
    latchAll(&modeAt(i, 0), std::make_index_sequence<kModeCount * kModeCount>{});
    if (i == n) break;

    const unsigned char c = data[i];
    const int pair = i + 1 < n ? pairCode(c, data[i + 1]) : -1;
    // Each mode reaches only its own states, so the modes go in any order;
    // unrolled, each knows its code width and shifts when compiled.
    advance.template operator()<kUpper>(i, c, pair);
    advance.template operator()<kLower>(i, c, pair);
    advance.template operator()<kMixed>(i, c, pair);
    advance.template operator()<kPunct>(i, c, pair);
    advance.template operator()<kDigit>(i, c, pair);
  }

  // The cheapest end state, the first in state order on a tie.
  int best = -1, bestCost = kUnreached;
  for (int m = 0; m < kModeCount; ++m) {
    if (modeAt(n, m).cost < bestCost) {
      best = stateOf(m, 0);
      bestCost = modeAt(n, m).cost;
    }
    if (!hasBinaryShift(m)) continue;
    if (freshRunCost(n, m) < bestCost) {
      best = stateOf(m, 1);
      bestCost = freshRunCost(n, m);
    }
    for (std::uint64_t bits = runMask(n, m); bits != 0; bits &= bits - 1) {
      const int r = std::countr_zero(bits);
      if (runAt(n, m, r).cost < bestCost) {
        best = stateOf(m, r);
        bestCost = runAt(n, m, r).cost;
      }
    }
  }
  if (endsWithBinaryShift) *endsWithBinaryShift = hasBinaryShift(best / kRunStates);
  // The path back to the start: each node with the action that reached it.
  struct Step {
    int pos;
    std::uint8_t state;
    Action action;
  };
  std::vector<Step> path;
  path.reserve(static_cast<std::size_t>(n) + 16);
  for (int pos = n, state = best;;) {
    const Node node = nodeAt(pos, state);
    path.push_back(Step{pos, static_cast<std::uint8_t>(state), node.action});
    if (node.action == kNone) break;
    pos -= consumed(node.action);
    state = node.prevState;
  }

  BitWriter out(static_cast<std::size_t>(bestCost));
  for (std::size_t p = path.size() - 1; p-- > 0;) {
    const Action action = path[p].action;
    const int pos = path[p + 1].pos;
    const int mode = path[p + 1].state / kRunStates;
    const unsigned char c = pos < n ? data[pos] : 0;
    switch (action) {
      case kLatchTo: {
        const Latch& l = kLatches[mode][path[p].state / kRunStates];
        for (int s = 0; s < l.count; ++s) out.put(static_cast<unsigned>(l.steps[s].code), modeBits(l.steps[s].mode));
        break;
      }
      case kChar: out.put(static_cast<unsigned>(kCodes[mode][c]), modeBits(mode)); break;
      case kPair: out.put(static_cast<unsigned>(pairCode(c, data[pos + 1])), 5); break;
      case kShiftPunct:
      case kShiftPunctPair:
        out.put(kPunctShift, modeBits(mode));
        out.put(static_cast<unsigned>(action == kShiftPunct ? kCodes[kPunct][c] : pairCode(c, data[pos + 1])), 5);
        break;
      case kShiftUpper:
        out.put(static_cast<unsigned>(upperShiftCode(mode)), modeBits(mode));
        out.put(static_cast<unsigned>(kCodes[kUpper][c]), 5);
        break;
      case kRunStart: {
        std::size_t length = 1;
        while (length <= p && path[p - length].action == kRunByte) ++length;
        out.put(kBinaryShift, 5);
        if (length <= kShortRunMax) {
          out.put(static_cast<unsigned>(length), 5);
        } else {
          out.put(0, 5);
          out.put(static_cast<unsigned>(length - kShortRunMax), kLongRunExtraBits);
        }
        out.put(c, 8);
        break;
      }
      case kRunByte: out.put(c, 8); break;
      case kNone:
      case kEndRun: break;
    }
  }
  return std::move(out).finish();
}

}  // namespace twod::aztec
