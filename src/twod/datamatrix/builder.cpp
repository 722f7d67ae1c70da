#include "twod/datamatrix/builder.h"

namespace twod::datamatrix {

render::BuildOutcome BuildDataMatrix(const core::BarCodeSettings&) {
  return render::BuildOutcome::ownMessage("Data Matrix symbols are not available in this build.");
}

}  // namespace twod::datamatrix
