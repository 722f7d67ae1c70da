#include "twod/datamatrix/options_model.h"

#include <algorithm>

namespace twod::datamatrix {

DmOptionsModel DmOptionsModel::load(const core::BarCodeSettings& s) {
  DmOptionsModel m;
  const auto it = std::find(kEccCodes.begin(), kEccCodes.end(), s.DmEcc);
  m.selectEcc(it == kEccCodes.end() ? 0 : static_cast<int>(it - kEccCodes.begin()));
  m.formatIndex = (s.DmFormat >= 1 && s.DmFormat <= static_cast<int>(kFormatCaptions.size())) ? s.DmFormat - 1 : -1;
  m.translateTildes = s.DmTilde == 1;
  return m;
}

void DmOptionsModel::selectEcc(int index) {
  if (index < 0 || index >= static_cast<int>(kEccCodes.size())) return;
  eccIndex = index;
  formatFrameVisible = index != kEcc200Index;
  tildeBoxVisible = index == kEcc200Index;
}

void DmOptionsModel::store(core::BarCodeSettings& s) const {
  s.DmEcc = kEccCodes[static_cast<std::size_t>(eccIndex)];
  if (formatIndex >= 0) s.DmFormat = formatIndex + 1;
  s.DmTilde = translateTildes ? 1 : 0;
}

}  // namespace twod::datamatrix
