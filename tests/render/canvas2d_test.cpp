#include "render/canvas2d.h"

#include <gtest/gtest.h>

namespace {

// One module at the top left of a 100 x 50 picture with a comment band of 20.
render::ResolvedPicture draw(core::Orientation o, bool commentAbove, core::CommentAlignment align) {
  core::BarCodeSettings s;
  s.Orientation = o;
  s.Comment = "c";
  s.CommentAbove = commentAbove;
  s.CommentAlign = align;
  render::Canvas2D canvas(s, 100, 50, 20, 5);
  canvas.bar(5, 0, 15, -10);
  return render::resolve(canvas.finish());
}

TEST(Canvas2D, ModulesAndCommentInEachOrientation) {
  auto p = draw(core::Orientation::Horizontal, true, core::CommentAlignment::Left);
  ASSERT_EQ(p.rects().size(), 2u);
  EXPECT_EQ(p.rects()[1].rect, (render::Rect{5, -20, 15, -30}));  // below the comment band
  EXPECT_EQ(p.texts()[0].at, (render::Point{5, 0}));
  EXPECT_EQ(p.extentX, 100);

  p = draw(core::Orientation::Horizontal, false, core::CommentAlignment::Center);
  EXPECT_EQ(p.rects()[1].rect, (render::Rect{5, 0, 15, -10}));
  EXPECT_EQ(p.texts()[0].at, (render::Point{50, -30}));

  // 90 degrees: (H + y2, -x2, H + y1, -x1).
  p = draw(core::Orientation::Vertical90, false, core::CommentAlignment::Right);
  EXPECT_EQ(p.rects()[1].rect, (render::Rect{40, -5, 50, -15}));
  EXPECT_EQ(p.texts()[0].at, (render::Point{20, -95}));
  EXPECT_EQ(p.extentX, 50);
  EXPECT_EQ(p.extentY, 100);

  // 270 degrees: (-y1, -(W - x2), -y2, -(W - x1)).
  p = draw(core::Orientation::Vertical270, true, core::CommentAlignment::Left);
  EXPECT_EQ(p.rects()[1].rect, (render::Rect{20, -85, 30, -95}));
  EXPECT_EQ(p.texts()[0].at, (render::Point{0, -95}));
  EXPECT_EQ(p.texts()[0].font.escapement, 2700);
}

TEST(Canvas2D, CoordinatesBeyondSixteenBitsAreFlagged) {
  core::BarCodeSettings s;
  render::Canvas2D canvas(s, 40000, 10, 0, 0);
  EXPECT_TRUE(canvas.overflowed());

  // A bar reaching each 16-bit limit exactly is kept as it is; one past a
  // limit on any corner is clamped there and flagged.
  struct Case {
    long x1, y1, x2, y2;
    render::Rect drawn;
    bool flagged;
  };
  const Case cases[] = {
      {-32768, 32767, 32767, -32768, {-32768, 32767, 32767, -32768}, false},
      {-32769, 0, 10, -10, {-32768, 0, 10, -10}, true},
      {0, 32768, 10, -10, {0, 32767, 10, -10}, true},
      {0, 0, 40000, -10, {0, 0, 32767, -10}, true},
      {0, 0, 10, -70000, {0, 0, 10, -32768}, true},
  };
  for (const Case& c : cases) {
    render::Canvas2D small(s, 100, 50, 0, 0);
    small.reserve(1);
    small.bar(c.x1, c.y1, c.x2, c.y2);
    EXPECT_EQ(small.overflowed(), c.flagged) << c.x1 << " " << c.y2;
    const auto rects = render::resolve(small.finish()).rects();
    ASSERT_EQ(rects.size(), 2u);
    EXPECT_EQ(rects[1].rect, c.drawn) << c.x1 << " " << c.y2;
  }
}

}  // namespace
