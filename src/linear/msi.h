// MSI Plessey with one or two modulo-10 check digits.
#pragma once

#include <string>

#include "linear/pattern.h"

namespace linear {

extern const FamilyCodec kMsiCodec;

// The MSI modulo-10 check digit of a digit string of any length: the digits
// in odd places from the right, read as one number, are doubled exactly (in
// decimal, so no length overflows) and the digits of the product are summed
// with those in even places.
int msiCheckDigit(const std::string& digits);

}  // namespace linear
