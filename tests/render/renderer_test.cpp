// Geometry of linear pictures: sizes, quiet zones, bearer bars, adjustment,
// text and comment placement, orientation, limits.
#include "render/renderer.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <utility>
#include <vector>

#include "core/errors.h"
#include "core/numeric.h"
#include "support/linear_build.h"

namespace {

using render::DrawnRect;
using render::DrawnText;

struct Built {
  render::BuildOutcome out;
  render::ResolvedPicture resolved;
  std::vector<DrawnRect> bars;  // every rectangle after the background one
};

Built build(core::BarCodeSettings s, const std::string& message, int H = 1270, int X = 33) {
  Built b;
  b.out = testsupport::buildLinear(s, message, H, X);
  if (b.out.built()) {
    b.resolved = render::resolve(b.out.picture);
    b.bars = b.resolved.rects();
    if (!s.Transparent && !b.bars.empty()) b.bars.erase(b.bars.begin());
  }
  return b;
}

// One Code 39 character is seven narrow elements (the gap included) and three wide.
int code39Width(int chars, int X, int Wd) { return chars * (7 * X + 3 * Wd); }

TEST(Renderer, PictureIsExactlyAsWideAsThePattern) {
  core::BarCodeSettings s;
  const auto b = build(s, "1");
  ASSERT_TRUE(b.out.built());
  const int Wd = 82;  // 33 x 2.5 = 82.5, half to even
  EXPECT_EQ(b.out.symbolWidth, code39Width(3, 33, Wd));
  EXPECT_EQ(b.out.picture.extentX, b.out.symbolWidth);
  EXPECT_EQ(b.out.picture.extentY, 1270 + 352);  // 10 pt x 35.15 = 351.5 -> 352
  EXPECT_EQ(b.resolved.windowExtent, (render::Point{b.out.symbolWidth, -(1270 + 352)}));
  EXPECT_EQ(b.bars.front().rect.left, 0);
  EXPECT_EQ(b.bars.front().rect.top, 0);
  EXPECT_EQ(b.bars.front().rect.bottom, -1270);
  EXPECT_EQ(b.bars.size(), 15u);  // five bars a character
}

TEST(Renderer, QuietZonesAndBearerBox) {
  core::BarCodeSettings s;
  s.QuietZones = true;
  auto b = build(s, "1");
  EXPECT_EQ(b.out.symbolWidth, code39Width(3, 33, 82) + 2 * 10 * 33);
  EXPECT_EQ(b.bars.front().rect.left, 330);

  s.BearerBars = true;
  b = build(s, "1");
  const int W = code39Width(3, 33, 82) + 2 * 12 * 33;  // 12 modules with bearer bars
  ASSERT_EQ(b.out.symbolWidth, W);
  // The last four rectangles are the box: top, bottom, left, right.
  ASSERT_GE(b.bars.size(), 4u);
  const auto box = std::vector<DrawnRect>(b.bars.end() - 4, b.bars.end());
  EXPECT_EQ(box[0].rect, (render::Rect{0, 0, W, -66}));
  EXPECT_EQ(box[1].rect, (render::Rect{0, -1270 + 66, W, -1270}));
  EXPECT_EQ(box[2].rect, (render::Rect{0, 0, 66, -1270}));
  EXPECT_EQ(box[3].rect, (render::Rect{W - 66, 0, W, -1270}));

  s.QuietZones = false;  // without quiet zones the bars span first to last bar only
  b = build(s, "1");
  const auto top = b.bars[b.bars.size() - 2];
  EXPECT_EQ(top.rect.left, 0);
  EXPECT_EQ(top.rect.right, code39Width(3, 33, 82) - 33);  // the last gap is no bar
}

TEST(Renderer, BarWidthReductionAndGainMoveTheRightEdge) {
  core::BarCodeSettings s;
  s.BarWidthAdjust = 15 | core::kBarWidthGainBit;  // 75 % gain
  auto b = build(s, "1", 1270, 400);
  ASSERT_TRUE(b.out.built());
  EXPECT_EQ(b.bars.front().rect.right - b.bars.front().rect.left, 400 + 300);
  s.BarWidthAdjust = 3;  // 15 % reduction: nearest(33 x 15 / 100) = 5
  b = build(s, "1");
  EXPECT_EQ(b.bars.front().rect.right, 33 - 5);
  EXPECT_EQ(b.out.symbolWidth, code39Width(3, 33, 82));  // the size does not change
}

TEST(Renderer, TextAndCommentBands) {
  core::BarCodeSettings s;
  s.Comment = "note";
  s.CommentAbove = true;
  s.TextAbove = true;
  auto b = build(s, "AB");
  const int Ht = 352;
  EXPECT_EQ(b.out.symbolHeight, 1270 + 2 * Ht);
  EXPECT_EQ(b.bars.front().rect.top, -2 * Ht);  // bars below the comment and the text
  const auto texts = b.resolved.texts();
  ASSERT_EQ(texts.size(), 3u);  // "A", "B", comment
  EXPECT_EQ(texts[0].at.y, -Ht);
  EXPECT_EQ(texts[0].align, render::kTaCenter | render::kTaTop);
  EXPECT_EQ(texts[2].text, "note");
  EXPECT_EQ(texts[2].at, (render::Point{0, 0}));

  s.CommentAbove = false;
  s.TextAbove = false;
  s.CommentAlign = core::CommentAlignment::Right;
  b = build(s, "AB");
  const auto t2 = b.resolved.texts();
  EXPECT_EQ(t2[0].at.y, -1270);  // text top at the bars' foot
  const int W = b.out.symbolWidth;
  // Each character centred in its cell of the width.
  EXPECT_EQ(t2[0].at.x, static_cast<int>(core::roundHalfEven(W / 4.0)));
  EXPECT_EQ(t2[2].at, (render::Point{W, -(1270 + 2 * Ht) + Ht}));
  EXPECT_EQ(t2[2].align, render::kTaRight | render::kTaTop);
  EXPECT_EQ(t2[0].font.height, Ht);
  EXPECT_EQ(t2[0].font.faceName, "Arial");

  s.IncludeText = false;
  s.Comment.clear();
  b = build(s, "AB");
  EXPECT_TRUE(b.resolved.texts().empty());
  EXPECT_EQ(b.out.symbolHeight, 1270);
}

TEST(Renderer, VerticalOrientationsTurnEveryPoint) {
  core::BarCodeSettings s;
  s.Orientation = core::Orientation::Vertical90;
  auto b = build(s, "1");
  const int W = code39Width(3, 33, 82), T = 1270 + 352;
  EXPECT_EQ(b.out.picture.extentX, T);
  EXPECT_EQ(b.out.picture.extentY, W);
  EXPECT_EQ(b.resolved.windowExtent, (render::Point{T, -W}));
  // The bar at x 0 becomes the topmost stripe, text on the left edge.
  EXPECT_EQ(b.bars.front().rect, (render::Rect{T - 1270, 0, T, -33}));
  const auto texts = b.resolved.texts();
  EXPECT_EQ(texts.front().at.x, T - 1270);
  EXPECT_EQ(texts.front().font.escapement, 900);

  s.Orientation = core::Orientation::Vertical270;
  b = build(s, "1");
  EXPECT_EQ(b.bars.front().rect, (render::Rect{0, -W + 33, 1270, -W}));
  EXPECT_EQ(b.resolved.texts().front().font.escapement, 2700);
}

TEST(Renderer, AppearanceSettings) {
  core::BarCodeSettings s;
  s.BarColor = 0x800000;
  s.FixDriver = true;
  s.Transparent = true;
  const auto b = build(s, "1");
  EXPECT_EQ(b.bars.front().fill, 0x800000u);
  EXPECT_EQ(b.bars.front().pen.width, 200);
  EXPECT_EQ(b.bars.size(), 15u);  // no background rectangle
}

TEST(Renderer, RefusalsAndLimits) {
  core::BarCodeSettings s;
  EXPECT_EQ(build(s, "").out.errorCode, core::kErrMissingMessage);
  EXPECT_EQ(build(s, std::string(101, 'A')).out.errorCode, core::kErrMessageTooLarge);
  EXPECT_TRUE(build(s, std::string(100, 'A'), 1270, 1).out.built());
  EXPECT_EQ(build(s, "A", 0, 33).out.errorCode, core::kErrBarHeight);
  EXPECT_EQ(build(s, "A", 1270, 0).out.errorCode, core::kErrNarrowBarWidth);
  EXPECT_EQ(build(s, "a#", 1270, 33).out.errorCode, core::kErrCode39);

  // Exactly 32764 units wide is drawn; one more is refused with the width message.
  auto exact = build(s, "AB", 1270, 565);
  ASSERT_TRUE(exact.out.built());
  EXPECT_EQ(exact.out.symbolWidth, 32764);
  s.QuietZones = true;
  s.BearerBars = true;
  const auto over = build(s, std::string(69, 'A'), 1270, 31);
  ASSERT_EQ(over.out.status, render::BuildOutcome::Status::Message);
  EXPECT_EQ(over.out.errorDetail, 32765);
  EXPECT_EQ(over.out.message.text,
            "Cannot Create Bar Code!  Total Width exceeds system limit.\r"
            "Try reducing the Narrow Bar Width or the length of the Bar Code Text.");
  EXPECT_TRUE(over.out.message.clearWhenSilent);

  // A text band beyond the 16-bit drawing range is refused, not wrapped.
  s = core::BarCodeSettings{};
  s.FontSize = 1000;
  EXPECT_EQ(build(s, "A").out.errorCode, core::kErrDrawingLimits);
}

}  // namespace

namespace {

TEST(Renderer, UpcEGuardBarsRunFullHeight) {
  core::BarCodeSettings s;
  s.Symbology = core::Symbology::UpcE;  // UPC-E
  s.IncludeText = false;
  const auto b = build(s, "123456");
  ASSERT_TRUE(b.out.built());
  // Start guard: two bars; six digits of two bars each; end guard: three bars.
  ASSERT_EQ(b.bars.size(), 2u + 12u + 3u);
  for (std::size_t i = 0; i < b.bars.size(); ++i) {
    SCOPED_TRACE(i);
    const bool guard = i < 2 || i >= 14;
    EXPECT_EQ(b.bars[i].rect.bottom, guard ? -1270 : -static_cast<int>(core::roundHalfEven(0.93 * 1270)));
  }
}

}  // namespace

// A build recorded over the picture before it (as the controller passes the
// one it no longer shows) gives exactly the picture a fresh build gives,
// whatever the earlier picture held: longer, shorter, other record kinds.
TEST(Renderer, RecordingOverAnEarlierPictureGivesTheFreshPicture) {
  struct Case {
    core::Symbology symbology;
    std::string message;
    std::string supplement;
    core::Orientation orientation;
    bool quietZones, bearerBars;
    std::string comment;
  };
  const std::vector<Case> cases{
      {core::Symbology::Code128, "ABC-12345678", "", core::Orientation::Horizontal, false, false, ""},
      {core::Symbology::Code128, "ABC-12345679", "", core::Orientation::Horizontal, false, false, ""},
      {core::Symbology::Ean13, "845784480411", "12", core::Orientation::Horizontal, true, false, ""},
      {core::Symbology::Code39, "A LONGER CODE 39 MESSAGE", "", core::Orientation::Vertical90, true, true, "comment"},
      {core::Symbology::UpcA, "01234567890", "", core::Orientation::Vertical270, false, false, ""},
      {core::Symbology::Code128, "x", "", core::Orientation::Horizontal, false, true, ""},
      {core::Symbology::Postnet, "12345", "", core::Orientation::Horizontal, false, false, "c"},
      {core::Symbology::Ean13, "845784480411", "", core::Orientation::Horizontal, false, false, ""},
  };
  render::Picture earlier;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.message);
    core::BarCodeSettings s;
    s.Symbology = c.symbology;
    s.Supplement = c.supplement;
    s.Orientation = c.orientation;
    s.QuietZones = c.quietZones;
    s.BearerBars = c.bearerBars;
    s.Comment = c.comment;
    s.MessageWarnings = false;
    const render::BuildOutcome fresh = testsupport::buildLinear(s, c.message, 1270, 33);
    render::BuildOutcome over = testsupport::buildLinear(s, c.message, 1270, 33, std::move(earlier));
    ASSERT_TRUE(fresh.built());
    ASSERT_TRUE(over.built());
    EXPECT_EQ(over.picture.records, fresh.picture.records);
    EXPECT_EQ(over.picture.extentX, fresh.picture.extentX);
    EXPECT_EQ(over.picture.extentY, fresh.picture.extentY);
    EXPECT_EQ(over.checkText, fresh.checkText);
    earlier = std::move(over.picture);
  }
}
