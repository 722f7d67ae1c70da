#include "twod/datamatrix/encode.h"

#include <utility>

#include "twod/datamatrix/encoder.h"

namespace twod::datamatrix {

namespace {

// ready: the caller's note that the encoder passed its self-test; a failed
// one is tried again at the next build.
bool prepareEncoder(bool& ready) {
  if (ready) return true;
  if (initialise(0) != 0) return true;  // carry on; encode() reports what it can
  ready = selfTest() == 0;
  return ready;
}

DataMatrixEncoding failure(int code, int detail = -1) {
  DataMatrixEncoding e;
  e.errorCode = code;
  e.errorDetail = detail;
  return e;
}

}  // namespace

DataMatrixOptions dataMatrixOptions(const core::BarCodeSettings& s) {
  DataMatrixOptions o;
  o.format = s.DmFormat;
  o.ecc = s.DmEcc;
  o.literalTildes = s.DmTilde == 1;
  o.moduleSize = s.MatrixModuleSize;
  return o;
}

namespace {

// Whether encoderData() changes the message at all.
bool needsEscaping(const DataMatrixOptions& o, std::string_view m) {
  return o.ecc == kEccCode200 && (m.find('~') != m.npos || m.find('\0') != m.npos);
}

}  // namespace

std::string encoderData(const DataMatrixOptions& o, std::string_view m) {
  if (!needsEscaping(o, m)) return std::string(m);
  std::string data;
  data.reserve(m.size() + 8);
  for (char c : m) {
    if (c == '~')
      data += o.literalTildes ? "~~" : "~";
    else if (c == '\0')
      data += "~@";
    else
      data += c;
  }
  return data;
}

DataMatrixEncoding encodeDataMatrix(const DataMatrixOptions& o, std::string_view message, bool& encoderReady) {
  Scratch scratch;
  return encodeDataMatrix(o, message, encoderReady, scratch);
}

DataMatrixEncoding encodeDataMatrix(const DataMatrixOptions& o, std::string_view message, bool& encoderReady,
                                    Scratch& scratch) {
  // The message itself where nothing needs escaping (a copy of a long one
  // would cost as much as reading it).
  const bool escaped = needsEscaping(o, message);
  const std::string escapedData = escaped ? encoderData(o, message) : std::string();
  const std::string_view data = escaped ? std::string_view(escapedData) : message;
  // A failed self-test means a broken encoder: say so rather than end silently.
  if (!prepareEncoder(encoderReady)) return failure(kStatusSelfTestFailed);

  Matrix m = encode(o.format, o.ecc, data, scratch);
  if (m.status > 0) return failure(m.status, m.errorPosition);
  DataMatrixEncoding out;
  out.symbol.grid.rows = m.rows;
  out.symbol.grid.cols = m.cols;
  out.symbol.grid.cells = std::move(m.cells);
  out.symbol.moduleSize = o.moduleSize;
  out.symbol.style = kGridStyle;
  return out;
}

}  // namespace twod::datamatrix
