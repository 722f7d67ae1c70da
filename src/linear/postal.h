// POSTNET (USPS) and the BPO 4-state customer code (Royal Mail RM4SCC).
#pragma once

#include "linear/pattern.h"

namespace linear {

extern const FamilyCodec kPostnetCodec;
extern const FamilyCodec kBpo4StateCodec;

}  // namespace linear
