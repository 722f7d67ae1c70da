#include "core/settings.h"

namespace core {

void updateDerivedResolution(BarCodeSettings& s) {
  if (s.Orientation == Orientation::Horizontal) {
    s.DpiAcross = s.PrinterDpiX;
    s.DpiAlong = s.PrinterDpiY;
  } else {
    s.DpiAcross = s.PrinterDpiY;
    s.DpiAlong = s.PrinterDpiX;
  }
}

}  // namespace core
