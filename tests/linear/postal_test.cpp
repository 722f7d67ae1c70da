// POSTNET, BPO 4-state and the FIM marks: the address-line rules, the
// check characters, and the bars against a peer encoder.
#include <gtest/gtest.h>

#include "core/errors.h"
#include "linear_helpers.h"
#include "render/fim.h"

namespace {

using lineartest::encodeAs;

constexpr core::Symbology kPostnet = core::Symbology::Postnet, kBpo = core::Symbology::Bpo4State;

// The message may be a whole address line. The encoder picks the ZIP digits from it, hands back a
// tidied form and adds a check digit that brings the digit sum to a multiple of ten.
TEST(Postnet, AddressLines) {
  struct Row {
    const char* label;
    const char* message;
    const char* rewritten;
    const char* digits;  // encoded digits, check digit last
  };
  // An incomplete ZIP+4 falls back to its first five digits: 1 + 2 + 3 + 4 + 5 = 15, so the check
  // is 5. For 55000 the sum is already 10 and the check must come out as 0, not 10.
  const Row rows[] = {
      {"ZIP+4 from an address line", "Anytown ST 12345-6789", "12345-6789", "1234567895"},
      {"incomplete ZIP+4 of 2", "12345-67", "12345", "123455"},
      {"incomplete ZIP+4 of 3", "12345-678", "12345", "123455"},
      {"trailing junk dropped", "12345 USA", "12345", "123455"},
      {"11 digits", "12345678901", "12345-678901", "123456789014"},
      {"12th digit ignored", "123456789012", "12345-678901", "123456789014"},
      {"sum a multiple of ten", "55000", "55000", "550000"},
  };
  // The expected bars are taken from the encoder's own tables, so this test proves the choice and
  // order of digits. The shapes of the bars are compared with the peer further down.
  linear::PatternTables t;
  auto s = lineartest::settingsFor(kPostnet);
  linear::buildPatternTables(s.Symbology, t);
  for (const auto& row : rows) {
    SCOPED_TRACE(row.label);
    const auto r = encodeAs(kPostnet, row.message);
    ASSERT_FALSE(r.failed()) << r.error;
    // The flag is set even where the rewritten message equals the input, as with 55000.
    EXPECT_TRUE(r.messageRewritten);
    EXPECT_EQ(r.rewrittenMessage, row.rewritten);
    // A single tall bar frames the symbol at each end.
    std::string expected = "4";
    for (const char* d = row.digits; *d; ++d) expected += t.charPatterns[static_cast<unsigned char>(*d)];
    EXPECT_EQ(r.pattern, expected + "4");
    EXPECT_TRUE(r.text.empty());
    EXPECT_TRUE(r.checkText.empty());
  }
  // Ten digits of five bars and the two frame bars make 52.
  EXPECT_EQ(encodeAs(kPostnet, "Anytown ST 12345-6789").pattern.size(), 52u);
}

TEST(Postnet, Errors) {
  // The detail is the number of digits found, not a position. In "1 Main St 12345" the house
  // number counts as well, which makes six, a length that is not accepted.
  for (const auto& [message, digits] : {std::pair{"1 Main St 12345", 6}, std::pair{"1234", 4}, std::pair{"123456", 6},
                                        std::pair{"", 0}, std::pair{"ABCDE", 0}}) {
    SCOPED_TRACE(message);
    const auto r = encodeAs(kPostnet, message);
    EXPECT_EQ(r.error, core::kErrPostnet);
    EXPECT_EQ(r.errorDetail, digits);
  }
}

TEST(Bpo4State, PostcodesAndChecks) {
  struct Row {
    const char* label;
    const char* message;
    char check;
  };
  const Row rows[] = {
      {"postcode with delivery point", "LU17 8XE 2B", 'F'},
      {"postcode alone", "LU17 8XE", 'U'},
      {"lower case and punctuation filtered", "lu17-8xe", 'U'},
  };
  linear::PatternTables t;
  auto s = lineartest::settingsFor(kBpo);
  linear::buildPatternTables(s.Symbology, t);
  for (const auto& row : rows) {
    SCOPED_TRACE(row.label);
    const auto r = encodeAs(kBpo, row.message);
    ASSERT_FALSE(r.failed()) << r.error;
    // Six bars are a start, one character of four bars and a stop. With fewer than five, size() -
    // 5 below would wrap round and substr would throw.
    ASSERT_GE(r.pattern.size(), 6u);
    // The check character is the four bars just before the single stop bar.
    EXPECT_EQ(r.pattern.substr(r.pattern.size() - 5, 4), t.charPatterns[static_cast<unsigned char>(row.check)]);
    EXPECT_EQ(r.pattern.front(), 'X');
    EXPECT_EQ(r.pattern.back(), 'Z');
  }
  // The text has lost its spaces and does not show the check character.
  EXPECT_EQ(encodeAs(kBpo, "LU17 8XE 2B").text, "LU178XE2B");
}

TEST(Bpo4State, Errors) {
  struct Row {
    const char* label;
    const char* message;
    int detail;
  };
  // Positions count in the filtered message: "LU17 8XE 0B" becomes LU178XE0B, where the 0 is at 7.
  // For a message that is too short or too long the detail is its filtered length, and it is -1
  // when the outward code fits no accepted form.
  const Row rows[] = {
      {"delivery point digit 0", "LU17 8XE 0B", 7},
      {"C in the inward code", "LU17 8CE", 5},
      {"V as delivery-point letter", "LU17 8XE 2V", 8},
      {"A99 outward code not accepted", "M60 1NW", -1},
      {"too short", "LU17", 4},
      {"too long", "123LU178XE2BX", 13},
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(row.label);
    const auto r = encodeAs(kBpo, row.message);
    EXPECT_EQ(r.error, core::kErrBpo4State);
    EXPECT_EQ(r.errorDetail, row.detail);
  }
}

// zint 2.11 POSTNET: row 0 the tall bars, row 1 every bar, one module apart.
// RM4SCC: rows ascender, tracker, descender.
TEST(Postal, MatchesPeerEncoder) {
  for (const auto& row : lineartest::readPeerRows("zint_postnet.txt")) {
    SCOPED_TRACE(row.message);
    const auto r = encodeAs(kPostnet, row.message);
    ASSERT_FALSE(r.failed());
    // Each bar becomes a dark and a light module, as in the peer's rows. Trimming drops the gap
    // after the last bar, and it hides no shift because the frame bars are tall at both ends.
    std::string tall, all;
    for (char c : r.pattern) {
      tall += c == '4' ? "10" : "00";
      all += "10";
    }
    EXPECT_EQ(lineartest::trimZeros(tall), lineartest::trimZeros(row.rows.at(0)));
    EXPECT_EQ(lineartest::trimZeros(all), lineartest::trimZeros(row.rows.at(1)));
  }
  for (const auto& row : lineartest::readPeerRows("zint_rm4scc.txt")) {
    SCOPED_TRACE(row.message);
    const auto r = encodeAs(kBpo, row.message);
    ASSERT_FALSE(r.failed()) << r.error;
    std::string up, track, down;
    for (char c : r.pattern) {
      // X has the ascender, Y the descender, Z both, and every bar has the tracker.
      up += c == 'X' || c == 'Z' ? "10" : "00";
      track += "10";
      down += c == 'Y' || c == 'Z' ? "10" : "00";
    }
    ASSERT_EQ(row.rows.size(), 3u);
    // The ascender and descender rows are compared untrimmed from the left edge. The start bar has
    // no descender, so trimming that row would hide a sideways shift.
    EXPECT_EQ(up, row.rows[0].substr(0, up.size()));
    EXPECT_EQ(lineartest::trimZeros(track), lineartest::trimZeros(row.rows[1]));
    EXPECT_EQ(down, row.rows[2].substr(0, down.size()));
  }
}

// Bars are told apart by fill colour alone, so callers set a bar colour that differs from the
// background. Passing the background colour finds the background instead.
std::vector<render::Rect> barRects(const render::Picture& picture, core::Colour bar) {
  std::vector<render::Rect> out;
  for (const auto& r : render::resolve(picture).rects())
    if (r.fill == bar) out.push_back(r.rect);
  return out;
}

TEST(Fim, BarPositionsMatchPeer) {
  const auto rows = lineartest::readPeerRows("zint_fim.txt");
  ASSERT_EQ(rows.size(), 3u);
  core::BarCodeSettings s;
  s.BarColor = 0x000080;
  for (int kind = 1; kind <= 3; ++kind) {
    SCOPED_TRACE(kind);
    const auto out = render::drawFim(s, kind);
    ASSERT_TRUE(out.built());
    EXPECT_EQ(out.symbolWidth, 1350);
    EXPECT_EQ(out.symbolHeight, 1588);
    EXPECT_EQ(out.picture.extentX, 1350);
    EXPECT_EQ(out.picture.extentY, 1588);
    std::string positions(17, '0');
    for (const auto& r : barRects(out.picture, s.BarColor)) {
      EXPECT_EQ(r.right - r.left, 80);
      EXPECT_EQ(r.top, 0);
      EXPECT_EQ(r.bottom, -1588);
      // Left edges fall on steps of 80 units, the width of a bar, so a bar starting at 160 marks
      // position 2.
      positions[static_cast<std::size_t>(r.left / 80)] = '1';
    }
    EXPECT_EQ(positions, rows[static_cast<std::size_t>(kind - 1)].rows.at(0).substr(0, 17));
  }
  // A kind outside 1 to 3 is drawn like kind 3.
  EXPECT_EQ(render::drawFim(s, 0).picture.records, render::drawFim(s, 3).picture.records) << "other kinds are C";
}

TEST(Fim, OrientationAdjustAndBackground) {
  core::BarCodeSettings s;
  s.BarColor = 0x000080;
  s.BackColor = 0x00FF00;
  s.BarWidthAdjust = 5;  // 25 % narrower: 20 units off the right edge
  s.Orientation = core::Orientation::Vertical90;
  auto out = render::drawFim(s, 1);
  EXPECT_EQ(out.picture.extentX, 1588);
  EXPECT_EQ(out.picture.extentY, 1350);
  auto bars = barRects(out.picture, s.BarColor);
  ASSERT_EQ(bars.size(), 5u);
  EXPECT_EQ(bars[0], (render::Rect{0, 0, 1588, -60}));  // normalised: top 0, bottom -60
  EXPECT_EQ(barRects(out.picture, s.BackColor).size(), 1u);

  s.Orientation = core::Orientation::Vertical270;
  // The added bit turns the same 25 % into a gain, so a bar of 80 units grows to 100 instead of
  // shrinking to 60.
  s.BarWidthAdjust = 5 | core::kBarWidthGainBit;
  bars = barRects(render::drawFim(s, 1).picture, s.BarColor);
  ASSERT_EQ(bars.size(), 5u);
  EXPECT_EQ(bars[0], (render::Rect{0, -1250, 1588, -1350}));  // x 0..100 turned: y -(1350-100) .. -1350

  // The background colour is still set, but a transparent symbol must not paint it.
  s.Transparent = true;
  EXPECT_TRUE(barRects(render::drawFim(s, 2).picture, s.BackColor).empty());
}

}  // namespace
