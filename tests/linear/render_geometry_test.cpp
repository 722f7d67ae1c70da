// The renderer's handling of what these encoders hand it: UPC/EAN guard bars
// by module position, the small first and last UPC digits, the add-on band,
// and the fixed postal geometry.
#include <gtest/gtest.h>

#include <algorithm>

#include "linear_helpers.h"
#include "render/renderer.h"
#include "support/linear_build.h"

namespace {

constexpr int kX = 33, kH = 1270;
constexpr core::Colour kBar = 0x000080;

render::ResolvedPicture draw(core::BarCodeSettings s, const std::string& message) {
  s.BarColor = kBar;
  const auto out = testsupport::buildLinear(s, message, kH, kX);
  EXPECT_TRUE(out.built()) << out.errorCode;
  return render::resolve(out.picture);
}

std::vector<render::Rect> bars(const render::ResolvedPicture& p) {
  std::vector<render::Rect> out;
  for (const auto& r : p.rects())
    if (r.fill == kBar) out.push_back(r.rect);
  return out;
}

TEST(RenderGeometry, UpcAGuardBarsAndSmallEndDigits) {
  const auto p = draw(lineartest::settingsFor(core::Symbology::UpcA), "12345678901");
  const auto b = bars(p);
  ASSERT_EQ(b.size(), 30u);  // 12 digits of two bars, three guards of two
  const int d93 = 1181;      // 0.93 H
  const auto tall = std::count_if(b.begin(), b.end(), [](const render::Rect& r) { return r.bottom == -kH; });
  const auto shortBars = std::count_if(b.begin(), b.end(), [&](const render::Rect& r) { return r.bottom == -d93; });
  EXPECT_EQ(tall, 10);  // guards and the bars of the first and the check digit
  EXPECT_EQ(shortBars, 20);
  EXPECT_EQ(b.front().bottom, -kH);
  EXPECT_EQ(b.back().bottom, -kH);

  const auto texts = p.texts();
  ASSERT_EQ(texts.size(), 17u);  // "1  23456 78901  2"
  EXPECT_EQ(texts.front().text, "1");
  EXPECT_EQ(texts.back().text, "2");
  EXPECT_EQ(texts.front().font.height, 282);  // 0.8 x 352
  EXPECT_EQ(texts[1].font.height, 352);
  EXPECT_EQ(texts[3].at.y, -kH + 64);  // raised by 5 % of H
  EXPECT_EQ(texts.front().at.y, -kH + 64 - 70);
}

TEST(RenderGeometry, AddOnBarsStartBelowTheirText) {
  auto s = lineartest::settingsFor(core::Symbology::Ean13);
  s.Supplement = "12";
  const auto p = draw(s, "400638133393");
  const auto b = bars(p);
  const int textBand = 352;
  const auto addOn = std::count_if(b.begin(), b.end(), [&](const render::Rect& r) { return r.top == -textBand; });
  EXPECT_EQ(addOn, 2 + 2 * 2 + 1);  // add-on start, two digits, delineator
  int supplementDigits = 0;
  for (const auto& t : p.texts())
    if (t.at.y == 0) ++supplementDigits;
  EXPECT_EQ(supplementDigits, 2);
}

TEST(RenderGeometry, PostalSymbolsHaveFixedGeometry) {
  auto s = lineartest::settingsFor(core::Symbology::Postnet);
  s.QuietZones = true;  // ignored for postal symbols
  const auto postnet = draw(s, "12345");
  EXPECT_EQ(postnet.extentX, 32 * 120);
  EXPECT_EQ(postnet.extentY, 317);
  const auto pb = bars(postnet);
  ASSERT_EQ(pb.size(), 32u);
  EXPECT_EQ(pb[0], (render::Rect{0, 0, 50, -317}));        // frame bar
  EXPECT_EQ(pb[1], (render::Rect{120, -190, 170, -317}));  // "1" begins short

  const auto bpo = draw(lineartest::settingsFor(core::Symbology::Bpo4State), "LU178XE");
  EXPECT_EQ(bpo.extentY, 507);
  const auto bb = bars(bpo);
  ASSERT_EQ(bb.size(), 1u + 7 * 4 + 4 + 1);
  EXPECT_EQ(bb.front(), (render::Rect{0, 0, 50, -317}));  // start: ascender
  EXPECT_EQ(bb.back().top, 0);
  EXPECT_EQ(bb.back().bottom, -507);  // stop: full bar
  EXPECT_TRUE(bpo.texts().empty());
}

}  // namespace
