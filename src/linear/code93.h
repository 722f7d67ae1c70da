// Code 93, full ASCII, with its two check characters C and K (ANSI/AIM BC5).
#pragma once

#include "linear/pattern.h"

namespace linear {

extern const FamilyCodec kCode93Codec;

}  // namespace linear
