#include "twod/aztec/symbol.h"

#include <algorithm>
#include <array>
#include <cstdlib>

#include "twod/aztec/reed_solomon.h"

namespace twod::aztec {

namespace {

constexpr int kMaxCompactLayers = 4;
constexpr int kMaxFullLayers = 32;
constexpr int kMinCheckWords = 3;         // the "+ 3 codewords" of the recommended level
constexpr int kCompactMaxDataWords = 64;  // the 6-bit field of the compact mode message
constexpr int kFullMaxDataWords = 2048;   // the 11-bit field of the full-range mode message
// Clause 9: a reader initialisation symbol sets the top bit of the data word
// count, so it holds at most half as many, in compact 1-layer or full-range
// symbols of at most 22 layers.
constexpr int kMenuMaxFullLayers = 22;
constexpr std::size_t kPadBinaryShift = 10;  // B/S and its 5-bit length
constexpr unsigned kPadLatch = 30;

struct Stuffed {
  std::vector<int> words;  // whole codewords, the last padded with ones
  std::size_t bits = 0;    // data and stuffed bits before the padding
};

// A codeword at a time: wordBits bits of the stream (ones past its end); if
// all but the last are alike, the last becomes their complement and the
// word takes one data bit less.
Stuffed stuff(const BitStream& in, int wordBits) {
  Stuffed out;
  const std::size_t n = in.size();
  const auto wb = static_cast<std::size_t>(wordBits);
  out.words.reserve(n / (wb - 1) + 2);
  const unsigned upper = (1U << wordBits) - 2;  // all but the last bit
  for (std::size_t i = 0; i < n;) {
    const std::size_t real = std::min(wb, n - i);
    const int pad = static_cast<int>(wb - real);
    unsigned word = (in.read(i, static_cast<int>(real)) << pad) | ((1U << pad) - 1);
    const unsigned head = word & upper;
    if (head == upper || head == 0) {
      word = head | (head == 0 ? 1U : 0U);
      const std::size_t taken = std::min(real, wb - 1);
      out.bits += taken + (taken == wb - 1 ? 1 : 0);
      i += wb - 1;
    } else {
      out.bits += real;
      i += wb;
    }
    out.words.push_back(static_cast<int>(word));
  }
  return out;
}

struct Candidate {
  bool compact;
  int layers;
};

// Every symbol in the order of its side length; at one side length the
// compact symbol, which holds more, comes first.
std::vector<Candidate> candidatesBySize() {
  std::vector<Candidate> all;
  for (int l = 1; l <= kMaxCompactLayers; ++l) all.push_back({true, l});
  for (int l = 1; l <= kMaxFullLayers; ++l) all.push_back({false, l});
  std::stable_sort(all.begin(), all.end(), [](const Candidate& a, const Candidate& b) {
    const int sa = symbolSize(a.compact, a.layers), sb = symbolSize(b.compact, b.layers);
    return sa != sb ? sa < sb : (a.compact && !b.compact);
  });
  return all;
}

class Grid {
 public:
  explicit Grid(int size) {
    m_.size = size;
    m_.dark.assign(static_cast<std::size_t>(size) * size, 0);
  }
  void set(int x, int y) { m_.dark[static_cast<std::size_t>(y) * m_.size + x] = 1; }
  void put(int x, int y, bool dark) { m_.dark[static_cast<std::size_t>(y) * m_.size + x] = dark ? 1 : 0; }
  Matrix take() { return std::move(m_); }

 private:
  Matrix m_;
};

BitStream modeMessage(bool compact, int layers, int dataWords, bool menu, Generators& generators) {
  unsigned value;
  int words, checks;
  if (compact) {
    value = (static_cast<unsigned>(layers - 1) << 6) | static_cast<unsigned>(dataWords - 1) | (menu ? 0x20U : 0U);
    words = 2;
    checks = 5;
  } else {
    value = (static_cast<unsigned>(layers - 1) << 11) | static_cast<unsigned>(dataWords - 1) | (menu ? 0x400U : 0U);
    words = 4;
    checks = 6;
  }
  std::vector<int> data;
  for (int i = words - 1; i >= 0; --i) data.push_back(static_cast<int>((value >> (4 * i)) & 0xF));
  BitStream bits;
  for (int w : data) appendBits(bits, static_cast<unsigned>(w), 4);
  for (int w : checkWords(data, checks, 4, generators)) appendBits(bits, static_cast<unsigned>(w), 4);
  return bits;
}

Matrix buildMatrix(bool compact, int layers, int dataWords, const BitStream& message, bool menu,
                   Generators& generators) {
  const int n = symbolSize(compact, layers);
  const int c = n / 2;
  Grid g(n);

  // Layer coordinates skip the reference grid lines: base
  // position i of the grid-free layout maps to map[i].
  const int base = (compact ? 11 : 14) + 4 * layers;
  std::vector<int> map(static_cast<std::size_t>(base));
  for (int i = 0; i < base; ++i) map[static_cast<std::size_t>(i)] = i;
  if (!compact)
    for (int i = 0; i < base / 2; ++i) {
      const int offset = i + i / 15;
      map[static_cast<std::size_t>(base / 2 - i - 1)] = c - offset - 1;
      map[static_cast<std::size_t>(base / 2 + i)] = c + offset + 1;
    }

  // Data layers, outermost first, counter-clockwise from the top left corner;
  // each side is a run of two-module dominoes, outer module first. They go
  // in first, onto light modules of their own, so each bit is stored as it
  // is rather than tested.
  std::size_t bit = 0;
  auto put = [&](int x, int y) {
    g.put(map[static_cast<std::size_t>(x)], map[static_cast<std::size_t>(y)], message[bit++]);
  };
  for (int layer = 0; layer < layers; ++layer) {
    const int side = (layers - layer) * 4 + (compact ? 9 : 12);
    const int lo = 2 * layer, hi = base - 1 - 2 * layer;
    for (int j = 0; j < side; ++j) {  // left side, downwards
      put(lo, lo + j);
      put(lo + 1, lo + j);
    }
    for (int j = 0; j < side; ++j) {  // bottom, rightwards
      put(lo + j, hi);
      put(lo + j, hi - 1);
    }
    for (int j = 0; j < side; ++j) {  // right side, upwards
      put(hi, hi - j);
      put(hi - 1, hi - j);
    }
    for (int j = 0; j < side; ++j) {  // top, leftwards
      put(hi - j, lo);
      put(hi - j, lo + 1);
    }
  }

  // Finder: the bull's-eye of concentric squares.
  const int eye = compact ? 4 : 6;
  for (int y = c - eye; y <= c + eye; ++y)
    for (int x = c - eye; x <= c + eye; ++x)
      if (std::max(std::abs(x - c), std::abs(y - c)) % 2 == 0) g.set(x, y);

  // Orientation marks at the corners of the mode message ring:
  // three modules top left, two top right, one bottom right.
  const int r = eye + 1;
  for (auto [x, y] : std::array<std::pair<int, int>, 6>{{{c - r, c - r},
                                                         {c - r + 1, c - r},
                                                         {c - r, c - r + 1},
                                                         {c + r, c - r},
                                                         {c + r, c - r + 1},
                                                         {c + r, c + r - 1}}})
    g.set(x, y);

  // Mode message clockwise round the ring from the top left, between the
  // orientation marks; full-range symbols leave the grid line's module out.
  const BitStream mode = modeMessage(compact, layers, dataWords, menu, generators);
  const int perSide = compact ? 7 : 10;
  for (int i = 0; i < perSide; ++i) {
    const int offset = compact ? c - 3 + i : c - 5 + i + i / 5;
    if (mode[static_cast<std::size_t>(i)]) g.set(offset, c - r);
    if (mode[static_cast<std::size_t>(i + perSide)]) g.set(c + r, offset);
    if (mode[static_cast<std::size_t>(3 * perSide - 1 - i)]) g.set(offset, c + r);
    if (mode[static_cast<std::size_t>(4 * perSide - 1 - i)]) g.set(c - r, offset);
  }

  // Reference grid of full-range symbols: lines every 16
  // modules from the centre, dark on the modules of the centre's parity.
  if (!compact) {
    for (int i = 0, j = 0; i < base / 2 - 1; i += 15, j += 16)
      for (int k = c & 1; k < n; k += 2) {
        g.set(c - j, k);
        g.set(c + j, k);
        g.set(k, c - j);
        g.set(k, c + j);
      }
  }
  return g.take();
}

}  // namespace

bool validEcCode(int code) {
  return (code >= 0 && code <= 99) || (code >= 101 && code <= 104) || (code >= 201 && code <= 232);
}

int wordBitsForLayers(int layers) { return layers <= 2 ? 6 : layers <= 8 ? 8 : layers <= 22 ? 10 : 12; }

int layerBits(bool compact, int layers) { return ((compact ? 88 : 112) + 16 * layers) * layers; }

int symbolSize(bool compact, int layers) {
  if (compact) return 11 + 4 * layers;
  const int base = 14 + 4 * layers;
  return base + 1 + 2 * ((base / 2 - 1) / 15);
}

BitStream stuffBits(const BitStream& bits, int wordBits) {
  BitStream out;
  for (int w : stuff(bits, wordBits).words) out.append(static_cast<unsigned>(w), wordBits);
  return out;
}

SymbolResult encodeSymbol(std::string_view data, int ecCode, bool menu) {
  Scratch scratch;
  return encodeSymbol(data, ecCode, menu, scratch);
}

SymbolResult encodeSymbol(std::string_view data, int ecCode, bool menu, Scratch& scratch) {
  SymbolResult result;
  if (!validEcCode(ecCode)) {
    result.error = SymbolError::BadEcCode;
    return result;
  }
  result.error = SymbolError::DoesNotFit;
  if (data.empty()) return result;
  bool endsWithBinaryShift = false;
  const BitStream bits = encodeHighLevel(data, scratch.search, &endsWithBinaryShift);

  std::vector<Candidate> candidates;
  if (ecCode > 200)
    candidates.push_back({false, ecCode - 200});
  else if (ecCode > 100)
    candidates.push_back({true, ecCode - 100});
  else
    candidates = candidatesBySize();
  const int percent = ecCode == 0 ? kDefaultEcPercent : ecCode;

  std::array<Stuffed, 13> stuffedBySize{};
  std::array<bool, 13> haveStuffed{};
  const auto rawBits = static_cast<long long>(bits.size());
  for (const Candidate& cand : candidates) {
    if (menu && (cand.compact ? cand.layers > 1 : cand.layers > kMenuMaxFullLayers)) continue;
    const int wb = wordBitsForLayers(cand.layers);
    const int total = layerBits(cand.compact, cand.layers) / wb;
    long long maxData = cand.compact ? kCompactMaxDataWords : kFullMaxDataWords;
    if (menu) maxData /= 2;
    // Stuffing only adds bits: a symbol too small for the bare stream is
    // passed over without stuffing for its word size.
    if ((rawBits + wb - 1) / wb > std::min<long long>(maxData, total - kMinCheckWords) ||
        (ecCode <= 100 && 100LL * (rawBits + kMinCheckWords * wb) > static_cast<long long>(100 - percent) * total * wb))
      continue;
    if (!haveStuffed[static_cast<std::size_t>(wb)]) {
      Stuffed s = stuff(bits, wb);
      // The padding ones read as codes to a decoder until fewer bits remain
      // than a code takes. Ten or more of them in Upper, Lower or Mixed make
      // binary shift with a length of 31 and send some decoders reading past
      // the data; a latch code 11110 in the pad (D/L, D/L, P/L) leaves too
      // few ones for that and costs no codeword.
      if (endsWithBinaryShift && s.words.size() * static_cast<std::size_t>(wb) - s.bits >= kPadBinaryShift) {
        BitStream extended = bits;
        appendBits(extended, kPadLatch, 5);
        const std::size_t dataBits = s.bits;
        s = stuff(extended, wb);
        s.bits = dataBits;  // the latch is padding: the level rule counts data only
      }
      stuffedBySize[static_cast<std::size_t>(wb)] = std::move(s);
      haveStuffed[static_cast<std::size_t>(wb)] = true;
    }
    const Stuffed& s = stuffedBySize[static_cast<std::size_t>(wb)];
    const auto dataWords = static_cast<long long>(s.words.size());
    if (dataWords > maxData || dataWords > total - kMinCheckWords) continue;
    // Percent of the codeword area for check words, plus three codewords.
    if (ecCode <= 100 && 100LL * (static_cast<long long>(s.bits) + kMinCheckWords * wb) >
                             static_cast<long long>(100 - percent) * total * wb)
      continue;

    const int checks = total - static_cast<int>(dataWords);
    const std::vector<int> check = checkWords(s.words, checks, wb, scratch.generators);
    BitStream message;
    message.reserve(static_cast<std::size_t>(layerBits(cand.compact, cand.layers)));
    appendBits(message, 0, layerBits(cand.compact, cand.layers) % wb);  // the spare bits come first
    for (int w : s.words) appendBits(message, static_cast<unsigned>(w), wb);
    for (int w : check) appendBits(message, static_cast<unsigned>(w), wb);

    result.error = SymbolError::None;
    result.symbol.compact = cand.compact;
    result.symbol.layers = cand.layers;
    result.symbol.dataWords = static_cast<int>(dataWords);
    result.symbol.checkWords = checks;
    result.symbol.wordBits = wb;
    result.symbol.matrix =
        buildMatrix(cand.compact, cand.layers, static_cast<int>(dataWords), message, menu, scratch.generators);
    return result;
  }
  return result;
}

}  // namespace twod::aztec
