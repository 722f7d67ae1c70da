// The "Aztec Symbology Options" dialog model: loading, option rules, OK.
#include <gtest/gtest.h>

#include "twod/aztec/options.h"

namespace twod::aztec {
namespace {

TEST(AztecOptions, LoadByStoredCode) {
  const struct {
    int code;
    AztecOption option;
    const char* percent;
    const char* layers;
    int codeAfter;
  } rows[] = {
      {0, AztecOption::Default, "", "", 0},
      {37, AztecOption::Percent, "37", "", 37},
      {103, AztecOption::CompactLayers, "", "3", 103},
      {232, AztecOption::FullRangeLayers, "", "32", 232},
      {100, AztecOption::Default, "", "", 0},  // between the ranges: reset
      {150, AztecOption::Default, "", "", 0},
      {-4, AztecOption::Default, "", "", 0},
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(row.code);
    core::BarCodeSettings s;
    s.AztecErrorCorrection = row.code;
    s.AztecMenuSymbol = 1;
    const AztecOptionsModel m(s);
    EXPECT_EQ(m.option, row.option);
    EXPECT_EQ(m.percentText, row.percent);
    EXPECT_EQ(m.layersText, row.layers);
    EXPECT_TRUE(m.menuSymbol);
    EXPECT_EQ(s.AztecErrorCorrection, row.codeAfter);
  }
}

TEST(AztecOptions, SelectingEnablesTheRightBox) {
  core::BarCodeSettings s;
  AztecOptionsModel m(s);
  EXPECT_FALSE(m.percentEnabled || m.layersEnabled || m.percentUnitVisible || m.layersUnitVisible);
  m.select(AztecOption::Percent);
  EXPECT_TRUE(m.percentEnabled && m.percentUnitVisible);
  EXPECT_FALSE(m.layersEnabled || m.layersUnitVisible);
  for (AztecOption o : {AztecOption::CompactLayers, AztecOption::FullRangeLayers}) {
    m.select(o);
    EXPECT_TRUE(m.layersEnabled && m.layersUnitVisible);
    EXPECT_FALSE(m.percentEnabled || m.percentUnitVisible);
  }
  EXPECT_TRUE(AztecOptionsModel::acceptsKey('0') && AztecOptionsModel::acceptsKey('9') &&
              AztecOptionsModel::acceptsKey('\b'));
  EXPECT_FALSE(AztecOptionsModel::acceptsKey('a') || AztecOptionsModel::acceptsKey('-') ||
               AztecOptionsModel::acceptsKey('.'));
}

TEST(AztecOptions, CompactLayersAboveFourShowFourThenRefuse) {
  core::BarCodeSettings s;
  s.AztecErrorCorrection = 207;
  AztecOptionsModel m(s);
  m.select(AztecOption::CompactLayers);
  EXPECT_EQ(m.layersText, "4");
  m.layersText = "7";
  const auto out = m.ok();
  EXPECT_FALSE(out.close);
  EXPECT_EQ(out.message, "Number of layers for a compact symbol must be between 1 and 4");
  EXPECT_EQ(s.AztecErrorCorrection, 207);
}

TEST(AztecOptions, OkStoresOrRefuses) {
  const struct {
    const char* label;
    AztecOption option;
    const char* text;
    bool close;
    int code;
    const char* message;
  } rows[] = {
      {"default", AztecOption::Default, "", true, 0, ""},
      {"percent 1", AztecOption::Percent, "1", true, 1, ""},
      {"percent 99", AztecOption::Percent, "99", true, 99, ""},
      {"percent 0", AztecOption::Percent, "0", false, 55, "Error Correction Percent must be between 1 and 99%"},
      {"percent 100", AztecOption::Percent, "100", false, 55, "Error Correction Percent must be between 1 and 99%"},
      {"percent empty", AztecOption::Percent, "", false, 55, "Error Correction Percent must be between 1 and 99%"},
      {"compact 1", AztecOption::CompactLayers, "1", true, 101, ""},
      {"compact 0", AztecOption::CompactLayers, "0", false, 55,
       "Number of layers for a compact symbol must be between 1 and 4"},
      {"full 32", AztecOption::FullRangeLayers, "32", true, 232, ""},
      {"full 33", AztecOption::FullRangeLayers, "33", false, 55,
       "Number of layers for a full range symbol must be between 1 and 32"},
      {"full huge", AztecOption::FullRangeLayers, "99999999999", false, 55,
       "Number of layers for a full range symbol must be between 1 and 32"},
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(row.label);
    core::BarCodeSettings s;
    s.AztecErrorCorrection = 55;
    AztecOptionsModel m(s);
    m.menuSymbol = true;
    m.select(row.option);
    (row.option == AztecOption::Percent ? m.percentText : m.layersText) = row.text;
    const auto out = m.ok();
    EXPECT_EQ(out.close, row.close);
    EXPECT_EQ(out.message, row.message);
    EXPECT_EQ(s.AztecErrorCorrection, row.code);
    EXPECT_EQ(s.AztecMenuSymbol, row.close ? 1 : 0);
    EXPECT_EQ(out.changed, row.close);
  }
}

}  // namespace
}  // namespace twod::aztec
