/*
 * Drives the text editor window through its menus, keys, drops and close box, and checks what
 * reaches the bar code message, the clipboard, the disk and the message boxes. Tests prepare the
 * controller's message and options first, then open an editor, act on it and compare the resulting
 * bytes. Edits are expected to stay inside the editor until Return To Stripix is picked or the
 * question on closing is answered Yes. Message boxes and file dialogs get scripted answers, so an
 * answer must be in place before the action that asks for it.
 */
#include "ui/text_editor.h"

#include <gtest/gtest.h>

#include <QDropEvent>
#include <QMimeData>
#include <QPlainTextEdit>
#include <QTest>
#include <QTextBlock>
#include <QTextCursor>

#include "app/options.h"
#include "support/scratch_dir.h"
#include "ui/tools_fixture.h"

namespace {

using app::MessageAnswer;
using uitest::item;

// Joins a fresh set of fakes to an editor opened on them. Editors are locals of the test bodies,
// so they are destroyed before the desk they were built on.
class TextEditorTest : public ::testing::Test {
 protected:
  // The editor as the Editor button opens it, on the message box's selection.
  std::unique_ptr<ui::TextEditor> open(std::size_t start = 0, std::size_t length = 0) {
    // Start and length count message bytes, so a CR LF before the selection counts as two. No
    // parent is given, which leaves the returned pointer as the only owner.
    auto editor = std::make_unique<ui::TextEditor>(desk.controller, desk.session, start, length, nullptr);
    // The shortcuts sent later depend on an active window, so the editor is shown and waited for
    // here.
    uitest::activate(editor.get());
    return editor;
  }
  // Refers to the controller's live settings, so a call after an action sees the message as that
  // action left it.
  const std::string& message() const { return desk.controller.settings().Message; }

  // Built anew for each test. Within one test it is shared, so beeps, shown messages and settings
  // carry over between the rows of a loop.
  uitest::Desk desk;
};

TEST_F(TextEditorTest, OpensOnTheMessageAndReturnsIt) {
  desk.controller.setMessage("AB\r\nCD");
  auto editor = open(1, 0);
  EXPECT_EQ(editor->windowTitle(), "Stripix Text Editor");
  QPlainTextEdit* area = editor->textArea();
  EXPECT_EQ(area->document()->blockCount(), 2);  // CR LF is a line break
  EXPECT_EQ(area->document()->findBlockByNumber(1).text(), "CD");
  EXPECT_FALSE(editor->modified());

  // Returned unchanged, the message is the same bytes.
  item(editor->fileMenu(), "&Return To Stripix")->trigger();
  EXPECT_FALSE(editor->isVisible());
  EXPECT_EQ(message(), "AB\r\nCD");

  // Typing goes in at the message box's caret; Enter is a new line.
  editor = open(1, 0);
  // The caret stands at offset 1, between A and B: "XY" gives AXYB, and Enter then splits it into
  // AXY and B. The break already in the message stays, so three lines come back.
  QTest::keyClicks(editor->textArea(), "XY");
  QTest::keyClick(editor->textArea(), Qt::Key_Return);
  EXPECT_TRUE(editor->modified());
  item(editor->fileMenu(), "&Return To Stripix")->trigger();
  EXPECT_EQ(message(), "AXY\r\nB\r\nCD");
  EXPECT_FALSE(desk.controller.state().SymbolValid);
}

TEST_F(TextEditorTest, EveryCharacterItCanShowComesBackUnchanged) {
  // The no-break space (OEM 255), soft hyphen and the unassigned ANSI codes
  // included: the text area must not turn any of them into something else.
  std::string all = "\t\r\n";
  // The counter is an int because an unsigned char could never reach 256 and the loop would not
  // end. It adds 224 characters, 32 to 255, DEL (127) among them.
  for (int b = 32; b < 256; ++b) all += static_cast<char>(b);
  all += "\r\nend";
  for (int set : {0, 1}) {
    SCOPED_TRACE(set);
    // Chosen before the editor opens, so the same bytes are shown and read back under one set: 0
    // converts to OEM, 1 keeps ANSI.
    desk.controller.set(app::Option::CharacterSet, set);
    desk.controller.setMessage(all);
    auto editor = open();
    EXPECT_EQ(editor->text(), all);
    editor->close();
    EXPECT_TRUE(desk.messages.shown.empty());  // unchanged: no question
    editor = open();
    item(editor->fileMenu(), "&Return To Stripix")->trigger();
    EXPECT_EQ(message(), all);
  }
}

TEST_F(TextEditorTest, DroppedTextIsConvertedAsTypedText) {
  desk.controller.set(app::Option::CharacterSet, 0);
  auto editor = open();
  QMimeData data;
  // Mixes the cases a drop must sort out: a CR LF kept as one break, an é that becomes OEM 0x82, a
  // control character that is dropped with one beep, and a lone CR that becomes CR LF.
  data.setText(QString("A\r\nB") + QChar(0xE9) + QChar(1) + "\rC");
  // A scroll area receives its drag events on the viewport, not on the outer widget. They are sent
  // in the order of a real drag, since a drop follows an accepted enter and move.
  QWidget* target = editor->textArea()->viewport();
  QDragEnterEvent enter(QPoint(5, 5), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
  QApplication::sendEvent(target, &enter);
  QDragMoveEvent move(QPoint(5, 5), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
  QApplication::sendEvent(target, &move);
  QDropEvent drop(QPointF(5, 5), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
  QApplication::sendEvent(target, &drop);
  EXPECT_EQ(editor->text(), "A\r\nB\x82\r\nC");  // the control code refused
  EXPECT_EQ(desk.messages.beeps, 1);
}

TEST_F(TextEditorTest, SelectionOfTheMessageBoxIsTaken) {
  desk.controller.setMessage("AB\r\nCDEF");
  // Offset 5 is D: A, B, CR, LF and C fill 0 to 4. The text area counts a line break as one
  // position, so the same place is position 4 there, and an unconverted offset would select "EF".
  auto editor = open(5, 2);  // "DE", after a CR LF
  EXPECT_EQ(editor->textArea()->textCursor().selectedText(), "DE");
  QTest::keyClicks(editor->textArea(), "z");
  item(editor->fileMenu(), "&Return To Stripix")->trigger();
  EXPECT_EQ(message(), "AB\r\nCzF");
}

TEST_F(TextEditorTest, TypedCharactersFollowTheCharacterSet) {
  struct Row {
    const char* label;
    int set;
    std::string bytes;
  };
  // The same typed é (U+00E9) must be stored as 0x82 under the OEM set and as 0xE9 under ANSI,
  // while the text area shows é both times.
  const Row rows[] = {{"ASCII converts to the OEM set", 0, "\x82"}, {"ANSI keeps the character", 1, "\xE9"}};
  for (const Row& row : rows) {
    SCOPED_TRACE(row.label);
    desk.controller.set(app::Option::CharacterSet, row.set);
    desk.controller.setMessage("");
    auto editor = open();
    uitest::typeText(editor->textArea(), QString(QChar(0xE9)));
    EXPECT_EQ(editor->textArea()->toPlainText(), QString(QChar(0xE9)));
    // The count runs on from one row to the next, so the refusal is measured as a difference.
    const int beeps = desk.messages.beeps;
    uitest::typeText(editor->textArea(), QString(QChar(0x4E00)));  // neither set has it
    EXPECT_EQ(desk.messages.beeps, beeps + 1);
    EXPECT_EQ(editor->textArea()->toPlainText(), QString(QChar(0xE9)));
    item(editor->fileMenu(), "&Return To Stripix")->trigger();
    EXPECT_EQ(message(), row.bytes);
  }
}

TEST_F(TextEditorTest, MessageWithControlCharactersIsRefused) {
  // The length is passed because a plain C string would end at the NUL and leave only "A".
  const std::string withNul("A\0B", 3);  // NUL from the character chart
  desk.controller.setMessage(withNul);
  // Called directly instead of through open(), because the refusal shows in its return value. The
  // message must come through untouched.
  EXPECT_FALSE(ui::runTextEditor(desk.controller, desk.session, 0, 0, nullptr));
  ASSERT_EQ(desk.messages.shown.size(), 1u);
  EXPECT_EQ(desk.messages.shown[0].title, "Stripix Text Editor Error");
  EXPECT_EQ(desk.messages.shown[0].text,
            "Warning! The Stripix Text Editor Cannot Edit Messages That Contain ASCII Control Characters other than "
            "carriage returns, linefeeds and tabs!\r\n\nPlease use the Bar Code Message text edit field in "
            "Stripix's main window to edit this message.");
  EXPECT_EQ(desk.messages.beeps, 1);
  EXPECT_EQ(message(), withNul);
}

TEST_F(TextEditorTest, CloseBoxAsksToUpdateOnlyAfterAChange) {
  desk.controller.setMessage("ABC");
  // The caret is put after the C, so the "D" typed in the rows below yields "ABCD".
  auto editor = open(3, 0);
  editor->close();  // nothing changed: no question
  EXPECT_TRUE(desk.messages.shown.empty());
  EXPECT_FALSE(editor->isVisible());

  struct Row {
    const char* label;
    MessageAnswer answer;
    std::string message;
  };
  const Row rows[] = {{"No keeps the message", MessageAnswer::No, "ABC"},
                      {"Yes takes the text", MessageAnswer::Yes, "ABCD"}};
  for (const Row& row : rows) {
    SCOPED_TRACE(row.label);
    // Earlier questions are cleared so that shown[0] belongs to this row.
    desk.messages.shown.clear();
    desk.messages.answers = {row.answer};
    editor = open(3, 0);
    QTest::keyClicks(editor->textArea(), "D");
    editor->close();
    ASSERT_EQ(desk.messages.shown.size(), 1u);
    const app::MessageBoxRequest& q = desk.messages.shown[0];
    EXPECT_EQ(q.text, "Update Bar Code Message in Stripix?");
    EXPECT_EQ(q.buttons, app::MessageButtons::YesNo);
    EXPECT_EQ(q.defaultAnswer, MessageAnswer::No);
    EXPECT_FALSE(editor->isVisible());
    EXPECT_EQ(message(), row.message);
    // The Yes row leaves "ABCD" behind, so the starting text is restored for whichever row
    // follows.
    desk.controller.setMessage("ABC");
  }
}

TEST_F(TextEditorTest, AbortAndEscapeLeaveTheMessage) {
  desk.controller.setMessage("ABC");
  auto editor = open();
  QTest::keyClicks(editor->textArea(), "zz");
  QTest::keyClick(editor->textArea(), Qt::Key_Escape);
  EXPECT_TRUE(editor->isVisible());  // Esc does nothing
  // Abort throws the edits away without asking, unlike the close box, which asks once the text has
  // changed.
  item(editor->fileMenu(), "Abort/&Exit")->trigger();
  EXPECT_FALSE(editor->isVisible());
  EXPECT_TRUE(desk.messages.shown.empty());  // no question
  EXPECT_EQ(message(), "ABC");
}

TEST_F(TextEditorTest, EditMenuFollowsTheSelectionAndClipboard) {
  desk.controller.set(app::Option::CharacterSet, 1);
  desk.controller.setMessage("ONE TWO");
  // Offset 4 is the T, after "ONE" and the space.
  auto editor = open(4, 3);  // "TWO" selected
  QMenu* edit = editor->editMenu();
  QAction* cut = item(edit, "Cu&t");
  QAction* copy = item(edit, "C&opy");
  QAction* paste = item(edit, "&Paste");
  EXPECT_EQ(cut->shortcut(), QKeySequence(Qt::CTRL | Qt::Key_X));
  EXPECT_EQ(copy->shortcut(), QKeySequence(Qt::CTRL | Qt::Key_C));
  EXPECT_EQ(paste->shortcut(), QKeySequence(Qt::CTRL | Qt::Key_V));
  uitest::openMenu(edit);
  EXPECT_TRUE(cut->isEnabled());
  EXPECT_TRUE(copy->isEnabled());
  EXPECT_FALSE(paste->isEnabled());  // the clipboard holds no text

  // Ctrl+C through the menu's shortcut: the raw characters, the clipboard emptied first.
  QTest::keyClick(editor->textArea(), Qt::Key_C, Qt::ControlModifier);
  EXPECT_EQ(desk.clipboard.textContent, "TWO");
  EXPECT_EQ(desk.clipboard.clears, 1);
  cut->trigger();
  EXPECT_EQ(editor->text(), "ONE ");
  // Opened again because the items' enabled states are refreshed when the menu opens. The cut has
  // removed the selection and the clipboard now holds text, so all three states turn round.
  uitest::openMenu(edit);
  EXPECT_FALSE(cut->isEnabled());
  EXPECT_FALSE(copy->isEnabled());
  EXPECT_TRUE(paste->isEnabled());

  // Paste replaces the selection; Shift+Insert is paste too.
  QTextCursor c = editor->textArea()->textCursor();
  c.setPosition(0);
  c.setPosition(3, QTextCursor::KeepAnchor);
  // textCursor() returns a copy, so the selection of "ONE" takes effect only once the cursor is
  // set back. The paste then turns "ONE " into "TWO ".
  editor->textArea()->setTextCursor(c);
  paste->trigger();
  EXPECT_EQ(editor->text(), "TWO ");
  desk.clipboard.textContent = std::string("\xE9\r\nX");
  QTest::keyClick(editor->textArea(), Qt::Key_End);
  QTest::keyClick(editor->textArea(), Qt::Key_Insert, Qt::ShiftModifier);
  EXPECT_EQ(editor->text(), "TWO \xE9\r\nX");
  // The pasted CR LF must become a real line break in the document, not two odd characters on one
  // line.
  EXPECT_EQ(editor->textArea()->document()->blockCount(), 2);
}

TEST_F(TextEditorTest, OpenReadsAFileOfAtMost3072Bytes) {
  testsupport::ScratchDir dir("ui-editor");
  // 3071 characters and a line feed make exactly 3072 bytes, the largest size accepted; the next
  // file is one byte over. The bare LF must also come back as it was read, not widened to CR LF.
  const std::string full = dir.write("full.txt", std::string(3071, 'x') + "\n");
  const std::string over = dir.write("over.txt", std::string(3073, 'y'));
  const std::string control = dir.write("control.txt", "A\x02");
  const std::string missing = dir.path("missing.txt");
  desk.controller.setMessage("KEEP");
  desk.session.sequence.file.MessageSourceName = "/start/name.txt";
  auto editor = open();

  desk.files.answers = {over};
  item(editor->fileMenu(), "&Open...")->trigger();
  ASSERT_EQ(desk.files.requests.size(), 1u);
  // Refers into a vector that the next Open appends to, so it is read only before then.
  const app::FileRequest& r = desk.files.requests[0];
  EXPECT_EQ(r.title, "Read Bar Code Message From File");
  EXPECT_EQ(r.initialName, "/start/name.txt");
  EXPECT_FALSE(r.forSaving);
  ASSERT_EQ(r.filters.size(), 1u);
  EXPECT_EQ(r.filters[0].description, "All Files (*.*)");
  // The chosen name is remembered even though the file was refused as too large.
  EXPECT_EQ(desk.session.sequence.file.MessageSourceName, over);
  ASSERT_EQ(desk.messages.shown.size(), 1u);
  EXPECT_EQ(desk.messages.shown[0].text, "Bar Code Message is too large! Please Re-Enter.");
  EXPECT_EQ(editor->text(), "KEEP");

  desk.files.answers = {control};
  item(editor->fileMenu(), "&Open...")->trigger();
  // Shown messages are not cleared in this test, so the count grows by one with each failed Open
  // and stays at three once a file loads.
  ASSERT_EQ(desk.messages.shown.size(), 2u);
  EXPECT_EQ(desk.messages.shown[1].title, "Stripix Text Editor Error");
  // rfind with position 0 matches only at the start, so 0 means the text begins with this warning;
  // the rest of it is not compared.
  EXPECT_EQ(desk.messages.shown[1].text.rfind("Warning! The file: " + control + " contains ASCII control codes.", 0),
            0u);
  EXPECT_EQ(editor->text(), "KEEP");

  desk.files.answers = {missing};
  item(editor->fileMenu(), "&Open...")->trigger();
  ASSERT_EQ(desk.messages.shown.size(), 3u);
  EXPECT_EQ(desk.messages.shown[2].text, "Error Opening File: " + missing + " - No such file or directory");
  EXPECT_EQ(desk.messages.shown[2].title, "Stripix Text Editor");
  EXPECT_EQ(desk.messages.shown[2].icon, app::MessageIcon::Exclamation);
  EXPECT_EQ(editor->text(), "KEEP");

  desk.files.answers = {full};
  item(editor->fileMenu(), "&Open...")->trigger();
  EXPECT_EQ(desk.messages.shown.size(), 3u);
  EXPECT_EQ(editor->text(), std::string(3071, 'x') + "\n");
  EXPECT_EQ(editor->windowTitle(), QString::fromStdString("Stripix Text Editor: " + full));

  desk.files.answers = {std::nullopt};  // Cancel does nothing
  item(editor->fileMenu(), "&Open...")->trigger();
  // A cancelled dialog must leave the remembered name at the last file chosen.
  EXPECT_EQ(desk.session.sequence.file.MessageSourceName, full);

  item(editor->fileMenu(), "&New")->trigger();
  EXPECT_EQ(editor->text(), "");
  EXPECT_EQ(editor->windowTitle(), "Stripix Text Editor");
  EXPECT_EQ(message(), "KEEP");  // the editor never changed it
}

TEST_F(TextEditorTest, SaveAsWritesOneQuotedEntryAndAsksBeforeOverwriting) {
  testsupport::ScratchDir dir("ui-editor");
  const std::string path = dir.path("saved.txt");
  desk.controller.setMessage("A,B");
  auto editor = open();

  desk.files.answers = {path};
  item(editor->fileMenu(), "Save &As...")->trigger();
  ASSERT_EQ(desk.files.requests.size(), 1u);
  EXPECT_EQ(desk.files.requests[0].title, "Save Text To File");
  EXPECT_TRUE(desk.files.requests[0].forSaving);
  EXPECT_FALSE(desk.files.requests[0].confirmOverwrite);  // the editor asks itself
  // The quotes keep the comma inside a single entry, and CR LF ends the record. The file did not
  // exist yet, so no question is expected.
  EXPECT_EQ(testsupport::slurp(path), "\"A,B\"\r\n");
  EXPECT_TRUE(desk.messages.shown.empty());
  EXPECT_EQ(desk.session.sequence.file.MessageSourceName, path);

  struct Row {
    const char* label;
    MessageAnswer answer;
    std::string file;
  };
  // The order matters: No must find the file from the first save still holding "A,B", and only
  // then may Yes write "A,BC". The text in the editor is the same for both rows.
  const Row rows[] = {{"No keeps the file", MessageAnswer::No, "\"A,B\"\r\n"},
                      {"Yes replaces it", MessageAnswer::Yes, "\"A,BC\"\r\n"}};
  QTest::keyClick(editor->textArea(), Qt::Key_End);
  QTest::keyClicks(editor->textArea(), "C");
  for (const Row& row : rows) {
    SCOPED_TRACE(row.label);
    desk.messages.shown.clear();
    desk.messages.answers = {row.answer};
    desk.files.answers = {path};
    item(editor->fileMenu(), "Save &As...")->trigger();
    ASSERT_EQ(desk.messages.shown.size(), 1u);
    EXPECT_EQ(desk.messages.shown[0].text, "Overwrite existing file?");
    EXPECT_EQ(desk.messages.shown[0].buttons, app::MessageButtons::YesNo);
    EXPECT_EQ(desk.messages.shown[0].defaultAnswer, MessageAnswer::No);
    EXPECT_EQ(testsupport::slurp(path), row.file);
  }

  desk.messages.shown.clear();
  // The folder does not exist, so the write fails. There is no file to overwrite either, which is
  // why the error is the only message.
  desk.files.answers = {dir.path("no/such/folder/x.txt")};
  item(editor->fileMenu(), "Save &As...")->trigger();
  ASSERT_EQ(desk.messages.shown.size(), 1u);
  EXPECT_EQ(desk.messages.shown[0].text, "Error occurred trying to save file, please retry.");
  EXPECT_EQ(desk.messages.shown[0].icon, app::MessageIcon::Exclamation);
}

}  // namespace
