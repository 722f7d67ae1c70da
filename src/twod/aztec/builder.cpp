#include "twod/aztec/builder.h"

namespace twod::aztec {

render::BuildOutcome BuildAztec(const core::BarCodeSettings&, const std::string&) {
  return render::BuildOutcome::ownMessage("Aztec symbols are not available in this build.", "Cannot Create Bar Code!");
}

}  // namespace twod::aztec
