#include "twod/datamatrix/legacy/legacy_decoder.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstdint>
#include <queue>
#include <utility>
#include <vector>

namespace twod::datamatrix::legacy::testing {
namespace {

using Bits = std::vector<std::uint8_t>;

std::uint64_t readLsbFirst(const Bits& bits, std::size_t at, int width) {
  std::uint64_t value = 0;
  for (int i = 0; i < width; ++i) value |= static_cast<std::uint64_t>(bits[at + static_cast<std::size_t>(i)]) << i;
  return value;
}

// The data prefix and the data it announces; false when they do not hang
// together or the CRC disagrees.
bool readRecord(const Bits& bits, Decoded& out) {
  if (bits.size() < 30) return false;
  int formatId = 0;
  for (std::size_t i = 0; i < 5; ++i) formatId = formatId * 2 + bits[i];
  ++formatId;
  if (formatId > 6) return false;
  const auto crc = static_cast<std::uint16_t>(readLsbFirst(bits, 5, 16));
  const auto count = static_cast<int>(readLsbFirst(bits, 21, 9));
  std::size_t at = 30;
  std::string data;
  if (formatId >= 5) {
    const int width = formatId == 5 ? 7 : 8;
    for (int i = 0; i < count; ++i, at += static_cast<std::size_t>(width)) {
      if (at + static_cast<std::size_t>(width) > bits.size()) return false;
      data.push_back(static_cast<char>(readLsbFirst(bits, at, width)));
    }
  } else {
    const std::string_view alphabet = formatAlphabet(formatId);
    for (int left = count; left > 0;) {
      const int chunk = std::min(left, baseGroupSize(formatId));
      const int width = baseGroupBits(formatId, chunk);
      if (at + static_cast<std::size_t>(width) > bits.size()) return false;
      std::uint64_t value = readLsbFirst(bits, at, width);
      at += static_cast<std::size_t>(width);
      for (int i = 0; i < chunk; ++i) {
        data.push_back(alphabet[value % alphabet.size()]);
        value /= alphabet.size();
      }
      if (value != 0) return false;
      left -= chunk;
    }
  }
  if (prefixCrc(formatId, data) != crc) return false;
  out.ok = true;
  out.formatId = formatId;
  out.data = std::move(data);
  return true;
}

// Stack algorithm with the Fano metric for a binary symmetric channel: the
// codes of Annex K have long memories (up to 22 state bits for ECC 080), too
// many states for a Viterbi decoder, and were designed for sequential decoding.
bool sequentialDecode(const ConvolutionalCode& code, const Bits& received, int cycles, Bits& input) {
  const int k = code.inputs;
  const int n = code.outputs;
  constexpr double kCrossover = 0.06;
  const double rate = static_cast<double>(k) / n;
  const double agree = std::log2(2.0 * (1.0 - kCrossover)) - rate;
  const double disagree = std::log2(2.0 * kCrossover) - rate;
  const std::uint32_t pastMask = (1u << code.memory) - 1u;

  struct Node {
    int parent;
    int depth;
    std::array<std::uint32_t, 3> past;  // bit j: the line delayed by j + 1
    std::uint8_t input;
  };
  constexpr std::size_t kNodeLimit = 400'000;
  std::vector<Node> nodes;
  nodes.push_back({-1, 0, {}, 0});
  std::priority_queue<std::pair<double, int>> open;
  open.push({0.0, 0});
  while (!open.empty() && nodes.size() < kNodeLimit) {
    const auto [metric, index] = open.top();
    open.pop();
    const Node node = nodes[static_cast<std::size_t>(index)];
    if (node.depth == cycles) {
      input.assign(static_cast<std::size_t>(cycles * k), 0);
      for (int at = index; nodes[static_cast<std::size_t>(at)].parent >= 0;
           at = nodes[static_cast<std::size_t>(at)].parent) {
        const Node& step = nodes[static_cast<std::size_t>(at)];
        for (int line = 0; line < k; ++line)
          input[static_cast<std::size_t>((step.depth - 1) * k + line)] =
              static_cast<std::uint8_t>((step.input >> line) & 1u);
      }
      return true;
    }
    for (unsigned u = 0; u < (1u << k); ++u) {
      std::array<std::uint32_t, 3> reg{};
      for (int line = 0; line < k; ++line)
        reg[static_cast<std::size_t>(line)] = (node.past[static_cast<std::size_t>(line)] << 1) | ((u >> line) & 1u);
      double childMetric = metric;
      for (int o = 0; o < n; ++o) {
        unsigned parity = 0;
        for (int line = 0; line < k; ++line)
          parity ^= static_cast<unsigned>(
              std::popcount(reg[static_cast<std::size_t>(line)] &
                            code.taps[static_cast<std::size_t>(o)][static_cast<std::size_t>(line)]));
        const bool same = (parity & 1u) == received[static_cast<std::size_t>(node.depth * n + o)];
        childMetric += same ? agree : disagree;
      }
      Node child{index, node.depth + 1, {}, static_cast<std::uint8_t>(u)};
      for (int line = 0; line < k; ++line)
        child.past[static_cast<std::size_t>(line)] = reg[static_cast<std::size_t>(line)] & pastMask;
      nodes.push_back(child);
      open.push({childMetric, static_cast<int>(nodes.size() - 1)});
    }
  }
  return false;
}

// Viterbi decoder (hard decisions, Hamming metric) for the codes whose state
// fits in 16 bits: ECC 050 (9 bits), ECC 100 (15) and ECC 140 (13). The
// state holds each input line's last `memory` bits, line after line.
bool viterbiDecode(const ConvolutionalCode& code, const Bits& received, int cycles, Bits& input) {
  const int k = code.inputs;
  const int n = code.outputs;
  const int m = code.memory;
  const int stateBits = k * m;
  if (stateBits > 16) return false;
  const std::uint32_t states = 1u << stateBits;
  const std::uint32_t lineMask = (1u << m) - 1u;
  const std::uint32_t choices = 1u << k;

  std::vector<std::uint8_t> outputs(static_cast<std::size_t>(states * choices));
  std::vector<std::uint32_t> next(static_cast<std::size_t>(states * choices));
  for (std::uint32_t s = 0; s < states; ++s)
    for (std::uint32_t u = 0; u < choices; ++u) {
      std::uint32_t ns = 0;
      std::uint8_t out = 0;
      std::array<std::uint32_t, 3> reg{};
      for (int line = 0; line < k; ++line) {
        const std::uint32_t past = (s >> (line * m)) & lineMask;
        reg[static_cast<std::size_t>(line)] = (past << 1) | ((u >> line) & 1u);
        ns |= (reg[static_cast<std::size_t>(line)] & lineMask) << (line * m);
      }
      for (int o = 0; o < n; ++o) {
        unsigned parity = 0;
        for (int line = 0; line < k; ++line)
          parity ^= static_cast<unsigned>(
              std::popcount(reg[static_cast<std::size_t>(line)] &
                            code.taps[static_cast<std::size_t>(o)][static_cast<std::size_t>(line)]));
        out = static_cast<std::uint8_t>(out | ((parity & 1u) << o));
      }
      outputs[s * choices + u] = out;
      next[s * choices + u] = ns;
    }

  constexpr int kUnreached = 1 << 30;
  std::vector<int> metric(states, kUnreached), fresh(states);
  metric[0] = 0;
  // dropped[t * states + ns]: the oldest bit of each line, shifted out on the way to ns.
  std::vector<std::uint8_t> dropped(static_cast<std::size_t>(cycles) * states);
  for (int t = 0; t < cycles; ++t) {
    std::uint8_t got = 0;
    for (int o = 0; o < n; ++o)
      got = static_cast<std::uint8_t>(got | (received[static_cast<std::size_t>(t * n + o)] << o));
    std::fill(fresh.begin(), fresh.end(), kUnreached);
    for (std::uint32_t s = 0; s < states; ++s) {
      if (metric[s] == kUnreached) continue;
      std::uint8_t oldest = 0;
      for (int line = 0; line < k; ++line)
        oldest = static_cast<std::uint8_t>(oldest | (((s >> (line * m + m - 1)) & 1u) << line));
      for (std::uint32_t u = 0; u < choices; ++u) {
        const std::uint32_t ns = next[s * choices + u];
        const int candidate = metric[s] + std::popcount(static_cast<unsigned>(outputs[s * choices + u] ^ got));
        if (candidate < fresh[ns]) {
          fresh[ns] = candidate;
          dropped[static_cast<std::size_t>(t) * states + ns] = oldest;
        }
      }
    }
    metric.swap(fresh);
  }
  std::uint32_t state = static_cast<std::uint32_t>(std::min_element(metric.begin(), metric.end()) - metric.begin());
  input.assign(static_cast<std::size_t>(cycles * k), 0);
  for (int t = cycles - 1; t >= 0; --t) {
    const std::uint8_t oldest = dropped[static_cast<std::size_t>(t) * states + state];
    std::uint32_t previous = 0;
    for (int line = 0; line < k; ++line) {
      const std::uint32_t now = (state >> (line * m)) & lineMask;
      input[static_cast<std::size_t>(t * k + line)] = static_cast<std::uint8_t>(now & 1u);
      previous |= ((now >> 1) | (static_cast<std::uint32_t>((oldest >> line) & 1u) << (m - 1))) << (line * m);
    }
    state = previous;
  }
  return true;
}

}  // namespace

Decoded decodeLegacy(const LegacySymbol& symbol) {
  Decoded result;
  const int side = symbol.rows;
  if (side != symbol.cols || side < kMinSide || side > kMaxSide || side % 2 == 0 ||
      symbol.cells.size() != static_cast<std::size_t>(side * side))
    return result;
  const int n = side - 2;
  const std::vector<int> grid = placementGrid(n);
  Bits bits(static_cast<std::size_t>(n * n));
  for (int r = 0; r < n; ++r)
    for (int c = 0; c < n; ++c) {
      const int index = grid[static_cast<std::size_t>(r * n + c)];
      bits[static_cast<std::size_t>(index)] = static_cast<std::uint8_t>(
          symbol.cells[static_cast<std::size_t>((r + 1) * side + c + 1)] ^ masterRandomBit(index));
    }

  // Try the ECC levels in order of header likeness; the CRC has the last word.
  std::array<std::pair<double, int>, 5> candidates{};
  for (int level = 0; level < 5; ++level) {
    const auto header = eccHeader(static_cast<EccLevel>(level));
    int distance = 0;
    for (std::size_t i = 0; i < header.size(); ++i) distance += header[i] != bits[i];
    candidates[static_cast<std::size_t>(level)] = {static_cast<double>(distance) / static_cast<double>(header.size()),
                                                   level};
  }
  std::sort(candidates.begin(), candidates.end());
  for (const auto& [likeness, level] : candidates) {
    const auto ecc = static_cast<EccLevel>(level);
    result.eccIndex = level;
    const std::size_t headerSize = eccHeader(ecc).size();
    Bits payload(bits.begin() + static_cast<std::ptrdiff_t>(headerSize), bits.end());
    const ConvolutionalCode* code = convolutionalCode(ecc);
    if (code == nullptr) {
      if (readRecord(payload, result)) return result;
      continue;
    }
    // The stack decoder is quick on clean or lightly damaged symbols; where it
    // gives up or reads a bad CRC, the Viterbi decoder has the last word.
    const int cycles = static_cast<int>(payload.size()) / code->outputs;
    Bits input;
    if (sequentialDecode(*code, payload, cycles, input) && readRecord(input, result)) return result;
    if (code->inputs * code->memory <= 16 && viterbiDecode(*code, payload, cycles, input) && readRecord(input, result))
      return result;
  }
  return Decoded{};
}

}  // namespace twod::datamatrix::legacy::testing
