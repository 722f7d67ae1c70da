// The command language: splitting, code notation, value rules and refusals.
#include "automation/interpreter.h"

#include <gtest/gtest.h>

#include "support/fake_services.h"

namespace {

// Adds an Interpreter to the base fixture's controller. The base part is built first, so the
// controller exists before the interpreter binds to it.
struct Fixture : testsupport::ControllerFixture {
  automation::Interpreter interpreter{controller};
  // Gives true when something in the request was refused, so EXPECT_FALSE in these tests means
  // that the request was accepted.
  bool run(const std::string& request) { return interpreter.ExecuteCommands(request); }
};

TEST(CodeNotation, QuotesAndCodes) {
  using automation::DecodeCodeNotation;
  // Quoted text is taken as it stands and bare numbers become character codes; the blanks between
  // the parts add nothing to the result.
  EXPECT_EQ(DecodeCodeNotation("'ABC' 13 10 'DEF'"), "ABC\r\nDEF");
  EXPECT_EQ(DecodeCodeNotation("65,66,67"), "ABC");
  EXPECT_EQ(DecodeCodeNotation("'12345'"), "12345");
  // A code above 255 keeps its low byte: 12345 is 0x3039, which leaves 0x39, the character 9.
  EXPECT_EQ(DecodeCodeNotation("12345"), std::string(1, static_cast<char>(12345 & 0xFF)));
  // Code 0 gives a string holding one NUL byte, not an empty string.
  EXPECT_EQ(DecodeCodeNotation("0"), std::string(1, '\0'));
  EXPECT_EQ(DecodeCodeNotation("65'B'"), "AB");  // an opening quote ends a number
  EXPECT_EQ(DecodeCodeNotation("'it' 39 's'"), "it's");
  EXPECT_EQ(DecodeCodeNotation(std::string(400, '9')).size(), 1u);  // long numbers do not overflow
}

TEST(Splitting, CaseBlanksAndUnknownCommands) {
  Fixture f;
  // Command names match in either case, and blanks before, between and after the brackets are not
  // refused.
  EXPECT_FALSE(f.run("  [beep] [Build/Copy]  "));
  EXPECT_EQ(f.messages.beeps, 2);  // the beep, and the empty-message report
  EXPECT_TRUE(f.run("[XYZ]"));
  // Text directly before a bracket makes the request refused, while text after the last bracket,
  // or with no bracket at all, is passed over.
  EXPECT_TRUE(f.run("junk[BEEP]"));
  EXPECT_FALSE(f.run("[BEEP] trailing text without a bracket"));
  EXPECT_FALSE(f.run("no bracket at all"));
  // A refused command does not stop the ones after it.
  EXPECT_TRUE(f.run("[XYZ][CODE128]"));
  // The request as a whole reports a refusal, yet the symbology shows that its second command was
  // carried out.
  EXPECT_EQ(f.settings().Symbology, core::Symbology::Code128);
}

TEST(ValueCommands, MessageForms) {
  Fixture f;
  // MESSAGE decodes code notation, while MSGTEXT stores its value literally, so the quotes below
  // end up in the message.
  EXPECT_FALSE(f.run("[MESSAGE='AB' 13 10 'CD']"));
  EXPECT_EQ(f.settings().Message, "AB\r\nCD");
  EXPECT_FALSE(f.run("[MSGTEXT='AB']"));
  EXPECT_EQ(f.settings().Message, "'AB'");
  // An empty value is accepted and clears the message instead of leaving the earlier one.
  EXPECT_FALSE(f.run("[MESSAGE=]"));
  EXPECT_EQ(f.settings().Message, "");
  EXPECT_FALSE(f.run("[barcode=Abc]"));  // value keeps its case; then builds
  EXPECT_EQ(f.settings().Message, "Abc");
  EXPECT_TRUE(f.controller.state().SymbolValid);
  EXPECT_FALSE(f.run("[COMMENT=Lot 7]"));
  EXPECT_EQ(f.settings().Comment, "Lot 7");
}

// The rows share one fixture and run in order, so an accepted value stays until a later accepted
// one replaces it. The checks after the loop rely on this to show that refused values leave the
// settings alone.
TEST(ValueCommands, RangesAndRefusals) {
  Fixture f;
  struct Row {
    const char* command;
    bool refused;
  };
  // The accepted AZTECECP values do not form one range: 104 and 201 pass, while 100, 105, 200 and
  // 233 are refused. The PDF limits are tried on both sides of their edges, 2 against 3 rows and
  // 30 against 31 columns.
  const Row rows[] = {
      {"[SUPPLEMENT=5]", true},  // too short to be the prefix: unknown
      {"[SUPPLEMENT=12]", false},     {"[SUPPLEMENT='1' 'A']", true},
      {"[BARREDUCTION=80]", true},    {"[AZTECECP=100]", true},
      {"[AZTECECP=105]", true},       {"[AZTECECP=200]", true},
      {"[AZTECECP=233]", true},       {"[AZTECECP=0]", false},
      {"[AZTECECP=104]", false},      {"[AZTECECP=201]", false},
      {"[PDFMAXROWS=2]", true},       {"[PDFMAXROWS=3]", false},
      {"[PDFMAXCOLS=30]", false},     {"[PDFMAXCOLS=31]", true},
      {"[RATIO=3.5]", true},          {"[HORIZONTALDPI=0]", true},
      {"[VERTICALDPI=100000]", true}, {"[MAGNIFY=120]", true},  // Code 39 is not in the UPC/EAN family
      {"[DMECC=140]", false},         {"[DMECC=120]", true},
      {"[DMFORMAT=7]", true},
  };
  for (const auto& r : rows) {
    SCOPED_TRACE(r.command);
    EXPECT_EQ(f.run(r.command), r.refused);
  }
  // Still the value from the accepted row; the later '1' 'A' was refused because it does not
  // decode to digits alone.
  EXPECT_EQ(f.settings().Supplement, "12");
  EXPECT_EQ(f.settings().AztecErrorCorrection, 201);
  // DMECC=140 is stored as 12, not as the number given, and the refused 120 after it changes
  // nothing.
  EXPECT_EQ(f.settings().DmEcc, 12);
}

TEST(ValueCommands, NumbersAndDimensions) {
  Fixture f;
  f.run("[BARREDUCTION=12]");
  // The width is stored in steps of 5: 12 / 5 gives 2 whole steps.
  EXPECT_EQ(f.settings().BarWidthAdjust, 2);
  f.run("[BARREDUCTION=-75]");
  // A negative reduction is a gain: 75 / 5 = 15 steps, plus 32 for the gain bit, makes 47.
  EXPECT_EQ(f.settings().BarWidthAdjust, 47);
  f.run("[RATIO=2.55]");
  // The ratio is stored as rounded tenths above 2.0: 2.55 is 5.5 tenths above, which becomes 6.
  EXPECT_EQ(f.settings().WideToNarrowRatio, 6);
  f.run("[BARWIDTH=15]");
  // Mils are stored as hundredths of a millimetre: 15 * 2.54 = 38.1.
  EXPECT_DOUBLE_EQ(f.settings().NarrowBarWidth, 38.1);
  // The field shows the width as a percentage of 33.02: 38.1 / 33.02 is about 1.154, shown as 115.
  EXPECT_EQ(f.controller.magnifyFieldText(), "115");
  f.run("[BARHEIGHT=0.5]");
  // The height goes from inches to centimetres: 0.5 * 2.54 = 1.27.
  EXPECT_DOUBLE_EQ(f.settings().BarHeight, 1.27);
  f.run("[HORIZONTALDPI=600][VERTICALDPI=1200.4]");
  EXPECT_EQ(f.settings().PrinterDpiX, 600);
  EXPECT_EQ(f.settings().PrinterDpiY, 1200);
  f.run("[VERTDOWN]");
  // Turning the symbol to vertical makes the vertical resolution the one that counts across the
  // bars.
  EXPECT_EQ(f.settings().DpiAcross, 1200);
  // UPCA has to come first, because MAGNIFY is refused outside the UPC/EAN family. The width is
  // then 80 percent of 33.02, or 26.416.
  f.run("[UPCA][MAGNIFY=80]");
  EXPECT_NEAR(f.settings().NarrowBarWidth, 26.416, 1e-9);
  // The aspect ratio shows in the magnify field only while PDF417 is
  // selected, and the shown form does not round the stored value.
  f.run("[PDFASPECT=0.75]");
  EXPECT_EQ(f.controller.magnifyFieldText(), "80");
  f.run("[PDF417][PDFASPECT=0.12345]");
  EXPECT_DOUBLE_EQ(f.settings().PdfAspectRatio, 0.12345);
  EXPECT_EQ(f.controller.magnifyFieldText(), "0.123");
  f.run("[PDFASPECT=2]");
  EXPECT_EQ(f.controller.magnifyFieldText(), "2.0");
}

TEST(ValueCommands, Colours) {
  Fixture f;
  f.run("[FORECOLOR=NAVY][BACKCOLOR= turquoise ][FONTCOLORRGB=255,0,0]");
  // Colours are held with blue in the high byte and red in the low one, so navy is 0x800000 and
  // the RGB value 255,0,0 becomes 0x0000FF.
  EXPECT_EQ(f.settings().BarColor, 0x800000u);
  EXPECT_EQ(f.settings().BackColor, 0u);
  EXPECT_EQ(f.settings().TextColor, 0x0000FFu);
  f.run("[BACKCOLOR=fuschia][FORECOLORRGB=128]");
  EXPECT_EQ(f.settings().BackColor, 0xFF00FFu);
  EXPECT_EQ(f.settings().BarColor, 0x800000u);  // blue 128
}

TEST(Keywords, SetsAndAsTheMenu) {
  Fixture f;
  f.run("[MSGTEXT=AB][BUILD/COPY]");
  ASSERT_TRUE(f.controller.state().SymbolValid);
  // Later counts are compared with this one, so they show just the rebuilds caused by the keywords
  // that follow.
  const int pictures = f.clipboard.pictures;
  f.run("[QUIETZONES=ON]");  // sets: no rebuild, no ConfigDirty
  EXPECT_EQ(f.clipboard.pictures, pictures);
  EXPECT_FALSE(f.controller.state().ConfigDirty);
  f.run("[BEARERBARS=ON]");  // as the menu: rebuild and ConfigDirty
  EXPECT_EQ(f.clipboard.pictures, pictures + 1);
  EXPECT_TRUE(f.controller.state().ConfigDirty);
  f.run("[BEARERBARS=ON]");  // already on: nothing
  EXPECT_EQ(f.clipboard.pictures, pictures + 1);
  f.run("[ZIP]");
  EXPECT_EQ(f.settings().Symbology, core::Symbology::Postnet);
  // APPEXIT only records the wish to exit; METRIC after it in the same request still takes effect.
  f.run("[BPO][APPEXIT][METRIC]");
  EXPECT_EQ(f.settings().Symbology, core::Symbology::Bpo4State);
  EXPECT_TRUE(f.interpreter.exitRequested());
  EXPECT_EQ(f.settings().Units, core::MeasurementUnits::Metric);
  // NEW puts back both the symbology and the units changed by the requests before it.
  f.run("[NEW]");
  EXPECT_EQ(f.settings().Symbology, core::Symbology::Code39);
  EXPECT_EQ(f.settings().Units, core::MeasurementUnits::Mils);
}

TEST(Keywords, ClipboardText) {
  Fixture f;
  // Pasting is refused while the clipboard holds no text.
  EXPECT_TRUE(f.run("[PASTE]"));
  f.run("[MESSAGE='X' 0 'Y'][COPYMESSAGE]");
  EXPECT_EQ(f.clipboard.textContent, std::string("X\0Y", 3));
  // The message is cleared first, so the text found afterwards can only have come from the
  // clipboard, with its NUL byte intact.
  EXPECT_FALSE(f.run("[MESSAGE=][PASTE/BUILD/COPY]"));
  EXPECT_EQ(f.settings().Message, std::string("X\0Y", 3));
}

TEST(FileCommands, SaveBarCodeNeedsASymbol) {
  Fixture f;
  f.controller.fileMenuOpened();  // no valid symbol: saving is unavailable
  // Saving is refused, but the name in the parentheses is kept as the image file name all the
  // same.
  EXPECT_TRUE(f.run("[SAVEBARCODE(x.wmf)]"));
  EXPECT_EQ(f.controller.imageFileName(), "x.wmf");
  EXPECT_TRUE(f.run("[SAVEBARCODE]"));
  f.run("[MSGTEXT=AB][BUILD/COPY]");
  f.controller.setImageFileName("");
  EXPECT_FALSE(f.run("[SAVEBARCODE]"));  // an empty name writes nothing and is accepted
}

TEST(Robustness, HostileRequests) {
  Fixture f;
  std::string junk;
  unsigned state = 12345;
  for (int i = 0; i < 200000; ++i) {
    // Unsigned arithmetic wraps without undefined behaviour, and the fixed seed gives the same
    // bytes on each run, so a failure can be repeated.
    state = state * 1103515245u + 12345u;
    // Bits 16 to 23 are taken because the low bits of such a generator repeat after short periods.
    junk += static_cast<char>((state >> 16) & 0xFF);
  }
  f.run(junk);
  // About a million opening brackets without one closing bracket, then a value of as many digits.
  f.run(std::string(1 << 20, '['));
  f.run("[MESSAGE=" + std::string(1 << 20, '7') + "]");
  f.run("[BUILD/COPY]");
  // No result is checked; the test passes when the calls above return without crashing.
  SUCCEED();
}

}  // namespace

namespace {

using app::Option;
using app::Via;

// What an observer of a controller sees, to compare two runs.
struct Watched : Fixture {
  std::vector<app::Change> told;
  Watched() {
    // The callback keeps a pointer to this object, so a Watched must not be copied or moved once
    // built.
    controller.addObserver([this](app::Change c) { told.push_back(c); });
  }
};

// Each request beside the controller actions it stands for, run side by side
// from the same start: after every step both runs hold the same settings,
// run state, field texts and picture, and told the window the same changes.
TEST(Parity, CommandsDoWhatTheirActionsDo) {
  using Act = std::function<void(app::Controller&)>;
  // Makes an action that sets one option by the command route. The inner lambda copies option and
  // value because it runs after this call has returned.
  const auto store = [](Option option, app::OptionValue value) {
    return [option, value](app::Controller& c) { c.set(option, value, Via::Command); };
  };
  // Both runs carry their state from step to step, so the order matters: the second TEXT=OFF has
  // no actions because the first already switched it off. FONTBOLD also clears italic, and
  // PDFMODULEWIDTH both stores its option and fills the width field.
  const struct {
    const char* request;
    std::vector<Act> actions;
  } steps[] = {
      {"[CODE128][MSGTEXT=Ab12][BUILD/COPY]",
       {[](auto& c) { c.SelectSymbology(core::Symbology::Code128); }, [](auto& c) { c.setMessage("Ab12"); },
        [](auto& c) { c.BuildSymbol(); }}},
      {"[QUIETZONES=ON]", {store(Option::QuietZones, true)}},
      {"[TEXT=OFF]", {[](auto& c) { c.toggle(Option::IncludeText); }}},  // as the menu
      {"[TEXT=OFF]", {}},                                                // already off
      {"[BEARERBARS=ON]", {[](auto& c) { c.toggle(Option::BearerBars); }}},
      {"[TEXTABOVE=ON][FONTBOLD][FONTSIZE=14]",
       {store(Option::TextAbove, true), store(Option::FontBold, true), store(Option::FontItalic, false),
        store(Option::FontSize, 14)}},
      {"[FORECOLOR=NAVY][BACKCOLORRGB=255,255,0][TRANSPARENT]",
       {store(Option::BarColor, core::Colour{0x800000}), store(Option::BackColor, core::Colour{0x00FFFF}),
        store(Option::Transparent, true)}},
      {"[BARWIDTH=15][RATIO=2.2][BARREDUCTION=-10]",
       {[](auto& c) { c.setWidthFieldText("15.0", true); }, [](auto& c) { c.setRatioIndex(2); },
        store(Option::BarWidthAdjust, 2 + core::kBarWidthGainBit)}},
      {"[VERTDOWN][HORIZONTALDPI=600][DOTS][BUILD/COPY]",
       {[](auto& c) { c.setOrientation(core::Orientation::Vertical90); },
        [](auto& c) { c.setPrinterResolution(600, 300); },
        [](auto& c) { c.setUnits(core::MeasurementUnits::PrinterDots); }, [](auto& c) { c.BuildSymbol(); }}},
      {"[CODE39CHECK=ON][CODE39][MSGTEXT=AB][BUILD/COPY]",
       {store(Option::CheckDigit, true), [](auto& c) { c.SelectSymbology(core::Symbology::Code39); },
        [](auto& c) { c.setMessage("AB"); }, [](auto& c) { c.BuildSymbol(); }}},
      {"[PDF417][PDFCODEWORDS=ON][PDFMAXCOLS=5][PDFMODULEWIDTH=30][BUILD/COPY]",
       {[](auto& c) { c.SelectSymbology(core::Symbology::Pdf417); }, store(Option::PdfShowCodewords, 1),
        store(Option::PdfMaxColumns, 5), store(Option::PdfModuleWidth, 30.0),
        [](auto& c) { c.setWidthFieldText("30.0", true); }, [](auto& c) { c.BuildSymbol(); }}},
      {"[AZTEC][AZTECECP=23][DMMODULESIZE=40][BUILD/COPY]",
       {[](auto& c) { c.SelectSymbology(core::Symbology::Aztec); }, store(Option::AztecErrorCorrection, 23),
        store(Option::MatrixModuleSize, 40.0), [](auto& c) { c.BuildSymbol(); }}},
      {"[NEW]", {[](auto& c) { c.newConfiguration(false); }}},
  };
  Watched byCommand, byAction;
  for (const auto& step : steps) {
    SCOPED_TRACE(step.request);
    // Both lists start empty at each step, so a difference is reported under the request that
    // caused it.
    byCommand.told.clear();
    byAction.told.clear();
    EXPECT_FALSE(byCommand.run(step.request));
    for (const auto& act : step.actions) act(byAction.controller);
    const app::Controller& a = byCommand.controller;
    const app::Controller& b = byAction.controller;
    EXPECT_TRUE(a.settings() == b.settings());
    EXPECT_EQ(a.state().SymbolValid, b.state().SymbolValid);
    EXPECT_EQ(a.state().ConfigDirty, b.state().ConfigDirty);
    EXPECT_EQ(a.widthFieldText(), b.widthFieldText());
    EXPECT_EQ(a.heightFieldText(), b.heightFieldText());
    EXPECT_EQ(a.magnifyFieldText(), b.magnifyFieldText());
    EXPECT_EQ(a.shownPicture().extentX, b.shownPicture().extentX);
    EXPECT_EQ(a.shownPicture().extentY, b.shownPicture().extentY);
    EXPECT_TRUE(a.shownPicture().records == b.shownPicture().records);
    // These totals are not reset, so they cover the copies made since the first step.
    EXPECT_EQ(byCommand.clipboard.pictures, byAction.clipboard.pictures);
    // The notifications must match in order and in number, not just in kind.
    EXPECT_EQ(byCommand.told, byAction.told);
  }
  EXPECT_TRUE(byCommand.messages.shown.empty());
}

}  // namespace
