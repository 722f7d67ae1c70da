// Second oracle for Data Matrix tests: libdmtx reads a grey image and,
// as a peer encoder, tells the symbol size it would choose.
#pragma once

#include <optional>
#include <string>

#include "support/raster_oracle.h"
#include "twod/datamatrix/encoder.h"

namespace dmtest {

// The decoded bytes (FNC1 after the first position as GS, 29), or nothing.
std::optional<std::string> dmtxDecode(const testsupport::GreyImage& image);

// The matrix drawn directly, `pixels` per module, with a 2-module quiet zone.
testsupport::GreyImage matrixImage(const twod::datamatrix::Matrix& m, int pixels = 4);

struct PeerSize {
  int rows = 0;
  int cols = 0;
  int dataCodewords = 0;
};
// libdmtx's smallest square symbol with its best encodation, or nothing.
std::optional<PeerSize> dmtxSquareSize(const std::string& bytes);

}  // namespace dmtest
