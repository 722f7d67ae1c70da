// Measurement units: how stored lengths (0.001 cm; the linear bar height in
// cm) are shown and typed in mils/inches, metric, or target printer dots, the
// field labels, and the length read-outs.
#pragma once

#include <string>

#include "core/settings.h"

namespace render {

// typed value x factor = stored value.
double widthFactor(core::MeasurementUnits units, int dpiAcross);
double moduleHeightFactor(core::MeasurementUnits units, int dpiAlong);
double barHeightFactor(core::MeasurementUnits units, int dpiAlong);

// The stored width of the current family: NarrowBarWidth, PdfModuleWidth or MatrixModuleSize.
double currentWidth(const core::BarCodeSettings& s);

// Field texts from the stored values ("#0.00#", or "##0" in printer dots).
std::string widthFieldText(const core::BarCodeSettings& s, char decimalSeparator = '.');
std::string heightFieldText(const core::BarCodeSettings& s, char decimalSeparator = '.');

struct FieldLabels {
  std::string height;  // empty: the field and its label are hidden
  std::string width;
};
FieldLabels fieldLabels(const core::BarCodeSettings& s);

// A length read-out: "3.45 cm" in metric, otherwise inches with an inch mark ("1.63 \"").
std::string formatLength(double units001cm, core::MeasurementUnits units, char decimalSeparator = '.');

// The bar width reduction menu caption of step 0..15, e.g. "15%  (1.95 mils)".
std::string reductionCaption(const core::BarCodeSettings& s, int step, char decimalSeparator = '.');

}  // namespace render
