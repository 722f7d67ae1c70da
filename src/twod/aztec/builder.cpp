#include "twod/aztec/builder.h"

#include "twod/aztec/maker.h"

namespace twod::aztec {

namespace {

const char* const kTitle = "Cannot Create Bar Code!";

std::string statusText(int status) {
  switch (status) {
    case kStatusMessageLength:
      return "Invalid message length. Possible causes: Either the message is too long or the selected error "
             "correction level is too large or the number of data layers specicfied does not provide enough symbol "
             "area for the complete message to be encoded.";
    case kStatusCommentLength:
      return "Invalid Comment length. Comments cannot exceed 100 characters.";
    case kStatusModuleSize:
      return "Invalid module size.";
    default:
      return "Cannot Create an Aztec Symbol.";
  }
}

}  // namespace

render::BuildOutcome BuildAztec(const core::BarCodeSettings& settings, const std::string& message, Scratch& scratch) {
  AztecPicture made;
  const int status = makeAztec(paramsFromSettings(settings, message), made, scratch);
  if (status != kStatusOk) {
    // Shown with the exclamation icon when message warnings are on; with
    // them off nothing happens and the previous picture stays.
    render::BuildOutcome o = render::BuildOutcome::ownMessage(statusText(status), kTitle);
    o.message.exclamation = true;
    o.errorDetail = status;
    return o;
  }
  render::BuildOutcome o;
  o.status = render::BuildOutcome::Status::Built;
  o.picture = std::move(made.picture);
  // The size of the symbol as drawn before the turn.
  const bool turned = settings.Orientation != core::Orientation::Horizontal;
  o.symbolWidth = turned ? made.extentY : made.extentX;
  o.symbolHeight = turned ? made.extentX : made.extentY;
  return o;
}

}  // namespace twod::aztec
