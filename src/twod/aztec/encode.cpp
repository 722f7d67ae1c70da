#include "twod/aztec/encode.h"

#include <climits>
#include <utility>

#include "core/numeric.h"
#include "twod/aztec/symbol.h"

namespace twod::aztec {

namespace {

const char* const kTitle = "Cannot Create Bar Code!";

std::string statusText(int status) {
  switch (status) {
    case kStatusMessageLength:
      return "Invalid message length. Possible causes: Either the message is too long or the selected error "
             "correction level is too large or the number of data layers specicfied does not provide enough symbol "
             "area for the complete message to be encoded.";
    case kStatusCommentLength: return "Invalid Comment length. Comments cannot exceed 100 characters.";
    case kStatusModuleSize: return "Invalid module size.";
    default: return "Cannot Create an Aztec Symbol.";
  }
}

AztecEncoding failure(int status) {
  AztecEncoding e;
  e.status = status;
  return e;
}

bool knownOrientation(core::Orientation o) {
  return o == core::Orientation::Horizontal || o == core::Orientation::Vertical90 ||
         o == core::Orientation::Vertical270;
}

bool knownAlignment(core::CommentAlignment a) {
  return a == core::CommentAlignment::Left || a == core::CommentAlignment::Center || a == core::CommentAlignment::Right;
}

}  // namespace

AztecOptions aztecOptions(const core::BarCodeSettings& s) {
  AztecOptions o;
  o.errorCorrection = s.AztecErrorCorrection;
  o.menuSymbol = s.AztecMenuSymbol != 0;
  const double module = static_cast<double>(core::roundHalfEven(s.MatrixModuleSize));
  o.moduleSize = module > INT_MAX ? INT_MAX : module < INT_MIN ? INT_MIN : static_cast<int>(module);
  o.commentLength = s.Comment.size();
  o.fontSize = s.FontSize;
  o.orientation = s.Orientation;
  o.commentAlign = s.CommentAlign;
  return o;
}

AztecEncoding encodeAztec(const AztecOptions& o, std::string_view message) {
  Scratch scratch;
  return encodeAztec(o, message, scratch);
}

AztecEncoding encodeAztec(const AztecOptions& o, std::string_view message, Scratch& scratch) {
  if (message.size() > static_cast<std::size_t>(kMaxMessageLength)) return failure(kStatusMessageLength);
  if (o.commentLength > static_cast<std::size_t>(kMaxCommentLength)) return failure(kStatusCommentLength);
  if (o.moduleSize < 1) return failure(kStatusModuleSize);
  if (!validEcCode(o.errorCorrection) || !knownOrientation(o.orientation) || !knownAlignment(o.commentAlign) ||
      o.fontSize < 0)
    return failure(kStatusFailure);

  SymbolResult encoded = encodeSymbol(message, o.errorCorrection, o.menuSymbol, scratch);
  if (encoded.error != SymbolError::None) return failure(kStatusMessageLength);
  Matrix& m = encoded.symbol.matrix;
  // A module too large for this symbol is the module size's fault; a comment
  // band that takes the picture past 16 bits is the drawing's.
  if (static_cast<long>(m.size) * o.moduleSize > SHRT_MAX) return failure(kStatusModuleSize);

  AztecEncoding out;
  out.symbol.grid.rows = m.size;
  out.symbol.grid.cols = m.size;
  out.symbol.grid.cells = std::move(m.dark);
  out.symbol.moduleSize = o.moduleSize;
  out.symbol.style = kGridStyle;
  return out;
}

render::BuildOutcome statusOutcome(int status) {
  render::BuildOutcome o = render::BuildOutcome::ownMessage(statusText(status), kTitle);
  o.message.exclamation = true;
  o.errorDetail = status;
  return o;
}

}  // namespace twod::aztec
