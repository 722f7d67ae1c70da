#include "platform/qt/picture_painter.h"

#include <gtest/gtest.h>

#include <QFont>
#include <QFontInfo>
#include <QImage>
#include <QPainter>

#include <string>

#include "output/sample_pictures.h"
#include "platform/qt/raster_writer.h"

namespace {

class Painter : public ::testing::Test {
 protected:
  static void SetUpTestSuite() { ASSERT_TRUE(platform::ensureGuiApp()); }

  // Paints into a white image of w x h pixels.
  template <typename P>  // a picture, or its resolved shapes
  static QImage paint(const P& picture, int w, int h, bool antialias = false) {
    QImage img(w, h, QImage::Format_RGB32);
    img.fill(Qt::white);
    QPainter painter(&img);
    platform::PaintOptions options;
    options.antialiasText = antialias;
    platform::paintPicture(painter, picture, QRectF(0, 0, w, h), options);
    return img;
  }

  struct Box {
    int left = 1 << 30, top = 1 << 30, right = -1, bottom = -1;  // inclusive
    bool empty() const { return right < 0; }
  };
  static Box ink(const QImage& img, QRgb colour = qRgb(0, 0, 0)) {
    Box b;
    for (int y = 0; y < img.height(); ++y)
      for (int x = 0; x < img.width(); ++x)
        if (img.pixel(x, y) == colour) {
          b.left = std::min(b.left, x);
          b.right = std::max(b.right, x);
          b.top = std::min(b.top, y);
          b.bottom = std::max(b.bottom, y);
        }
    return b;
  }
};

// A picture 1000 x 1000 units (y up) with one text run at (500, -500).
render::Picture textPicture(const std::string& text, int escapement, unsigned align, int height = 200,
                            bool opaque = false) {
  render::PictureRecorder r;
  r.setWindowOrg(0, 0);
  r.setWindowExt(1000, -1000);
  render::FontSpec f;
  f.height = height;
  f.escapement = f.orientation = escapement;
  f.clipPrecision = 16;
  f.faceName = "Arial";
  r.selectObject(r.createFont(f));
  r.setTextAlign(align);
  r.setTextColor(0);
  r.setBkColor(0x0000FF);
  r.setBkMode(opaque ? render::kBkOpaque : render::kBkTransparent);
  r.textOut(500, -500, text);
  return r.finish(1000, 1000);
}

TEST_F(Painter, ArialResolvesToAMetricCompatibleFace) {
  const QFontInfo info(QFont(QStringLiteral("Arial")));
  EXPECT_EQ(info.family().toStdString(), "Liberation Sans");
}

TEST_F(Painter, TextAlignmentPlacesTheInkAroundTheReferencePoint) {
  // Cell height 200 units = 200 pixels here. Liberation Sans (2048 units
  // per em): ascent 1854, descent 434, "H" 1409 tall with side bearings of
  // 164 on either side of its ink.
  struct Case {
    const char* label;
    unsigned align;
    int left, right;  // expected ink span, +-3 px
    int top, bottom;
  };
  const double em = 200.0 * 2048 / 2288;  // 179
  const int capTop = static_cast<int>(std::lround(em * (1854 - 1409) / 2048.0));
  const int cap = static_cast<int>(std::lround(em * 1409 / 2048.0));
  const int bearing = static_cast<int>(std::lround(em * 164 / 2048.0));
  const Case cases[] = {
      {"left top", render::kTaLeft | render::kTaTop, 500 + bearing, -1, 500 + capTop, 500 + capTop + cap},
      {"center top", render::kTaCenter | render::kTaTop, -2, -2, 500 + capTop, 500 + capTop + cap},
      {"right baseline", render::kTaRight | render::kTaBaseline, -1, 500 - bearing, 500 - cap, 500},
      {"left bottom", render::kTaLeft | render::kTaBottom, 500 + bearing, -1,
       static_cast<int>(500 - std::lround(em * 434 / 2048.0)) - cap,
       static_cast<int>(500 - std::lround(em * 434 / 2048.0))},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.label);
    const Box b = ink(paint(textPicture("HH", 0, c.align), 1000, 1000));
    ASSERT_FALSE(b.empty());
    if (c.left >= 0) {
      EXPECT_NEAR(b.left, c.left, 3);
    }
    if (c.right >= 0) {
      EXPECT_NEAR(b.right + 1, c.right, 3);
    }
    if (c.left == -2) {
      EXPECT_NEAR((b.left + b.right + 1) / 2.0, 500, 3);
    }
    EXPECT_NEAR(b.top, c.top, 3);
    EXPECT_NEAR(b.bottom + 1, c.bottom, 3);
  }
}

TEST_F(Painter, EscapementTurnsTheGlyphsWithTheSymbol) {
  // "TT": the bars of the letters are their top. With y growing upward, 900 turns
  // clockwise as seen (the top faces right, reading downward) and 2700
  // counter-clockwise (the top faces left, reading upward).
  struct Case {
    const char* label;
    int escapement;
    bool tall;
    int topSide;  // -1 left/top heavier, +1 right/bottom heavier
  };
  const Case cases[] = {{"0", 0, false, -1}, {"900", 900, true, +1}, {"2700", 2700, true, -1}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.label);
    const QImage img = paint(textPicture("TT", c.escapement, render::kTaCenter | render::kTaTop, 300), 1000, 1000);
    const Box b = ink(img);
    ASSERT_FALSE(b.empty());
    const int w = b.right - b.left + 1, h = b.bottom - b.top + 1;
    EXPECT_EQ(h > w, c.tall) << w << "x" << h;
    // Count ink in the two halves across the stem.
    long first = 0, second = 0;
    for (int y = b.top; y <= b.bottom; ++y)
      for (int x = b.left; x <= b.right; ++x) {
        if (img.pixel(x, y) != qRgb(0, 0, 0)) continue;
        const bool inFirst = c.escapement == 0 ? y < (b.top + b.bottom) / 2 : x < (b.left + b.right) / 2;
        (inFirst ? first : second)++;
      }
    EXPECT_EQ(second > first ? +1 : -1, c.topSide) << first << " / " << second;
    // The cell's top edge runs through the reference point: for 900 the
    // glyphs lie left of it, for 2700 right of it.
    if (c.escapement == 900) {
      EXPECT_LE(b.right, 500);
    } else if (c.escapement == 2700) {
      EXPECT_GE(b.left, 500);
    }
    if (c.tall) {
      EXPECT_NEAR((b.top + b.bottom + 1) / 2.0, 500, 3);  // centred along the run
    }
  }
}

TEST_F(Painter, OpaqueBackgroundFillsTheTextCell) {
  const QImage img = paint(textPicture("HH", 0, render::kTaLeft | render::kTaTop, 200, true), 1000, 1000);
  const Box bk = ink(img, qRgb(255, 0, 0));
  ASSERT_FALSE(bk.empty());
  EXPECT_EQ(bk.left, 500);
  EXPECT_EQ(bk.top, 500);
  EXPECT_NEAR(bk.bottom + 1 - bk.top, 200, 1);  // the cell height
}

TEST_F(Painter, InsideFramePenAndAnisotropicMapping) {
  render::PictureRecorder r;
  r.setWindowOrg(0, 0);
  r.setWindowExt(1000, -500);
  r.selectObject(r.createBrush({0xFFFFFF}));
  r.selectObject(r.createPen({render::kPenInsideFrame, 100, 0x000000}));
  r.rectangle(0, 0, 1000, -500);
  // 100 x 100 pixels: 10 units per pixel across, 5 down.
  const QImage img = paint(r.finish(1000, 500), 100, 100);
  auto at = [&](int x, int y) { return img.pixel(x, y) == qRgb(0, 0, 0) ? '#' : '.'; };
  // 100 units: 10 pixels across, 20 pixels down, inside the rectangle.
  EXPECT_EQ(at(9, 50), '#');
  EXPECT_EQ(at(10, 50), '.');
  EXPECT_EQ(at(90, 50), '#');
  EXPECT_EQ(at(89, 50), '.');
  EXPECT_EQ(at(50, 19), '#');
  EXPECT_EQ(at(50, 20), '.');
  EXPECT_EQ(at(50, 80), '#');
  EXPECT_EQ(at(50, 79), '.');
}

// The screen and the printer paint the picture as it plays, raster files
// its resolved shapes: both must come out the same, pixel for pixel.
TEST_F(Painter, PlayedAndResolvedPicturesPaintAlike) {
  const struct {
    const char* what;
    render::Picture picture;
  } cases[] = {
      {"every kind of record", samples::handmade()},
      {"bars and turned text", samples::code39Abc({.textHeight = 300, .escapementTurn = 1})},
      {"transparent", samples::code39Abc({.textHeight = 300, .transparent = true})},
      {"opaque text background", textPicture("Hg", 0, render::kTaCenter | render::kTaBottom, 200, true)},
  };
  const QImage blank = paint(render::Picture{}, 301, 157);
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    for (bool antialias : {false, true}) {
      const QImage played = paint(c.picture, 301, 157, antialias);
      EXPECT_EQ(played, paint(render::resolve(c.picture), 301, 157, antialias));
      EXPECT_NE(played, blank);
    }
  }
}

}  // namespace
