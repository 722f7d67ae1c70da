// High-level encoding of Aztec data (ISO/IEC 24778): bytes to the
// bit stream of mode characters before bit stuffing.
//
// Five character sets (modes) share one stream: Upper, Lower, Mixed and
// Punctuation with 5-bit codes, Digit with 4-bit codes. A latch changes the
// current mode, a shift takes one character from another mode, and binary
// shift carries a run of raw bytes. The encoder searches every way of mixing
// these for the fewest bits (a shortest path over position, mode and binary
// run length), so the stream is the shortest the code tables allow.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string_view>
#include <utility>
#include <vector>

namespace twod::aztec {

// A bit string packed 64 to a word, the first bit the most significant, so
// that codewords go in and come out whole rather than bit by bit.
class BitStream {
 public:
  BitStream() = default;
  // The first bits of words, which hold no set bit past them.
  BitStream(std::vector<std::uint64_t> words, std::size_t bits) : words_(std::move(words)), size_(bits) {}
  std::size_t size() const { return size_; }
  bool operator[](std::size_t i) const { return ((words_[i >> 6] >> (63 - (i & 63))) & 1U) != 0; }
  void reserve(std::size_t bits) { words_.reserve((bits + 63) / 64); }
  // The low count bits of value, count 0..32, first the most significant.
  void append(unsigned value, int count) {
    if (count <= 0) return;
    const std::uint64_t v = value & ((std::uint64_t{1} << count) - 1);
    const int used = static_cast<int>(size_ & 63);
    if (used == 0) words_.push_back(0);
    const int room = 64 - used;
    if (count <= room) {
      words_.back() |= v << (room - count);
    } else {
      words_.back() |= v >> (count - room);
      words_.push_back(v << (64 - (count - room)));
    }
    size_ += static_cast<std::size_t>(count);
  }
  // count bits (1..32) from pos as a number; pos + count <= size().
  unsigned read(std::size_t pos, int count) const {
    const std::size_t w = pos >> 6;
    const int off = static_cast<int>(pos & 63);
    std::uint64_t v = words_[w] << off;
    if (off + count > 64) v |= words_[w + 1] >> (64 - off);
    return static_cast<unsigned>(v >> (64 - count));
  }

 private:
  std::vector<std::uint64_t> words_;
  std::size_t size_ = 0;
};

inline void appendBits(BitStream& out, unsigned value, int count) { out.append(value, count); }

// The search's nodes, kept by the caller from one message to the next:
// fresh memory for every symbol costs more in page faults than the search
// itself. A search reads only what it has written.
struct SearchNodes {
  enum Action : std::uint8_t;  // how a node was reached, the search's own
  // Eight bytes, as the search keeps one per position and state it reaches.
  // The predecessor's position follows from the action (how many bytes it
  // consumed), so only its state is kept. No member initialisers: the
  // binary-run nodes stay unwritten until first reached.
  struct Node {
    int cost;
    std::uint16_t runLength;  // actual bytes in the binary run
    Action action;
    std::uint8_t prevState;
  };
  // What the search reads at one position, in one cache line: the latched
  // modes and which binary-run states of Upper, Lower and Mixed are reached.
  struct Position {
    std::array<Node, 5> modes;
    std::array<std::uint64_t, 3> runs;
  };
  std::vector<Position> at;
  std::unique_ptr<Node[]> runNodes;
  std::size_t runCapacity = 0;
};

// The shortest bit stream for the bytes (any value 0..255). endsWithBinaryShift
// tells whether the stream ends latched in a mode whose code 31 is binary
// shift (Upper, Lower or Mixed), which matters to the padding.
BitStream encodeHighLevel(std::string_view data, SearchNodes& nodes, bool* endsWithBinaryShift = nullptr);
// The same with nodes of its own.
BitStream encodeHighLevel(std::string_view data, bool* endsWithBinaryShift = nullptr);

}  // namespace twod::aztec
