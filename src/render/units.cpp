#include "render/units.h"

#include "core/numeric.h"
#include "core/symbology.h"

namespace render {

using core::MeasurementUnits;

double widthFactor(MeasurementUnits units, int dpiAcross) {
  switch (units) {
    case MeasurementUnits::Mils: return 2.54;
    case MeasurementUnits::Metric: return 1.0;
    case MeasurementUnits::PrinterDots: return 2540.0 / (dpiAcross > 0 ? dpiAcross : 1);
  }
  return 1.0;
}

double moduleHeightFactor(MeasurementUnits units, int dpiAlong) { return widthFactor(units, dpiAlong); }

double barHeightFactor(MeasurementUnits units, int dpiAlong) {
  switch (units) {
    case MeasurementUnits::Mils: return 2.54;
    case MeasurementUnits::Metric: return 1.0;
    case MeasurementUnits::PrinterDots: return 2.54 / (dpiAlong > 0 ? dpiAlong : 1);
  }
  return 1.0;
}

double currentWidth(const core::BarCodeSettings& s) {
  if (s.Symbology == core::Symbology::Pdf417) return s.PdfModuleWidth;
  if (core::hasSquareModules(s.Symbology)) return s.MatrixModuleSize;
  return s.NarrowBarWidth;
}

std::string widthFieldText(const core::BarCodeSettings& s, char sep) {
  const double w = currentWidth(s);
  if (s.Units == MeasurementUnits::PrinterDots) return core::formatNumber(w / 2540.0 * s.DpiAcross, "##0", sep);
  return core::formatNumber(w / widthFactor(s.Units, s.DpiAcross), "#0.00#", sep);
}

std::string heightFieldText(const core::BarCodeSettings& s, char sep) {
  if (s.Symbology == core::Symbology::Pdf417) {
    if (s.Units == MeasurementUnits::PrinterDots)
      return core::formatNumber(s.PdfModuleHeight / 2540.0 * s.DpiAlong, "##0", sep);
    return core::formatNumber(s.PdfModuleHeight / moduleHeightFactor(s.Units, s.DpiAlong), "#0.00#", sep);
  }
  if (s.Units == MeasurementUnits::PrinterDots) return core::formatNumber(s.BarHeight / 2.54 * s.DpiAlong, "##0", sep);
  return core::formatNumber(s.BarHeight / barHeightFactor(s.Units, s.DpiAlong), "#0.00#", sep);
}

FieldLabels fieldLabels(const core::BarCodeSettings& s) {
  const char* unit = s.Units == MeasurementUnits::Mils     ? "(mils)"
                     : s.Units == MeasurementUnits::Metric ? "(.001cm)"
                                                           : "(dots)";
  switch (core::symbologyInfo(s.Symbology).family) {
    case core::Family::Postal: return {};
    case core::Family::Pdf417: return {std::string("Module Height ") + unit, std::string("Module Width ") + unit};
    case core::Family::Aztec:
    case core::Family::DataMatrix: return {"", std::string("Module Size ") + unit};
    default: {
      const char* h = s.Units == MeasurementUnits::Mils     ? "Bar Height (inches)"
                      : s.Units == MeasurementUnits::Metric ? "Bar Height (cm)"
                                                            : "Bar Height (printer dots)";
      const char* w = s.Units == MeasurementUnits::Mils     ? "Narrow Bar Width (mils)"
                      : s.Units == MeasurementUnits::Metric ? "Narrow Bar Width (.001cm)"
                                                            : "Narrow Bar Width (dots)";
      return {h, w};
    }
  }
}

std::string formatLength(double v, MeasurementUnits units, char sep) {
  if (units == MeasurementUnits::Metric) return core::formatNumber(v / 1000.0, "#0.00", sep) + " cm";
  return core::formatNumber(v / 2540.0, "#0.00", sep) + " \"";
}

std::string reductionCaption(const core::BarCodeSettings& s, int step, char sep) {
  const double width = currentWidth(s);
  double w = 0;
  std::string unit, picture;
  switch (s.Units) {
    case MeasurementUnits::Mils:
      w = width / 2.54;
      unit = " mils";
      picture = "##0.00";
      break;
    case MeasurementUnits::Metric:
      w = width / 100.0;
      unit = " mm";
      picture = "##0.00";
      break;
    case MeasurementUnits::PrinterDots:
      w = width / (2540.0 / (s.DpiAcross > 0 ? s.DpiAcross : 1));
      unit = " dots";
      picture = "#0";
      break;
  }
  return core::formatNumber(step * 5, "00", sep) + "%  (" + core::formatNumber(w * step * 5 / 100.0, picture, sep) +
         unit + ")";
}

}  // namespace render
