/*
 * Checks the symbology catalogue from three sides: display names, the numbers used in stored
 * files, and which options apply to a symbology. Names and numbers are compared with literals, and
 * a loop over the whole catalogue confirms that number and identifier convert back to each other.
 */
#include "core/symbology.h"

#include <gtest/gtest.h>

namespace {

using core::Symbology;

TEST(Catalogue, NamesDropTheFirstAmpersand) {
  EXPECT_EQ(core::symbologyName(Symbology::Code39), "Code 39 (Normal)");
  EXPECT_EQ(core::symbologyName(Symbology::EanUcc128), "EAN/UCC 128");
  EXPECT_EQ(core::symbologyName(Symbology::Bpo4State), "BPO 4 State Code");
}

// Configuration and message files store these numbers: they never move.
TEST(Catalogue, StoredNumbersStayPut) {
  EXPECT_EQ(core::symbologyNumber(Symbology::Code39), 1);
  EXPECT_EQ(core::symbologyNumber(Symbology::Pdf417), 14);
  EXPECT_EQ(core::symbologyNumber(Symbology::Bpo4State), 19);
  EXPECT_EQ(core::symbologyFromNumber(16), Symbology::DataMatrix);
  // Numbers 0 and 20 lie just outside the range and must give an empty result instead of a
  // neighbouring symbology.
  EXPECT_FALSE(core::symbologyFromNumber(0));
  EXPECT_FALSE(core::symbologyFromNumber(20));
  // Covers the rows not spelled out above. Two symbologies sharing one number would fail too,
  // since the number can lead back to only one of them.
  for (const auto& row : core::symbologyCatalogue())
    EXPECT_EQ(core::symbologyFromNumber(core::symbologyNumber(row.id)), row.id) << row.keyword;
}

TEST(Catalogue, OptionApplicabilityFollowsTheRows) {
  using core::optionApplicability;
  // The checks are chosen as contrasts, so an option wrongly tied to a whole family shows up: MSI
  // Plessey has a check digit but no bearer bars, and Code 39 has a character chart only in its
  // Full ASCII form.
  EXPECT_TRUE(optionApplicability(Symbology::Code39).bearerBars);
  EXPECT_FALSE(optionApplicability(Symbology::UpcA).bearerBars);
  EXPECT_FALSE(optionApplicability(Symbology::MsiPlessey).bearerBars);
  EXPECT_TRUE(optionApplicability(Symbology::MsiPlessey).checkDigit);
  EXPECT_FALSE(optionApplicability(Symbology::Code128).checkDigit);
  EXPECT_TRUE(optionApplicability(Symbology::Pdf417).quietZones);
  EXPECT_FALSE(optionApplicability(Symbology::Aztec).quietZones);
  EXPECT_FALSE(optionApplicability(Symbology::DataMatrix).heightField);
  EXPECT_FALSE(optionApplicability(Symbology::Postnet).commentAndFont);
  EXPECT_FALSE(optionApplicability(Symbology::Postnet).widthField);
  EXPECT_TRUE(optionApplicability(Symbology::Code39FullAscii).characterChart);
  EXPECT_FALSE(optionApplicability(Symbology::Code39).characterChart);
  // Magnification and ratio are independent flags: EAN-13 has the first without the second.
  EXPECT_TRUE(optionApplicability(Symbology::Ean13).magnification);
  EXPECT_FALSE(optionApplicability(Symbology::Ean13).ratio);
  EXPECT_TRUE(optionApplicability(Symbology::Pdf417).magnification);
  EXPECT_TRUE(optionApplicability(Symbology::Codabar).ratio);
}

}  // namespace
