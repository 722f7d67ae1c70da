// The plain encodation planner the encoder's own is checked against (see
// reference_planner.cpp).
#pragma once

#include <cstdint>
#include <optional>
#include <vector>

#include "twod/datamatrix/tilde.h"

namespace dmtest::reference {

// The data codewords of `data` padded to exactly `capacity`, or nothing when
// they do not fit: what twod::datamatrix::encodeData gives.
std::optional<std::vector<std::uint8_t>> encodeData(const twod::datamatrix::ParsedData& data, int capacity);

}  // namespace dmtest::reference
