#include "render/playback.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using render::DeviceState;
using render::Record;
namespace rec = render::rec;

// What a sink is handed: the window, then each shape with a copy of the state.
struct Seen {
  render::Point origin, extent;
  int windows = 0;
  std::vector<render::Rect> rects;
  std::vector<DeviceState> states;  // one per shape, rectangles and texts alike
  std::vector<std::string> texts;
  bool wantShapes = true;

  bool window(render::Point o, render::Point e) {
    ++windows;
    EXPECT_TRUE(states.empty()) << "window after a shape";
    origin = o;
    extent = e;
    return wantShapes;
  }
  void rect(const render::Rect& r, const DeviceState& s) {
    rects.push_back(r);
    states.push_back(s);
  }
  void text(const rec::TextOut& t, const DeviceState& s) {
    texts.push_back(t.text);
    states.push_back(s);
  }
};

Seen play(const render::Picture& picture, bool wantShapes = true) {
  Seen seen;
  seen.wantShapes = wantShapes;
  render::play(picture, seen);
  return seen;
}

// The state a metafile player keeps, shape by shape: defaults before any
// selection, stock objects (the null ones only switch drawing off), objects
// selected and deleted, and whether the pen frames the fill.
TEST(Playback, DeviceStateAcrossSelectionsDeletionsAndStockObjects) {
  render::PictureRecorder r;
  r.rectangle(0, 0, 10, -10);
  const int wide = r.createPen({render::kPenSolid, 30, 0x00FF00});
  r.selectObject(wide);
  r.selectStock(render::StockObject::NullPen);
  r.rectangle(0, 0, 10, -10);
  r.selectStock(render::StockObject::BlackPen);
  const int red = r.createBrush({0x0000FF});
  r.selectObject(red);
  r.deleteObject(red);
  r.selectStock(render::StockObject::NullBrush);
  r.rectangle(0, 0, 10, -10);
  r.selectStock(render::StockObject::BlackBrush);
  r.selectObject(red);  // deleted: ignored
  r.rectangle(0, 0, 10, -10);
  r.selectObject(r.createPen({render::kPenInsideFrame, 5, 0}));
  r.rectangle(0, 0, 10, -10);
  r.selectObject(r.createPen({render::kPenNull, 5, 0x123456}));
  r.rectangle(0, 0, 10, -10);
  render::FontSpec arial;
  arial.faceName = "Arial";
  r.selectObject(r.createFont(arial));
  r.setTextColor(0x112233);
  r.setTextAlign(render::kTaCenter | render::kTaBaseline);
  r.setBkMode(render::kBkTransparent);
  r.setBkColor(0x445566);
  r.textOut(0, 0, "a");
  r.selectStock(render::StockObject::SystemFont);
  r.textOut(0, 0, "b");
  const render::Picture picture = r.finish(10, 10);
  const Seen seen = play(picture);

  struct Expected {
    const char* what;
    render::PenSpec pen;
    bool outlined;
    render::Colour fill;
    bool filled;
    bool framed;
  };
  const Expected expected[] = {
      {"defaults: white brush, black cosmetic pen", {render::kPenSolid, 0, 0}, true, 0xFFFFFF, true, true},
      {"null pen: the wide pen stays, unused", {render::kPenSolid, 30, 0x00FF00}, false, 0xFFFFFF, true, false},
      {"null brush: the deleted red one stays, unused", {render::kPenSolid, 0, 0}, true, 0x0000FF, false, true},
      {"black brush; the deleted handle does not select", {render::kPenSolid, 0, 0}, true, 0, true, true},
      {"inside frame in the fill's colour adds no frame", {render::kPenInsideFrame, 5, 0}, true, 0, true, false},
      {"created null pen", {render::kPenNull, 5, 0x123456}, false, 0, true, false},
  };
  ASSERT_EQ(seen.rects.size(), std::size(expected));
  ASSERT_EQ(seen.states.size(), std::size(expected) + 2);
  for (std::size_t i = 0; i < std::size(expected); ++i) {
    const Expected& e = expected[i];
    const DeviceState& s = seen.states[i];
    SCOPED_TRACE(e.what);
    EXPECT_EQ(s.pen, e.pen);
    EXPECT_EQ(s.outlined, e.outlined);
    EXPECT_EQ(s.fill, e.fill);
    EXPECT_EQ(s.filled, e.filled);
    EXPECT_EQ(s.framed, e.framed);
    EXPECT_EQ(s.font->faceName, "") << "the system font until a font is selected";
    EXPECT_EQ(s.bkMode, render::kBkOpaque);
  }

  const DeviceState& a = seen.states[std::size(expected)];
  // The creation record's own font, so that its address tells fonts apart.
  const rec::CreateFont* created = nullptr;
  for (const Record& record : picture.records)
    if (const auto* f = std::get_if<rec::CreateFont>(&record)) created = f;
  ASSERT_NE(created, nullptr);
  EXPECT_EQ(a.font, &created->font);
  EXPECT_EQ(a.textColour, 0x112233u);
  EXPECT_EQ(a.align, render::kTaCenter | render::kTaBaseline);
  EXPECT_EQ(a.bkMode, render::kBkTransparent);
  EXPECT_EQ(a.bkColour, 0x445566u);
  const DeviceState& b = seen.states.back();
  EXPECT_EQ(*b.font, render::FontSpec{}) << "the stock system font is handed on with no face and height 0";
  EXPECT_EQ(seen.texts, (std::vector<std::string>{"a", "b"}));
}

// Handles the recorder never makes (negative, past the first few, made
// again after a deletion) are kept apart all the same.
TEST(Playback, HandlesOfAnyNumber) {
  render::Picture picture;
  picture.extentX = picture.extentY = 10;
  auto& records = picture.records;
  for (int handle : {-3, 0, 31, 32, 1000}) {
    SCOPED_TRACE("handle " + std::to_string(handle));
    records.clear();
    records.emplace_back(rec::CreateBrush{handle, {0x000001}});
    records.emplace_back(rec::CreateBrush{handle + 1, {0x000002}});
    records.emplace_back(rec::SelectObject{handle});
    records.emplace_back(rec::Rectangle{{0, 0, 1, -1}});
    records.emplace_back(rec::DeleteObject{handle});
    records.emplace_back(rec::SelectObject{handle + 1});
    records.emplace_back(rec::SelectObject{handle});  // deleted
    records.emplace_back(rec::Rectangle{{0, 0, 1, -1}});
    records.emplace_back(rec::CreateBrush{handle, {0x000003}});  // the number made again
    records.emplace_back(rec::SelectObject{handle});
    records.emplace_back(rec::Rectangle{{0, 0, 1, -1}});
    const Seen seen = play(picture);
    ASSERT_EQ(seen.states.size(), 3u);
    EXPECT_EQ(seen.states[0].fill, 1u);
    EXPECT_EQ(seen.states[1].fill, 2u);
    EXPECT_EQ(seen.states[2].fill, 3u);
  }
}

// The window comes first: the last one set wherever it lies among the
// shapes, else the header's extents with y up; a sink that wants no shapes
// gets none. Rectangles come as recorded, corners in either order.
TEST(Playback, WindowFirstThenRectanglesAsRecorded) {
  render::Picture picture;
  picture.extentX = 300;
  picture.extentY = 200;
  picture.records.emplace_back(rec::Rectangle{{10, -20, 5, 0}});
  Seen seen = play(picture);
  EXPECT_EQ(seen.windows, 1);
  EXPECT_EQ(seen.origin, (render::Point{0, 0}));
  EXPECT_EQ(seen.extent, (render::Point{300, -200}));
  EXPECT_EQ(seen.rects, (std::vector<render::Rect>{{10, -20, 5, 0}}));

  picture.records.emplace_back(rec::SetWindowOrg{{7, 8}});
  picture.records.emplace_back(rec::SetWindowExt{{1, 2}});
  picture.records.emplace_back(rec::SetWindowExt{{-30, 20}});
  seen = play(picture);
  EXPECT_EQ(seen.origin, (render::Point{7, 8}));
  EXPECT_EQ(seen.extent, (render::Point{-30, 20}));
  EXPECT_EQ(seen.rects.size(), 1u);

  seen = play(picture, false);
  EXPECT_EQ(seen.windows, 1);
  EXPECT_TRUE(seen.states.empty());
}

}  // namespace
