#include "twod/datamatrix/encodation.h"

#include <algorithm>
#include <array>
#include <climits>
#include <cstring>

namespace twod::datamatrix {

namespace {

// Codewords of clause 5.2.
constexpr std::uint8_t kPad = 129;
constexpr std::uint8_t kLatchC40 = 230;
constexpr std::uint8_t kLatchBase256 = 231;
constexpr std::uint8_t kFnc1 = 232;
constexpr std::uint8_t kUpperShift = 235;
constexpr std::uint8_t kLatchX12 = 238;
constexpr std::uint8_t kLatchText = 239;
constexpr std::uint8_t kLatchEdifact = 240;
constexpr std::uint8_t kUnlatch = 254;
constexpr int kEdifactUnlatch = 31;
// C40/Text shift 2 set values (5.2.5).
constexpr int kShift2Fnc1 = 27;
constexpr int kShift2UpperShift = 30;

enum Scheme { kAscii, kC40, kText, kX12, kEdifact, kBase256 };

// States: ASCII; C40, Text, X12 with 0..2 values waiting; EDIFACT with
// 0..3 values waiting; Base 256.
constexpr int kStateA = 0;
constexpr int kStateC = 1;
constexpr int kStateT = 4;
constexpr int kStateX = 7;
constexpr int kStateE = 10;
constexpr int kStateB = 14;
constexpr int kStateCount = 15;

constexpr std::array<Scheme, kStateCount> kSchemes{kAscii, kC40, kC40,     kC40,     kText,    kText,    kText,   kX12,
                                                   kX12,   kX12, kEdifact, kEdifact, kEdifact, kEdifact, kBase256};
constexpr Scheme schemeOf(int state) { return kSchemes[static_cast<std::size_t>(state)]; }
constexpr bool isDigit(int u) { return u >= '0' && u <= '9'; }

// The C40 (text == false) or Text values of one unit (5.2.5, 5.2.6).
constexpr int triValues(int u, bool text, std::array<int, 4>& v) {
  int n = 0;
  if (u == kFnc1Unit) {
    v[0] = 1;
    v[1] = kShift2Fnc1;
    return 2;
  }
  if (u >= 128) {
    v[n++] = 1;
    v[n++] = kShift2UpperShift;
    u -= 128;
  }
  auto basicLetter = [&](int c) { return text ? (c >= 'a' && c <= 'z') : (c >= 'A' && c <= 'Z'); };
  auto otherLetter = [&](int c) { return text ? (c >= 'A' && c <= 'Z') : (c >= 'a' && c <= 'z'); };
  if (u == ' ') {
    v[n++] = 3;
  } else if (isDigit(u)) {
    v[n++] = u - '0' + 4;
  } else if (basicLetter(u)) {
    v[n++] = u - (text ? 'a' : 'A') + 14;
  } else if (u < 32) {
    v[n++] = 0;
    v[n++] = u;
  } else if (u <= 47) {
    v[n++] = 1;
    v[n++] = u - 33;
  } else if (u >= 58 && u <= 64) {
    v[n++] = 1;
    v[n++] = u - 58 + 15;
  } else if (u >= 91 && u <= 95) {
    v[n++] = 1;
    v[n++] = u - 91 + 22;
  } else if (u == 96) {
    v[n++] = 2;
    v[n++] = 0;
  } else if (otherLetter(u)) {
    v[n++] = 2;
    v[n++] = u - (text ? 'A' : 'a') + 1;
  } else {  // 123..127
    v[n++] = 2;
    v[n++] = u - 123 + 27;
  }
  return n;
}

// X12 value, or -1 outside its set (5.2.7).
constexpr int x12Value(int u) {
  if (u == 13) return 0;
  if (u == '*') return 1;
  if (u == '>') return 2;
  if (u == ' ') return 3;
  if (isDigit(u)) return u - '0' + 4;
  if (u >= 'A' && u <= 'Z') return u - 'A' + 14;
  return -1;
}

constexpr bool edifactEncodable(int u) { return u >= 32 && u <= 94; }

// Bytes taken by k EDIFACT values and the unlatch value, padded to a byte.
constexpr int edifactCloseBytes(int k) { return ((k + 1) * 6 + 7) / 8; }

// The values a unit takes in C40, Text or X12 (one, or -1 outside its set),
// looked up rather than worked out for each unit the writer writes.
struct TriValues {
  std::uint8_t count = 0;
  std::array<std::int8_t, 4> v{};
};
struct TriTables {
  std::array<TriValues, kFnc1Unit + 1> c40{}, text{}, x12{};
};
constexpr TriTables makeTriTables() {
  TriTables t{};
  for (int u = 0; u <= kFnc1Unit; ++u) {
    const auto i = static_cast<std::size_t>(u);
    std::array<int, 4> v{};
    t.c40[i].count = static_cast<std::uint8_t>(triValues(u, false, v));
    for (std::size_t k = 0; k < 4; ++k) t.c40[i].v[k] = static_cast<std::int8_t>(v[k]);
    v = {};
    t.text[i].count = static_cast<std::uint8_t>(triValues(u, true, v));
    for (std::size_t k = 0; k < 4; ++k) t.text[i].v[k] = static_cast<std::int8_t>(v[k]);
    t.x12[i].count = 1;
    t.x12[i].v[0] = static_cast<std::int8_t>(x12Value(u));
  }
  return t;
}
constexpr TriTables kTriTables = makeTriTables();

// What the planner asks of a unit, once per unit value rather than once per
// unit, scheme and state: C40 and Text value counts, X12 and EDIFACT
// membership, and the fewest twelfths of a codeword any scheme spends on it.
struct UnitInfo {
  std::uint8_t c40Count = 0;
  std::uint8_t textCount = 0;
  bool x12 = false;
  bool edifact = false;
  bool digit = false;
  std::uint8_t minTwelfths = 0;
};

constexpr std::array<UnitInfo, kFnc1Unit + 1> makeUnitInfo() {
  std::array<UnitInfo, kFnc1Unit + 1> t{};
  for (int u = 0; u <= kFnc1Unit; ++u) {
    std::array<int, 4> v{};
    UnitInfo& info = t[static_cast<std::size_t>(u)];
    info.c40Count = static_cast<std::uint8_t>(triValues(u, false, v));
    info.textCount = static_cast<std::uint8_t>(triValues(u, true, v));
    info.x12 = x12Value(u) >= 0;
    info.edifact = edifactEncodable(u);
    info.digit = isDigit(u);
    // A C40/Text/X12 value is 2/3 of a codeword (8/12), an EDIFACT value 3/4,
    // a Base 256 byte or ASCII character 1 (a high byte 2 in ASCII), a digit
    // of a pair 1/2. Latches and unlatches only add to this.
    int m = 12;  // ASCII (FNC1 included) or a Base 256 byte
    m = std::min(m, 8 * std::min(info.c40Count, info.textCount));
    if (info.x12) m = std::min(m, 8);
    if (info.edifact) m = std::min(m, 9);
    if (info.digit) m = std::min(m, 6);
    info.minTwelfths = static_cast<std::uint8_t>(m);
  }
  return t;
}

constexpr std::array<UnitInfo, kFnc1Unit + 1> kUnitInfo = makeUnitInfo();

constexpr int kInf = INT_MAX / 4;

// A cell's way in: how many positions back (0 for a latch or unlatch, 1 for
// a unit, 2 for a digit pair) and from which state, in one byte.
constexpr std::uint8_t way(int back, int prevState) { return static_cast<std::uint8_t>(back << 4 | prevState); }
constexpr std::uint8_t kNoWay = 0xFF;

// C40 and Text: where a unit of `count` values goes from `pending` values
// waiting, and the codewords its completed triples cost.
struct TripleStep {
  std::uint8_t pending;
  std::uint8_t codewords;
};
constexpr std::array<std::array<TripleStep, 3>, 5> makeTripleSteps() {
  std::array<std::array<TripleStep, 3>, 5> t{};
  for (int count = 0; count < 5; ++count)
    for (int p = 0; p < 3; ++p)
      t[static_cast<std::size_t>(count)][static_cast<std::size_t>(p)] = {
          static_cast<std::uint8_t>((p + count) % 3), static_cast<std::uint8_t>(2 * ((p + count) / 3))};
  return t;
}
constexpr auto kTripleSteps = makeTripleSteps();

// A plan with no capacity to respect: the symbol-size rules of 5.2.5 to 5.2.9
// never apply.
constexpr int kUnbounded = 1 << 20;

}  // namespace

// The search itself (declared in the header so DataEncoder can keep one).
//
// Each position holds the cheapest cost of every state. A cost above the
// state's limit (the capacity; one more for Base 256, whose field may run
// one past the end with the length 0) means unreached, whatever its value:
// transitions never lower a cost, so a candidate from an unreached cell or
// past the limit can only win where no candidate within it exists, and the
// cell stays unreached. No candidate needs testing against the limit, and
// a state entered from one state only (the values waiting in C40, Text,
// X12 and EDIFACT, Base 256) is simply assigned.
class Planner {
 public:
  // The cells in `memory`, grown as needed and never shrunk.
  Planner(const ParsedData& d, int capacity, std::vector<int>& memory)
      : u_(d.units), n_(static_cast<int>(u_.size())), cap_(capacity), block_(memory) {
    allocate(0);
    clearRow(0);
    clearRow(1);
    costs(0)[kStateA] = static_cast<int>(d.prefix.size());
  }

  // The search for `capacity` on the data of `unbounded`, a search with no
  // capacity (kUnbounded). Below capacity - 3 no size rule applies, so every
  // cell whose cost stays under it is the same in both searches (transitions
  // never lower a cost): the rows up to the first cost that high are taken
  // from `unbounded` and the search resumes there.
  Planner(const Planner& unbounded, int capacity, std::vector<int>& memory)
      : u_(unbounded.u_), n_(unbounded.n_), cap_(capacity), base_(&unbounded), block_(memory) {
    const int threshold = cap_ - 3;
    int firstNear = 0;
    while (firstNear <= n_ && unbounded.rowBelow(firstNear, threshold)) ++firstNear;
    if (firstNear < 2) {
      allocate(0);
      clearRow(0);
      clearRow(1);
      costs(0)[kStateA] = unbounded.cost(0, kStateA);
      return;
    }
    // consume() of the two rows before writes into the first near row: they
    // are taken along and run again (their own cells do not change).
    allocate(firstNear - 2);
    for (int pos = first_; pos < first_ + 2; ++pos) {
      std::copy_n(unbounded.costs(pos), kStateCount, costs(pos));
      std::copy_n(unbounded.ways(pos), kStateCount, ways(pos));
      segs_[static_cast<std::size_t>(pos - first_)] = unbounded.seg(pos);
    }
  }

  // The end state of the cheapest plan that fits, or -1.
  int solve() {
    for (int i = first_; i <= n_; ++i) {
      // Every cell here and at i + 1 unreached (only a digit pair reaches
      // past i + 1): no plan fits, and the rest cannot change that.
      // (Row i + 1 holds only its digit pair so far.)
      if (bounded_ && i > 0 && unreached(i) && (i == n_ || costs(i + 1)[kStateA] > cap_)) return -1;
      int* c = costs(i);
      std::uint8_t* w = ways(i);
      toAscii(c, w);
      fromAscii(i, c, w);
      if (i < n_) consume(i, c, w);
    }
    int best = -1, bestCost = kInf;
    for (int s = 0; s < kStateCount; ++s) {
      const int c = finalCost(s);
      if (c <= cap_ && c < bestCost) {
        bestCost = c;
        best = s;
      }
    }
    return best;
  }

  // The cheapest cost of (pos, state), and the way it came.
  int cost(int pos, int state) const { return pos < first_ ? base_->cost(pos, state) : costs(pos)[state]; }
  int back(int pos, int state) const { return wayOf(pos, state) >> 4; }
  int prevState(int pos, int state) const {
    const int w = wayOf(pos, state);
    return w == kNoWay ? -1 : (w & 15);
  }

  // Codewords of the whole data when the plan ends in `state`.
  int finalCost(int state) const {
    const int cost = costs(n_)[state];
    if (cost > limit(state)) return kInf;
    switch (state) {
      case kStateA: return cost;
      case kStateC:
      case kStateT:
      case kStateX: return closeTriple(cost);
      case kStateC + 2:
      case kStateT + 2:  // pad the last triple with a shift 1 value
        return closeTriple(cost + 2);
      case kStateE: return cap_ - cost <= 2 ? cost : cost + 1;
      case kStateE + 1:
      case kStateE + 2:
      case kStateE + 3: return cost + edifactCloseBytes(state - kStateE);
      case kStateB:
        if (cost <= cap_) return cost;
        // A long field that runs to the end of the symbol has the one-byte length 0.
        if (cost - 1 == cap_ && n_ - seg(n_) >= 250) return cap_;
        return kInf;
      default: return kInf;
    }
  }

  int n() const { return n_; }
  int capacity() const { return cap_; }
  const std::vector<int>& units() const { return u_; }

 private:
  static constexpr int kStride = 16;  // 15 states, rounded up

  // After a complete triple: unlatch, unless the symbol is full or has one
  // codeword left (where ASCII is implied).
  int closeTriple(int cost) const { return (cost >= cap_ - 1) ? cost : cost + 1; }
  int limit(int state) const { return state == kStateB ? cap_ + 1 : cap_; }

  // Rows first..n, and one spare for data without units: the costs, the
  // field starts and the ways of every row in one block.
  void allocate(int first) {
    blank_.fill(cap_ + 1);
    blank_[kStateB] = cap_ + 2;
    first_ = first;
    const auto rows = static_cast<std::size_t>(n_ + 2 - first);
    const std::size_t ints = rows * (kStride + 1) + rows * kStride / sizeof(int);
    if (block_.size() < ints) block_.resize(ints);
    costs_ = block_.data();
    segs_ = costs_ + rows * kStride;
    ways_ = reinterpret_cast<std::uint8_t*>(segs_ + rows);
  }
  int* costs(int pos) { return costs_ + static_cast<std::size_t>(pos - first_) * kStride; }
  const int* costs(int pos) const { return costs_ + static_cast<std::size_t>(pos - first_) * kStride; }
  std::uint8_t* ways(int pos) { return ways_ + static_cast<std::size_t>(pos - first_) * kStride; }
  const std::uint8_t* ways(int pos) const { return ways_ + static_cast<std::size_t>(pos - first_) * kStride; }
  int& segRef(int pos) { return segs_[static_cast<std::size_t>(pos - first_)]; }
  // Base 256: where the field of (pos, kStateB) began.
  int seg(int pos) const { return pos < first_ ? base_->seg(pos) : segs_[static_cast<std::size_t>(pos - first_)]; }
  int wayOf(int pos, int state) const { return pos < first_ ? base_->wayOf(pos, state) : ways(pos)[state]; }

  void clearRow(int pos) {
    std::memcpy(costs(pos), blank_.data(), sizeof blank_);
    std::memset(ways(pos), kNoWay, kStride);
    segRef(pos) = INT_MAX;  // never wins the tie below
  }

  bool unreached(int pos) const {
    const int* c = costs(pos);
    for (int s = 0; s < kStateCount; ++s)
      if (c[s] <= limit(s)) return false;
    return true;
  }
  // Every reached cost of the row below `threshold`.
  bool rowBelow(int pos, int threshold) const {
    const int* c = costs(pos);
    for (int s = 0; s < kStateCount; ++s)
      if (c[s] <= limit(s) && c[s] >= threshold) return false;
    return true;
  }

  void toAscii(int* c, std::uint8_t* w) const {
    int a = c[kStateA];
    std::uint8_t from = w[kStateA];
    auto take = [&](int candidate, int state) {
      if (candidate < a) {
        a = candidate;
        from = way(0, state);
      }
    };
    // After a complete triple, with one codeword left, ASCII is implied.
    auto unlatch = [&](int v) { return cap_ - v == 1 ? v : v + 1; };
    take(unlatch(c[kStateC]), kStateC);
    take(unlatch(c[kStateT]), kStateT);
    take(unlatch(c[kStateX]), kStateX);
    // At the start of a group with two codewords or fewer left, ASCII is implied.
    take(c[kStateE] + (cap_ - c[kStateE] <= 2 ? 0 : edifactCloseBytes(0)), kStateE);
    take(c[kStateE + 1] + edifactCloseBytes(1), kStateE + 1);
    take(c[kStateE + 2] + edifactCloseBytes(2), kStateE + 2);
    take(c[kStateE + 3] + edifactCloseBytes(3), kStateE + 3);
    take(c[kStateB], kStateB);  // taken only when it fits: a stays within the capacity
    c[kStateA] = a;
    w[kStateA] = from;
  }

  void fromAscii(int i, int* c, std::uint8_t* w) {
    const int a = c[kStateA];
    auto latch = [&](int s) {
      if (a + 1 < c[s]) {
        c[s] = a + 1;
        w[s] = way(0, kStateA);
      }
    };
    latch(kStateC);
    latch(kStateT);
    latch(kStateX);
    latch(kStateE);
    // On a tie the later field start wins.
    int& seg = segRef(i);
    if (a + 2 < c[kStateB] || (a + 2 == c[kStateB] && i > seg)) {
      c[kStateB] = a + 2;
      w[kStateB] = way(0, kStateA);
      seg = i;
    }
  }

  // The unit at i from row i (c, w) into rows i + 1 and i + 2: every cell
  // of row i + 1 and the ASCII cell of row i + 2 written.
  void consume(int i, int* c, std::uint8_t* w) {
    const int u = u_[static_cast<std::size_t>(i)];
    const UnitInfo& info = kUnitInfo[static_cast<std::size_t>(u)];
    int* next = c + kStride;
    std::uint8_t* nextWays = w + kStride;
    auto set = [&](int state, int cost, int from) {
      next[state] = cost;
      nextWays[state] = way(1, from);
    };
    // ASCII: the digit pair is the first way into i + 2, the single unit the
    // second into i + 1.
    const int a = c[kStateA];
    const bool pair = info.digit && i + 1 < n_ && isDigit(u_[static_cast<std::size_t>(i) + 1]);
    next[kStride + kStateA] = pair ? a + 1 : kInf;
    nextWays[kStride + kStateA] = way(2, kStateA);
    if (const int single = a + (u >= 128 && u != kFnc1Unit ? 2 : 1); single < next[kStateA])
      set(kStateA, single, kStateA);
    // C40 and Text: a unit of n values takes each count waiting to its own.
    auto triple = [&](int base, const std::array<TripleStep, 3>& steps) {
      set(base + steps[0].pending, c[base] + steps[0].codewords, base);
      set(base + steps[1].pending, c[base + 1] + steps[1].codewords, base + 1);
      set(base + steps[2].pending, c[base + 2] + steps[2].codewords, base + 2);
    };
    triple(kStateC, kTripleSteps[info.c40Count]);
    triple(kStateT, kTripleSteps[info.textCount]);
    // Outside a set the cells get kInf itself (never kInf added: costs
    // stay far from overflowing however long the data).
    // X12
    const bool x12 = info.x12;
    set(kStateX + 1, x12 ? c[kStateX] : kInf, kStateX);
    set(kStateX + 2, x12 ? c[kStateX + 1] : kInf, kStateX + 1);
    set(kStateX, x12 ? c[kStateX + 2] + 2 : kInf, kStateX + 2);
    // EDIFACT: a group starts only with three codewords or more left.
    const bool edifact = info.edifact;
    set(kStateE + 1, edifact && cap_ - c[kStateE] >= 3 ? c[kStateE] : kInf, kStateE);
    set(kStateE + 2, edifact ? c[kStateE + 1] : kInf, kStateE + 1);
    set(kStateE + 3, edifact ? c[kStateE + 2] : kInf, kStateE + 2);
    set(kStateE, edifact ? c[kStateE + 3] + 3 : kInf, kStateE + 3);
    // Base 256: a second length byte from 250 bytes on.
    const int seg = segRef(i);
    const int len = i + 1 - seg;
    set(kStateB, u != kFnc1Unit ? c[kStateB] + 1 + (len == 250 ? 1 : 0) : kInf, kStateB);
    segRef(i + 1) = seg;
  }

  const std::vector<int>& u_;
  int n_;
  int cap_;
  const Planner* base_ = nullptr;  // rows before first_ (a resumed search)
  int first_ = 0;
  // Without a capacity every row is reached (ASCII takes any unit).
  bool bounded_ = cap_ < kUnbounded;
  std::array<int, kStride> blank_{};  // the costs of a row nothing has reached
  std::vector<int>& block_;
  int* costs_ = nullptr;
  int* segs_ = nullptr;
  std::uint8_t* ways_ = nullptr;
};

namespace {

// Writes the codewords of a plan into `out`, whose memory it reuses.
class Writer {
 public:
  Writer(const ParsedData& d, int capacity, std::vector<std::uint8_t>& out) : cap_(capacity), out_(out) {
    out_.reserve(static_cast<std::size_t>(capacity) + 4);
    out_.assign(d.prefix.begin(), d.prefix.end());
  }

  void latch(Scheme to) {
    switch (to) {
      case kC40: out_.push_back(kLatchC40); break;
      case kText: out_.push_back(kLatchText); break;
      case kX12: out_.push_back(kLatchX12); break;
      case kEdifact: out_.push_back(kLatchEdifact); break;
      case kBase256:
        out_.push_back(kLatchBase256);
        bytes_.clear();
        break;
      case kAscii: break;
    }
  }

  // Back to ASCII from `from`, as the planner costed it.
  void toAscii(Scheme from, bool atEnd) {
    switch (from) {
      case kC40:
      case kText:
      case kX12:
        if (cap_ - size() > 1) out_.push_back(kUnlatch);
        break;
      case kEdifact:
        if (edifactCount_ == 0 && cap_ - size() <= 2) break;
        edifact_[edifactCount_++] = kEdifactUnlatch;
        flushEdifact();
        break;
      case kBase256: closeBase256(atEnd); break;
      case kAscii: break;
    }
  }

  void ascii(int u) {
    if (u == kFnc1Unit) {
      out_.push_back(kFnc1);
    } else if (u >= 128) {
      out_.push_back(kUpperShift);
      out_.push_back(static_cast<std::uint8_t>(u - 128 + 1));
    } else {
      out_.push_back(static_cast<std::uint8_t>(u + 1));
    }
  }
  void digitPair(int a, int b) { out_.push_back(static_cast<std::uint8_t>(130 + (a - '0') * 10 + (b - '0'))); }

  void triple(Scheme s, int u) {
    const auto& table = s == kX12 ? kTriTables.x12 : s == kText ? kTriTables.text : kTriTables.c40;
    const TriValues& v = table[static_cast<std::size_t>(u)];
    for (int i = 0; i < v.count; ++i)
      values_[static_cast<std::size_t>(valueCount_++)] = v.v[static_cast<std::size_t>(i)];
    if (valueCount_ >= 3) packTriples();
  }
  void padTriple() {
    while (valueCount_ % 3 != 0) values_[valueCount_++] = 0;  // shift 1
    packTriples();
  }

  void edifact(int u) {
    edifact_[edifactCount_++] = u & 0x3F;
    if (edifactCount_ == 4) flushEdifact();
  }

  void base256(int u) { bytes_.push_back(static_cast<std::uint8_t>(u)); }

  int size() const { return static_cast<int>(out_.size()); }

  void finish() {
    // The first pad is 129, the rest are 253-state randomised (5.2.3).
    if (size() < cap_) out_.push_back(kPad);
    while (size() < cap_) {
      const int pos = size() + 1;
      const int pseudo = ((149 * pos) % 253) + 1;
      const int v = kPad + pseudo;
      out_.push_back(static_cast<std::uint8_t>(v <= 254 ? v : v - 254));
    }
  }

 private:
  void packTriples() {
    int i = 0;
    for (; i + 3 <= valueCount_; i += 3) {
      const int v = 1600 * values_[i] + 40 * values_[i + 1] + values_[i + 2] + 1;
      out_.push_back(static_cast<std::uint8_t>(v >> 8));
      out_.push_back(static_cast<std::uint8_t>(v & 0xFF));
    }
    for (int k = i; k < valueCount_; ++k) values_[k - i] = values_[k];
    valueCount_ -= i;
  }

  void flushEdifact() {
    unsigned bits = 0;
    int count = 0;
    for (int k = 0; k < edifactCount_; ++k) {
      bits = (bits << 6) | static_cast<unsigned>(edifact_[k]);
      count += 6;
    }
    bits <<= (24 - count);
    const int bytes = (count + 7) / 8;
    for (int b = 0; b < bytes; ++b) out_.push_back(static_cast<std::uint8_t>((bits >> (16 - 8 * b)) & 0xFF));
    edifactCount_ = 0;
  }

  // The length field, then every codeword of the field 255-state randomised (5.2.9).
  void closeBase256(bool atEnd) {
    const int len = static_cast<int>(bytes_.size());
    std::vector<std::uint8_t> field;
    if (atEnd && size() + 1 + len == cap_) {
      field.push_back(0);  // runs to the end of the symbol
    } else if (len <= 249) {
      field.push_back(static_cast<std::uint8_t>(len));
    } else {
      field.push_back(static_cast<std::uint8_t>(len / 250 + 249));
      field.push_back(static_cast<std::uint8_t>(len % 250));
    }
    field.insert(field.end(), bytes_.begin(), bytes_.end());
    for (std::uint8_t b : field) {
      const int pos = size() + 1;
      const int pseudo = ((149 * pos) % 255) + 1;
      const int v = b + pseudo;
      out_.push_back(static_cast<std::uint8_t>(v <= 255 ? v : v - 256));
    }
    bytes_.clear();
  }

  int cap_;
  std::vector<std::uint8_t>& out_;
  // C40/Text/X12 values not yet packed (two left over and four more at
  // most), EDIFACT values not yet flushed.
  std::array<int, 8> values_{};
  int valueCount_ = 0;
  std::array<int, 4> edifact_{};
  int edifactCount_ = 0;
  std::vector<std::uint8_t> bytes_;
};

// False when the plan and the writer disagree (out then unspecified).
bool writePlan(Planner& plan, int end, const ParsedData& data, int capacity, std::vector<std::uint8_t>& out) {
  // The path back from the end, then forwards: (position, state) steps, at
  // most an unlatch, a latch and a unit a position; on the stack for short data.
  struct Step {
    int pos;
    int state;
  };
  Step small[128];
  std::vector<Step> large;
  const std::size_t most = 3 * static_cast<std::size_t>(plan.n()) + 3;
  Step* path = small;
  if (most > std::size(small)) {
    large.resize(most);
    path = large.data();
  }
  std::size_t steps = 0;
  for (int pos = plan.n(), s = end; s >= 0 && steps < most;) {
    path[steps++] = {pos, s};
    const int prev = plan.prevState(pos, s);
    if (prev < 0) break;
    pos -= plan.back(pos, s);
    s = prev;
  }
  std::reverse(path, path + steps);

  Writer w(data, capacity, out);
  const std::vector<int>& u = plan.units();
  for (std::size_t k = 1; k < steps; ++k) {
    const auto [fromPos, fromState] = path[k - 1];
    const auto [toPos, toState] = path[k];
    const Scheme from = schemeOf(fromState), to = schemeOf(toState);
    if (fromPos == toPos) {
      if (to == kAscii)
        w.toAscii(from, false);
      else
        w.latch(to);
      continue;
    }
    switch (from) {
      case kAscii:
        if (toPos - fromPos == 2)
          w.digitPair(u[fromPos], u[fromPos + 1]);
        else
          w.ascii(u[fromPos]);
        break;
      case kC40:
      case kText:
      case kX12: w.triple(from, u[fromPos]); break;
      case kEdifact: w.edifact(u[fromPos]); break;
      case kBase256: w.base256(u[fromPos]); break;
    }
  }
  // Close the scheme the data ends in, as finalCost() costed it.
  switch (end) {
    case kStateC + 2:
    case kStateT + 2:
      w.padTriple();
      w.toAscii(kC40, true);
      break;
    case kStateC:
    case kStateT:
    case kStateX: w.toAscii(kC40, true); break;
    case kStateA: break;
    default: w.toAscii(schemeOf(end), true); break;
  }
  w.finish();
  return static_cast<int>(out.size()) == capacity;
}

std::optional<std::vector<std::uint8_t>> written(bool fits, std::vector<std::uint8_t>&& out) {
  if (!fits) return std::nullopt;
  return std::move(out);
}

// How many codewords those rules can save on one plan: each return to ASCII
// they make implied, or the end they close, saves one; the first needs the
// plan within two codewords of the capacity and each further one a latch
// (a codeword) before it, so a plan that fits has at most three.
constexpr int kMaxEndSavings = 3;

// Data this short is planned for each capacity on its own: the search
// without a capacity, and the resumed ones it lets start part way, cost more
// on it than they save.
constexpr std::size_t kShortData = 32;

}  // namespace

int minimumCodewords(const ParsedData& data) {
  int twelfths = 0;
  for (int u : data.units) twelfths += kUnitInfo[static_cast<std::size_t>(u)].minTwelfths;
  return static_cast<int>(data.prefix.size()) + (twelfths + 11) / 12;
}

std::optional<std::vector<std::uint8_t>> encodeData(const ParsedData& data, int capacity) {
  std::vector<int> memory;
  Planner plan(data, capacity, memory);
  const int end = plan.solve();
  if (end < 0) return std::nullopt;
  std::vector<std::uint8_t> out;
  return written(writePlan(plan, end, data, capacity, out), std::move(out));
}

DataEncoder::DataEncoder(const ParsedData& data) : DataEncoder(data, own_) {}

DataEncoder::DataEncoder(const ParsedData& data, PlannerMemory& memory)
    : data_(data), minimum_(minimumCodewords(data)), memory_(memory) {}

DataEncoder::~DataEncoder() = default;

std::optional<std::vector<std::uint8_t>> DataEncoder::encode(int capacity) {
  std::vector<std::uint8_t> out;
  return written(encodeInto(capacity, out), std::move(out));
}

bool DataEncoder::encodeInto(int capacity, std::vector<std::uint8_t>& out) {
  if (capacity < minimum_) return false;
  if (data_.units.size() <= kShortData) {  // encodeData() itself
    Planner plan(data_, capacity, memory_.bounded);
    const int end = plan.solve();
    return end >= 0 && writePlan(plan, end, data_, capacity, out);
  }
  if (!unbounded_) {
    unbounded_ = std::make_unique<Planner>(data_, kUnbounded, memory_.unbounded);
    unboundedEnd_ = unbounded_->solve();
    unboundedCost_ = unboundedEnd_ < 0 ? kInf : unbounded_->finalCost(unboundedEnd_);
  }
  // Where the unbounded plan stays three codewords or more below the
  // capacity, no size rule touches it or any plan as cheap (each applies
  // only within two codewords of the capacity): the search for this
  // capacity would find the very same cells and path.
  if (unboundedCost_ + 3 <= capacity) return writePlan(*unbounded_, unboundedEnd_, data_, capacity, out);
  // Too far above it for the size rules to save enough.
  if (unboundedCost_ > capacity + kMaxEndSavings) return false;
  Planner plan(*unbounded_, capacity, memory_.bounded);
  const int end = plan.solve();
  if (end < 0) return false;
  return writePlan(plan, end, data_, capacity, out);
}

}  // namespace twod::datamatrix
