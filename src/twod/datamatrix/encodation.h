// ECC 200 data encodation, ISO/IEC 16022:2006 clause 5.2.
//
// Six schemes turn units (bytes and FNC1) into data codewords: ASCII (one
// character, or a pair of digits, a codeword; upper shift for 128..255),
// C40 and Text (three values of a 40-value set in two codewords, shifts for
// the rest), X12 (three of 40 values, no shifts), EDIFACT (four 6-bit values
// in three codewords) and Base 256 (bytes behind a length field). A latch
// enters a scheme from ASCII; C40, Text and X12 return with an unlatch, EDIFACT
// with its unlatch value, Base 256 when its length runs out.
//
// The scheme choice is a shortest path over (position, scheme, values waiting
// to be packed), found for one symbol capacity at a time: how a scheme may end
// depends on how many codewords the symbol has left (5.2.5, 5.2.7, 5.2.8:
// the implied return to ASCII near the end, C40 padding, Base 256 length 0).
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <vector>

#include "twod/datamatrix/tilde.h"

namespace twod::datamatrix {

// A lower bound on the data codewords of any plan: each unit at the cheapest
// rate any scheme has for it, without latches. A symbol with fewer data
// codewords cannot hold the data.
int minimumCodewords(const ParsedData& data);

// The data codewords, padded to exactly `capacity`, or nothing when the
// data does not fit.
std::optional<std::vector<std::uint8_t>> encodeData(const ParsedData& data, int capacity);

class Planner;

// Memory the searches reuse from one symbol to the next: the cells of the
// search without a capacity and of the one for a capacity.
struct PlannerMemory {
  std::vector<int> unbounded;
  std::vector<int> bounded;
};

// encodeData() for one data and capacity after capacity, sharing the work:
// one search without a capacity answers every capacity the size rules
// cannot touch, and for a capacity close to the plan's cost the search
// takes that one's rows up to where the rules could first matter and goes
// on from there. Each call gives what encodeData() gives.
class DataEncoder {
 public:
  explicit DataEncoder(const ParsedData& data);  // keeps a reference to `data`
  // The searches in `memory`, which the caller keeps from symbol to symbol.
  DataEncoder(const ParsedData& data, PlannerMemory& memory);
  ~DataEncoder();
  DataEncoder(const DataEncoder&) = delete;
  DataEncoder& operator=(const DataEncoder&) = delete;

  std::optional<std::vector<std::uint8_t>> encode(int capacity);
  // The same into `out` (its memory reused): false, and `out` unspecified,
  // when the data does not fit.
  bool encodeInto(int capacity, std::vector<std::uint8_t>& out);

 private:
  const ParsedData& data_;
  int minimum_;
  PlannerMemory own_;  // unused when the caller lends memory
  PlannerMemory& memory_;
  std::unique_ptr<Planner> unbounded_;
  int unboundedEnd_ = -1;
  int unboundedCost_ = 0;
};

}  // namespace twod::datamatrix
