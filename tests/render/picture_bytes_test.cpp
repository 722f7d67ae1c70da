// A picture as bytes (the raster host's request) comes back as the same
// picture, record for record; anything but a whole picture is refused.
#include "render/picture_bytes.h"

#include <gtest/gtest.h>

#include <string>

namespace {

using namespace render;

// One record of every kind, with the values at the edges of their fields.
Picture everyKind() {
  Picture p;
  p.mapMode = kMapModeAnisotropic;
  p.extentX = 123456;
  p.extentY = -7;
  FontSpec font;
  font.height = -2147483647 - 1;
  font.width = 2147483647;
  font.escapement = 900;
  font.orientation = -900;
  font.weight = 700;
  font.italic = true;
  font.strikeOut = true;
  font.charSet = 2;
  font.pitchAndFamily = 34;
  font.faceName = std::string("Arial\0Bold", 10);
  p.records = {rec::SetWindowOrg{{-1, 2}},
               rec::SetWindowExt{{30000, -30000}},
               rec::CreatePen{0, {kPenNull, 3, 0xFFFFFFFFu}},
               rec::CreateBrush{1, {0x00ABCDEF}},
               rec::CreateFont{2, font},
               rec::SelectObject{2},
               rec::SelectStock{StockObject::SystemFont},
               rec::DeleteObject{1},
               rec::Rectangle{{-5, 6, 70000, -80000}},
               rec::SetBkMode{kBkTransparent},
               rec::SetBkColor{0xFFFFFF},
               rec::SetTextColor{0x123456},
               rec::SetTextAlign{kTaCenter | kTaBaseline},
               rec::TextOut{{10, -20}, std::string("\xE9\0\xFF", 3)},
               rec::TextOut{{0, 0}, ""}};
  return p;
}

TEST(PictureBytes, EveryRecordComesBackAsItWas) {
  const Picture original = everyKind();
  bool seen[std::variant_size_v<Record>] = {};
  for (const Record& r : original.records) seen[r.index()] = true;
  for (bool s : seen) ASSERT_TRUE(s) << "a record kind is missing from the sample";

  Picture back;
  ASSERT_TRUE(pictureFromBytes(pictureBytes(original), back));
  EXPECT_EQ(back.mapMode, original.mapMode);
  EXPECT_EQ(back.extentX, original.extentX);
  EXPECT_EQ(back.extentY, original.extentY);
  EXPECT_EQ(back.records, original.records);

  Picture empty;
  ASSERT_TRUE(pictureFromBytes(pictureBytes(Picture{}), empty));
  EXPECT_TRUE(empty.empty());
}

TEST(PictureBytes, AnythingButAWholePictureIsRefused) {
  const std::string bytes = pictureBytes(everyKind());
  Picture back;
  for (std::size_t n = 0; n < bytes.size(); ++n) {
    SCOPED_TRACE(n);
    EXPECT_FALSE(pictureFromBytes(std::string_view(bytes).substr(0, n), back));
  }
  EXPECT_FALSE(pictureFromBytes(bytes + '\0', back));
  // An unknown record kind, and a count no input could hold.
  std::string unknown = bytes;
  unknown[16] = 99;
  EXPECT_FALSE(pictureFromBytes(unknown, back));
  std::string huge = bytes;
  huge[12] = huge[13] = huge[14] = '\xFF';
  EXPECT_FALSE(pictureFromBytes(huge, back));
}

}  // namespace
