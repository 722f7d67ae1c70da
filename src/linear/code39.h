// Code 39, normal and full ASCII (ANSI/AIM BC1, ISO/IEC 16388).
#pragma once

#include "linear/pattern.h"

namespace linear {

extern const FamilyCodec kCode39Codec;

}  // namespace linear
