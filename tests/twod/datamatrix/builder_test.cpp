// The Data Matrix build: the data string it hands the encoder, the picture it
// draws (read back by zxing-cpp and libdmtx), and its refusals.
#include "twod/datamatrix/encode.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <string>

#include "app/build_driver.h"
#include "core/errors.h"
#include "output/svg_writer.h"
#include "output/wmf_writer.h"
#include "render/picture.h"
#include "support/raster_oracle.h"
#include "twod/datamatrix/dmtx_oracle.h"
#include "twod/datamatrix/encoder.h"

namespace twod::datamatrix {
namespace {

using namespace std::string_literals;

core::BarCodeSettings dataMatrix(std::string message) {
  core::BarCodeSettings s;
  s.Symbology = core::Symbology::DataMatrix;
  s.Message = std::move(message);
  return s;
}

TEST(DataMatrixData, TildesAndNulFollowTheEccAndTildeSettings) {
  struct Row {
    const char* label;
    int ecc;
    int tilde;
    std::string message;
    std::string data;
  };
  const Row rows[] = {
      {"ECC 200, tildes literal: doubled", 26, 1, "a~b", "a~~b"},
      {"ECC 200, tildes interpreted: unchanged", 26, 0, "a~b", "a~b"},
      {"ECC 200: NUL becomes ~@", 26, 1, "A\0B"s, "A~@B"},
      {"ECC 200, interpreted: NUL still becomes ~@", 26, 0, "\0~1"s, "~@~1"},
      {"ECC 100: tilde passed unchanged", 8, 1, "a~b", "a~b"},
      {"ECC 000: NUL passed unchanged", 0, 1, "A\0B"s, "A\0B"s},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(r.label);
    core::BarCodeSettings s = dataMatrix(r.message);
    s.DmEcc = r.ecc;
    s.DmTilde = r.tilde;
    EXPECT_EQ(encoderData(dataMatrixOptions(s), s.Message), r.data);
  }
}

struct Drawn {
  const char* label;
  std::string message;
  int tilde = 1;
  std::string expected;  // what the readers report
  bool gs1 = false;      // libdmtx reports the leading FNC1 as GS too
};

std::string randomBytes(std::size_t n, unsigned seed) {
  std::mt19937 gen(seed);
  std::string s;
  for (std::size_t i = 0; i < n; ++i) s += static_cast<char>(gen() & 0xFF);
  return s;
}

// Every message through the whole build under several drawing settings.
TEST(DataMatrixBuild, PicturesReadBackAsTheMessage) {
  const std::string binary = randomBytes(1556, 99);  // with tildes and NULs, taken literally
  const Drawn messages[] = {
      {"digits", "0123456789012345", 1, "0123456789012345"},
      {"literal tildes", "~1 is not FNC1 ~~", 1, "~1 is not FNC1 ~~"},
      {"NUL in the message", "NUL\0here"s, 1, "NUL\0here"s},
      {"mixed text", "Stripix Data Matrix, lot 42/B", 1, "Stripix Data Matrix, lot 42/B"},
      {"bytes 128 to 255", "\x80\x81\xfe\xff \xe9t\xe9", 1, "\x80\x81\xfe\xff \xe9t\xe9"},
      {"GS1 by tilde", "~10100012345678905~110ABC", 0,
       "0100012345678905\x1d"
       "10ABC",
       true},
      {"rectangle by tilde", "~rRECT 8X32 12345", 0, "RECT 8X32 12345"},
      {"1556 bytes in 144x144", binary, 1, binary},
  };
  struct Look {
    const char* label;
    core::Orientation orientation;
    bool quiet;
    int barWidthAdjust;
    bool comment;
  };
  const Look looks[] = {
      {"plain", core::Orientation::Horizontal, false, 0, false},
      {"quiet zones, 15 % reduction, comment", core::Orientation::Vertical90, true, 3, true},
      {"10 % gain, comment below", core::Orientation::Vertical270, true, 2 | core::kBarWidthGainBit, true},
  };
  for (const Drawn& msg : messages) {
    for (const Look& look : looks) {
      SCOPED_TRACE(std::string(msg.label) + " / " + look.label);
      core::BarCodeSettings s = dataMatrix(msg.message);
      s.DmTilde = msg.tilde;
      s.Orientation = look.orientation;
      s.QuietZones = look.quiet;
      s.BarWidthAdjust = look.barWidthAdjust;
      s.MatrixModuleSize = 33.8667;  // 4 dots at 300 dpi
      if (look.comment) {
        s.Comment = "Lot 42";
        s.CommentAbove = look.orientation != core::Orientation::Vertical270;
      }
      const render::BuildOutcome out = app::buildDataMatrix(s, s.Message);
      ASSERT_TRUE(out.built()) << out.errorCode;
      const testsupport::GreyImage image = testsupport::rasterise(out.picture, 300, 300);
      const testsupport::Decoded z = testsupport::decode(image, "DataMatrix");
      ASSERT_TRUE(z.ok);
      EXPECT_EQ(z.bytes, msg.expected);
      // libdmtx reads 144x144 symbols its own way (see encoder_test.cpp).
      if (msg.message.size() > 1000) continue;
      const std::optional<std::string> d = dmtest::dmtxDecode(image);
      ASSERT_TRUE(d.has_value());
      EXPECT_EQ(*d, msg.gs1 ? "\x1d" + msg.expected : msg.expected);
    }
  }
}

// Rectangles of the picture in the horizontal layout, top row first.
std::vector<render::Rect> moduleRects(const render::Picture& p) {
  std::vector<render::Rect> out;
  const auto rects = render::resolve(p).rects();
  // The first rectangle is the background.
  for (std::size_t i = 1; i < rects.size(); ++i) out.push_back(rects[i].rect);
  return out;
}

class DataMatrixDrawing : public ::testing::Test {
 protected:
  // "HELLO" is an 8x18 rectangle: its last column and last row are where
  // the neighbour rules run out of neighbours.
  core::BarCodeSettings s = [] {
    core::BarCodeSettings x = dataMatrix("~rHELLO");
    x.DmTilde = 0;
    x.MatrixModuleSize = 50.8;  // s = 51
    return x;
  }();
  Matrix matrix() {
    EXPECT_EQ(initialise(0), 0);
    EXPECT_EQ(selfTest(), 0);
    return encode(6, kEccCode200, "~rHELLO");
  }
};

TEST_F(DataMatrixDrawing, QuietZonesAddTwoModulesOnEverySide) {
  const Matrix m = matrix();
  ASSERT_EQ(m.rows, 8);
  ASSERT_EQ(m.cols, 18);
  s.QuietZones = true;
  render::BuildOutcome out = app::buildDataMatrix(s, s.Message);
  ASSERT_TRUE(out.built());
  EXPECT_EQ(out.symbolWidth, (18 + 4) * 51);
  EXPECT_EQ(out.symbolHeight, (8 + 4) * 51);
  EXPECT_EQ(out.picture.extentX, (18 + 4) * 51);
  // The top left module starts two modules in and two modules down.
  const auto rects = moduleRects(out.picture);
  ASSERT_FALSE(rects.empty());
  EXPECT_EQ(rects[0].left, 2 * 51);
  EXPECT_EQ(rects[0].top, -2 * 51);

  s.Comment = "Lot";
  s.FontSize = 10;  // band of 352
  s.Orientation = core::Orientation::Vertical90;
  out = app::buildDataMatrix(s, s.Message);
  ASSERT_TRUE(out.built());
  EXPECT_EQ(out.symbolHeight, (8 + 4) * 51 + 352);
  EXPECT_EQ(out.picture.extentX, (8 + 4) * 51 + 352);  // turned: the height runs across the page
  EXPECT_EQ(out.picture.extentY, (18 + 4) * 51);
}

TEST_F(DataMatrixDrawing, ReductionTrimsRunEndsAndTheBottomEdge) {
  const Matrix m = matrix();
  s.BarWidthAdjust = 2;  // 10 %: d = 5
  const render::BuildOutcome out = app::buildDataMatrix(s, s.Message);
  ASSERT_TRUE(out.built());
  EXPECT_EQ(out.symbolWidth, 18 * 51 - 5);
  EXPECT_EQ(out.symbolHeight, 8 * 51 - 5);
  const auto rects = moduleRects(out.picture);
  std::size_t dark = 0;
  for (int r = 1; r <= 8; ++r)
    for (int c = 1; c <= 18; ++c) dark += m.cell(r, c) == 1;
  ASSERT_EQ(rects.size(), dark);
  auto find = [&](int row, int col) {
    const int left = (col - 1) * 51;
    const int top = -(row - 1) * 51;
    for (const render::Rect& r : rects)
      if ((r.left == left || r.left == left - 5) && r.top == top) return r;
    ADD_FAILURE() << "no module at " << row << "," << col;
    return render::Rect{};
  };
  // Top left: light to its right, dark below: only the right edge moves.
  EXPECT_EQ(find(1, 1).right, 51 - 5);
  EXPECT_EQ(find(1, 1).bottom, -51);
  // The finder row at the bottom: one run; its modules rise by d, only the
  // last one is narrowed, and none reaches left past its cell.
  for (int c = 1; c <= 18; ++c) {
    const render::Rect r = find(8, c);
    EXPECT_EQ(r.bottom, -8 * 51 + 5) << c;
    EXPECT_EQ(r.right, c * 51 - (c == 18 ? 5 : 0)) << c;
    EXPECT_EQ(r.left, (c - 1) * 51) << c;
  }
  // The left finder column has a dark module below in rows 1..7, so its
  // right edge is trimmed whatever its right neighbour; a dark neighbour
  // then reaches back over the gap.
  for (int row = 1; row < 8; ++row) {
    EXPECT_EQ(find(row, 1).right, 51 - 5) << row;
    if (m.cell(row, 2) == 1) {
      EXPECT_EQ(find(row, 2).left, 51 - 5) << row;
    }
  }
}

TEST_F(DataMatrixDrawing, GainGrowsEveryModuleRightAndDown) {
  const Matrix m = matrix();
  s.BarWidthAdjust = 1 | core::kBarWidthGainBit;  // 5 % gain: d = -3
  const render::BuildOutcome out = app::buildDataMatrix(s, s.Message);
  ASSERT_TRUE(out.built());
  EXPECT_EQ(out.symbolWidth, 18 * 51 + 3);
  for (const render::Rect& r : moduleRects(out.picture)) {
    EXPECT_EQ(r.right - r.left, 51 + 3);
    EXPECT_EQ(r.top - r.bottom, 51 + 3);
  }
  (void)m;
}

TEST_F(DataMatrixDrawing, RefusalsCarryTheirCodes) {
  struct Row {
    const char* label;
    std::string message;
    int tilde;
    int ecc;
    double moduleSize;
    int code;
    const char* text;
  };
  const char* tooLong = "Invalid Data Matrix message!  Data Matrix message is too long.";
  const char* limits =
      "Module Height or Width values exceed system limits!  Please enter smaller values for these parameters.";
  const Row rows[] = {
      {"empty message", "", 1, 26, 50.8, kStatusTooShort,
       "Invalid Data Matrix message!  Data Matrix message is too short."},
      {"invalid tilde sequence", "AB~Q", 0, 26, 50.8, kStatusInvalidData,
       "Invalid Data Matrix message!  Data Matrix message contains invalid characters for the currently selected Data "
       "Matrix options."},
      {"too long", std::string(3117, '1'), 1, 26, 50.8, kStatusTooLong, tooLong},
      {"too long for a rectangle", "~r" + std::string(99, '1'), 0, 26, 50.8, kStatusTooLongForShape, tooLong},
      {"ECC 140 beyond what 49x49 holds", std::string(64, 'x'), 1, 12, 50.8, kStatusTooLong, tooLong},
      {"symbol wider than 16 bits", "ABC", 1, 26, 3300, core::kErrDrawingLimits, limits},
      {"48 rows of 1000 overflow", std::string(200, 'x'), 1, 26, 1000, core::kErrDrawingLimits, limits},
      {"zero module size", "ABC", 1, 26, 0, core::kErrDrawingLimits, limits},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(r.label);
    core::BarCodeSettings x = dataMatrix(r.message);
    x.DmTilde = r.tilde;
    x.DmEcc = r.ecc;
    x.MatrixModuleSize = r.moduleSize;
    const render::BuildOutcome out = app::buildDataMatrix(x, x.Message);
    EXPECT_EQ(out.status, render::BuildOutcome::Status::Error);
    EXPECT_EQ(out.errorCode, r.code);
    EXPECT_EQ(core::composeErrorText(out.errorCode), r.text);
  }
}

// One build after another records over the picture before (the controller
// keeps a Data Matrix picture for the next build): every picture, with its
// module runs, its SVG and WMF bytes, must be the picture a fresh build
// makes, whether the one before was larger or smaller, turned or not, had a
// comment or bar width adjustment, or was a linear symbol drawn over a Data
// Matrix picture; and so must every refusal, the encoder's and the drawing's
// memory kept from build to build whatever came before.
TEST(DataMatrixBuild, BuildsOverThePictureBeforeAreFreshBuilds) {
  std::mt19937 rng(21);
  app::BuildScratch scratch;
  int withRuns = 0, refused = 0;
  for (int round = 0; round < 120; ++round) {
    core::BarCodeSettings s = dataMatrix("");
    const std::size_t length = rng() % 4 == 0 ? 200 + rng() % 900 : 1 + rng() % 60;
    for (std::size_t i = 0; i < length; ++i) s.Message += static_cast<char>('0' + rng() % 75);
    s.Orientation = static_cast<core::Orientation>(rng() % 3);
    s.QuietZones = rng() % 2 == 0;
    if (rng() % 4 == 0) s.Comment = "over";
    if (rng() % 5 == 0) s.BarWidthAdjust = 2;
    if (round % 9 == 4) {  // a linear symbol drawn over what the last build left
      s.Symbology = core::Symbology::Code128;
      s.Message = "LOT-" + std::to_string(round);
    }
    // Tilde sequences, a rectangle and refusals between the others: the
    // encoder's memory kept through them.
    if (round % 11 == 7) {
      s.DmTilde = 0;
      s.Message = (round % 2 == 0 ? "~r" : "~1") + s.Message.substr(0, 20) + "~d200~~";
    }
    if (round % 13 == 5) {
      s.DmTilde = 0;
      s.Message += "~Q";  // an invalid sequence
    }
    if (round % 17 == 3) s.Message = std::string(3200, '7');  // too long
    SCOPED_TRACE(std::to_string(round) + ": " + s.Message.substr(0, 20));
    render::BuildOutcome over = app::buildSymbol(s, scratch);
    app::BuildScratch fresh;
    const render::BuildOutcome anew = app::buildSymbol(s, fresh);
    ASSERT_EQ(over.built(), anew.built());
    EXPECT_EQ(over.errorCode, anew.errorCode);
    EXPECT_EQ(over.errorDetail, anew.errorDetail);
    refused += !over.built();
    if (!over.built()) continue;
    const render::Picture& a = over.picture;
    const render::Picture& b = anew.picture;
    EXPECT_EQ(a.records, b.records);
    EXPECT_EQ(a.moduleRuns.firstRecord, b.moduleRuns.firstRecord);
    EXPECT_EQ(a.moduleRuns.records, b.moduleRuns.records);
    EXPECT_EQ(a.moduleRuns.runs.size(), b.moduleRuns.runs.size());
    EXPECT_EQ(output::writeSvg(a), output::writeSvg(b));
    EXPECT_EQ(output::writeWmf(a), output::writeWmf(b));
    withRuns += !a.moduleRuns.empty();
    scratch.spare = std::move(over.picture);  // as the controller keeps it
  }
  EXPECT_GT(withRuns, 60);
  EXPECT_GT(refused, 10);
}

}  // namespace
}  // namespace twod::datamatrix
