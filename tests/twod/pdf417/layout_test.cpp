// Size choice, codeword sequence, row strings and the drawing. Expected
// values are the product's worked examples (ABCDEFGHIJ with the default
// settings, the rounding and limit cases) and hand computations from the
// symbol geometry of ISO/IEC 15438 (17 modules per codeword, start 17, stop 18).
#include <gtest/gtest.h>

#include <numeric>

#include "core/errors.h"
#include "render/picture.h"
#include "twod/pdf417/error_correction.h"
#include "twod/pdf417/layout.h"
#include "twod/pdf417/pdf417_support.h"

namespace {

using namespace twod::pdf417;
using core::BarCodeSettings;

int modules(const std::string& widths) {
  return std::accumulate(widths.begin(), widths.end(), 0, [](int a, char c) { return a + (c - '0'); });
}

TEST(Pdf417Layout, TenLettersWithDefaultSettings) {
  BarCodeSettings s;
  s.PdfShowCodewords = 1;
  const render::BuildOutcome out = app::buildPdf417(s, "ABCDEFGHIJ", pdf417test::installedTable());
  ASSERT_TRUE(out.built());
  EXPECT_EQ(out.aspectCandidates, (std::vector<std::string>{"0.065", "0.099", "0.144", "0.344"}));
  // 10 rows of 1 column: MW 26 x (5 columns x 17 + 1), MH 77 x 10.
  EXPECT_EQ(out.symbolWidth, 26 * 86);
  EXPECT_EQ(out.symbolHeight, 770);
  EXPECT_EQ(out.checkText, "0.30 \"");
  // Descriptor 6 (itself and the five text codewords), then four check words.
  EXPECT_EQ(out.supplement.rfind("6,1,63,125,187,249,", 0), 0u) << out.supplement;
  EXPECT_EQ(std::count(out.supplement.begin(), out.supplement.end(), ','), 10);
  EXPECT_EQ(out.supplement.back(), ',');

  s.PdfShowCodewords = 0;
  s.Units = core::MeasurementUnits::Metric;
  const render::BuildOutcome quiet = app::buildPdf417(s, "ABCDEFGHIJ", pdf417test::installedTable());
  EXPECT_TRUE(quiet.supplement.empty());
  EXPECT_EQ(quiet.checkText, "0.77 cm");
}

struct SizeCase {
  const char* label;
  SizeRequest request;
  int rows, columns, error;
};

SizeRequest request(int total, SizeMode mode, int maxRows = 90, int maxColumns = 30, double aspect = 0.5,
                    bool truncated = false) {
  SizeRequest q;
  q.total = total;
  q.mode = mode;
  q.maxRows = maxRows;
  q.maxColumns = maxColumns;
  q.aspectRatio = aspect;
  q.truncated = truncated;
  return q;
}

// Modules of 1 x 16440 make the 3 x 4 and 4 x 3 ratios the whole numbers
// 3 x 16440 / 137 = 360 and 4 x 16440 / 120 = 548.
SizeRequest exactRatios(double aspect) {
  SizeRequest q = request(10, SizeMode::AspectRatio, 90, 30, aspect);
  q.moduleWidth = 1;
  q.moduleHeight = 16440;
  return q;
}

TEST(Pdf417Layout, SizeModes) {
  const SizeCase cases[] = {
      {"aspect 0.1 takes 4 x 3 (0.099)", request(10, SizeMode::AspectRatio, 90, 30, 0.1), 4, 3, 0},
      {"aspect 0.2 takes 5 x 2 (0.144)", request(10, SizeMode::AspectRatio, 90, 30, 0.2), 5, 2, 0},
      {"target exactly between two candidates: fewer rows win", exactRatios(454), 3, 4, 0},
      {"target just past the middle", exactRatios(454.5), 4, 3, 0},
      {"aspect search limited by maximum rows", request(10, SizeMode::AspectRatio, 4, 30, 0.5), 4, 3, 0},
      {"aspect search finds nothing: error 26", request(100, SizeMode::AspectRatio, 3, 30), 0, 0, 26},
      {"maximum rows 90 with 100 codewords", request(100, SizeMode::MaximumRows), 50, 2, 0},
      {"fewer codewords than rows: one column", request(10, SizeMode::MaximumRows), 10, 1, 0},
      {"maximum rows 3 with 100 codewords: error 24", request(100, SizeMode::MaximumRows, 3), 3, 34, 24},
      {"maximum columns 10, 25 codewords: 2.5 rounds to 2, then 3 x 9", request(25, SizeMode::MaximumColumns, 90, 10),
       3, 9, 0},
      {"maximum columns 1 with 95 codewords: error 25", request(95, SizeMode::MaximumColumns, 90, 1), 95, 1, 25},
      {"maximum columns 4 with 95 codewords", request(95, SizeMode::MaximumColumns, 90, 4), 24, 4, 0},
      {"maximum rows: padded to 930 codewords: error 20", request(920, SizeMode::MaximumRows, 31), 31, 30, 20},
      {"maximum columns: padded to 930 codewords: error 20", request(920, SizeMode::MaximumColumns), 31, 30, 20},
      {"largest symbol, 928 codewords: 58 x 16 is nearest 0.5", request(928, SizeMode::AspectRatio), 58, 16, 0},
  };
  for (const SizeCase& c : cases) {
    SCOPED_TRACE(c.label);
    const SizeChoice choice = chooseSize(c.request);
    EXPECT_EQ(choice.errorCode, c.error);
    if (c.rows) {
      EXPECT_EQ(choice.rows, c.rows);
      EXPECT_EQ(choice.columns, c.columns);
    }
  }
}

// Rows of a peer encoder's symbol (zint 2.11 --dump, one hex line per row,
// modules packed high bit first) as width strings.
std::vector<std::string> peerRows(const std::vector<std::string>& hexRows, int moduleCount) {
  std::vector<std::string> rows;
  for (const std::string& hex : hexRows) {
    std::string bits;
    for (std::size_t i = 0; i < hex.size(); ++i) {
      if (hex[i] == ' ') continue;
      const int nibble = std::stoi(hex.substr(i, 1), nullptr, 16);
      for (int b = 3; b >= 0; --b) bits.push_back((nibble >> b) & 1 ? '1' : '0');
    }
    bits.resize(static_cast<std::size_t>(moduleCount));
    std::string widths;
    for (std::size_t i = 0; i < bits.size();) {
      std::size_t j = i;
      while (j < bits.size() && bits[j] == bits[i]) ++j;
      widths.push_back(static_cast<char>('0' + (j - i)));
      i = j;
    }
    rows.push_back(widths);
  }
  return rows;
}

TEST(Pdf417Layout, RowsMatchAPeerEncoderModuleForModule) {
  // zint -b 55 (and -b 56, truncated) --cols=2 --secure=2 -d "PDF417"
  const std::vector<std::string> full = {
      "FF 54 7D 5F 35 18 1D D9 8F 57 87 F4 52", "FF 54 7D 46 34 38 9E 8A 0F 52 07 F4 52",
      "FF 54 75 7E 2C CF 18 F9 2D 47 C7 F4 52", "FF 54 6B CF B1 13 18 68 2A F3 C7 F4 52",
      "FF 54 6B 84 39 87 59 3C 6F 5C E7 F4 52", "FF 54 7A F4 27 D8 5D 8B EF 5E 17 F4 52",
      "FF 54 74 EF A6 32 10 BB 8D 3B C7 F4 52"};
  const std::vector<std::string> truncated = {"FF 54 7D 5F 35 18 1D D9 88", "FF 54 7D 46 34 38 9E 8A 08",
                                              "FF 54 75 7E 2C CF 18 F9 28", "FF 54 6B CF B1 13 18 68 28",
                                              "FF 54 6B 84 39 87 59 3C 68", "FF 54 7A F4 27 D8 5D 8B E8",
                                              "FF 54 74 EF A6 32 10 BB 88"};
  const CompactionResult data = compact("PDF417", Compaction::AutoNumeric);
  ASSERT_TRUE(data.ok());
  const int total = static_cast<int>(data.codewords.size()) + 1 + checkWordCount(2);
  for (bool cut : {false, true}) {
    SCOPED_TRACE(cut ? "truncated" : "full");
    SizeRequest q = request(total, SizeMode::MaximumColumns, 90, 2);
    q.truncated = cut;
    const SizeChoice size = chooseSize(q);
    ASSERT_EQ(size.rows, 7);
    ASSERT_EQ(size.columns, 2);
    const Codewords sequence = assembleCodewords(data.codewords, 7, 2, 2);
    EXPECT_EQ(rowPatterns(sequence, 7, 2, 2, cut, pdf417test::installedTable()),
              peerRows(cut ? truncated : full, cut ? 17 * 4 + 1 : 17 * 6 + 1));
  }
}

TEST(Pdf417Layout, TruncatedSymbolsUseTwoNonDataColumns) {
  const SizeChoice choice = chooseSize(request(10, SizeMode::AspectRatio, 90, 30, 0.5, true));
  // 3 x 4: 231 / (26 x 103); 4 x 3: 308 / (26 x 86); 5 x 2: 385 / (26 x 69); 10 x 1: 770 / (26 x 52).
  EXPECT_EQ(choice.aspectCandidates, (std::vector<std::string>{"0.086", "0.138", "0.215", "0.570"}));
  EXPECT_EQ(choice.rows, 10);

  const Codewords sequence = assembleCodewords({1, 63, 125, 187, 249}, 4, 3, 1);
  const auto full = rowPatterns(sequence, 4, 3, 1, false, pdf417test::installedTable());
  const auto cut = rowPatterns(sequence, 4, 3, 1, true, pdf417test::installedTable());
  for (std::size_t r = 0; r < 4; ++r) {
    SCOPED_TRACE(r);
    EXPECT_EQ(modules(full[r]), 17 * (3 + 4) + 1);
    EXPECT_EQ(modules(cut[r]), 17 * (3 + 2) + 1);
    EXPECT_EQ(full[r].rfind(kStartPattern, 0), 0u);
    EXPECT_EQ(full[r].substr(full[r].size() - 9), kStopPattern);
    // The same start, indicator and data; then a single bar.
    EXPECT_EQ(cut[r], full[r].substr(0, 8 * 5) + "1");
  }
}

TEST(Pdf417Layout, AspectRatiosShowThreeDecimalsRoundedHalfUp) {
  // Modules of 16 x 43, 6 codewords: 3 x 2 is 129 / (16 x 103) = 0.0782..., and
  // 6 x 1 is 258 / (16 x 86) = 0.1875 exactly, a tie between 0.187 and 0.188.
  SizeRequest q = request(6, SizeMode::AspectRatio);
  q.moduleWidth = 16;
  q.moduleHeight = 43;
  EXPECT_EQ(chooseSize(q).aspectCandidates, (std::vector<std::string>{"0.078", "0.188"}));
  // Ratios of 10 and more keep their whole part: 3 x 2 is 3 x 30000 / (1 x 103).
  q.moduleWidth = 1;
  q.moduleHeight = 30000;
  EXPECT_EQ(chooseSize(q).aspectCandidates, (std::vector<std::string>{"873.786", "2093.023"}));
}

TEST(Pdf417Layout, CodewordSequence) {
  // 5 data codewords in 4 x 3 at level 1: descriptor 8, two pads, four check words.
  const Codewords seq = assembleCodewords({1, 63, 125, 187, 249}, 4, 3, 1);
  ASSERT_EQ(seq.size(), 12u);
  EXPECT_EQ(Codewords(seq.begin(), seq.begin() + 8), (Codewords{8, 1, 63, 125, 187, 249, 900, 900}));
  EXPECT_EQ(codewordDisplay({5, 453, 178, 121}), "5,453,178,121,");
}

TEST(Pdf417Layout, RowIndicators) {
  // ISO/IEC 15438: 30 x (row div 3) plus rows, level and columns by cluster.
  // 10 rows, 4 columns, level 2.
  const int left[] = {3, 6, 3, 33, 36, 33, 63, 66, 63, 93};
  const int right[] = {3, 3, 6, 33, 33, 36, 63, 63, 66, 93};
  for (int r = 0; r < 10; ++r) {
    EXPECT_EQ(leftRowIndicator(r, 10, 4, 2), left[r]) << r;
    EXPECT_EQ(rightRowIndicator(r, 10, 4, 2), right[r]) << r;
  }
}

struct BuildErrorCase {
  const char* label;
  std::string message;
  std::function<void(BarCodeSettings&)> configure;
  int error;
};

TEST(Pdf417Layout, BuildRefusals) {
  auto none = [](BarCodeSettings&) {};
  const BuildErrorCase cases[] = {
      {"empty message", "", none, 27},
      {"empty message before a zero aspect ratio", "", [](BarCodeSettings& s) { s.PdfAspectRatio = 0; }, 27},
      {"3073 characters", std::string(3073, '1'), none, 19},
      {"3072 digits are accepted but do not fit", std::string(3072, '1'), none, 20},
      {"aspect ratio 0", "A", [](BarCodeSettings& s) { s.PdfAspectRatio = 0; }, 28},
      {"module width 0", "A", [](BarCodeSettings& s) { s.PdfModuleWidth = 0; }, 29},
      {"module height 0", "A", [](BarCodeSettings& s) { s.PdfModuleHeight = 0; }, 30},
      {"aspect ratio checked before module width", "A",
       [](BarCodeSettings& s) {
         s.PdfAspectRatio = 0;
         s.PdfModuleWidth = 0;
       },
       28},
      {"EXC Mode with code 233", "\xE9", [](BarCodeSettings& s) { s.PdfCompaction = 2; }, 21},
      {"largest numeric message and one digit more", std::string(2711, '7'),
       [](BarCodeSettings& s) { s.PdfSecurityLevel = 0; }, 20},
      {"level 8 with 417 data codewords", std::string(497, 'x'),
       [](BarCodeSettings& s) {
         s.PdfCompaction = 3;
         s.PdfSecurityLevel = 8;
       },
       20},
      {"maximum rows 3 and 100 codewords", std::string(180, 'A'),
       [](BarCodeSettings& s) {
         s.PdfSizeMode = 1;
         s.PdfMaxRows = 3;
         s.PdfSecurityLevel = 0;
       },
       24},
      {"maximum columns 1 and 95 codewords", std::string(186, 'A'),
       [](BarCodeSettings& s) {
         s.PdfSizeMode = 2;
         s.PdfMaxColumns = 1;
         s.PdfSecurityLevel = 0;
       },
       25},
      {"rows and columns too small", std::string(400, 'A'),
       [](BarCodeSettings& s) {
         s.PdfMaxRows = 5;
         s.PdfMaxColumns = 5;
       },
       26},
      {"module width beyond the 16-bit range", "ABC", [](BarCodeSettings& s) { s.PdfModuleWidth = 400; }, 23},
      {"module height beyond the 16-bit range", "ABC", [](BarCodeSettings& s) { s.PdfModuleHeight = 20000; }, 23},
      {"huge module width", "ABC", [](BarCodeSettings& s) { s.PdfModuleWidth = 1e300; }, 23},
  };
  for (const BuildErrorCase& c : cases) {
    SCOPED_TRACE(c.label);
    BarCodeSettings s;
    c.configure(s);
    const render::BuildOutcome out = app::buildPdf417(s, c.message, pdf417test::installedTable());
    EXPECT_FALSE(out.built());
    EXPECT_EQ(out.errorCode, c.error);
  }
}

TEST(Pdf417Layout, RefusalTextsAreShownExactly) {
  const std::pair<int, const char*> texts[] = {
      {19, "Bar Code Message is too large! Please Re-Enter."},
      {20,
       "Bar code message is too large or selected security level is too high!  Please re-enter bar code text "
       "or set PDF security level to a lower value."},
      {21,
       "Bar code message contains invalid characters!  Please re-enter bar code text or change the PDF417 "
       "data compression mode."},
      {23,
       "Module Height or Width values exceed system limits!  Please enter smaller values for these "
       "parameters."},
      {24,
       "Maximum number of rows specified is too small to generate a bar code!  Please enter a larger values "
       "for this parameter."},
      {25,
       "Maximum number of columns specified is too small to generate a bar code!  Please enter a larger "
       "values for this parameter."},
      {26,
       "Maximum number of rows or columns specified is too small to produce a bar code for the data "
       "entered!  Please enter larger values for these parameters in the PDF417 Options menu or reduce the "
       "PDF417 Security Level or reduce the size of the bar code message."},
      {27, "Missing or invalid bar code message. Please re-enter bar code message text."},
      {28, "Invalid or Missing PDF417 Aspect Ratio! Aspect Ratio Must Be Greater Than Zero. Please Re-Enter."},
      {29, "Invalid or Missing PDF417 Module Width! Module Width Must Be Greater Than Zero. Please Re-Enter."},
      {30, "Invalid or Missing PDF417 Module Height! Module Height Must Be Greater Than Zero. Please Re-Enter."},
  };
  for (const auto& [code, text] : texts) EXPECT_EQ(core::composeErrorText(code), text) << code;
}

TEST(Pdf417Layout, LargestAcceptedSizesBuild) {
  BarCodeSettings s;
  // 416 data codewords with the descriptor at level 8: 928 in all.
  s.PdfCompaction = 3;
  s.PdfSecurityLevel = 8;
  const render::BuildOutcome full = app::buildPdf417(s, std::string(496, 'x'), pdf417test::installedTable());
  EXPECT_TRUE(full.built()) << full.errorCode;
  // A negative module width is not refused here.
  BarCodeSettings negative;
  negative.PdfModuleWidth = -25.4;
  EXPECT_NE(app::buildPdf417(negative, "ABC", pdf417test::installedTable()).errorCode, core::kErrPdfModuleWidth);
}

TEST(Pdf417Layout, ModuleSizesRoundUpByHalf) {
  EXPECT_EQ(moduleUnits(25.4), 26);
  EXPECT_EQ(moduleUnits(25), 26);
  EXPECT_EQ(moduleUnits(26), 26);
  EXPECT_EQ(moduleUnits(76.2), 77);
}

render::DrawnRect firstBar(const render::Picture& picture) {
  const auto rects = render::resolve(picture).rects();
  // The background comes first when the picture is opaque.
  return rects.at(1);
}

TEST(Pdf417Layout, QuietZonesBarAdjustmentAndComment) {
  BarCodeSettings s;
  const auto& table = pdf417test::installedTable();
  const render::BuildOutcome plain = app::buildPdf417(s, "ABCDEFGHIJ", table);
  ASSERT_TRUE(plain.built());
  // The start pattern's 8-module bar at the top left.
  EXPECT_EQ(firstBar(plain.picture).rect, (render::Rect{0, 0, 208, -77}));

  s.QuietZones = true;  // two modules left and right only
  const render::BuildOutcome quiet = app::buildPdf417(s, "ABCDEFGHIJ", table);
  EXPECT_EQ(quiet.symbolWidth, plain.symbolWidth + 4 * 26);
  EXPECT_EQ(quiet.symbolHeight, plain.symbolHeight);
  EXPECT_EQ(firstBar(quiet.picture).rect, (render::Rect{52, 0, 260, -77}));

  s.QuietZones = false;
  s.BarWidthAdjust = 3;  // 15 % of a module off the right edge: 3.9 -> 4
  EXPECT_EQ(firstBar(app::buildPdf417(s, "ABCDEFGHIJ", table).picture).rect, (render::Rect{0, 0, 204, -77}));
  s.BarWidthAdjust = 2 | core::kBarWidthGainBit;  // 10 % wider: 2.6 -> 3
  EXPECT_EQ(firstBar(app::buildPdf417(s, "ABCDEFGHIJ", table).picture).rect, (render::Rect{0, 0, 211, -77}));

  s.BarWidthAdjust = 0;
  s.Comment = "Note";
  s.FontSize = 10;  // 351.5 -> 352 units above the rows
  const render::BuildOutcome commented = app::buildPdf417(s, "ABCDEFGHIJ", table);
  EXPECT_EQ(commented.symbolHeight, 770 + 352);
  EXPECT_EQ(firstBar(commented.picture).rect, (render::Rect{0, -352, 208, -429}));
  const auto texts = render::resolve(commented.picture).texts();
  ASSERT_EQ(texts.size(), 1u);
  EXPECT_EQ(texts[0].text, "Note");
  EXPECT_EQ(texts[0].at, (render::Point{0, 0}));

  s.Orientation = core::Orientation::Vertical90;
  const render::BuildOutcome turned = app::buildPdf417(s, "ABCDEFGHIJ", table);
  EXPECT_EQ(turned.picture.extentX, commented.symbolHeight);
  EXPECT_EQ(turned.picture.extentY, commented.symbolWidth);
  // (H + y2, -x2, H + y1, -x1) of the horizontal bar (0, -352, 208, -429).
  EXPECT_EQ(firstBar(turned.picture).rect.left, 1122 - 429);
}

}  // namespace
