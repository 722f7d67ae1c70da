// The command language end to end: requests through the interpreter into
// the controller and the file session, with scripted message boxes and file
// dialogs.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <deque>
#include <filesystem>
#include <fstream>
#include <functional>
#include <random>
#include <sstream>

#include "app/controller.h"
#include "automation/config_file.h"
#include "automation/file_session.h"
#include "automation/input_file.h"
#include "automation/interpreter.h"
#include "core/errors.h"
#include "platform/headless/headless_services.h"
#include "support/fake_services.h"

namespace automation {
namespace {

namespace fs = std::filesystem;

// The save prompt is answered No unless a test scripts otherwise.
struct ScriptedMessages : testsupport::FakeMessages {
  ScriptedMessages() { saveAnswer = app::MessageAnswer::No; }
};

// Answers both file dialogs with the same name. While name is unset the dialogs return an empty
// optional, which the code under test takes as a cancelled dialog.
class ScriptedDialogs : public app::FileDialogService {
 public:
  std::optional<std::string> openFile(const std::string&, const std::vector<app::FileFilter>&) override { return name; }
  std::optional<std::string> saveFile(const std::string& title, const std::vector<app::FileFilter>&,
                                      const std::string&) override {
    lastTitle = title;
    return name;
  }
  std::optional<std::string> name;
  std::string lastTitle;
};

// Wires a controller, an interpreter and a file session together over fake services, with a fresh
// directory for each test. The session has to register its commands with the interpreter before a
// request can use them.
class Commands : public ::testing::Test {
 public:
  Commands() : controller(services()), interpreter(controller), files(controller) {
    files.registerCommands(interpreter);
    controller.InitialiseSettings();
    // The process id and the test name keep tests that run at the same time apart. The name of a
    // parameterised test contains a slash, so the path can be two new levels deep, which
    // create_directories allows for.
    dir = fs::temp_directory_path() / ("stripix-commands-" + std::to_string(::getpid()) + "-" +
                                       ::testing::UnitTest::GetInstance()->current_test_info()->name());
    fs::remove_all(dir);
    fs::create_directories(dir);
  }
  ~Commands() override { fs::remove_all(dir); }

  // Hands out plain pointers to the fixture's own members, so the fixture keeps ownership and must
  // outlive what the controller does with them.
  app::PlatformServices services() {
    app::PlatformServices s;
    s.messages = &messages;
    s.clipboard = &clipboard;
    s.files = &dialogs;
    return s;
  }
  // True means the request was refused, false that it was accepted. A file that can't be opened or
  // saved still gives false here; that failure shows in a message box, so tests of file errors
  // look at messages as well.
  bool run(std::string_view request) { return interpreter.ExecuteCommands(request); }
  std::string path(const char* name) const { return (dir / name).string(); }
  // Binary mode keeps CR LF and NUL bytes as given. The stream is a temporary that closes at the
  // end of its statement, so the file is complete on disk before its path is returned.
  std::string write(const char* name, const std::string& bytes) const {
    std::ofstream(dir / name, std::ios::binary) << bytes;
    return path(name);
  }
  const core::BarCodeSettings& settings() const { return controller.settings(); }

  // Members are constructed in this order, and the controller's initialiser calls services(),
  // which takes the addresses of the three above it. Keep those before the controller, and the
  // controller before the interpreter and the session built on it.
  ScriptedMessages messages;
  ScriptedDialogs dialogs;
  platform::InProcessClipboard clipboard;
  app::Controller controller;
  Interpreter interpreter;
  FileSession files;
  fs::path dir;
};

struct Case {
  const char* label;
  const char* request;
  // Compared directly with what run() returns, so true stands for a refusal.
  bool refused;
  std::function<void(Commands&)> check;
};

class CommandCases : public Commands, public ::testing::WithParamInterface<Case> {};

TEST_P(CommandCases, AcceptOrRefuse) {
  const Case& c = GetParam();
  EXPECT_EQ(run(c.request), c.refused) << c.request;
  // A row with nullptr leaves the function empty, and calling an empty std::function would throw.
  if (c.check) c.check(*this);
}

// The spine's own keywords and value rules are covered beside the
// interpreter; these rows are the file, message and numbering commands.
const Case kCases[] = {
    {"next with nothing to step", "[NEXT]", true, nullptr},
    {"previous with nothing to step", "[PREV]", true, nullptr},
    {"close without a message file", "[CLOSEMSGFILE]", true, nullptr},
    {"numbering off without a message file", "[INCENABLE][INCDISABLE]", true,
     [](Commands& t) { EXPECT_FALSE(t.files.stepping()); }},
    {"exit request with later commands", "[APPEXIT][INCSTART=3]", false,
     [](Commands& t) {
       // The exit request is just noted: INCSTART=3 behind it in the same request still takes
       // effect.
       EXPECT_TRUE(t.interpreter.exitRequested());
       EXPECT_EQ(t.files.sequence.numbering.NumberingCounter, 3);
     }},
    {"numbering commands below their minimum lengths", "[INCSTART=][INCWIDTH=]", true, nullptr},
    {"file command without a name", "[OPENMSGFILE()]", true, nullptr},
    {"numbering values", "[INCSTART=41][INCVALUE=-2][INCWIDTH=3][INCPREAMBLE='#' 0][INCPOSTAMBLE=13][INCSUPPLEMENT]",
     false,
     [](Commands& t) {
       const NumberingState& n = t.files.sequence.numbering;
       EXPECT_EQ(n.NumberingCounter, 41);
       EXPECT_EQ(n.NumberingStep, -2);
       EXPECT_EQ(n.NumberingWidth, 3);
       // Quoted text and byte values mix in one argument, so '#' 0 gives two bytes. The explicit
       // length keeps the trailing NUL in the expected string.
       EXPECT_EQ(n.NumberingPreamble, std::string("#\0", 2));
       EXPECT_EQ(n.NumberingPostamble, "\r");
       EXPECT_FALSE(n.NumberMessage);
     }},
};

INSTANTIATE_TEST_SUITE_P(Table, CommandCases, ::testing::ValuesIn(kCases), [](const auto& info) {
  std::string name;
  // GoogleTest takes letters, digits and underscores in these names, so other characters become
  // underscores, as in next_with_nothing_to_step. Labels must still differ after that, since
  // duplicate names are rejected. The cast is needed because isalnum is undefined for negative
  // char values.
  for (const char* p = info.param.label; *p; ++p) name += std::isalnum(static_cast<unsigned char>(*p)) ? *p : '_';
  return name;
});

// The list holds two entries; the line end after BBB does not count as a third, so the second NEXT
// is the one refused.
TEST_F(Commands, NextOnTheLastEntryBeepsBuildsAndRefuses) {
  const std::string list = write("list.txt", "AAA,BBB\r\n");
  EXPECT_FALSE(run("[CODE128][OPENMSGFILE(" + list + ")]"));
  EXPECT_EQ(settings().Message, "AAA");
  EXPECT_TRUE(controller.state().SymbolValid);
  EXPECT_FALSE(run("[NEXT]"));
  EXPECT_EQ(settings().Message, "BBB");
  // The fake counts beeps over the whole test, so the refusal is measured as a difference from
  // this point.
  const int beeps = messages.beeps;
  // Setting the message drops the built symbol even though the text stays the same. Without this
  // the symbol would still be valid from the step before, and the check after NEXT would prove
  // nothing.
  run("[MSGTEXT=BBB]");  // the symbol no longer shown
  ASSERT_FALSE(controller.state().SymbolValid);
  EXPECT_TRUE(run("[NEXT]"));
  EXPECT_EQ(settings().Message, "BBB");
  EXPECT_EQ(messages.beeps, beeps + 1);
  EXPECT_TRUE(controller.state().SymbolValid);  // built all the same
  EXPECT_FALSE(run("[PREVIOUS]"));
  EXPECT_EQ(settings().Message, "AAA");
  EXPECT_FALSE(run("[CLOSEMSGFILE]"));
  EXPECT_TRUE(run("[NEXT]"));
}

// An open message file takes precedence over numbering, which is suspended and not switched off.
// Stepping from E1 to E2 leaves the counter alone, so closing the file brings back 7, and the next
// step gives 8.
TEST_F(Commands, NumberingAndAMessageFileTakeTurns) {
  const std::string list = write("list.txt", "E1,E2");
  run("[CODE128][INCSTART=7][INCENABLE]");
  EXPECT_EQ(settings().Message, "7");
  run("[OPENMSGFILE(" + list + ")]");
  EXPECT_EQ(settings().Message, "E1");
  EXPECT_TRUE(files.sequence.numbering.NumberingSuspended);
  EXPECT_FALSE(run("[NEXT]"));
  EXPECT_EQ(settings().Message, "E2");
  run("[CLOSEMSGFILE]");
  EXPECT_EQ(settings().Message, "7");
  EXPECT_TRUE(controller.state().SymbolValid);
  run("[NEXT]");
  EXPECT_EQ(settings().Message, "8");
}

// The dash splits the entry: the eleven digits before it become the message, and the single 5
// behind it is padded to the two-digit supplement 05.
TEST_F(Commands, UpcEntriesFillTheSupplement) {
  const std::string list = write("upc.txt", "01234567890-5\r\n");
  run("[UPCA][OPENMSGFILE(" + list + ")]");
  EXPECT_EQ(settings().Message, "01234567890");
  EXPECT_EQ(settings().Supplement, "05");
}

TEST_F(Commands, ConfigurationRoundTripRestoresTheRun) {
  run("[CODE128][MESSAGE='A' 0 13 10 34 'B'][COMMENT=a \"quoted\", comment][METRIC][VERTUP][TEXT=OFF]"
      "[BEARERBARS=ON][QUIETZONES=ON][FONTNAME=Noto \"Sans\"][BARREDUCTION=-20][PDFMAXCOLS=9][AZTECECP=203]"
      "[DMFORMAT=3][DMECC=140][INCSTART=-5][INCWIDTH=3][INCPREAMBLE=0 'P'][RATIO=2.2][BACKCOLOR=yellow]"
      "[HORIZONTALDPI=600][SUPPLEMENT=12]");
  // Taken before saving, so that one comparison after reopening covers every field the serializer
  // writes, not just those checked by name below.
  const std::string saved = serializeConfiguration(files.currentData());
  const std::string file = path("Round Trip.SCF");
  EXPECT_FALSE(run("[SAVECONFIG(" + file + ")]"));
  EXPECT_EQ(files.windowTitle(), "Stripix (Round Trip.SCF)");
  EXPECT_FALSE(controller.state().ConfigDirty);

  // Puts the settings back first; otherwise values left over from the long request could pass for
  // restored ones.
  run("[NEW]");
  EXPECT_EQ(settings().Message, "");
  EXPECT_EQ(files.windowTitle(), "Stripix (Untitled)");
  // The blanks just inside the parentheses are dropped, while the one within the file name stays.
  EXPECT_FALSE(run("[OPENCONFIG( " + file + " )]"));
  EXPECT_EQ(controller.configFileName(), file);  // the name keeps its letter case
  EXPECT_EQ(serializeConfiguration(files.currentData()), saved);
  // The values 0 13 10 34 between the quoted letters are NUL, CR, LF and a double quote, which
  // makes six bytes in all. NUL, line ends and quotes are what a text format could most easily
  // lose.
  EXPECT_EQ(settings().Message, std::string("A\0\r\n\"B", 6));
  EXPECT_EQ(settings().Comment, "a \"quoted\", comment");
  EXPECT_EQ(settings().Units, core::MeasurementUnits::Metric);
  EXPECT_FALSE(settings().IncludeText);
  EXPECT_TRUE(settings().BearerBars);
  EXPECT_EQ(files.windowTitle(), "Stripix (Round Trip.SCF)");
  EXPECT_FALSE(controller.state().ConfigDirty);
  EXPECT_TRUE(messages.shown.empty());
}

TEST_F(Commands, NumberingAndAnOpenMessageFileAreRestored) {
  const std::string list = write("list.txt", "E1,E2");
  const std::string file = path("job.scf");
  ConfigData d;
  d.settings.Symbology = core::Symbology::Code128;
  d.NumberingEnabled = 1;
  d.NumberingCounter = 41;
  d.MessageFileOpen = true;
  d.MessageFileName = list;
  // A false result means that the file was written.
  ASSERT_FALSE(writeFileReplacing(file, serializeConfiguration(d)));
  run("[OPENCONFIG(" + file + ")]");
  // Both numbering and a message file were stored as active. The file wins, as it does in a live
  // run, and the stored counter 41 appears once the file is closed.
  EXPECT_EQ(settings().Message, "E1");
  EXPECT_TRUE(files.sequence.numbering.NumberingSuspended);
  EXPECT_TRUE(controller.state().SymbolValid);
  run("[CLOSEMSGFILE]");
  EXPECT_EQ(settings().Message, "41");
}

TEST_F(Commands, WrongSignatureAndDamagedFilesChangeNothing) {
  run("[CODE93][MSGTEXT=KEEP]");
  std::string good = serializeConfiguration(ConfigData{});
  std::string otherCase = good;
  // Overwrites seven characters from offset 1 and leaves the first in place. The signature is
  // compared with its letter case, so this file is turned down.
  otherCase.replace(1, 7, "Stripix");
  const std::string bad = write("bad.scf", otherCase);
  std::size_t end40 = 0;  // the file cut after field 40
  // Each pass moves end40 past the next CR LF, two bytes long, so after forty passes it is the
  // length of the first forty lines.
  for (int i = 0; i < 40; ++i) end40 = good.find("\r\n", end40) + 2;
  const std::string cut = write("cut.scf", good.substr(0, end40));
  // Set by hand so that the last check can show the failed opens clearing it.
  files.ConfigHasFile = true;

  EXPECT_FALSE(run("[OPENCONFIG(" + bad + ")]"));
  EXPECT_TRUE(messages.showed("File: " + bad + " is not a valid STRIPIX configuration file!"));
  EXPECT_FALSE(run("[OPENCONFIG(" + cut + ")]"));
  EXPECT_TRUE(messages.showed("Error Opening File: " + cut + " - Input past end of file"));
  EXPECT_FALSE(run("[OPENCONFIG(" + path("none.scf") + ")]"));
  EXPECT_TRUE(messages.showed("Error Opening File: " + path("none.scf") + " - No such file or directory"));
  EXPECT_EQ(settings().Symbology, core::Symbology::Code93);
  EXPECT_EQ(settings().Message, "KEEP");
  EXPECT_FALSE(files.ConfigHasFile);
}

TEST_F(Commands, FailedSaveIsReportedAndKeepsTheState) {
  // The folder is never created, so the save fails on the missing path.
  const std::string where = path("no folder/a.scf");
  run("[MSGTEXT=X]");
  controller.markConfigDirty();
  EXPECT_FALSE(run("[SAVECONFIG(" + where + ")]"));
  EXPECT_TRUE(messages.showed("Error Saving File: " + where + " - No such file or directory"));
  EXPECT_TRUE(controller.state().ConfigDirty);
  EXPECT_FALSE(files.ConfigHasFile);
  EXPECT_EQ(files.windowTitle(), "Stripix (Untitled)");
}

TEST_F(Commands, SavePromptNamesTheFileAndCancelKeepsEverything) {
  controller.markConfigDirty();
  // No is the scripted default. It leaves the configuration marked as changed, which is why the
  // calls that follow prompt again without another markConfigDirty.
  EXPECT_EQ(files.AskSaveChanges(), kAnswerNo);
  EXPECT_EQ(messages.shown.back().text, "Save current configuration?");
  EXPECT_EQ(messages.shown.back().buttons, app::MessageButtons::YesNoCancel);
  EXPECT_EQ(messages.shown.back().icon, app::MessageIcon::Question);

  // Yes with a cancelled Save As dialog is Cancel.
  messages.answers = {app::MessageAnswer::Yes};
  // No name has been given to the dialogs yet, so Save As comes back empty.
  EXPECT_EQ(files.AskSaveChanges(), kAnswerCancel);

  // Yes with a name: saved, and the next prompt names that file.
  dialogs.name = path("new.scf");
  messages.answers = {app::MessageAnswer::Yes};
  EXPECT_EQ(files.AskSaveChanges(), kAnswerYes);
  EXPECT_EQ(dialogs.lastTitle, "Save Stripix Configuration As");
  EXPECT_TRUE(fs::exists(path("new.scf")));
  EXPECT_FALSE(controller.state().ConfigDirty);
  // The save cleared the mark, so there is nothing to ask about and the answer is neither Yes nor
  // No.
  EXPECT_EQ(files.AskSaveChanges(), kAnswerNone);
  controller.markConfigDirty();
  EXPECT_EQ(files.AskSaveChanges(), kAnswerNo);
  EXPECT_EQ(messages.shown.back().text, "Configuration file: new.scf has changed. Save changes?");

  // "New" asks first; Cancel leaves the run as it was.
  run("[MSGTEXT=STAY]");
  messages.answers = {app::MessageAnswer::Cancel};
  EXPECT_FALSE(controller.newConfiguration());
  EXPECT_EQ(settings().Message, "STAY");
}

TEST_F(Commands, ConfigurationNamedAtStartUpIsOpenedAndNewOpensItAgain) {
  ConfigData d;
  d.settings.Symbology = core::Symbology::Ean13;
  d.settings.Message = "123456789012";
  const std::string file = path("Start.scf");
  ASSERT_FALSE(writeFileReplacing(file, serializeConfiguration(d)));
  controller.setCommandLineConfig(file);
  // The fixture already ran this once without a name; the second run picks up the file set just
  // above.
  controller.InitialiseSettings();
  EXPECT_EQ(settings().Symbology, core::Symbology::Ean13);
  EXPECT_EQ(settings().Message, "123456789012");
  EXPECT_EQ(files.windowTitle(), "Stripix (Start.scf)");
  // With a start-up file set, NEW loads that file again where it would otherwise give an empty
  // message.
  run("[CODE39][MSGTEXT=OTHER][NEW]");
  EXPECT_EQ(settings().Symbology, core::Symbology::Ean13);
  EXPECT_EQ(settings().Message, "123456789012");
}

// Names that reach the file session without a command (the configuration
// named at start-up, a file dialog's answer) are refused as the commands
// refuse them: the system would cut the name at the NUL and open "Start".
TEST_F(Commands, NamesHoldingANulAreRefusedWhereverTheyComeFrom) {
  using namespace std::string_literals;
  ConfigData d;
  d.settings.Symbology = core::Symbology::Ean13;
  // A real configuration under the shortened name: if the name were cut at the NUL, this file
  // would open and the symbology would turn to Ean13.
  ASSERT_FALSE(writeFileReplacing(path("Start"), serializeConfiguration(d)));
  // The s suffix makes a string that includes the NUL; appending a plain literal would stop there
  // and add nothing.
  const std::string name = path("Start") + "\0.scf"s;
  const std::string refusal = invalidFileNameText(name);
  EXPECT_NE(refusal.find("Start\\0.scf"), std::string::npos) << refusal;
  controller.setCommandLineConfig(name);
  controller.InitialiseSettings();
  EXPECT_EQ(settings().Symbology, core::Symbology::Code39);
  EXPECT_TRUE(messages.showed(refusal));
  // Emptied so that the next check can't be met by the message from start-up.
  messages.shown.clear();
  EXPECT_FALSE(files.WriteConfiguration(name));
  EXPECT_TRUE(messages.showed(refusal));
  dialogs.name = name;
  files.OpenConfiguration();
  EXPECT_EQ(settings().Symbology, core::Symbology::Code39);
  // Start is the one entry in the directory, so the refused save created nothing.
  EXPECT_EQ(std::distance(fs::directory_iterator(dir), fs::directory_iterator()), 1);
}

TEST_F(Commands, ExitRequestClosesWhenTheConversationEnds) {
  // The result tells whether to close: false until a request has asked for exit, true afterwards.
  EXPECT_FALSE(interpreter.conversationEnded());
  run("[APPEXIT][MSGTEXT=X]");
  controller.markConfigDirty();
  EXPECT_TRUE(interpreter.conversationEnded());
  EXPECT_FALSE(controller.state().ConfigDirty);  // closes without the save prompt
}

TEST_F(Commands, NumberingDialogClosing) {
  run("[CODE128][INCSTART=4][INCENABLE]");
  controller.clearConfigDirty();
  // Cancel with numbering on regenerates the number and builds; a touched field marks the change.
  NumberingDialogModel dialog(files.sequence.numbering);
  // The key is added behind the 4 already in the field, making 49. The running counter stays at 4
  // until the dialog is accepted.
  dialog.key(NumberingDialogModel::Field::StartNumber, '9');
  run("[MSGTEXT=other]");
  // The second argument is true for OK and false for Cancel. The result is a warning text when the
  // dialog must stay open, and empty when it may close.
  EXPECT_FALSE(files.finishNumberingDialog(dialog, false));
  EXPECT_EQ(settings().Message, "4");
  EXPECT_TRUE(controller.state().SymbolValid);
  EXPECT_TRUE(controller.state().ConfigDirty);

  // OK with fields that fail their checks keeps the dialog open and stores nothing.
  dialog.NumDigits = "1";
  const int beeps = messages.beeps;
  EXPECT_EQ(files.finishNumberingDialog(dialog, true), std::string(kDigitsWarning));
  EXPECT_EQ(messages.beeps, beeps + 1);
  EXPECT_EQ(files.sequence.numbering.NumberingCounter, 4);

  dialog.NumDigits = "3";
  EXPECT_FALSE(files.finishNumberingDialog(dialog, true));
  // The accepted start number 49 is padded to three digits.
  EXPECT_EQ(settings().Message, "049");
  dialog.setEnabled(false);
  EXPECT_FALSE(files.finishNumberingDialog(dialog, true));
  EXPECT_FALSE(files.stepping());
}

TEST_F(Commands, WholeFileMessageUpToItsLimit) {
  const std::string ok = write("ok.bin", std::string("A\0B\r\n", 5));
  // A file of 3073 bytes is already too large. It is reported in a message box, and the message
  // read before it stays.
  const std::string big = write("big.bin", std::string(3073, 'x'));
  run("[READMSGFILE(" + ok + ")]");
  EXPECT_EQ(settings().Message, std::string("A\0B\r\n", 5));
  EXPECT_FALSE(run("[READMSGFILE(" + big + ")]"));
  EXPECT_EQ(settings().Message, std::string("A\0B\r\n", 5));
  EXPECT_TRUE(messages.showed(core::composeErrorText(core::kErrMessageTooLarge)));
}

TEST_F(Commands, HugeAndRandomRequestsAreHandled) {
  run("[CODE128]");
  const std::string big(1 << 20, 'A');
  EXPECT_FALSE(run("[MSGTEXT=" + big + "]"));
  EXPECT_EQ(settings().Message.size(), big.size());
  // A million closing brackets are refused, while a million opening ones are accepted; what
  // matters as much is that both calls return.
  EXPECT_TRUE(run(std::string(1 << 20, ']')));
  EXPECT_FALSE(run(std::string(1 << 20, '[')));

  // The fixed seed repeats the same requests on each run with a given standard library, so a
  // failure can be reproduced.
  std::mt19937 random(20261220);
  std::uniform_int_distribution<int> byte(0, 255);
  for (int round = 0; round < 20; ++round) {
    std::string request(50000, '\0');
    for (char& ch : request) ch = static_cast<char>(byte(random));
    run(request);  // accepted or refused; no crash, no file written
  }
  EXPECT_EQ(std::distance(fs::directory_iterator(dir), fs::directory_iterator()), 0);
}

// What is saved opens again: a configuration whose file would be larger
// than the reader takes is refused when saving, the old file untouched, and
// one at the limit saves and opens.
TEST_F(Commands, ConfigurationsSaveOnlyWhatOpensAgain) {
  const std::string file = path("big.scf");
  // All but the message, whose length (field 62) then takes eight digits, not one.
  const std::size_t rest = serializeConfiguration(files.currentData()).size() - 1 + 8;
  run("[SAVECONFIG(" + file + ")]");
  const std::string before = serializeConfiguration(files.currentData());
  ASSERT_TRUE(fs::exists(file));

  // One byte more than fits. A message of kMaxConfigFileBytes - rest bytes fills the file exactly
  // to the limit, which the second save below uses.
  controller.setMessage(std::string(kMaxConfigFileBytes - rest + 1, 'M'));
  controller.markConfigDirty();
  messages.shown.clear();
  EXPECT_FALSE(run("[SAVECONFIG(" + file + ")]"));
  EXPECT_TRUE(messages.showed("Error Saving File: " + file + " - File too large"));
  // The size of the earlier small save shows that the refused one did not touch the file.
  EXPECT_EQ(fs::file_size(file), before.size());
  EXPECT_TRUE(controller.state().ConfigDirty);

  controller.setMessage(std::string(kMaxConfigFileBytes - rest, 'M'));
  messages.shown.clear();
  EXPECT_FALSE(run("[SAVECONFIG(" + file + ")]"));
  EXPECT_TRUE(messages.shown.empty());
  EXPECT_EQ(fs::file_size(file), kMaxConfigFileBytes);
  // Emptied so that the size checked at the end has to come from the file.
  controller.setMessage("");
  EXPECT_FALSE(run("[OPENCONFIG(" + file + ")]"));
  EXPECT_TRUE(messages.shown.empty());
  EXPECT_EQ(settings().Message.size(), kMaxConfigFileBytes - rest);
}

// A file named where a configuration or message file is expected that is a
// FIFO or a device is refused at once in the usual words, nothing changed;
// a picture opened as a configuration says it is none.
TEST_F(Commands, FilesThatAreNoneOfTheKindAreRefusedAtOnce) {
  // Opening a FIFO for reading normally waits for a writer, and /dev/zero never reaches an end, so
  // code that simply opened and read these names would hang here.
  ASSERT_EQ(::mkfifo(path("fifo").c_str(), 0600), 0);
  const std::string fifo = path("fifo");
  run("[CODE39][MSGTEXT=KEEP][BUILD/COPY][SAVEBARCODE(" + path("a.svg") + ")][SAVEBARCODE(" + path("a.wmf") + ")]");
  // The saves are settled before the message list is emptied and before the two pictures are
  // opened further down.
  controller.settleSaves();
  messages.shown.clear();
  // A range-for over a braced list needs one element type, so the plain literals are wrapped to
  // match the concatenated strings.
  for (const std::string& request :
       {"[OPENCONFIG(" + fifo + ")]", "[OPENMSGFILE(" + fifo + ")]", "[READMSGFILE(" + fifo + ")]",
        std::string("[OPENCONFIG(/dev/zero)]"), std::string("[OPENMSGFILE(/dev/zero)]"),
        std::string("[READMSGFILE(/dev/zero)]")}) {
    SCOPED_TRACE(request);
    EXPECT_FALSE(run(request));
  }
  std::vector<std::string> texts;
  for (const auto& m : messages.shown) texts.push_back(m.text);
  // Comparing the whole list also fixes the order and the number of boxes: one for each request.
  EXPECT_EQ(texts, (std::vector<std::string>{
                       "Error Opening File: " + fifo + " - Not a regular file",
                       "Error Opening File: " + fifo + " - Not a regular file",
                       "Error Opening File: " + fifo + " - Not a regular file",
                       "Error Opening File: /dev/zero - Not a regular file",
                       "Error Opening File: /dev/zero - Not a regular file",
                       "Error Opening File: /dev/zero - Not a regular file",
                   }));
  EXPECT_EQ(settings().Message, "KEEP");

  messages.shown.clear();
  // The pictures are regular files, so they pass the check that stops the FIFO and fail on their
  // content instead.
  for (const char* picture : {"a.svg", "a.wmf"}) {
    run("[OPENCONFIG(" + path(picture) + ")]");
    EXPECT_TRUE(messages.showed("File: " + path(picture) + " is not a valid STRIPIX configuration file!"));
  }
  EXPECT_EQ(settings().Message, "KEEP");
}

}  // namespace
}  // namespace automation
