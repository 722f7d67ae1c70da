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

#include <string_view>
#include <vector>

namespace twod::aztec {

using BitStream = std::vector<bool>;

void appendBits(BitStream& out, unsigned value, int count);

// The shortest bit stream for the bytes (any value 0..255). endsWithBinaryShift
// tells whether the stream ends latched in a mode whose code 31 is binary
// shift (Upper, Lower or Mixed), which matters to the padding.
BitStream encodeHighLevel(std::string_view data, bool* endsWithBinaryShift = nullptr);

}  // namespace twod::aztec
