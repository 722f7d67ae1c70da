// UPC-A, UPC-E, EAN-8, EAN-13 and BookLan with 2- and 5-digit add-ons
// (GS1 General Specifications 5.2; ISO/IEC 15420).
#pragma once

#include <string>

#include "linear/pattern.h"

namespace linear {

extern const FamilyCodec kUpcEanCodec;

// Number set B by digit value; filled on every build, whatever the symbology.
void fillEvenSetPatterns(PatternTables& tables);

// The UPC/EAN modulo-10 check digit of a digit string (weights 3 and 1 from
// the right). Non-digits count as 0.
int upcEanCheckDigit(const std::string& digits);

// UPC-E (number system 0) expanded to its 11-digit UPC-A form; digits must
// hold 6 digits.
std::string expandUpcE(const std::string& digits);

}  // namespace linear
