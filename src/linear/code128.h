// Code 128 and EAN/UCC 128 (ISO/IEC 15417; GS1 General Specifications 5.4).
#pragma once

#include <string>
#include <vector>

#include "linear/pattern.h"

namespace linear {

extern const FamilyCodec kCode128Codec;

// The message codes 128..131 that stand for the function characters.
inline constexpr int kFnc1 = 128;
inline constexpr int kFnc2 = 129;
inline constexpr int kFnc3 = 130;
inline constexpr int kFnc4 = 131;

struct Code128Symbols {
  int error = 0;
  int errorDetail = -1;
  std::vector<int> values;  // start character first, data, switches; no check
  int check = 0;
};

// The symbol values the set-switching rules give for a message; eanUcc adds
// the FNC1 after the start character.
Code128Symbols code128Symbols(const std::string& message, bool eanUcc);

}  // namespace linear
