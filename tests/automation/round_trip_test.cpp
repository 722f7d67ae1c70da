// What is saved can always be opened again: every value a value command
// accepts, the boundaries of its range and values beyond them included,
// survives saving the configuration and opening it in a fresh program with
// the settings and the numbering unchanged. The table must name every value
// command the interpreter has, so a new command cannot be left out.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include "app/controller.h"
#include "automation/file_session.h"
#include "automation/interpreter.h"
#include "platform/headless/headless_services.h"
#include "support/fake_services.h"
#include "support/scratch_dir.h"

namespace automation {
namespace {

namespace fs = std::filesystem;

// One whole program without a window. Member order matters: messages and clipboard are declared
// before the controller because services() hands it their addresses, and they are destroyed after
// it. The interpreter and the file session are both built on that controller, so requests run
// through the interpreter change the settings the tests read from controller.settings().
struct Program {
  Program() : controller(services()), interpreter(controller), files(controller) {
    // The file session adds its commands to the interpreter here, before a request is run, so
    // saving, opening and the list of value commands include them.
    files.registerCommands(interpreter);
    controller.InitialiseSettings();
  }
  // The pointers lead back into this Program, so a copied or moved one would still use the first
  // one's messages and clipboard. Services not set here keep what PlatformServices gives them.
  app::PlatformServices services() {
    app::PlatformServices s;
    s.messages = &messages;
    s.clipboard = &clipboard;
    return s;
  }
  testsupport::FakeMessages messages;
  platform::InProcessClipboard clipboard;
  app::Controller controller;
  Interpreter interpreter;
  FileSession files;
};

// Numbers around the edges every number command meets: zero, signs,
// fractions, exponents, the largest magnitude kept (15 digits) and the first
// refused, values no double holds, and text that is no decimal number.
const std::vector<std::string> kNumbers{"0",
                                        "1",
                                        "-1",
                                        "0.5",
                                        "2.55",
                                        "13",
                                        "-5",
                                        "1.5E3",
                                        "1e-300",
                                        "999.99",
                                        "99999999999999",
                                        "999999999999999",
                                        "-999999999999999",
                                        "1000000000000000",
                                        "1e15",
                                        "123456789012345678",
                                        "1e300",
                                        "1e307",
                                        "1e400",
                                        "-1e400",
                                        "0x10",
                                        "0x1p4",
                                        "inf",
                                        "nan",
                                        "abc",
                                        " 7 ",
                                        "",
                                        "12x"};

// Puts a command's own boundary values ahead of the common numbers. The list is taken by value, so
// it can be extended and returned without touching the caller's.
std::vector<std::string> with(std::vector<std::string> extra) {
  extra.insert(extra.end(), kNumbers.begin(), kNumbers.end());
  return extra;
}

// Texts that are awkward to store: quotes inside, at the end and alone, line breaks, a trailing
// space, great length and a NUL. The last one needs its explicit length of 8 (3 + 1 + 4), since a
// plain literal would end after "nul".
const std::vector<std::string> kTexts{"A",
                                      "ABC 123",
                                      "say \"hi\"",
                                      "a\"",
                                      "\"",
                                      "line\r\nend",
                                      "tab\tend ",
                                      std::string(3000, 'x'),
                                      std::string("nul\0byte", 8)};
// Quoted text mixed with character numbers, so 'AB' 0 13 10 255 stands for A, B, NUL, CR, LF and
// byte 0xFF. The list also has 300, which no byte holds, an empty text, and quote characters given
// both inside the text and as number 34.
const std::vector<std::string> kCodes{"'AB' 0 13 10 255", "65 66 67", "'say \"hi\"'", "300 'x'", "''", "'a' 34"};
const std::vector<std::string> kColourNames{"RED", "navy", " white ", "FUSCHIA", "nothing", ""};
const std::vector<std::string> kColourCodes{"255,0,0", "1", "1,2,3", "300,300,300", "'ABC'", ""};

// The values for one command, run in every combination of setup, value and follow. [INCSTART= has
// 1 setup, 28 values and 3 follows, which makes 84 requests. An empty string in setups or follows
// means nothing is added there; an empty list would instead make the loop run zero times and test
// nothing, hence the default of one empty follow.
struct ValueCase {
  std::vector<std::string> setups;  // what is selected first, one run each
  std::vector<std::string> values;
  // What follows the value, one run each: numbering switched on after its
  // values, so the message is the number a file opened shows.
  std::vector<std::string> follows{""};
};

const std::map<std::string, ValueCase>& valueCases() {
  // Built on the first call, when a test is already running, so kNumbers and the other lists at
  // namespace scope are sure to be initialised before they are copied in.
  static const std::map<std::string, ValueCase> kCases{
      {"[MESSAGE=", {{""}, kCodes}},
      {"[BARCODE=", {{"", "[CODE128]"}, kTexts}},
      {"[MSGTEXT=", {{""}, kTexts}},
      {"[COMMENT=", {{""}, kTexts}},
      {"[FONTNAME=", {{""}, kTexts}},
      {"[SUPPLEMENT=", {{"", "[UPCA]", "[PDF417]"}, {"12", "12345", "5", "'1' '2'", "1'A'", "", "0"}}},
      {"[LEFTPRINTMARGIN=", {{""}, kNumbers}},
      {"[TOPPRINTMARGIN=", {{""}, kNumbers}},
      {"[HORIZONTALDPI=", {{"", "[DOTS]"}, with({"72", "300", "600dpi", "1200.4", "99999", "100000"})}},
      {"[VERTICALDPI=", {{"", "[VERTDOWN][DOTS]"}, with({"72", "300", "1200.4", "99999.4", "99999.6", "100000"})}},
      {"[AZTECECP=", {{"[AZTEC]"}, with({"23", "99", "100", "101", "104", "105", "200", "201", "232", "233"})}},
      {"[AZTECMODULESIZE=", {{"", "[AZTEC]", "[AZTEC][METRIC]", "[AZTEC][DOTS]"}, kNumbers}},
      {"[DMMODULESIZE=", {{"", "[DATAMATRIX]", "[DATAMATRIX][DOTS]"}, kNumbers}},
      {"[DMFORMAT=", {{"[DATAMATRIX]"}, with({"2", "6", "6.9", "7"})}},
      {"[DMECC=", {{"[DATAMATRIX]"}, with({"50", "80", "100", "140", "200", "120"})}},
      {"[PDFOVERHEAD=", {{"[PDF417]"}, with({"11", "99", "99.4", "99.6", "100"})}},
      {"[PDFSECURITY=", {{"[PDF417]"}, with({"3", "8", "8.4", "8.6", "9"})}},
      {"[PDFMAXCOLS=", {{"[PDF417]"}, with({"30", "30.4", "30.6", "31"})}},
      {"[PDFMAXROWS=", {{"[PDF417]"}, with({"2", "2.6", "3", "90", "90.6", "91"})}},
      {"[PDFASPECT=", {{"", "[PDF417]"}, kNumbers}},
      {"[PDFMODULEWIDTH=", {{"", "[PDF417]", "[PDF417][METRIC]", "[PDF417][DOTS]"}, kNumbers}},
      {"[PDFMODULEHEIGHT=", {{"", "[PDF417]", "[PDF417][DOTS]"}, kNumbers}},
      {"[BARREDUCTION=", {{""}, with({"12", "-75", "77", "-77", "78", "-78", "79", "80"})}},
      {"[BARWIDTH=", {{"", "[METRIC]", "[DOTS]", "[UPCA]", "[PDF417]", "[DATAMATRIX]"}, kNumbers}},
      {"[BARHEIGHT=", {{"", "[METRIC]", "[DOTS]", "[AZTEC]", "[PDF417]"}, kNumbers}},
      {"[MAGNIFY=", {{"", "[UPCA]", "[EAN13][METRIC]", "[UPCE][DOTS]"}, with({"80", "100", "200", "-50"})}},
      {"[RATIO=", {{""}, with({"2.0", "2.2", "2.54", "3.0", "3.05", "3.5"})}},
      {"[FONTSIZE=", {{""}, with({"10", "72", "7.9", "-0.5", "32767", "32768", "40000", "-32768", "-4"})}},
      {"[FONTCOLOR=", {{""}, kColourNames}},
      {"[FORECOLOR=", {{""}, kColourNames}},
      {"[BACKCOLOR=", {{""}, kColourNames}},
      {"[FONTCOLORRGB=", {{""}, kColourCodes}},
      {"[FORECOLORRGB=", {{""}, kColourCodes}},
      {"[BACKCOLORRGB=", {{""}, kColourCodes}},
      {"[INCPREAMBLE=", {{"", "[UPCA]"}, kCodes, {"", "[INCENABLE]"}}},
      {"[INCPOSTAMBLE=", {{""}, kCodes, {"", "[INCENABLE]"}}},
      {"[INCSTART=", {{""}, kNumbers, {"", "[INCENABLE]", "[INCENABLE][NEXT]"}}},
      {"[INCVALUE=", {{""}, kNumbers, {"", "[INCENABLE][NEXT]"}}},
      {"[INCWIDTH=", {{""}, with({"3", "400", "401", "99999999999999"}), {"", "[INCENABLE]"}}},
  };
  return kCases;
}

// Numbering is kept by the file session and not in the controller's settings, so it needs its own
// comparison. Going field by field makes a failure name the field that was lost.
void expectSameNumbering(const NumberingState& a, const NumberingState& b) {
  EXPECT_EQ(a.NumberingEnabled, b.NumberingEnabled);
  EXPECT_EQ(a.NumberingCounter, b.NumberingCounter);
  EXPECT_EQ(a.NumberingStep, b.NumberingStep);
  EXPECT_EQ(a.NumberingWidth, b.NumberingWidth);
  EXPECT_EQ(a.NumberingPreamble, b.NumberingPreamble);
  EXPECT_EQ(a.NumberingPostamble, b.NumberingPostamble);
}

// A file's error ("Error Saving File: ...", "Error Opening File: ...",
// "File: ... is not a valid ..."), or nothing; a build's message is no error here.
std::string fileError(const testsupport::FakeMessages& messages) {
  // rfind from position 0 can match only at the very start, so a message with "Error" further in
  // does not count. The first match in the order shown is returned.
  for (const auto& shown : messages.shown)
    if (shown.text.rfind("Error", 0) == 0 || shown.text.rfind("File:", 0) == 0) return shown.text;
  return "";
}

class SaveAndOpen : public ::testing::Test {
 protected:
  testsupport::ScratchDir scratch_{"stripix-round-trip"};
  // A reference into scratch_, so it has to be declared after it.
  const fs::path& dir_ = scratch_.dir();
};

TEST_F(SaveAndOpen, EveryAcceptedValueOfEveryValueCommandReadsBackUnchanged) {
  // Used only to list the commands; the values run in programs of their own.
  Program probe;
  const std::vector<std::string> prefixes = probe.interpreter.valueCommandPrefixes();
  // With no prefixes the loops below would pass without checking anything.
  ASSERT_FALSE(prefixes.empty());
  const std::string file = (dir_ / "saved.scf").string();
  int accepted = 0;
  for (const std::string& prefix : prefixes) {
    const auto found = valueCases().find(prefix);
    if (found == valueCases().end()) {
      // A command without a row fails the test, but the remaining commands are still checked.
      ADD_FAILURE() << prefix << " has no values in the table";
      continue;
    }
    for (const std::string& setup : found->second.setups) {
      for (const std::string& value : found->second.values) {
        for (const std::string& follow : found->second.follows) {
          // For example "[AZTEC][METRIC]" + "[AZTECMODULESIZE=" + "13" + "]" gives
          // [AZTEC][METRIC][AZTECMODULESIZE=13].
          const std::string request = setup + prefix + value + "]" + follow;
          SCOPED_TRACE(request);
          // A fresh program for each request, so nothing set by an earlier value can reach this
          // one.
          Program saving;
          // True means refused, and that covers the setup and the follow as well as the value: any
          // of them refused skips the combination.
          if (saving.interpreter.ExecuteCommands(request)) continue;  // refused: nothing to save
          ++accepted;
          // All runs share one file name. Without this, a save that wrote nothing would leave the
          // previous run's file to be opened.
          fs::remove(file);
          saving.messages.shown.clear();  // a build the value made may have spoken
          // The result only tells whether the command was accepted. A failed write shows up as a
          // message, so both are checked, here and after opening.
          ASSERT_FALSE(saving.interpreter.ExecuteCommands("[SAVECONFIG(" + file + ")]"));
          ASSERT_EQ(fileError(saving.messages), "");

          // Starts from the initial settings, so a changed value can only have come from the file.
          Program opening;
          ASSERT_FALSE(opening.interpreter.ExecuteCommands("[OPENCONFIG(" + file + ")]"));
          ASSERT_EQ(fileError(opening.messages), "");
          EXPECT_TRUE(opening.controller.settings() == saving.controller.settings());
          expectSameNumbering(opening.files.sequence.numbering, saving.files.sequence.numbering);
        }
      }
    }
  }
  // Goes into the test report, where a drop would show that values once compared are now being
  // refused and skipped.
  RecordProperty("accepted", accepted);
}

// The values the rule refuses, and those it takes as something else.
TEST(RequestNumbers, OutOfRangeRefusedNonNumbersCountAsZero) {
  // Refused rows expect the initial width of 13 mils, 13 * 2.54 = 33.02, still in place. Accepted
  // ones expect the new value, 15 * 2.54 = 38.1, or 0 for text that is no decimal number: 0x10
  // gives 0, not 16.
  struct Row {
    const char* request;
    bool refused;
    double narrowBarWidth;  // 0.001 cm, the default units mils
    const char* widthText;
  };
  const Row rows[] = {
      {"[BARWIDTH=15]", false, 38.1, "15.0"},
      {"[BARWIDTH=1.5E1]", false, 38.1, "15.0"},
      {"[BARWIDTH=999999999999999]", false, 999999999999999 * 2.54, "999999999999999.0"},
      {"[BARWIDTH=1e15]", true, 33.02, "13"},
      {"[BARWIDTH=-1e15]", true, 33.02, "13"},
      {"[BARWIDTH=123456789012345678]", true, 33.02, "13"},
      {"[BARWIDTH=1e300]", true, 33.02, "13"},
      {"[BARWIDTH=1e307]", true, 33.02, "13"},
      {"[BARWIDTH=1e400]", true, 33.02, "13"},
      {"[BARWIDTH=0x10]", false, 0, "0.0"},
      {"[BARWIDTH=0x1p4]", false, 0, "0.0"},
      {"[BARWIDTH=inf]", false, 0, "0.0"},
      {"[BARWIDTH=nan]", false, 0, "0.0"},
      {"[BARWIDTH=ten]", false, 0, "0.0"},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.request);
    Program p;
    EXPECT_EQ(p.interpreter.ExecuteCommands(row.request), row.refused);
    EXPECT_DOUBLE_EQ(p.controller.settings().NarrowBarWidth, row.narrowBarWidth);
    // The field's text tells the two outcomes apart as well: an untouched width reads "13", while
    // one set by command has a decimal, as in "15.0".
    EXPECT_EQ(p.controller.widthFieldText(), row.widthText);
  }
  // The same rule for other number commands, all in one program, so the order of these requests
  // counts.
  Program p;
  EXPECT_FALSE(p.interpreter.ExecuteCommands("[INCSTART=0x1p4][INCVALUE=0x10]"));
  EXPECT_EQ(p.files.sequence.numbering.NumberingCounter, 0);
  EXPECT_EQ(p.files.sequence.numbering.NumberingStep, 0);
  // The counter is 0 from the request above, and the last check shows that this refusal left it
  // so.
  EXPECT_TRUE(p.interpreter.ExecuteCommands("[INCSTART=1e15]"));
  EXPECT_TRUE(p.interpreter.ExecuteCommands("[UPCA][MAGNIFY=1000000000000000]"));
  EXPECT_TRUE(p.interpreter.ExecuteCommands("[LEFTPRINTMARGIN=1000000000000000]"));
  EXPECT_EQ(p.files.sequence.numbering.NumberingCounter, 0);
}

TEST(RequestNumbers, FontSizesFromZeroUpTheLargestTaken) {
  struct Row {
    const char* value;
    bool refused;
    int size;
  };
  // Fractions are cut, not rounded: 7.9 gives 7, and -0.5 gives 0 and is accepted. From -1 down
  // the value is refused and the initial size 10 stays, while 40000 is accepted and held at 32767.
  const Row rows[] = {{"12", false, 12}, {"7.9", false, 7}, {"0", false, 0},         {"-0.5", false, 0},
                      {"-1", true, 10},  {"-4", true, 10},  {"40000", false, 32767}, {"abc", false, 0}};
  for (const Row& row : rows) {
    SCOPED_TRACE(row.value);
    Program p;
    EXPECT_EQ(p.interpreter.ExecuteCommands(std::string("[FONTSIZE=") + row.value + "]"), row.refused);
    EXPECT_EQ(p.controller.settings().FontSize, row.size);
  }
}

}  // namespace
}  // namespace automation
