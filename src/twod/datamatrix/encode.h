// Data Matrix: the options the build reads, the data string for the
// encoder and the encoder call. The module grid it makes is drawn by
// render/matrix_drawer.h.
#pragma once

#include <string>
#include <string_view>

#include "core/settings.h"
#include "render/matrix_drawer.h"
#include "twod/datamatrix/scratch.h"

namespace twod::datamatrix {

// How Data Matrix symbols are drawn: a rectangle a module, quiet zones when asked.
inline constexpr render::GridStyle kGridStyle{render::ModuleShapes::EachModule, true, {}};

// What the Data Matrix encoder reads of the settings.
struct DataMatrixOptions {
  int format = 6;             // DmFormat: the data format of ECC 000-140
  int ecc = 26;               // DmEcc: the ECC code (26 is ECC 200)
  bool literalTildes = true;  // DmTilde 1: a "~" is itself, not a tilde sequence
  double moduleSize = 50.8;   // 0.001 cm
};

DataMatrixOptions dataMatrixOptions(const core::BarCodeSettings& settings);

struct DataMatrixEncoding {
  int errorCode = 0;     // a status of encoder.h, 0 when encoded
  int errorDetail = -1;  // byte offset of a bad tilde sequence
  render::GridSymbol symbol;
  bool ok() const { return errorCode == 0; }
};

// The data string handed to the encoder. For ECC 200 a NUL becomes "~@" and,
// with literal tildes, a "~" becomes "~~"; other ECC codes get the message
// unchanged.
std::string encoderData(const DataMatrixOptions& options, std::string_view message);

// Prepares the encoder unless encoderReady says it passed its self-test
// before (a failed self-test is reported, and tried again next time), then
// encodes the message. The caller keeps encoderReady from build to build.
DataMatrixEncoding encodeDataMatrix(const DataMatrixOptions& options, std::string_view message, bool& encoderReady);
// The same with the memory of `scratch` (encoder.h), which the caller keeps
// from build to build; the grid's cells may go back into scratch.cells once
// drawn.
DataMatrixEncoding encodeDataMatrix(const DataMatrixOptions& options, std::string_view message, bool& encoderReady,
                                    Scratch& scratch);

}  // namespace twod::datamatrix
