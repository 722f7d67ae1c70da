/*
 * Checks the strings that the unit functions give for bar sizes: field values, field labels,
 * lengths and reduction captions. Each test changes the units or symbology of one settings object
 * and compares the exact text, so rounding, decimals and spacing all count.
 */
#include "render/units.h"

#include <gtest/gtest.h>

namespace {

using core::MeasurementUnits;

// Sizes stay at their defaults, on which the expected texts below rest: a bar 13 mils wide and one
// inch high.
core::BarCodeSettings withUnits(MeasurementUnits u, int dpiAcross = 300, int dpiAlong = 300) {
  core::BarCodeSettings s;
  s.Units = u;
  s.DpiAcross = dpiAcross;
  s.DpiAlong = dpiAlong;
  return s;
}

TEST(Units, FieldTextsFollowTheUnits) {
  EXPECT_EQ(render::widthFieldText(withUnits(MeasurementUnits::Mils)), "13.00");
  // 13 mils x 2.54 = 33.02 thousandths of a centimetre; in dots, 13 mils at 300 dpi is 3.9, shown
  // as 4.
  EXPECT_EQ(render::widthFieldText(withUnits(MeasurementUnits::Metric)), "33.02");
  EXPECT_EQ(render::widthFieldText(withUnits(MeasurementUnits::PrinterDots)), "4");
  EXPECT_EQ(render::heightFieldText(withUnits(MeasurementUnits::Mils)), "1.00");
  EXPECT_EQ(render::heightFieldText(withUnits(MeasurementUnits::PrinterDots)), "300");
  // Turned 600 x 300 dpi printer: widths in the 300 axis, heights in the 600 one.
  EXPECT_EQ(render::widthFieldText(withUnits(MeasurementUnits::PrinterDots, 300, 600)), "4");
  EXPECT_EQ(render::heightFieldText(withUnits(MeasurementUnits::PrinterDots, 300, 600)), "600");
  auto pdf = withUnits(MeasurementUnits::Mils);
  pdf.Symbology = core::Symbology::Pdf417;
  EXPECT_EQ(render::widthFieldText(pdf), "10.00");
  // Module height is in mils here, where a linear bar's height is in inches.
  EXPECT_EQ(render::heightFieldText(pdf), "30.00");
}

TEST(Units, Labels) {
  auto s = withUnits(MeasurementUnits::Mils);
  EXPECT_EQ(render::fieldLabels(s).height, "Bar Height (inches)");
  EXPECT_EQ(render::fieldLabels(s).width, "Narrow Bar Width (mils)");
  s.Units = MeasurementUnits::Metric;
  EXPECT_EQ(render::fieldLabels(s).width, "Narrow Bar Width (.001cm)");
  s.Symbology = core::Symbology::Pdf417;
  EXPECT_EQ(render::fieldLabels(s).height, "Module Height (.001cm)");
  s.Symbology = core::Symbology::DataMatrix;
  s.Units = MeasurementUnits::PrinterDots;
  // An empty label means the symbology has no such field.
  EXPECT_EQ(render::fieldLabels(s).height, "");
  EXPECT_EQ(render::fieldLabels(s).width, "Module Size (dots)");
  s.Symbology = core::Symbology::Postnet;
  EXPECT_EQ(render::fieldLabels(s).width, "");
}

TEST(Units, ReadoutsAndReductionCaptions) {
  EXPECT_EQ(render::formatLength(3450, MeasurementUnits::Metric), "3.45 cm");
  // Lengths come in thousandths of a centimetre: 4130 / 2540 = 1.626 inches, shown as 1.63.
  EXPECT_EQ(render::formatLength(4130, MeasurementUnits::Mils), "1.63 \"");
  auto s = withUnits(MeasurementUnits::Mils);
  // Each step is 5% of the narrow width: step 3 is 15% of 13 mils, 1.95.
  EXPECT_EQ(render::reductionCaption(s, 3), "15%  (1.95 mils)");
  EXPECT_EQ(render::reductionCaption(s, 2), "10%  (1.30 mils)");
  s.Symbology = core::Symbology::DataMatrix;  // module size 20 mils
  EXPECT_EQ(render::reductionCaption(s, 1), "05%  (1.00 mils)");
  s.Units = MeasurementUnits::Metric;
  EXPECT_EQ(render::reductionCaption(s, 0), "00%  (0.00 mm)");
}

}  // namespace
