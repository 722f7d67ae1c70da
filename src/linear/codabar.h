// Codabar (ANSI/AIM BC3; EN 798).
#pragma once

#include "linear/pattern.h"

namespace linear {

extern const FamilyCodec kCodabarCodec;

}  // namespace linear
