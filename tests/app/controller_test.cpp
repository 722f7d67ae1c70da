// The controller's actions: start-up defaults, symbology selection, the build
// driver's prompts and checks, error reporting, fields and read-outs.
#include "app/controller.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "support/fake_services.h"

namespace {

using app::MessageAnswer;
using testsupport::ControllerFixture;

// Compared as a whole with the prompt's text, line ends included, so a change of a single space in
// the controller's wording fails the test that uses it.
const std::string kDimensionWarning =
    "WARNING! - The Specified Narrow Bar Width is less than the smallest allowable nominal Narrow Bar Width "
    "defined in the specifications for the selected symbology. Bar Codes produced using this dimension may be "
    "unreadable!\r\n\r\nDo you want to continue generating this bar code?";

// The warning carries the name of the dimension twice, in the statement and in the advice.
// PrinterResolutionWarning uses it for the narrow bar width and for the height.
std::string printerWarning(const std::string& name) {
  return "WARNING! - The Specified " + name +
         " is less than three printer dots for the chosen target printer. Bar Codes produced using this dimension "
         "may be unreadable!\r\nEither increase the " +
         name +
         " dimension or select a different target printer.\r\n\r\nDo you want to continue generating this bar code?";
}

// NarrowBarWidth is in hundredths of a millimetre and BarHeight in centimetres, whatever Units
// says: 33.02 is 13 mils (13 x 2.54) and 2.54 is one inch, which is why the fields read 13 and 1.
// Many expected numbers in the tests below start from these two values.
TEST(StartUp, Defaults) {
  ControllerFixture f;
  const auto& s = f.settings();
  EXPECT_EQ(s.Symbology, core::Symbology::Code39);
  EXPECT_DOUBLE_EQ(s.NarrowBarWidth, 33.02);
  EXPECT_DOUBLE_EQ(s.BarHeight, 2.54);
  EXPECT_DOUBLE_EQ(s.wideToNarrowRatio(), 2.5);
  EXPECT_EQ(s.Units, core::MeasurementUnits::Mils);
  EXPECT_TRUE(s.IncludeText);
  EXPECT_FALSE(s.QuietZones);
  EXPECT_FALSE(s.BearerBars);
  EXPECT_EQ(s.PrinterDpiX, 300);                   // no printer
  EXPECT_EQ(f.controller.widthFieldText(), "13");  // as typed at start-up
  EXPECT_EQ(f.controller.heightFieldText(), "1");
  EXPECT_FALSE(f.clipboard.picture);
  EXPECT_FALSE(f.controller.state().ConfigDirty);
}

TEST(StartUp, PrinterResolutionComesFromTheDefaultPrinter) {
  ControllerFixture f;
  f.printer.resolution = app::PrinterResolution{600, 1200};
  // The controller already has its start-up values when the printer is given a resolution, so the
  // settings are initialised a second time to pick it up.
  f.controller.InitialiseSettings();
  EXPECT_EQ(f.settings().PrinterDpiX, 600);
  // The symbol is horizontal, so the printer's y resolution is the one along the bars.
  EXPECT_EQ(f.settings().DpiAlong, 1200);
}

// Choosing the symbology already in use must touch neither the symbol nor the dirty flag; a real
// change makes the symbol invalid and the configuration modified. The build at the start gives
// SymbolValid a true value to lose.
TEST(SelectSymbology, SameSymbologyChangesNothing) {
  ControllerFixture f;
  f.controller.setMessage("ABC");
  f.controller.BuildSymbol();
  ASSERT_TRUE(f.controller.state().SymbolValid);
  f.controller.SelectSymbology(core::Symbology::Code39);
  EXPECT_TRUE(f.controller.state().SymbolValid);
  EXPECT_FALSE(f.controller.state().ConfigDirty);
  f.controller.SelectSymbology(core::Symbology::Code39FullAscii);
  EXPECT_FALSE(f.controller.state().SymbolValid);
  EXPECT_TRUE(f.controller.state().ConfigDirty);
  EXPECT_EQ(f.settings().Symbology, core::Symbology::Code39FullAscii);
}

// The menu's choice drops the picture made for the old symbology; the
// command's keeps it, so a script can still save what it built.
TEST(SelectSymbology, MenuChoiceClearsThePictureCommandsKeepIt) {
  ControllerFixture f;
  f.controller.setMessage("ABC");
  f.controller.BuildSymbol();
  // This way of changing makes the symbol invalid but leaves the picture and its width read-out in
  // place.
  f.controller.SelectSymbology(core::Symbology::UpcA);
  EXPECT_TRUE(f.controller.hasPicture());
  EXPECT_FALSE(f.controller.totalReadout().value.empty());
  // Code 128 fills the check read-out without the check digit option being set. The ASSERT below
  // makes sure that chooseSymbology has something to empty.
  f.controller.SelectSymbology(core::Symbology::Code128);
  f.controller.BuildSymbol();
  ASSERT_FALSE(f.controller.checkReadout().value.empty());
  f.controller.chooseSymbology(core::Symbology::UpcA);
  EXPECT_FALSE(f.controller.hasPicture());
  EXPECT_EQ(f.controller.totalReadout().value, "");
  EXPECT_EQ(f.controller.checkReadout().value, "");
  EXPECT_EQ(f.settings().Symbology, core::Symbology::UpcA);
}

// The PDF417 magnification field is the target aspect ratio; a build in the
// aspect ratio mode offers the ratios it could reach, in the user's notation.
TEST(Fields, Pdf417AspectRatioChoices) {
  ControllerFixture f;
  // The separator is set before the settings are initialised again, so the field texts compared
  // below are written with a comma.
  f.controller.setSystemDecimalSeparator(",");
  f.controller.InitialiseSettings();
  f.controller.SelectSymbology(core::Symbology::Pdf417);
  EXPECT_EQ(f.controller.magnifyFieldText(), "0,500");
  EXPECT_TRUE(f.controller.magnifyChoices().empty());
  f.controller.setMessage("ABCDEFGHIJ");
  f.controller.BuildSymbol();
  ASSERT_TRUE(f.controller.state().SymbolValid);
  EXPECT_EQ(f.controller.magnifyChoices(), (std::vector<std::string>{"0,065", "0,099", "0,144", "0,344"}));
  EXPECT_EQ(f.controller.ratioChoices().at(5), "2,5");
  // With UPC-A the same field is a percentage again, and its choices are there without a build.
  f.controller.SelectSymbology(core::Symbology::UpcA);
  EXPECT_EQ(f.controller.magnifyChoices().front(), "80");
  EXPECT_EQ(f.controller.magnifyChoices().size(), 25u);
}

// The clipboard gets the shown picture itself, not a copy; a later build
// shows a new picture and leaves the one handed over as it was.
TEST(Build, HandsTheShownPictureToTheClipboardUnchanged) {
  ControllerFixture f;
  f.controller.setMessage("AB");
  f.controller.BuildSymbol();
  ASSERT_TRUE(f.clipboard.picture);
  // Compares addresses, not contents: an equal copy would fail here.
  EXPECT_EQ(f.clipboard.picture.get(), &f.controller.shownPicture());
  // Keeping both a reference and a copy of the records catches two different errors: a later build
  // that writes into the picture already handed over, and one that shows the same object again.
  const std::shared_ptr<const render::Picture> first = f.clipboard.picture;
  const std::vector<render::Record> firstRecords = first->records;
  f.controller.setMessage("ABCDEF");
  f.controller.BuildSymbol();
  EXPECT_EQ(f.clipboard.picture.get(), &f.controller.shownPicture());
  EXPECT_NE(f.clipboard.picture, first);
  EXPECT_NE(f.controller.shownPicture().records, firstRecords);
  EXPECT_EQ(first->records, firstRecords);
  f.controller.clearPicture();  // the clipboard keeps what it was given
  EXPECT_FALSE(f.controller.hasPicture());
  EXPECT_FALSE(f.clipboard.picture->empty());
}

// The picture the clipboard lets go of is recorded over by a later build:
// every shown picture is still the one a fresh build makes, whatever size
// of picture it was recorded over, and one still held elsewhere keeps its
// records.
TEST(Build, RecordsOverThePictureTheClipboardLetGoOf) {
  // Each message is built twice, by a controller whose clipboard lets go of old pictures and by
  // one without a clipboard, and the records must match. The sizes go up and down, so records left
  // over from a larger picture, or missing after a smaller one, would show as a difference.
  ControllerFixture f;
  app::PlatformServices alone;
  app::Controller fresh(alone);  // no clipboard: a picture of its own each build
  const std::vector<std::pair<core::Symbology, std::string>> builds{
      {core::Symbology::DataMatrix, std::string(400, 'x') + "0123456789"},
      {core::Symbology::DataMatrix, "AB"},
      {core::Symbology::DataMatrix, "Short one~d065"},
      {core::Symbology::Code128, "ABC-0001"},
      {core::Symbology::DataMatrix, std::string(1200, 'q')},
      {core::Symbology::Code128, "ABC-0002"},
      {core::Symbology::DataMatrix, "A"},
  };
  std::shared_ptr<const render::Picture> held;
  std::vector<render::Record> heldRecords;
  for (std::size_t i = 0; i < builds.size(); ++i) {
    const auto& [symbology, message] = builds[i];
    SCOPED_TRACE(i);
    for (app::Controller* c : {&f.controller, &fresh}) {
      c->SelectSymbology(symbology);
      c->setMessage(message);
      c->BuildSymbol();
      ASSERT_TRUE(c->state().SymbolValid);
    }
    EXPECT_EQ(f.controller.shownPicture().records, fresh.shownPicture().records);
    EXPECT_EQ(f.clipboard.picture.get(), &f.controller.shownPicture());
    // From here on the test shares ownership of this picture with the clipboard, so none of the
    // four builds that follow may record over it. The copy of its records is what the check after
    // the loop compares with.
    if (i == 2) {  // kept past the next builds
      held = f.clipboard.picture;
      heldRecords = held->records;
    }
  }
  EXPECT_EQ(held->records, heldRecords);
}

TEST(Build, PlacesThePictureAndReadouts) {
  ControllerFixture f;
  f.controller.setMessage("AB");
  f.controller.set(app::Option::CheckDigit, true, app::Via::Command);
  f.controller.BuildSymbol();
  ASSERT_TRUE(f.clipboard.picture);
  EXPECT_TRUE(f.controller.state().SymbolValid);
  EXPECT_TRUE(f.messages.shown.empty());
  EXPECT_EQ(f.controller.checkReadout().caption, "Check Digit Value =");
  // Code 39 gives A the value 10 and B the value 11; the check value is their sum modulo 43, here
  // 21.
  EXPECT_EQ(f.controller.checkReadout().value, "21");
  EXPECT_EQ(f.controller.totalReadout().caption, "Total Symbol Width =");
  // The five characters are start, A, B, check and stop. 5 x 477 = 2385 units are 23.85 mm, and
  // divided by 25.4 that is 0.94 inch.
  EXPECT_EQ(f.controller.totalReadout().value, "0.94 \"");  // 5 characters x 477 units
}

TEST(Build, DimensionWarningPromptsAndCancelKeepsTheClipboard) {
  ControllerFixture f;
  f.controller.setMessage("AB");
  f.controller.BuildSymbol();
  // Counts the pictures handed over so far. A cancelled build must not add to it, which also means
  // that the picture from the first build stays on the clipboard.
  const int before = f.clipboard.pictures;
  // 18.99 lies just under the limit of 19 for Code 39. It is also less than three dots at 300 dpi,
  // which take 25.4 units, so the printer warnings are turned off to keep that prompt out of the
  // count.
  f.seed([](core::BarCodeSettings& s) {
    s.NarrowBarWidth = 18.99;
    s.PrinterWarnings = 0;
  });
  f.messages.answers = {MessageAnswer::Cancel};
  f.controller.BuildSymbol();
  ASSERT_EQ(f.messages.shown.size(), 1u);
  EXPECT_EQ(f.messages.shown[0].text, kDimensionWarning);
  EXPECT_EQ(f.messages.shown[0].title, "Invalid Dimension Warning");
  EXPECT_EQ(f.messages.shown[0].buttons, app::MessageButtons::OkCancel);
  EXPECT_EQ(f.messages.shown[0].icon, app::MessageIcon::Exclamation);
  EXPECT_EQ(f.clipboard.pictures, before);
  // Cancel counts as a failed build: the symbol is no longer valid, although the earlier picture
  // is still on the clipboard.
  EXPECT_FALSE(f.controller.state().SymbolValid);
  EXPECT_EQ(f.messages.beeps, 1);

  f.seed([](core::BarCodeSettings& s) { s.NarrowBarWidth = 19; });  // exactly the minimum passes
  // No answer is queued for this build because no prompt may come; the message count stays at the
  // one from before.
  f.controller.BuildSymbol();
  EXPECT_EQ(f.messages.shown.size(), 1u);
  EXPECT_TRUE(f.controller.state().SymbolValid);
}

struct DimensionRow {
  const char* label;
  core::Symbology symbology;
  double width;
  bool warned;
};

// The limit depends on the symbology. For UPC-A it is 80 percent of 33.02, which is 26.416 and
// passes, while 79 percent, 26.086, warns. POSTNET is not warned about even at a width of 1, and
// the 4-state code at 18 is under the 19 that also holds for Code 39.
TEST(Build, MinimumsBySymbology) {
  const DimensionRow rows[] = {
      {"upc_80_percent_passes", core::Symbology::UpcA, 26.416, false},
      {"upc_79_percent_warns", core::Symbology::UpcA, 26.086, true},
      {"postnet_never_warns", core::Symbology::Postnet, 1, false},
      {"bpo_is_tested_like_linear", core::Symbology::Bpo4State, 18, true},
  };
  for (const auto& r : rows) {
    SCOPED_TRACE(r.label);
    ControllerFixture f;
    f.seed([&r](core::BarCodeSettings& s) {
      s.Symbology = r.symbology;
      s.NarrowBarWidth = r.width;
      s.PrinterWarnings = 0;
      // Eleven digits are a full UPC-A message without its check digit, so the message suits the
      // two UPC-A rows.
      s.Message = "12345678901";
    });
    f.messages.answers = {MessageAnswer::Cancel};
    f.controller.BuildSymbol();
    // Goes by the title of the first message, since a build that passes this check may still
    // report something else later on.
    const bool warned = !f.messages.shown.empty() && f.messages.shown[0].title == "Invalid Dimension Warning";
    EXPECT_EQ(warned, r.warned);
  }
}

TEST(Build, PrinterResolutionWarning) {
  ControllerFixture f;
  // A width of 25 passes the dimension limit of 19, so the printer check alone prompts: one dot is
  // 2540 / 300 = 8.4667 units and three are 25.4.
  f.seed([](core::BarCodeSettings& s) {
    s.Message = "AB";
    s.NarrowBarWidth = 25;  // under 3 dots of 8.4667 at 300 dpi
  });
  f.messages.answers = {MessageAnswer::Cancel};
  f.controller.BuildSymbol();
  ASSERT_EQ(f.messages.shown.size(), 1u);
  EXPECT_EQ(f.messages.shown[0].title, "Printer Resolution Warning");
  EXPECT_EQ(f.messages.shown[0].text, printerWarning("Narrow Bar Width"));

  // Both tests fail: the message names the later one.
  ControllerFixture g;
  // A height of 0.02 cm is 20 units, which like the width of 25 is less than the 25.4 units of
  // three dots. There is one prompt for both, not one each.
  g.seed([](core::BarCodeSettings& s) {
    s.Message = "AB";
    s.NarrowBarWidth = 25;
    s.BarHeight = 0.02;
    s.MessageWarnings = false;  // no dimension warning, the printer one still comes
  });
  g.messages.answers = {MessageAnswer::Cancel};
  g.controller.BuildSymbol();
  ASSERT_EQ(g.messages.shown.size(), 1u);
  EXPECT_EQ(g.messages.shown[0].text, printerWarning("Bar Code Height"));

  // Turned with a 600 x 300 printer: widths are tested against 300 dpi.
  ControllerFixture h;
  // When the symbol is turned, the widths of the bars lie along the printer's y axis. There 20
  // units are 2.4 dots and warn. Back in the horizontal position they are measured at 600 dpi,
  // where three dots take only 12.7 units.
  h.seed([](core::BarCodeSettings& s) {
    s.Message = "AB";
    s.NarrowBarWidth = 20;
    s.PrinterDpiX = 600;
    s.PrinterDpiY = 300;
    s.Orientation = core::Orientation::Vertical90;
  });
  h.messages.answers = {MessageAnswer::Cancel};
  h.controller.BuildSymbol();
  ASSERT_EQ(h.messages.shown.size(), 1u);
  EXPECT_EQ(h.messages.shown[0].title, "Printer Resolution Warning");
  h.controller.setOrientation(core::Orientation::Horizontal);
  h.controller.BuildSymbol();
  EXPECT_EQ(h.messages.shown.size(), 1u);  // 20 units are 4.7 dots at 600 dpi
  EXPECT_TRUE(h.controller.state().SymbolValid);
}

TEST(ReportError, WarningsOnShowsTheTextWarningsOffEmptiesTheClipboard) {
  ControllerFixture f;
  f.controller.BuildSymbol();  // empty message
  ASSERT_EQ(f.messages.shown.size(), 1u);
  EXPECT_EQ(f.messages.shown[0].text, "Missing or invalid bar code message!  Please re-enter bar code text.");
  EXPECT_EQ(f.messages.shown[0].title, "Stripix");

  f.controller.setMessage("AB");
  f.controller.BuildSymbol();
  ASSERT_TRUE(f.clipboard.picture);
  // Code 39 has neither lower case letters nor the # character, so this build fails. With warnings
  // off no text is shown, and the picture of the build before is taken off the clipboard, where it
  // could be mistaken for the new one.
  f.controller.setMessage("a#");
  f.controller.set(app::Option::MessageWarnings, false, app::Via::Command);
  f.controller.BuildSymbol();
  EXPECT_EQ(f.messages.shown.size(), 1u);
  EXPECT_FALSE(f.clipboard.picture);
  EXPECT_FALSE(f.controller.state().SymbolValid);

  // A width of 0 passes through two stages: first the dimension prompt, which the fixture answers
  // with OK when no answer is queued, and then the refusal while drawing. Both leave a message, so
  // the check below looks at the last one.
  f.seed([](core::BarCodeSettings& s) {
    s.MessageWarnings = true;
    s.NarrowBarWidth = 0;
    s.Message = "AB";
    s.PrinterWarnings = 0;
  });
  f.controller.BuildSymbol();  // the dimension prompt (OK), then the renderer refuses
  EXPECT_EQ(f.messages.shown.back().text, "Invalid or Missing Narrow Bar Width! Please Re-Enter.");
}

TEST(Build, LimitsOfTheDerivedDimensions) {
  ControllerFixture f;
  f.seed([](core::BarCodeSettings& s) {
    s.Message = "1";
    s.BarHeight = 25;  // drawn as 20 cm
  });
  f.controller.BuildSymbol();
  // The limit holds for the bars alone: 20 cm are 20000 units, and the other 352 units come on top
  // of it.
  EXPECT_EQ(f.controller.state().SymbolHeight, 20000 + 352);
}

// The clipboard's count stands for the number of builds: none from the first toggle, as there is
// no valid symbol yet, one from BuildSymbol, a second from the toggle after it, and none from the
// toggle after the message was edited.
TEST(Options, ToggleRebuildsOnlyWhileValid) {
  ControllerFixture f;
  f.controller.setMessage("AB");
  f.controller.toggle(app::Option::QuietZones);
  EXPECT_EQ(f.clipboard.pictures, 0);
  f.controller.BuildSymbol();
  f.controller.toggle(app::Option::QuietZones);
  EXPECT_EQ(f.clipboard.pictures, 2);
  f.controller.setMessage("CD");  // editing the message clears SymbolValid
  f.controller.toggle(app::Option::QuietZones);
  EXPECT_EQ(f.clipboard.pictures, 2);
}

// BarWidthAdjust holds the step and the direction in one number: with gain on, 32 is added to the
// step, so step 3 gives 35. A later change of the step must keep the 32, which gives 34 for step 2
// and 36 for step 4.
TEST(Options, BarWidthStepAndGain) {
  ControllerFixture f;
  f.controller.setBarWidthStep(3);
  f.controller.setBarWidthGain(true);
  EXPECT_EQ(f.settings().BarWidthAdjust, 35);
  f.controller.setBarWidthStep(2);
  EXPECT_EQ(f.settings().BarWidthAdjust, 34);
  f.controller.setBarWidthStep(4);
  EXPECT_EQ(f.settings().BarWidthAdjust, 36);
}

TEST(Fields, WidthAndMagnificationFollowEachOther) {
  ControllerFixture f;
  f.controller.setWidthFieldText("15", true);
  EXPECT_DOUBLE_EQ(f.settings().NarrowBarWidth, 38.1);
  // 100 percent is a bar of 13 mils: 38.1 / 33.02 = 1.154, shown as 115.
  EXPECT_EQ(f.controller.magnifyFieldText(), "115");
  f.controller.SelectSymbology(core::Symbology::UpcA);
  f.controller.setMagnifyFieldText("80", true);
  // The other way round, 80 percent of 13 mils is 10.4 mils, or 26.416 units. The stored width
  // comes out of a calculation, so it is compared with a tolerance.
  EXPECT_EQ(f.controller.widthFieldText(), "10.4");
  EXPECT_NEAR(f.settings().NarrowBarWidth, 26.416, 1e-9);
  EXPECT_TRUE(f.controller.state().ConfigDirty);
}

TEST(Fields, UnitsRewriteTheFieldsNotTheValues) {
  ControllerFixture f;
  f.controller.setUnits(core::MeasurementUnits::Metric);
  EXPECT_EQ(f.controller.widthFieldText(), "33.02");
  f.controller.setUnits(core::MeasurementUnits::PrinterDots);
  // At 300 dpi a dot is 8.4667 units, so 33.02 units are 3.9 dots and the field shows 4; one inch
  // of height is 300 dots. The stored width must not be taken back from the rounded text, as 4
  // dots would make it 33.87.
  EXPECT_EQ(f.controller.widthFieldText(), "4");
  EXPECT_EQ(f.controller.heightFieldText(), "300");
  EXPECT_DOUBLE_EQ(f.settings().NarrowBarWidth, 33.02);
}

TEST(Message, DisplayFormShowsNulAsCharacter255) {
  ControllerFixture f;
  // The length is given because the constructor would otherwise stop at the NUL and keep only the
  // A.
  f.controller.setMessage(std::string("A\0B", 3));
  // The literal is split in two because B is a hexadecimal digit and would be read as part of the
  // \xff escape. Only the display form is changed: the stored message keeps its NUL and its three
  // bytes.
  EXPECT_EQ(f.controller.ShowMessageText(), std::string("A\xff"
                                                        "B"));
  EXPECT_EQ(f.settings().Message.size(), 3u);
}

// The file side answering the save prompt as told.
struct SavePrompt final : app::FileSessionPort {
  // What the save prompt returns; false stands for a user who cancelled.
  bool answer = true;
  // Counts the calls of closeAllFiles, to show whether the controller went on after the prompt.
  int closed = 0;
  bool askSaveChanges() override { return answer; }
  void closeAllFiles() override { ++closed; }
  void openConfiguration(const std::string&) override {}
};

TEST(NewConfiguration, CancelledSavePromptChangesNothing) {
  ControllerFixture f;
  SavePrompt files;
  f.controller.setFileSession(&files);
  // Gives the settings a width other than the default, 20 mils or 50.8 units, so that a reset can
  // be seen.
  f.controller.setWidthFieldText("20", true);
  files.answer = false;
  // The question has to come before the first change. On false newConfiguration returns with the
  // settings and the open files untouched; on true it closes the files, restores the defaults and
  // leaves the configuration clean.
  EXPECT_FALSE(f.controller.newConfiguration());
  EXPECT_NEAR(f.settings().NarrowBarWidth, 50.8, 1e-9);
  EXPECT_EQ(files.closed, 0);
  files.answer = true;
  EXPECT_TRUE(f.controller.newConfiguration());
  EXPECT_EQ(files.closed, 1);
  EXPECT_DOUBLE_EQ(f.settings().NarrowBarWidth, 33.02);
  EXPECT_FALSE(f.controller.state().ConfigDirty);
}

}  // namespace

namespace {

// DrawFim works without a message: none is set here, which BuildSymbol would report as an error,
// and still a picture reaches the clipboard and counts as a valid symbol. The pattern is not a
// symbology of its own in the settings, so Code 128 stays chosen.
TEST(Fim, DrawsThePatternAndKeepsTheSymbology) {
  ControllerFixture f;
  f.controller.SelectSymbology(core::Symbology::Code128);
  f.controller.DrawFim(1);
  EXPECT_TRUE(f.clipboard.picture);
  EXPECT_TRUE(f.controller.state().SymbolValid);
  EXPECT_EQ(f.settings().Symbology, core::Symbology::Code128);
}

}  // namespace

namespace {

TEST(PictureComponent, DisplaySizeInWholeMillimetres) {
  ControllerFixture f;
  f.controller.setMessage("ABC");
  f.controller.BuildSymbol();
  const auto [w, h] = f.controller.displaySizeMm();
  // Extents are in hundredths of a millimetre. The integer division drops the fraction and 1 is
  // added, so the size given is larger than the picture: for the height, 2892 / 100 is 28, and 1
  // more makes 29.
  EXPECT_EQ(w, f.controller.shownPicture().extentX / 100 + 1);
  EXPECT_EQ(h, (2540 + 352) / 100 + 1);
  f.controller.setOrientation(core::Orientation::Vertical90);  // rebuilds turned
  // After the turn the two sizes have changed places: the former height of 29 is now the width.
  EXPECT_EQ(f.controller.displaySizeMm().first, 29);
  EXPECT_EQ(f.controller.displaySizeMm().second, w);
}

}  // namespace

namespace {

TEST(ColoursAndFonts, DirtyAndRebuildRules) {
  ControllerFixture f;
  f.controller.setMessage("AB");
  f.controller.BuildSymbol();
  // Taken after the first build, so the checks below count only the rebuilds made by the changes
  // themselves.
  const int built = f.clipboard.pictures;
  f.controller.setBarColour(0x800000);  // rebuilds, not marked modified
  EXPECT_EQ(f.clipboard.pictures, built + 1);
  EXPECT_FALSE(f.controller.state().ConfigDirty);
  f.controller.setTransparent();
  EXPECT_TRUE(f.settings().Transparent);
  EXPECT_TRUE(f.controller.state().ConfigDirty);
  f.controller.setBackColour(0x00FFFF);  // a background colour ends transparency
  EXPECT_FALSE(f.settings().Transparent);
  EXPECT_EQ(f.settings().BackColor, 0x00FFFFu);
  // The fourth change since the count was taken, after the bar colour, the transparency and the
  // background colour; each of them rebuilt the symbol once.
  f.controller.setFont({"DejaVu Sans", 12, true, false, false, false, 0xFF});
  EXPECT_EQ(f.clipboard.pictures, built + 4);
  f.controller.SelectSymbology(core::Symbology::Pdf417);
  f.controller.setFont({"Arial", 10});
  EXPECT_EQ(f.clipboard.pictures, built + 4);  // no rebuild for PDF417
  f.controller.setFont({"Arial", -1});         // no text height: the size stays, as a file could not hold it
  EXPECT_EQ(f.settings().FontSize, 10);
}

TEST(TargetPrinter, OkWithoutChangesKeepsTheConfigurationClean) {
  ControllerFixture f;
  f.controller.setOrientation(core::Orientation::Vertical90);
  // Turning the symbol marked the configuration as modified, so the flag is cleared before the
  // part under test.
  f.controller.clearConfigDirty();
  f.controller.applyTargetPrinter(true, 300, 300);
  EXPECT_FALSE(f.controller.state().ConfigDirty);
  f.controller.applyTargetPrinter(true, 600, 300);
  EXPECT_TRUE(f.controller.state().ConfigDirty);
  // With the symbol turned, the printer's y resolution applies across the bars and its x
  // resolution along them.
  EXPECT_EQ(f.settings().DpiAcross, 300);
  EXPECT_EQ(f.settings().DpiAlong, 600);
  // A resolution of 0 is stored as 1, so that a dot still has a size to calculate with.
  f.controller.applyTargetPrinter(true, 0, 300);
  EXPECT_EQ(f.settings().PrinterDpiX, 1);
}

}  // namespace

namespace {

using app::Change;
using app::Option;
using app::Via;

// Who changes an option decides its effects: each row starts from a shown
// symbol and a clean configuration, and records what the change did.
TEST(Options, EffectsByWhoChangesThem) {
  using Act = std::function<void(app::Controller&)>;
  using S = core::Symbology;
  // The calls show who makes the change: toggle and the plain setters stand for the menu,
  // Via::Command for a script and Via::Dialog for a dialog's OK or Cancel. The told list is
  // compared in full and in order, so a notice too many or in another place fails the row, and an
  // empty list means that observers hear nothing.
  const struct {
    const char* label;
    core::Symbology symbology;
    Act act;
    bool dirty;
    std::vector<Change> told;  // a rebuild tells Picture and Readouts
  } rows[] = {
      {"menu quiet zones: modified and rebuilt",
       S::Code39,
       [](auto& c) { c.toggle(Option::QuietZones); },
       true,
       {Change::Settings, Change::Picture, Change::Readouts}},
      {"command quiet zones: stored only",
       S::Code39,
       [](auto& c) { c.set(Option::QuietZones, true, Via::Command); },
       false,
       {}},
      {"menu text with PDF417: not rebuilt",
       S::Pdf417,
       [](auto& c) { c.toggle(Option::IncludeText); },
       true,
       {Change::Settings}},
      {"command text already on: nothing",
       S::Code39,
       [](auto& c) { c.set(Option::IncludeText, true, Via::Command); },
       false,
       {}},
      {"command text turned off: as the menu",
       S::Code39,
       [](auto& c) { c.set(Option::IncludeText, false, Via::Command); },
       true,
       {Change::Settings, Change::Picture, Change::Readouts}},
      {"menu check digit with Code 128: read-outs, no rebuild",
       S::Code128,
       [](auto& c) { c.toggle(Option::CheckDigit); },
       true,
       {Change::Settings, Change::Readouts}},
      {"menu check digit with Code 39: rebuilt",
       S::Code39,
       [](auto& c) { c.toggle(Option::CheckDigit); },
       true,
       {Change::Settings, Change::Readouts, Change::Picture, Change::Readouts}},
      {"menu printer warnings: not modified",
       S::Code39,
       [](auto& c) { c.toggle(Option::PrinterWarnings); },
       false,
       {Change::Settings}},
      {"menu bar colour: rebuilt, not modified",
       S::Code39,
       [](auto& c) { c.setBarColour(0x80); },
       false,
       {Change::Settings, Change::Picture, Change::Readouts}},
      {"menu font with PDF417: not rebuilt",
       S::Pdf417,
       [](auto& c) {
         // A valid PDF417 symbol is on show when this runs, so it is the symbology that holds back
         // the rebuild and not a missing symbol.
         c.setFont({"Arial", 12});
       },
       true,
       {Change::Settings}},
      {"menu font scaling without text: not rebuilt",
       S::Code39,
       [](auto& c) {
         // The observer hears this step too: Settings, Picture and Readouts at the start of the
         // list come from it, and only the last Settings comes from the font scaling.
         c.set(Option::IncludeText, false, Via::Command);  // rebuilds, then is taken as the start
         // Without this the dirty flag could come from turning the text off and would say nothing
         // about the toggle.
         c.clearConfigDirty();
         c.toggle(Option::AutoFontScaling);
       },
       true,
       {Change::Settings, Change::Picture, Change::Readouts, Change::Settings}},
      {"units already chosen: nothing",
       S::Code39,
       [](auto& c) { c.setUnits(core::MeasurementUnits::Mils); },
       false,
       {}},
      {"orientation: fields, then rebuilt",
       S::Code39,
       [](auto& c) { c.setOrientation(core::Orientation::Vertical90); },
       true,
       {Change::Fields, Change::Readouts, Change::Settings, Change::Picture, Change::Readouts}},
      {"command code words: labels only",
       S::Code39,
       [](auto& c) { c.set(Option::PdfShowCodewords, 1, Via::Command); },
       false,
       {Change::Fields, Change::Readouts}},
      {"PDF417 dialog cancelled: redrawn, not modified",
       S::Pdf417,
       [](auto& c) { c.setFrom(c.settings(), {Option::PdfMaxRows}, Via::Dialog); },
       false,
       {Change::Fields, Change::Readouts, Change::Fields, Change::Picture, Change::Readouts}},
      {"PDF417 dialog changed with Code 39: modified only",
       S::Code39,
       [](auto& c) {
         // The dialog's result is a whole copy of the settings with one value altered, and the
         // list beside it names the option concerned. With Code 39 on show the change only sets
         // the dirty flag. The row before has the same option unchanged with PDF417, and there it
         // is the other way round: redrawn but not modified.
         core::BarCodeSettings chosen = c.settings();
         chosen.PdfMaxRows = 20;
         c.setFrom(chosen, {Option::PdfMaxRows}, Via::Dialog);
       },
       true,
       {}},
      {"Data Matrix dialog OK unchanged: modified",
       S::Code39,
       [](auto& c) {
         // Marked as modified although no value differs, unlike the unchanged PDF417 dialog above.
         c.setFrom(c.settings(), {Option::DmEcc, Option::DmFormat}, Via::Dialog);
       },
       true,
       {}},
      {"target printer unchanged: told, not modified",
       S::Code39,
       [](auto& c) { c.applyTargetPrinter(true, 300, 300); },
       false,
       {Change::Settings}},
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(row.label);
    ControllerFixture f;
    f.controller.SelectSymbology(row.symbology);
    // Two digits can be encoded in Code 39, Code 128 and PDF417 alike, so each row gets the valid
    // symbol it starts from.
    f.controller.setMessage("12");
    f.controller.BuildSymbol();
    ASSERT_TRUE(f.controller.state().SymbolValid);
    // Choosing another symbology has set the flag in the rows that do not use Code 39. The
    // observer below is added after the build for a like reason: only what the act itself does may
    // be recorded.
    f.controller.clearConfigDirty();
    std::vector<Change> told;
    f.controller.addObserver([&told](Change c) { told.push_back(c); });
    row.act(f.controller);
    EXPECT_EQ(f.controller.state().ConfigDirty, row.dirty);
    EXPECT_EQ(told, row.told);
  }
}

// Printer Setup takes the printer's resolution as the target's, and what
// follows from it: the resolutions across and along the bars, and the fields
// shown in printer dots.
TEST(PrinterSetup, DerivesTheResolutionAcrossAndAlong) {
  ControllerFixture f;
  f.controller.setOrientation(core::Orientation::Vertical90);
  f.controller.setUnits(core::MeasurementUnits::PrinterDots);
  EXPECT_EQ(f.controller.widthFieldText(), "4");  // 33.02 units at 300 dpi
  f.controller.clearConfigDirty();
  // Two unequal values, so that a mix-up of the axes shows. Across the bars there are now 200 dpi,
  // a dot is 12.7 units, and 33.02 units are 2.6 dots, shown as 3; the x resolution of 600 would
  // give 8.
  f.printer.resolution = app::PrinterResolution{600, 200};
  f.controller.runPrinterSetup();
  EXPECT_EQ(f.settings().PrinterDpiX, 600);
  EXPECT_EQ(f.settings().PrinterDpiY, 200);
  EXPECT_EQ(f.settings().DpiAcross, 200);  // turned: across the bars is the printer's y axis
  EXPECT_EQ(f.settings().DpiAlong, 600);
  EXPECT_EQ(f.controller.widthFieldText(), "3");
  EXPECT_FALSE(f.controller.state().ConfigDirty);  // as before: Printer Setup is not saved
}

// The clipboard's bitmaps are made at the target printer's resolution, as it
// stands at each build.
TEST(Build, HandsTheTargetResolutionToTheClipboard) {
  ControllerFixture f;
  f.controller.setMessage("AB");
  f.controller.BuildSymbol();
  EXPECT_EQ(f.clipboard.resolution.dpiX, f.settings().PrinterDpiX);
  EXPECT_EQ(f.clipboard.resolution.dpiY, f.settings().PrinterDpiY);
  // The start-up resolution is the same on both axes; 600 and 203 also show that x and y are not
  // exchanged on the way.
  f.controller.setPrinterResolution(600, 203);
  f.controller.BuildSymbol();
  EXPECT_EQ(f.clipboard.resolution.dpiX, 600);
  EXPECT_EQ(f.clipboard.resolution.dpiY, 203);
}

TEST(Print, JobCarriesTheMarginsTheMessageAsTitleAndWhetherToAsk) {
  // CR and LF each become a space, so a line end leaves two. A title is cut after 80 characters,
  // and a message that is empty or only spaces gives the program's name instead.
  const struct {
    std::string message;
    std::string title;
  } cases[] = {
      {"ABC", "ABC"},
      {"", "Stripix"},
      {"  ", "Stripix"},
      {"LINE1\r\nLINE2", "LINE1  LINE2"},
      {std::string(100, 'A'), std::string(80, 'A')},
      {std::string("A\0B", 3),
       "A\xFF"
       "B"},  // NUL in its display form
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.message);
    ControllerFixture f;
    // An empty message would make the build report an error, so X stands in for it until the real
    // message is set below.
    f.controller.setMessage(c.message.empty() ? "X" : c.message);
    f.controller.BuildSymbol();
    f.controller.setMessage(c.message);  // the title is the message as it is now
    EXPECT_EQ(f.controller.printJobTitle(), c.title);
  }
  ControllerFixture f;
  f.controller.setMessage("ABC");
  f.controller.print();
  EXPECT_TRUE(f.printer.jobs.empty());  // no valid symbol yet
  f.controller.BuildSymbol();
  // Setting the margins leaves the symbol valid, so both print calls below go through without
  // another build.
  f.controller.setPrintMargins(1.25, 0.5);
  f.controller.print(true);
  // Without an argument print does not ask the user, as the last check shows.
  f.controller.print();
  ASSERT_EQ(f.printer.jobs.size(), 2u);
  EXPECT_DOUBLE_EQ(f.printer.jobs[0].leftMarginInches, 1.25);
  EXPECT_DOUBLE_EQ(f.printer.jobs[0].topMarginInches, 0.5);
  EXPECT_EQ(f.printer.jobs[0].title, "ABC");
  EXPECT_TRUE(f.printer.jobs[0].askUser);
  EXPECT_FALSE(f.printer.jobs[1].askUser);
}

}  // namespace
