// The options dialog's model: load, the ECC rule, OK.
#include "twod/datamatrix/options_model.h"

#include <gtest/gtest.h>

namespace twod::datamatrix {
namespace {

TEST(DmOptions, LoadSelectsTheEccAndShowsWhatItUses) {
  struct Row {
    int ecc;
    int index;
    bool formats;
  };
  const Row rows[] = {{0, 0, true},  {3, 1, true},   {6, 2, true}, {8, 3, true},
                      {12, 4, true}, {26, 5, false}, {7, 0, true} /* unknown code: ECC 0 */};
  for (const Row& r : rows) {
    SCOPED_TRACE(r.ecc);
    core::BarCodeSettings s;
    s.DmEcc = r.ecc;
    s.DmFormat = 3;
    s.DmTilde = 0;
    const DmOptionsModel m = DmOptionsModel::load(s);
    EXPECT_EQ(m.eccIndex, r.index);
    EXPECT_EQ(m.formatFrameVisible, r.formats);
    EXPECT_EQ(m.tildeBoxVisible, !r.formats);
    EXPECT_EQ(m.formatIndex, 2);
    EXPECT_FALSE(m.translateTildes);
  }
}

TEST(DmOptions, ClicksSwitchTheFramesAndOkStoresTheChoice) {
  core::BarCodeSettings s;  // ECC 200, Binary, tildes literal
  DmOptionsModel m = DmOptionsModel::load(s);
  EXPECT_TRUE(m.translateTildes);
  m.selectEcc(3);
  EXPECT_TRUE(m.formatFrameVisible);
  EXPECT_FALSE(m.tildeBoxVisible);
  m.formatIndex = 0;
  m.translateTildes = false;
  m.store(s);
  EXPECT_EQ(s.DmEcc, 8);
  EXPECT_EQ(s.DmFormat, 1);
  EXPECT_EQ(s.DmTilde, 0);
  m.selectEcc(5);
  EXPECT_FALSE(m.formatFrameVisible);
  EXPECT_TRUE(m.tildeBoxVisible);
  m.store(s);
  EXPECT_EQ(s.DmEcc, 26);
}

TEST(DmOptions, AFormatOutOfRangeIsLeftAloneByOk) {
  core::BarCodeSettings s;
  s.DmFormat = 9;
  const DmOptionsModel m = DmOptionsModel::load(s);
  EXPECT_EQ(m.formatIndex, -1);
  m.store(s);
  EXPECT_EQ(s.DmFormat, 9);
}

}  // namespace
}  // namespace twod::datamatrix
