// Whole builds read back by a real decoder: each symbol is drawn by the
// renderer, painted at 300 dpi and decoded with zxing-cpp, which checks the
// check characters itself.
#include <gtest/gtest.h>

#include "linear_helpers.h"
#include "render/renderer.h"
#include "support/linear_build.h"
#include "support/raster_oracle.h"

namespace {

// Building the string code by code keeps a NUL inside the message, where a plain literal would be
// cut short at it.
std::string msg(std::initializer_list<int> codes) {
  std::string s;
  for (int c : codes) s += static_cast<char>(c);
  return s;
}

// One symbol to build and the text it must give. The message and expected text differ wherever the
// encoder adds digits or the decoder drops or translates characters.
struct Row {
  const char* label;
  core::Symbology symbology;
  std::string message;
  // Add-on digits, or the price for BookLan; empty when the symbol has none. The decoder reports
  // an add-on after a space.
  std::string supplement;
  bool checkDigit;
  // The format name handed to the decoder along with the painted image.
  const char* format;
  std::string expected;  // the decoder's text: Codabar without its start and stop, GS1 FNC1 as GS
};

// The message bytes for the two function characters used in the rows below.
constexpr int kFnc1 = 128, kFnc4 = 131;

// The expected texts include what the encoder adds: UPC-A "12345678901" gains its check digit 2,
// since 3 x 26 + 20 = 98 needs 2 more to reach 100. An odd ITF message gets a zero in front, and
// the price 12.95 becomes the add-on 51295. In the row with two leading FNC1 those two leave no
// trace in the text, while the later one reads as 0x1d. FNC4 adds 128 to the next character, so
// 'A' (65) becomes 193, which is C3 81 in UTF-8.
const Row kRows[] = {
    {"UPC-A", core::Symbology::UpcA, "12345678901", "", false, "UPCA", "123456789012"},
    {"UPC-A with 2-digit add-on", core::Symbology::UpcA, "03600029145", "12", false, "UPCA", "036000291452 12"},
    {"UPC-E", core::Symbology::UpcE, "123456", "", false, "UPCE", "01234565"},
    {"UPC-E with 5-digit add-on", core::Symbology::UpcE, "654321", "52495", false, "UPCE", "06543217 52495"},
    {"EAN-8", core::Symbology::Ean8, "5512345", "", false, "EAN8", "55123457"},
    {"EAN-8 with 2-digit add-on", core::Symbology::Ean8, "9638507", "05", false, "EAN8", "96385074 05"},
    {"EAN-13", core::Symbology::Ean13, "400638133393", "", false, "EAN13", "4006381333931"},
    {"EAN-13 with 5-digit add-on", core::Symbology::Ean13, "590123412345", "12345", false, "EAN13",
     "5901234123457 12345"},
    {"BookLan with price", core::Symbology::BookLan, "0-8436-1072-7", "12.95", false, "EAN13", "9780843610727 51295"},
    {"ITF zero prefix", core::Symbology::Interleaved2of5, "1234567", "", false, "ITF", "01234567"},
    {"ITF with check digit", core::Symbology::Interleaved2of5, "12345", "", true, "ITF", "123457"},
    {"Codabar", core::Symbology::Codabar, "A40156B", "", false, "Codabar", "40156"},
    {"Codabar all symbols", core::Symbology::Codabar, "c$:/.+-09d", "", false, "Codabar", "$:/.+-09"},
    {"Code 93", core::Symbology::Code93, "TEST93", "", false, "Code93", "TEST93"},
    {"Code 93 full ASCII", core::Symbology::Code93, "Hello, World!", "", false, "Code93", "Hello, World!"},
    {"Code 93 controls and shifts", core::Symbology::Code93, msg({'a', 9, '~', 0x7f, '$', '%', '/', '+'}), "", false,
     "Code93", msg({'a', 9, '~', 0x7f, '$', '%', '/', '+'})},
    {"Code 128 set B", core::Symbology::Code128, "CODE128", "", false, "Code128", "CODE128"},
    {"Code 128 set C", core::Symbology::Code128, "1234567890", "", false, "Code128", "1234567890"},
    {"Code 128 C then B", core::Symbology::Code128, "12345", "", false, "Code128", "12345"},
    {"Code 128 B then C", core::Symbology::Code128, "AB12345", "", false, "Code128", "AB12345"},
    {"Code 128 A, control, latch B", core::Symbology::Code128, msg({'A', 9, 'b'}), "", false, "Code128",
     msg({'A', 9, 'b'})},
    {"Code 128 shift for one control", core::Symbology::Code128, msg({'a', 9, 'b', 10}), "", false, "Code128",
     msg({'a', 9, 'b', 10})},
    {"Code 128 set-B-only after start A", core::Symbology::Code128, msg({'{', 9, '}'}), "", false, "Code128",
     msg({'{', 9, '}'})},
    {"Code 128 full ASCII", core::Symbology::Code128, " !\"#azAZ09`{|}~", "", false, "Code128", " !\"#azAZ09`{|}~"},
    {"Code 128 NUL and DEL", core::Symbology::Code128, msg({'x', 0, 127, 'y'}), "", false, "Code128",
     msg({'x', 0, 127, 'y'})},
    {"GS1-128", core::Symbology::EanUcc128, "0112345678901231", "", false, "Code128", "0112345678901231"},
    {"GS1-128 with a separator", core::Symbology::EanUcc128, msg({'1', '0', 'A', 'B', kFnc1, '2', '1', '7'}), "", false,
     "Code128", msg({'1', '0', 'A', 'B', 0x1d, '2', '1', '7'})},
    {"Code 128 lone digit before FNC1", core::Symbology::Code128,
     msg({kFnc1, kFnc1, 'A', '1', kFnc1, '2', '3', '4', '5'}), "", false, "Code128",
     msg({'A', '1', 0x1d, '2', '3', '4', '5'})},
    {"Code 128 FNC4", core::Symbology::Code128, msg({'A', kFnc4, 'A'}), "", false, "Code128", "A\xC3\x81"},
};

// Builds one row with the given adjustments and reads it back with zxing.
template <typename Adjust>
void expectReadBack(const Row& row, int X, Adjust adjust) {
  auto s = lineartest::settingsFor(row.symbology);
  s.Supplement = row.supplement;
  s.CheckDigit = row.checkDigit;
  // The decoder needs a light margin on both sides of the bars to find the symbol.
  s.QuietZones = true;
  // The adjustment runs after the row's own settings, so a caller can override any of them, the
  // quiet zones included.
  adjust(s);
  // Sizes are in hundredths of a millimetre: the height is 12.7 mm, and an X of 33 is a narrow
  // width of 0.33 mm.
  const auto out = testsupport::buildLinear(s, row.message, 1270, X);
  // A failed ASSERT returns from this helper only, so the calling loop goes on with its next row.
  ASSERT_TRUE(out.built()) << out.errorCode;
  // The picture is painted at the same resolution both ways, so a turned symbol keeps its bar
  // widths in pixels.
  const auto d = testsupport::decode(testsupport::rasterise(out.picture, 300, 300), row.format);
  ASSERT_TRUE(d.ok);
  EXPECT_EQ(d.text, row.expected);
}

TEST(Decode, RenderedSymbolsReadBack) {
  for (const auto& row : kRows) {
    for (auto orientation :
         {core::Orientation::Horizontal, core::Orientation::Vertical90, core::Orientation::Vertical270}) {
      SCOPED_TRACE(std::string(row.label) + " orientation " + std::to_string(static_cast<int>(orientation)));
      expectReadBack(row, 33, [&](core::BarCodeSettings& s) { s.Orientation = orientation; });
    }
  }
}

}  // namespace

namespace {

// The narrow/wide codes at both ends of the ratio list, and every family at
// a narrow width of 0.2 mm (under 2.4 pixels a module at 300 dpi).
TEST(Decode, RatiosAndNarrowWidths) {
  for (const auto& row : kRows) {
    // These are positions in the list of ratios, not ratios themselves. Rows of the other families
    // get the setting too and must still read the same.
    for (int ratioIndex : {0, 10}) {
      SCOPED_TRACE(std::string(row.label) + " ratio index " + std::to_string(ratioIndex));
      // A width of 20 is about 2.36 pixels a module, so bar edges cannot all fall on whole pixels
      // and the decoder has to cope with uneven widths.
      expectReadBack(row, 20, [&](core::BarCodeSettings& s) { s.WideToNarrowRatio = ratioIndex; });
    }
  }
}

}  // namespace
