// A reader for Data Matrix ECC 000-140 module matrices, for the tests only: no
// common decoder reads these symbols. It undoes placement and randomisation,
// picks the ECC level by its header, undoes the convolutional code with a
// stack (sequential) decoder and accepts the result only when the CRC of the
// data prefix agrees.
#pragma once

#include <string>

#include "twod/datamatrix/legacy/legacy.h"

namespace twod::datamatrix::legacy::testing {

struct Decoded {
  bool ok = false;
  int eccIndex = -1;  // 0..4 for ECC 000, 050, 080, 100, 140
  int formatId = 0;   // the standard's format ID 1..6
  std::string data;
};

Decoded decodeLegacy(const LegacySymbol& symbol);

}  // namespace twod::datamatrix::legacy::testing
