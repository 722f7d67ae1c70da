#include "core/symbology.h"

#include <gtest/gtest.h>

namespace {

TEST(Catalogue, NamesDropTheFirstAmpersand) {
  EXPECT_EQ(core::symbologyName(1), "Code 39 (Normal)");
  EXPECT_EQ(core::symbologyName(13), "EAN/UCC 128");
  EXPECT_EQ(core::symbologyName(19), "BPO 4 State Code");
  EXPECT_EQ(core::symbologyName(0), "Code 39 (Normal)");  // a stored 0 is Code 39
}

TEST(Catalogue, OptionApplicabilityFollowsTheFamilies) {
  using core::optionApplicability;
  EXPECT_TRUE(optionApplicability(1).bearerBars);
  EXPECT_FALSE(optionApplicability(3).bearerBars);   // UPC/EAN
  EXPECT_FALSE(optionApplicability(17).bearerBars);  // MSI
  EXPECT_TRUE(optionApplicability(17).checkDigit);
  EXPECT_FALSE(optionApplicability(12).checkDigit);
  EXPECT_TRUE(optionApplicability(14).quietZones);
  EXPECT_FALSE(optionApplicability(15).quietZones);
  EXPECT_FALSE(optionApplicability(16).heightField);
  EXPECT_FALSE(optionApplicability(18).commentAndFont);
  EXPECT_FALSE(optionApplicability(18).widthField);
  EXPECT_TRUE(optionApplicability(2).characterChart);
  EXPECT_FALSE(optionApplicability(1).characterChart);
}

}  // namespace
