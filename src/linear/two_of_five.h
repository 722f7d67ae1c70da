// Interleaved 2 of 5 (ANSI/AIM BC2, ISO/IEC 16390) and Discrete (Industrial) 2 of 5.
#pragma once

#include "linear/pattern.h"

namespace linear {

extern const FamilyCodec kInterleaved2of5Codec;
extern const FamilyCodec kDiscrete2of5Codec;

}  // namespace linear
