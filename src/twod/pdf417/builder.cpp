#include "twod/pdf417/builder.h"

namespace twod::pdf417 {

render::BuildOutcome BuildPdf417(const core::BarCodeSettings&, const std::string&) {
  return render::BuildOutcome::ownMessage("PDF417 symbols are not available in this build.");
}

}  // namespace twod::pdf417
