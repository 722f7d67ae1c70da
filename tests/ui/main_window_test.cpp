// The main window driven through its widgets: typing, selecting, pasting,
// menus, F keys and the toolbar, checked against the settings, ConfigDirty,
// SymbolValid, the labels and the read-outs.
#include <QColorDialog>
#include <QDialog>
#include <QDialogButtonBox>
#include <QFontDialog>
#include <QFontInfo>
#include <QPushButton>
#include <QToolBar>
#include <QWheelEvent>

#include <filesystem>

#include "core/codepage.h"
#include "support/scratch_dir.h"
#include "ui/window_fixture.h"

namespace uitest {
namespace {

using core::Symbology;
using Face = ui::ImageButton::Face;

// Types one character as the keyboard delivers it (any Unicode character).
void typeChar(QWidget* w, char16_t ch) {
  // Key code 0 leaves only the event's text to tell what was typed, so characters without a Qt key
  // can be sent too. sendEvent delivers at once, which lets the events live on the stack.
  QKeyEvent press(QEvent::KeyPress, 0, Qt::NoModifier, QString(QChar(ch)));
  QApplication::sendEvent(w, &press);
  QKeyEvent release(QEvent::KeyRelease, 0, Qt::NoModifier, QString(QChar(ch)));
  QApplication::sendEvent(w, &release);
}

// Places the caret at start and selects length characters with the keys.
void select(QLineEdit* e, int start, int length) {
  e->setFocus();
  // Home drops any selection and makes start count from the beginning. For start 1 and length 2 on
  // "ABCD", one Right and two Shift+Right select BC and leave the caret at 3; length 0 leaves a
  // bare caret.
  QTest::keyClick(e, Qt::Key_Home);
  for (int i = 0; i < start; ++i) QTest::keyClick(e, Qt::Key_Right);
  for (int i = 0; i < length; ++i) QTest::keyClick(e, Qt::Key_Right, Qt::ShiftModifier);
}

TEST_F(Window, StartsWithTheDefaultsShown) {
  EXPECT_EQ(window->windowTitle(), QStringLiteral("Stripix (Untitled)"));
  EXPECT_EQ(field("NBWidth")->text(), QStringLiteral("13"));
  EXPECT_EQ(field("BCHeight")->text(), QStringLiteral("1"));
  auto* ratio = widget<QComboBox>("RatioList");
  EXPECT_TRUE(ratio->isVisible());
  EXPECT_EQ(ratio->currentText(), QStringLiteral("2.5"));
  // The middle one of the 11 entries, index 5, is 2.5, the ratio chosen at the start.
  EXPECT_EQ(ratio->count(), 11);
  EXPECT_FALSE(widget<QComboBox>("Magnify")->isVisible());
  EXPECT_EQ(label("SymbologyName"), QStringLiteral("Code 39 (Normal)"));
  // Paste waits for the Edit menu to find text on the clipboard, and Next and Previous wait for a
  // message file. The editor button below is hidden because the symbology is Code 39.
  for (const char* item : {"MPaste", "MNext", "MPrev"}) EXPECT_FALSE(action(item)->isEnabled()) << item;
  for (const char* button : {"EditorButton", "PrevButton", "NextButton"}) EXPECT_FALSE(shown(button)) << button;
  EXPECT_EQ(face("TextButton"), Face::On);
  EXPECT_EQ(face("QZButton"), Face::Up);
  EXPECT_EQ(face("BBarButton"), Face::Up);
  EXPECT_EQ(face("HorizontalButton"), Face::On);
  EXPECT_FALSE(state().ConfigDirty);
  EXPECT_EQ(window->zoom(), ui::MainWindow::Zoom::Actual);
}

// The message box: each key as a row, on a message with a selection.
TEST_F(Window, MessageKeysEditTheRawMessage) {
  // before and after are the raw message bytes; start and length say where the caret or selection
  // is put before the key is sent.
  struct Row {
    const char* label;
    Symbology symbology;
    std::string before;
    int start, length;
    Qt::Key key;
    Qt::KeyboardModifiers mods;
    std::string after;
  };
  // Shift+Delete works as Backspace does, so it removes the character before the caret and does
  // nothing at the start. Enter stores CR LF, but only for the symbologies that take it: with Code
  // 128, BC in "ABCD" gives way to two bytes, "A\r\nD".
  const Row rows[] = {
      {"Delete at the start", Symbology::Code39, "A", 0, 0, Qt::Key_Delete, Qt::NoModifier, ""},
      {"Shift+Delete at the start does nothing", Symbology::Code39, "A", 0, 0, Qt::Key_Delete, Qt::ShiftModifier, "A"},
      {"Shift+Delete removes the character before", Symbology::Code39, "AB", 1, 0, Qt::Key_Delete, Qt::ShiftModifier,
       "B"},
      {"Ctrl+Delete to the end", Symbology::Code39, "ABCD", 1, 0, Qt::Key_Delete, Qt::ControlModifier, "A"},
      {"Delete a selection", Symbology::Code39, "ABCD", 1, 2, Qt::Key_Delete, Qt::NoModifier, "AD"},
      {"Delete at the end", Symbology::Code39, "AB", 2, 0, Qt::Key_Delete, Qt::NoModifier, "AB"},
      {"Backspace", Symbology::Code39, "ABC", 2, 0, Qt::Key_Backspace, Qt::NoModifier, "AC"},
      {"Backspace at the start", Symbology::Code39, "ABC", 0, 0, Qt::Key_Backspace, Qt::NoModifier, "ABC"},
      {"Backspace a selection", Symbology::Code39, "ABCD", 1, 2, Qt::Key_Backspace, Qt::NoModifier, "AD"},
      {"Alt+Backspace discarded", Symbology::Code39, "ABC", 2, 0, Qt::Key_Backspace, Qt::AltModifier, "ABC"},
      {"Enter with Code 39 inserts nothing", Symbology::Code39, "AB", 1, 0, Qt::Key_Return, Qt::NoModifier, "AB"},
      {"Enter with Code 128 replaces the selection", Symbology::Code128, "ABCD", 1, 2, Qt::Key_Return, Qt::NoModifier,
       "A\r\nD"},
      {"Enter with PDF417", Symbology::Pdf417, "AB", 1, 0, Qt::Key_Enter, Qt::NoModifier, "A\r\nB"},
      {"Enter with Data Matrix inserts nothing", Symbology::DataMatrix, "AB", 1, 0, Qt::Key_Return, Qt::NoModifier,
       "AB"},
      {"Ctrl+V is a control character", Symbology::Code39, "AB", 1, 0, Qt::Key_V, Qt::ControlModifier, "AB"},
      {"Ctrl+Z is a control character", Symbology::Code39, "AB", 1, 0, Qt::Key_Z, Qt::ControlModifier, "AB"},
  };
  // With text on the clipboard, a Ctrl+V that pasted would change the message and fail its row.
  clipboard.setText("XYZ");
  for (const Row& row : rows) {
    SCOPED_TRACE(row.label);
    chooseSymbology(row.symbology);
    // Each row starts from a message set through the controller, which also fills the box, so
    // nothing carries over from the row before.
    c().setMessage(row.before);
    auto* box = field("Message");
    select(box, row.start, row.length);
    QTest::keyClick(box, row.key, row.mods);
    EXPECT_EQ(message(), row.after);
    // The box shows one character for each message byte, control characters included, so CR LF
    // takes two places and caret positions are also byte offsets.
    EXPECT_EQ(box->text().size(), static_cast<qsizetype>(row.after.size()));
  }
}

TEST_F(Window, TypingMirrorsIntoMessageAndClearsSymbolValid) {
  auto* box = field("Message");
  typeInto(box, QStringLiteral("abc"));
  EXPECT_EQ(message(), "abc");
  // F2 builds the symbol and puts its picture on the clipboard, hence the count of 1. The symbol
  // has to be valid here for the later edit to be seen clearing it.
  windowKey(Qt::Key_F2);
  EXPECT_TRUE(state().SymbolValid);
  EXPECT_EQ(clipboard.pictures, 1);
  select(box, 1, 1);
  QTest::keyClicks(box, QStringLiteral("X"));
  EXPECT_EQ(message(), "aXc");
  // X replaced the selected b, so the caret is after it, at 2, and not at the end of the text.
  EXPECT_EQ(box->cursorPosition(), 2);
  EXPECT_FALSE(state().SymbolValid);
}

// What a typed character stores, by character set: its OEM code in ASCII,
// its ANSI code in ANSI; never NUL.
TEST_F(Window, TypedCharactersByCharacterSet) {
  auto* box = field("Message");
  box->setFocus();
  typeChar(box, u'\u00FF');      // ÿ
  EXPECT_EQ(message(), "\x98");  // its code page 437 code
  EXPECT_EQ(box->text(), QString(QChar(0x00FF)));
  pick("Preferences", "ANSISet");
  EXPECT_EQ(settings().CharacterSet, 1);
  // Neither typing a message nor switching the character set counts as a change to the
  // configuration.
  EXPECT_FALSE(state().ConfigDirty);
  // The same byte shown in the other set.
  EXPECT_EQ(box->text(), QString(QChar(core::windows1252ToUnicode(0x98))));
  // Emptied so that the next comparison sees only the byte stored under the new set: the same ÿ is
  // 0x98 in ASCII and 0xFF in ANSI.
  c().setMessage({});
  box->setFocus();
  typeChar(box, u'\u00FF');
  EXPECT_EQ(message(), "\xFF");
  typeChar(box, u'\u20AC');  // the euro sign, 0x80 in Windows-1252
  EXPECT_EQ(message(), "\xFF\x80");
  // In ASCII a character only Windows-1252 has takes its OEM form, as in
  // the editor; its ANSI byte would show as another glyph (0x8A is è).
  pick("Preferences", "ASCIISet");
  c().setMessage({});
  box->setFocus();
  typeChar(box, u'\u0160');  // Š
  EXPECT_EQ(message(), "S");
}

TEST_F(Window, CharacterSetFontsAndHeaders) {
  auto* box = field("Message");
  // The box keeps one fixed-pitch font in the ASCII set and turns bold for ANSI, which is how the
  // two sets differ on screen.
  EXPECT_TRUE(QFontInfo(box->font()).fixedPitch());
  EXPECT_FALSE(box->font().bold());
  openMenu("Preferences");
  EXPECT_TRUE(action("ASCIISet")->isChecked());
  pick("Preferences", "ANSISet");
  EXPECT_TRUE(box->font().bold());
  // The menu is opened again before its check marks are read, since they are looked at as the user
  // would find them.
  openMenu("Preferences");
  EXPECT_TRUE(action("ANSISet")->isChecked());
  EXPECT_FALSE(action("ASCIISet")->isChecked());
}

TEST_F(Window, NulShownAs255AndCopiedRawWithCtrlInsert) {
  // The length is spelled out because a plain literal would end at the NUL.
  c().setMessage(std::string("A\0B", 3));
  auto* box = field("Message");
  // A NUL has no glyph, so it is drawn as character 255 of code page 437. Only the display is
  // changed; the message still holds the zero byte.
  EXPECT_EQ(box->text().at(1), QChar(core::cp437ToUnicode(255)));
  select(box, 1, 1);
  QTest::keyClick(box, Qt::Key_Insert, Qt::ControlModifier);
  ASSERT_TRUE(clipboard.textContent);
  EXPECT_EQ(*clipboard.textContent, std::string("\0", 1));
  EXPECT_GE(clipboard.clears, 1);  // emptied first
  // Shift+Insert puts it back at the caret, an empty selection too.
  select(box, 3, 0);
  // The clipboard's NUL goes in at caret 3, the end, and makes the message four bytes long.
  QTest::keyClick(box, Qt::Key_Insert, Qt::ShiftModifier);
  EXPECT_EQ(message(), std::string("A\0B\0", 4));
}

TEST_F(Window, PasteFollowsFocusAndSelection) {
  auto* box = field("Message");
  typeInto(box, QStringLiteral("ABCD"));
  clipboard.setText("XYZ");
  // F3 does nothing until the Edit menu has been opened with text to paste.
  select(box, 1, 2);
  windowKey(Qt::Key_F3);
  EXPECT_EQ(message(), "ABCD");
  openMenu("MEdit");
  EXPECT_TRUE(action("MPaste")->isEnabled());
  // Selected afresh so that the result does not depend on what opening the menu did to the
  // selection.
  select(box, 1, 2);
  windowKey(Qt::Key_F3);
  // BC is replaced by XYZ: A + XYZ + D.
  EXPECT_EQ(message(), "AXYZD");
  EXPECT_EQ(box->text(), QStringLiteral("AXYZD"));
  // No selection: the whole message.
  select(box, 2, 0);
  windowKey(Qt::Key_F3);
  // The caret at 2 plays no part here; with nothing selected F3 replaces everything.
  EXPECT_EQ(message(), "XYZ");
  // The toolbar pastes over the selection the message box had before the
  // focus went elsewhere.
  select(box, 0, 1);
  // The box holds XYZ with its X selected when the focus leaves. The paste still goes over that X
  // and gives XYZ + YZ.
  field("NBWidth")->setFocus();
  click("PasteButton");
  EXPECT_EQ(message(), "XYZYZ");
  // The comment field with the focus takes it instead.
  c().clearConfigDirty();
  auto* comment = field("Comment");
  typeInto(comment, QStringLiteral("old"));
  windowKey(Qt::Key_F3);
  // Nothing is selected in the comment, so "old" is replaced as a whole, by the same rule as for
  // the message.
  EXPECT_EQ(settings().Comment, "XYZ");
  EXPECT_EQ(comment->text(), QStringLiteral("XYZ"));
  EXPECT_EQ(message(), "XYZYZ");  // the message untouched
  EXPECT_TRUE(state().ConfigDirty);
  // The toolbar button pastes too, and beeps when there is nothing to paste.
  clipboard.clear();
  const int beeps = messages.beeps;
  click("PasteButton");
  EXPECT_EQ(messages.beeps, beeps + 1);
  // Opening the menu looks at the clipboard again and, finding it empty, turns Paste off.
  openMenu("MEdit");
  EXPECT_FALSE(action("MPaste")->isEnabled());
}

TEST_F(Window, NextAndPreviousWaitForAMessageFile) {
  // Without a message file both keys are ignored in silence: no message box and no error.
  windowKey(Qt::Key_F5);
  windowKey(Qt::Key_F4);
  EXPECT_TRUE(messages.shown.empty());  // no "Missing or invalid bar code message!"
  testsupport::ScratchDir dir("ui-msgfile");
  // The entries are separated by commas, and the line end is not part of the last one.
  const std::string path = dir.write("entries.txt", "ONE,TWO,THREE\n");
  // The fake file dialog returns this answer and records each request in files.asked.
  files.answer = path;
  pick("MFile", "MOpenMsg");
  // Asserted, not just expected, because the next lines index into the list.
  ASSERT_EQ(files.asked.size(), 1u);
  EXPECT_EQ(files.asked[0].title, "Open Bar Code Message File");
  ASSERT_EQ(files.asked[0].filters.size(), 1u);
  EXPECT_EQ(files.asked[0].filters[0].description, "All Files (*.*)");
  EXPECT_EQ(files.asked[0].filters[0].pattern, "*.*");
  EXPECT_EQ(message(), "ONE");
  EXPECT_TRUE(action("MNext")->isEnabled());
  EXPECT_TRUE(shown("NextButton"));
  EXPECT_TRUE(shown("PrevButton"));
  // Keys and buttons move through one shared position: F5 goes from ONE to TWO, Next to THREE, and
  // Previous back to TWO.
  windowKey(Qt::Key_F5);
  EXPECT_EQ(message(), "TWO");
  click("NextButton");
  EXPECT_EQ(message(), "THREE");
  click("PrevButton");
  EXPECT_EQ(message(), "TWO");
  // The name is recorded: a configuration saved now names the file.
  EXPECT_EQ(window->session().currentData().MessageFileName, path);
  // The open state is recorded beside the name.
  EXPECT_TRUE(window->session().currentData().MessageFileOpen);
  // The next dialog starts at it.
  pick("MFile", "MOpenMsg");
  EXPECT_EQ(files.asked.back().initialName, path);
  // Closing the file takes Next and Previous away again, in the menu and on the toolbar.
  pick("MFile", "MCloseMessage");
  EXPECT_FALSE(action("MNext")->isEnabled());
  EXPECT_FALSE(shown("NextButton"));
}

TEST_F(Window, ReadMessageFromFileDialog) {
  testsupport::ScratchDir dir("ui-readmsg");
  // The comma is there on purpose: this command reads the whole file as one message, where opening
  // a message file would split it into A and B.
  const std::string path = dir.write("whole.txt", "A,B");
  files.answer = path;
  pick("MFile", "MReadMsg");
  ASSERT_EQ(files.asked.size(), 1u);
  EXPECT_EQ(files.asked[0].title, "Read Bar Code Message From File");
  EXPECT_EQ(files.asked[0].filters[0].description, "All Files (*.*)");
  EXPECT_EQ(message(), "A,B");
  // An empty answer stands for Cancel. The request is still recorded, so the name the dialog
  // started with can be checked, and the message has to stay as it was.
  files.answer.reset();  // Cancel does nothing
  pick("MFile", "MReadMsg");
  EXPECT_EQ(files.asked.back().initialName, path);
  EXPECT_EQ(message(), "A,B");
}

TEST_F(Window, DoubleClicksBuildOrEmpty) {
  auto* view = widget("ISVB1");
  typeInto(field("Message"), QStringLiteral("AB"));
  typeInto(field("Supplement"), QStringLiteral("12"));
  typeInto(field("Comment"), QStringLiteral("note"));
  // The left double-click on the symbol view builds, as F2 does.
  QTest::mouseDClick(view, Qt::LeftButton);
  EXPECT_TRUE(state().SymbolValid);
  // Right double-click on the symbol: message and supplement, not the comment.
  QTest::mouseDClick(view, Qt::RightButton);
  EXPECT_EQ(message(), "");
  EXPECT_EQ(settings().Supplement, "");
  EXPECT_EQ(settings().Comment, "note");
  EXPECT_EQ(field("Message")->text(), QString());
  EXPECT_FALSE(state().SymbolValid);
  // On the window background the comment goes too and the focus moves to the message.
  c().setMessage("AB");
  // Sent to the central widget itself, close to its corner, so it counts as a click on the
  // background and not on the symbol view.
  QTest::mouseDClick(window->centralWidget(), Qt::RightButton, Qt::NoModifier, QPoint(2, 2));
  EXPECT_EQ(message(), "");
  EXPECT_EQ(settings().Comment, "");
  EXPECT_TRUE(field("Message")->hasFocus());
  // The message was just emptied, so a new one is needed before the left double-click can build.
  c().setMessage("AB");
  QTest::mouseDClick(window->centralWidget(), Qt::LeftButton, Qt::NoModifier, QPoint(2, 2));
  EXPECT_TRUE(state().SymbolValid);
  // The toolbar's background builds on any double-click.
  c().setMessage("CD");
  auto* bar = window->findChild<QToolBar*>(QStringLiteral("ToolBar"));
  ASSERT_NE(bar, nullptr);
  // The count is taken just before the double-click, so exactly one build must come from it.
  const int pictures = clipboard.pictures;
  QTest::mouseDClick(bar, Qt::LeftButton, Qt::NoModifier, QPoint(bar->width() / 2 + 40, bar->height() / 2));
  EXPECT_EQ(clipboard.pictures, pictures + 1);
}

// One table per dimension field: the text the field holds, its selection,
// the key, and whether the key is taken.
struct KeyCase {
  const char* text;
  int selectionLength;  // selected from the start; the caret ends the text otherwise
  // A backspace character stands for the Backspace key; anything else is sent as typed text.
  char16_t key;
  // A key that is not taken must beep once and leave the text alone.
  bool taken;
};

// The edit holds the text and the target gets the keys. They are the same for a plain field, but
// for the magnification combo box the keys go to the box and the text is in its line edit.
void runKeyCases(QLineEdit* edit, QWidget* target, const std::vector<KeyCase>& cases,
                 testsupport::FakeMessages& messages) {
  for (const KeyCase& k : cases) {
    SCOPED_TRACE(std::string(k.text) + " + '" + QString(QChar(k.key)).toStdString() + "'");
    // Setting the text from code bypasses the key rules, which is how a case can start from
    // "13.00", longer than anything typing allows. It also drops the old selection, so the new one
    // is made afterwards.
    edit->setText(QString::fromLatin1(k.text));
    target->setFocus();
    if (k.selectionLength > 0)
      edit->setSelection(0, k.selectionLength);
    else
      edit->setCursorPosition(static_cast<int>(edit->text().size()));
    const int beeps = messages.beeps;
    const QString before = edit->text();
    // Backspace needs its real key code, while typeChar sends code 0 with only the text.
    if (k.key == u'\b')
      QTest::keyClick(target, Qt::Key_Backspace);
    else
      typeChar(target, k.key);
    // The exact count also catches a key that is taken but beeps, and one that beeps twice.
    EXPECT_EQ(messages.beeps, beeps + (k.taken ? 0 : 1));
    if (!k.taken) {
      EXPECT_EQ(edit->text(), before);
    }
  }
}

TEST_F(Window, WidthFieldKeyRules) {
  auto* width = field("NBWidth");
  // Four characters may be typed, and a selection makes room: with 12 selected in "1234", the 5 is
  // taken and gives "534". Backspace works even on a text already over the limit.
  runKeyCases(width, width,
              {
                  {"", 0, u'1', true},
                  {"13", 0, u'5', true},
                  {"13", 0, u'.', true},
                  {"13", 0, u',', false},  // the separator here is "."
                  {"13", 0, u'a', false},
                  {"13", 0, u'-', false},
                  {"123", 0, u'4', true},
                  {"1234", 0, u'5', false},  // a fifth character
                  {"1234", 2, u'5', true},
                  {"13.00", 0, u'\b', true},
                  {"13.00", 0, u'1', false},  // longer than typing allows
                  {"13.00", 5, u'9', true},
              },
              messages);
  // What is typed is stored, and the magnification follows.
  width->selectAll();
  // 15 mils are stored as 15 × 2.54 = 38.1. Against the start width of 13 the magnification is 15
  // / 13, about 1.154, shown as 115.
  QTest::keyClicks(width, QStringLiteral("15"));
  EXPECT_DOUBLE_EQ(settings().NarrowBarWidth, 38.1);
  EXPECT_EQ(c().magnifyFieldText(), "115");
  EXPECT_TRUE(state().ConfigDirty);
}

TEST_F(Window, HeightFieldKeyRules) {
  auto* height = field("BCHeight");
  // The limit is four characters here too, with the point counted: a 0 after "1.25" is refused,
  // but a 2 typed over the whole text is taken.
  runKeyCases(height, height,
              {
                  {"1", 0, u'.', true},
                  {"1.", 0, u'5', true},
                  {"1.5", 0, u'x', false},
                  {"1.25", 0, u'0', false},
                  {"1.25", 4, u'2', true},
                  {"1", 0, u' ', false},
                  {"1", 0, u'\b', true},
              },
              messages);
  height->selectAll();
  // The 2 typed over the old value is stored as 2 × 2.54 = 5.08.
  QTest::keyClicks(height, QStringLiteral("2"));
  EXPECT_DOUBLE_EQ(settings().BarHeight, 5.08);
}

TEST_F(Window, MagnifyFieldKeyRules) {
  chooseSymbology(Symbology::UpcA);
  auto* magnify = widget<QComboBox>("Magnify");
  // For UPC-A the magnification box takes the place of the ratio list.
  EXPECT_TRUE(magnify->isVisible());
  EXPECT_FALSE(widget("RatioList")->isVisible());
  EXPECT_EQ(magnify->currentText(), QStringLiteral("100"));
  // Whole percentages of up to four digits. The combo box gets the focus and the keys and passes
  // them on to its line edit.
  runKeyCases(magnify->lineEdit(), magnify,
              {
                  {"10", 0, u'5', true},
                  {"105", 0, u'0', true},
                  {"1050", 0, u'0', false},
                  {"1050", 4, u'8', true},
                  {"10", 0, u'.', false},  // a point only for PDF417
                  {"10", 0, u'x', false},
                  {"100", 0, u'\b', true},
              },
              messages);
  // For PDF417 the same box holds an aspect ratio, so the point is allowed and "0.500" is already
  // full; selecting all five characters makes room again.
  chooseSymbology(Symbology::Pdf417);
  runKeyCases(magnify->lineEdit(), magnify,
              {
                  {"0", 0, u'.', true},
                  {"0.5", 0, u'5', true},
                  {"0.500", 0, u'1', false},
                  {"0.500", 5, u'1', true},
              },
              messages);
}

// A field with the focus still shows what a symbology or units change made of it.
TEST_F(Window, FocusedFieldsFollowSymbologyAndUnits) {
  auto* height = field("BCHeight");
  // The focused field is the one a refresh could leave alone to spare the user's typing, so the
  // test puts the focus there on purpose.
  height->setFocus();
  chooseSymbology(Symbology::Pdf417);
  EXPECT_EQ(height->text(), QStringLiteral("30.00"));
  EXPECT_EQ(field("NBWidth")->text(), QStringLiteral("10.00"));
  // Focused again so that the units change also meets a field in use: 30.00 × 2.54 = 76.20.
  height->setFocus();
  pick("Preferences", "Metric");
  EXPECT_EQ(height->text(), QStringLiteral("76.20"));
}

TEST_F(Window, MagnificationChoiceWritesTheWidth) {
  chooseSymbology(Symbology::UpcA);
  auto* magnify = widget<QComboBox>("Magnify");
  magnify->setFocus();
  // Found by its text, so the test does not depend on the entry's place in the list. 80% of 13
  // mils is 10.4, stored as 10.4 × 2.54 = 26.416; the comparison allows for rounding.
  magnify->setCurrentIndex(magnify->findText(QStringLiteral("80")));
  EXPECT_EQ(field("NBWidth")->text(), QStringLiteral("10.4"));
  EXPECT_NEAR(settings().NarrowBarWidth, 26.416, 1e-9);
  EXPECT_DOUBLE_EQ(settings().Magnification, 80);
}

TEST_F(Window, CommaSeparatorForTypedNumbersListsAndCaptions) {
  // New comes after the separator is changed, so that the fields and lists checked below start
  // over with it.
  c().setSystemDecimalSeparator(",");
  pick("MFile", "MNew");
  auto* width = field("NBWidth");
  // The rule from the width field is turned round: the comma is taken and the point beeps.
  runKeyCases(width, width, {{"12", 0, u',', true}, {"12", 0, u'.', false}}, messages);
  width->selectAll();
  QTest::keyClicks(width, QStringLiteral("12,5"));
  EXPECT_DOUBLE_EQ(settings().NarrowBarWidth, 12.5 * 2.54);
  EXPECT_EQ(widget<QComboBox>("RatioList")->itemText(5), QStringLiteral("2,5"));
  // Back to 13, so that the 10% caption is easy to check: 1,30 mils, also written with the comma.
  width->selectAll();
  QTest::keyClicks(width, QStringLiteral("13"));
  openMenu("Preferences");
  EXPECT_EQ(action("BWRVal2")->text(), QStringLiteral("10%  (1,30 mils)"));
}

TEST_F(Window, ReductionCaptionsAndChecks) {
  pick("Preferences", "RedGain1");
  pick("Preferences", "BWRVal4");
  EXPECT_EQ(settings().BarWidthAdjust, 36);
  openMenu("Preferences");
  EXPECT_TRUE(action("RedGain1")->isChecked());
  EXPECT_FALSE(action("RedGain0")->isChecked());
  EXPECT_TRUE(action("BWRVal4")->isChecked());
  // The captions are worked out from the current width: 15% of 13 mils is 1.95.
  EXPECT_EQ(action("BWRVal3")->text(), QStringLiteral("15%  (1.95 mils)"));
  chooseSymbology(Symbology::DataMatrix);
  openMenu("Preferences");
  // The new symbology brings its own width, and the captions follow it: 1.00 mils at 5% means a
  // width of 20.
  EXPECT_EQ(action("BWRVal1")->text(), QStringLiteral("05%  (1.00 mils)"));
}

TEST_F(Window, Pdf417AspectRatioBox) {
  chooseSymbology(Symbology::Pdf417);
  auto* magnify = widget<QComboBox>("Magnify");
  EXPECT_TRUE(magnify->isVisible());
  EXPECT_FALSE(widget("RatioList")->isVisible());
  EXPECT_EQ(magnify->currentText(), QStringLiteral("0.500"));
  EXPECT_TRUE(shown("EditorButton"));
  typeInto(field("Message"), QStringLiteral("ABCDEFGHIJ"));
  windowKey(Qt::Key_F2);
  ASSERT_TRUE(state().SymbolValid);
  // After a build the list offers the ratios this message can reach. The target 0.500 stays in the
  // box although it is not among them.
  QStringList entries;
  for (int i = 0; i < magnify->count(); ++i) entries << magnify->itemText(i);
  EXPECT_EQ(entries, (QStringList{"0.065", "0.099", "0.144", "0.344"}));
  EXPECT_EQ(magnify->currentText(), QStringLiteral("0.500"));
  // An achievable ratio picked from the list becomes the target.
  magnify->setFocus();
  // Index 1 is 0.099, which is stored as the new target.
  magnify->setCurrentIndex(1);
  EXPECT_DOUBLE_EQ(settings().PdfAspectRatio, 0.099);
  // The supplement shows output only: typing changes nothing.
  auto* supplement = field("Supplement");
  // For PDF417 the field is where the program writes, so keys sent to it must not reach the stored
  // supplement.
  EXPECT_TRUE(supplement->isReadOnly());
  typeInto(supplement, QStringLiteral("12"));
  EXPECT_EQ(settings().Supplement, "");
}

TEST_F(Window, FieldsBySymbology) {
  struct Row {
    Symbology id;
    bool height, width, ratio, magnify;
  };
  // Ratio and magnification are not shown together in any row. Data Matrix and Aztec keep only the
  // width, and Postnet has none of the four fields.
  const Row rows[] = {
      {Symbology::Code39, true, true, true, false},  {Symbology::UpcA, true, true, false, true},
      {Symbology::Pdf417, true, true, false, true},  {Symbology::DataMatrix, false, true, false, false},
      {Symbology::Aztec, false, true, false, false}, {Symbology::Postnet, false, false, false, false},
      {Symbology::Code128, true, true, true, false},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(core::symbologyName(row.id));
    chooseSymbology(row.id);
    EXPECT_EQ(field("BCHeight")->isVisible(), row.height);
    EXPECT_EQ(field("NBWidth")->isVisible(), row.width);
    EXPECT_EQ(widget("RatioList")->isVisible(), row.ratio);
    EXPECT_EQ(widget("Magnify")->isVisible(), row.magnify);
    EXPECT_EQ(label("SymbologyName").toStdString(), core::symbologyName(row.id));
    // The menu is opened for each row, so the items are judged as they appear for that symbology.
    openMenu("Preferences");
    // Postal symbologies lose the comment, font, reduction and units items; of these rows only
    // Postnet is meant to be postal.
    const bool postal = core::isPostal(row.id);
    for (const char* item : {"CommentAbove", "mAlign", "MCustFont", "BWR", "Units"})
      EXPECT_EQ(action(item)->isVisible(), !postal) << item;
    EXPECT_EQ(action("ConversionsT")->isVisible(), row.id == Symbology::Pdf417);
    // These two stay hidden for every symbology in the table.
    EXPECT_FALSE(action("DisableAutoCheck")->isVisible());
    EXPECT_FALSE(action("FixDis")->isVisible());
  }
}

TEST_F(Window, SymbologyChangeClearsThePictureAndReadouts) {
  chooseSymbology(Symbology::DataMatrix);
  typeInto(field("Message"), QStringLiteral("HELLO"));
  windowKey(Qt::Key_F2);
  ASSERT_TRUE(state().SymbolValid);
  EXPECT_TRUE(c().hasPicture());
  // The read-out carries an inch mark once a symbol has been built, which proves there is a value
  // to be cleared.
  EXPECT_TRUE(label("TotalLength").contains(QStringLiteral("\"")));
  chooseSymbology(Symbology::UpcA);
  EXPECT_FALSE(c().hasPicture());
  EXPECT_FALSE(state().SymbolValid);
  // After the change the captions are those of a linear symbol and stop at the equals sign, since
  // nothing has been measured yet.
  EXPECT_EQ(label("CheckValue"), QStringLiteral("Bar To Bar Width ="));
  EXPECT_EQ(label("TotalLength"), QStringLiteral("Total Symbol Width ="));
  // Choosing the same symbology again keeps everything.
  c().setMessage("01234567890");
  // Built and marked unmodified first, so that a second choice of UPC-A that reset anything would
  // show.
  windowKey(Qt::Key_F2);
  ASSERT_TRUE(state().SymbolValid);
  c().clearConfigDirty();
  chooseSymbology(Symbology::UpcA);
  EXPECT_TRUE(state().SymbolValid);
  EXPECT_TRUE(c().hasPicture());
  EXPECT_FALSE(state().ConfigDirty);
}

TEST_F(Window, MenuKeysWinOverTheTextFields) {
  // In a line edit Ctrl+A and Ctrl+C normally select all and copy. Here the menu commands must win
  // even while a text field has the focus.
  EXPECT_EQ(action("TextAbove")->shortcut().toString(), QStringLiteral("Ctrl+A"));
  EXPECT_EQ(action("MFColor")->shortcut().toString(), QStringLiteral("Ctrl+C"));
  auto* box = field("Message");
  typeInto(box, QStringLiteral("AB"));
  QTest::keyClick(box, Qt::Key_A, Qt::ControlModifier);
  EXPECT_TRUE(settings().TextAbove);
  // The key was neither typed into the message nor used to select it.
  EXPECT_EQ(message(), "AB");
  bool opened = false;
  // Checks the kind and the title of the dialog, then cancels it, so the bar colour below must
  // still be 0.
  onModal([&opened](QWidget* dialog) {
    opened = qobject_cast<QColorDialog*>(dialog) != nullptr && dialog->windowTitle() == "Foreground Color";
    static_cast<QDialog*>(dialog)->reject();
  });
  c().clearConfigDirty();
  auto* comment = field("Comment");
  comment->setFocus();
  QTest::keyClick(comment, Qt::Key_C, Qt::ControlModifier);
  EXPECT_TRUE(opened);
  EXPECT_EQ(settings().BarColor, 0u);
  activate();
  // Ctrl+T from the width field toggles the text.
  field("NBWidth")->setFocus();
  QTest::keyClick(field("NBWidth"), Qt::Key_T, Qt::ControlModifier);
  // The text is on at the start, so one press turns it off, and the toolbar button follows.
  EXPECT_FALSE(settings().IncludeText);
  EXPECT_EQ(face("TextButton"), Face::Up);
}

TEST_F(Window, ForegroundColourChosenRebuildsWithoutModifying) {
  typeInto(field("Message"), QStringLiteral("AB"));
  windowKey(Qt::Key_F2);
  c().clearConfigDirty();
  const int pictures = clipboard.pictures;
  onModal([](QWidget* dialog) {
    auto* colours = qobject_cast<QColorDialog*>(dialog);
    ASSERT_NE(colours, nullptr);
    // Colours are stored with blue in the highest byte and red in the lowest, so (0, 0, 128)
    // becomes 0x800000.
    colours->setCurrentColor(QColor(0, 0, 128));
    colours->accept();
  });
  pick("Preferences", "MFColor");
  EXPECT_EQ(settings().BarColor, 0x800000u);
  // A new bar colour redraws the symbol, one picture more, but does not mark the configuration as
  // modified.
  EXPECT_FALSE(state().ConfigDirty);
  EXPECT_EQ(clipboard.pictures, pictures + 1);
}

TEST_F(Window, BackgroundColourAndTransparency) {
  pick("Preferences", "Transparent");
  EXPECT_TRUE(settings().Transparent);
  EXPECT_TRUE(state().ConfigDirty);
  openMenu("Preferences");
  EXPECT_TRUE(action("Transparent")->isChecked());
  // Transparent and the background colour item exclude each other, so one check mark goes as the
  // other comes.
  EXPECT_FALSE(action("SMBColor")->isChecked());
  onModal([](QWidget* dialog) {
    auto* colours = qobject_cast<QColorDialog*>(dialog);
    ASSERT_NE(colours, nullptr);
    EXPECT_EQ(colours->windowTitle(), QStringLiteral("Background Color"));
    EXPECT_EQ(colours->currentColor(), QColor(255, 255, 255));  // opened on the kept colour
    colours->setCurrentColor(QColor(255, 0, 255));
    colours->accept();
  });
  pick("Preferences", "SMBColor");
  activate();
  // Accepting a colour ends transparency by itself; the user does not have to switch it off.
  EXPECT_FALSE(settings().Transparent);
  EXPECT_EQ(settings().BackColor, 0xFF00FFu);
  openMenu("Preferences");
  EXPECT_FALSE(action("Transparent")->isChecked());
  EXPECT_TRUE(action("SMBColor")->isChecked());
  EXPECT_EQ(action("SMBColor")->shortcut().toString(), QStringLiteral("Ctrl+B"));
}

TEST_F(Window, FontDialogCarriesTheTextColour) {
  chooseSymbology(Symbology::Code128);
  typeInto(field("Message"), QStringLiteral("AB"));
  windowKey(Qt::Key_F2);
  c().clearConfigDirty();
  // Counted from here, so that the colour and the style accepted together must cost a single
  // rebuild.
  const int pictures = clipboard.pictures;
  onModal([](QWidget* dialog) {
    EXPECT_EQ(dialog->objectName(), QStringLiteral("FontDialog"));
    auto* colour = dialog->findChild<QComboBox*>(QStringLiteral("FontColour"));
    ASSERT_NE(colour, nullptr);
    EXPECT_EQ(colour->currentText(), QStringLiteral("Black"));
    colour->setCurrentIndex(colour->findText(QStringLiteral("Red")));
    auto* chooser = dialog->findChild<QFontDialog*>();
    ASSERT_NE(chooser, nullptr);
    // Starts from the dialog's own font and changes only the style, so the face counts as left
    // alone.
    QFont f = chooser->currentFont();
    f.setStyleName(QStringLiteral("Bold"));  // the style list's entry
    chooser->setCurrentFont(f);
    static_cast<QDialog*>(dialog)->accept();
  });
  click("BoldButton");
  // Red sits in the lowest byte, hence 0x0000FF.
  EXPECT_EQ(settings().TextColor, 0x0000FFu);
  EXPECT_EQ(settings().BarColor, 0u);  // the text colour only
  EXPECT_TRUE(settings().FontBold);
  EXPECT_EQ(settings().FontName, "Arial");  // the face left as it was drawn keeps its name
  EXPECT_TRUE(state().ConfigDirty);
  EXPECT_EQ(clipboard.pictures, pictures + 1);
  // No separate text colour item.
  for (QAction* a : window->findChildren<QAction*>()) EXPECT_FALSE(a->text().contains(QStringLiteral("Text Colo")));
  // Cancel changes nothing.
  onModal([](QWidget* dialog) { static_cast<QDialog*>(dialog)->reject(); });
  c().clearConfigDirty();
  // The menu item opens the same dialog as the toolbar button. Cancelled, it neither marks a
  // change nor builds again.
  pick("Preferences", "MCustFont");
  EXPECT_FALSE(state().ConfigDirty);
  EXPECT_EQ(clipboard.pictures, pictures + 1);
}

TEST_F(Window, ToolbarTogglesShowTheirState) {
  struct Row {
    const char* button;
    // Reads the setting that belongs to the button, so one loop can compare before and after for
    // all three.
    std::function<bool(const core::BarCodeSettings&)> state;
  };
  const Row rows[] = {
      {"TextButton", [](const auto& s) { return s.IncludeText; }},
      {"QZButton", [](const auto& s) { return s.QuietZones; }},
      {"BBarButton", [](const auto& s) { return s.BearerBars; }},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.button);
    c().clearConfigDirty();
    const bool before = row.state(settings());
    click(row.button);
    EXPECT_NE(row.state(settings()), before);
    EXPECT_EQ(face(row.button), row.state(settings()) ? Face::On : Face::Up);
    EXPECT_TRUE(state().ConfigDirty);
    // The second click restores the setting, which the checks after the loop count on: quiet zones
    // off, text on, bearer bars off.
    click(row.button);
    EXPECT_EQ(row.state(settings()), before);
  }
  // The menu and the button show the same state; so do the commands that
  // act as the menu.
  pick("Preferences", "QuietZones");
  EXPECT_EQ(face("QZButton"), Face::On);
  // The interpreter's result is false when the commands went through, hence ASSERT_FALSE.
  ASSERT_FALSE(window->interpreter().ExecuteCommands("[TEXT=OFF][BEARERBARS=ON]"));
  EXPECT_EQ(face("TextButton"), Face::Up);
  EXPECT_EQ(face("BBarButton"), Face::On);
}

TEST_F(Window, ToolbarButtonImagesFollowThePointer) {
  auto* b = widget<ui::ImageButton>("CopyButton");
  QTest::mousePress(b, Qt::LeftButton);
  EXPECT_EQ(b->face(), Face::Down);
  // Built by hand to say that the left button is still held during the move. The first button
  // argument is NoButton because a move is not caused by a button.
  QMouseEvent out(QEvent::MouseMove, QPointF(-20, -20), b->mapToGlobal(QPointF(-20, -20)), Qt::NoButton, Qt::LeftButton,
                  Qt::NoModifier);
  QApplication::sendEvent(b, &out);
  EXPECT_EQ(b->face(), Face::Up);
  // Back inside with the button still held, the pressed image returns without a new press.
  QMouseEvent in(QEvent::MouseMove, QPointF(5, 5), b->mapToGlobal(QPointF(5, 5)), Qt::NoButton, Qt::LeftButton,
                 Qt::NoModifier);
  QApplication::sendEvent(b, &in);
  EXPECT_EQ(b->face(), Face::Down);
  QTest::mouseRelease(b, Qt::LeftButton);
  EXPECT_EQ(b->face(), Face::Up);
}

TEST_F(Window, OrientationButtonsActOnPress) {
  QTest::mousePress(widget<QAbstractButton>("Vert270Button"), Qt::LeftButton);
  // Checked between press and release, because the press alone has to change the orientation. The
  // button named Vert270Button sets Vertical90, and the menu item MOrient1 below lights that same
  // button.
  EXPECT_EQ(settings().Orientation, core::Orientation::Vertical90);
  QTest::mouseRelease(widget<QAbstractButton>("Vert270Button"), Qt::LeftButton);
  EXPECT_EQ(face("Vert270Button"), Face::On);
  EXPECT_EQ(face("HorizontalButton"), Face::Up);
  pick("Preferences", "MOrient2");
  EXPECT_EQ(face("Vert90Button"), Face::On);
  // One orientation button is on at a time, so the one before must come up.
  EXPECT_EQ(face("Vert270Button"), Face::Up);
  pick("Preferences", "MOrient1");  // "Vertical &90 degrees"
  EXPECT_EQ(face("Vert270Button"), Face::On);
  QTest::mousePress(widget<QAbstractButton>("HorizontalButton"), Qt::LeftButton);
  QTest::mouseRelease(widget<QAbstractButton>("HorizontalButton"), Qt::LeftButton);
  EXPECT_EQ(settings().Orientation, core::Orientation::Horizontal);
}

TEST_F(Window, ToolbarFileAndBuildButtons) {
  typeInto(field("Message"), QStringLiteral("AB"));
  // Copy builds the symbol first if needed, so no F2 is necessary.
  click("CopyButton");
  EXPECT_TRUE(state().SymbolValid);
  testsupport::ScratchDir dir("ui-save");
  // The same answer serves both dialogs: Save writes this file and Open reads it back.
  files.answer = dir.path("saved.scf");
  click("FileSaveButton");
  ASSERT_FALSE(files.asked.empty());
  EXPECT_EQ(files.asked.back().title, "Save Stripix Configuration As");
  EXPECT_TRUE(std::filesystem::exists(*files.answer));
  EXPECT_FALSE(state().ConfigDirty);
  // Changed after saving, so that AB can come back only from the file. The answer No lets the
  // opening go on should the window ask about saving.
  c().setMessage("CD");
  messages.saveAnswer = app::MessageAnswer::No;
  click("FileOpenButton");
  EXPECT_EQ(message(), "AB");
}

TEST_F(Window, AlignCommentChoosesWithoutRebuilding) {
  typeInto(field("Message"), QStringLiteral("AB"));
  windowKey(Qt::Key_F2);
  c().clearConfigDirty();
  const int pictures = clipboard.pictures;
  // The setting changes and counts as a modification, but the picture count must not move.
  pick("Preferences", "align2");
  EXPECT_EQ(settings().CommentAlign, core::CommentAlignment::Right);
  EXPECT_TRUE(state().ConfigDirty);
  EXPECT_EQ(clipboard.pictures, pictures);
  openMenu("Preferences");
  EXPECT_TRUE(action("align2")->isChecked());
  EXPECT_FALSE(action("align0")->isChecked());
}

TEST_F(Window, Pdf417SymbolCharacterSet) {
  chooseSymbology(Symbology::Pdf417);
  openMenu("Preferences");
  // Conv0 is the choice at the start; picking Conv2 moves the check mark and marks the
  // configuration as modified.
  EXPECT_TRUE(action("Conv0")->isChecked());
  c().clearConfigDirty();
  pick("Preferences", "Conv2");
  EXPECT_EQ(settings().PdfCharacterSet, 2);
  EXPECT_TRUE(state().ConfigDirty);
  openMenu("Preferences");
  EXPECT_TRUE(action("Conv2")->isChecked());
  EXPECT_FALSE(action("Conv0")->isChecked());
}

TEST_F(Window, ClipboardFormatCheckedWhenTheEditMenuOpens) {
  // The format is set by a command and not by the menu, so the check mark can be right only if it
  // is worked out when the menu opens.
  ASSERT_FALSE(window->interpreter().ExecuteCommands("[CLIPFORMAT=DIB]"));
  openMenu("MEdit");
  EXPECT_TRUE(action("CopyOpt2")->isChecked());
  EXPECT_FALSE(action("CopyOpt0")->isChecked());
  // Triggered directly, without opening the menu, so the check marks are seen before the next
  // refresh.
  action("CopyOpt1")->trigger();
  EXPECT_EQ(c().clipFormat(), app::ClipFormat::Bitmap);
  EXPECT_FALSE(action("CopyOpt1")->isChecked());  // cleared until the menu opens again
  openMenu("MEdit");
  EXPECT_TRUE(action("CopyOpt1")->isChecked());
}

TEST_F(Window, SupplementEditsClearSymbolValid) {
  chooseSymbology(Symbology::UpcA);
  typeInto(field("Message"), QStringLiteral("01234567890"));
  windowKey(Qt::Key_F2);
  // Valid first, or the later check would pass without the supplement doing anything.
  ASSERT_TRUE(state().SymbolValid);
  typeInto(field("Supplement"), QStringLiteral("12"));
  EXPECT_EQ(settings().Supplement, "12");
  EXPECT_FALSE(state().SymbolValid);
}

TEST_F(Window, ViewZoom) {
  typeInto(field("Message"), QStringLiteral("AB"));
  windowKey(Qt::Key_F2);
  c().clearConfigDirty();
  EXPECT_DOUBLE_EQ(window->viewScale(), 1.0);  // true size
  auto* zoom = widget<QComboBox>("Zoom");
  zoom->setCurrentIndex(3);
  // Changing the index from code does not emit activated, which Qt sends only for a user's choice,
  // so the test emits it.
  Q_EMIT zoom->activated(3);
  EXPECT_EQ(window->zoom(), ui::MainWindow::Zoom::Quadruple);
  EXPECT_DOUBLE_EQ(window->viewScale(), 4.0);
  auto* view = widget("ISVB1");
  const QPointF at(5, 5);
  // An angle of -120 is one wheel notch towards the user. With Ctrl it takes the zoom one step
  // down, from 400% to 200%, and the list follows.
  QWheelEvent down(at, view->mapToGlobal(at), QPoint(), QPoint(0, -120), Qt::NoButton, Qt::ControlModifier,
                   Qt::NoScrollPhase, false);
  QApplication::sendEvent(view, &down);
  EXPECT_EQ(window->zoom(), ui::MainWindow::Zoom::Double);
  EXPECT_EQ(zoom->currentText(), QStringLiteral("200 %"));
  // Without Ctrl the wheel scrolls and the zoom stays.
  QWheelEvent plain(at, view->mapToGlobal(at), QPoint(), QPoint(0, -120), Qt::NoButton, Qt::NoModifier,
                    Qt::NoScrollPhase, false);
  QApplication::sendEvent(view, &plain);
  EXPECT_EQ(window->zoom(), ui::MainWindow::Zoom::Double);
  window->setZoom(ui::MainWindow::Zoom::Fit);
  // The exact scale depends on the view's size, so only enlargement is checked.
  EXPECT_GT(window->viewScale(), 1.0);  // a small symbol fills the view
  // The zoom belongs to the view: the configuration is not modified.
  EXPECT_FALSE(state().ConfigDirty);
}

TEST_F(Window, EditorButtonOnlyForPdf417AndAztec) {
  // Runs over the whole catalogue, so a symbology added later is covered as well.
  for (const auto& info : core::symbologyCatalogue()) {
    SCOPED_TRACE(core::symbologyName(info.id));
    chooseSymbology(info.id);
    EXPECT_EQ(shown("EditorButton"), info.id == Symbology::Pdf417 || info.id == Symbology::Aztec);
  }
}

TEST_F(Window, ClosingAsksToSaveOnlyWhenModified) {
  // Only the bar colour changed: no question.
  onModal([](QWidget* dialog) {
    // A new bar colour does not set ConfigDirty, so the first close goes through without a
    // question.
    static_cast<QColorDialog*>(dialog)->setCurrentColor(QColor(255, 0, 0));
    static_cast<QDialog*>(dialog)->accept();
  });
  pick("Preferences", "MFColor");
  activate();
  EXPECT_TRUE(window->close());
  EXPECT_TRUE(messages.shown.empty());
  // Modified: Cancel keeps the window open.
  window->show();
  activate();
  // An edited comment, unlike a new bar colour, does mark the configuration as modified.
  typeInto(field("Comment"), QStringLiteral("x"));
  messages.saveAnswer = app::MessageAnswer::Cancel;
  EXPECT_FALSE(window->close());
  ASSERT_EQ(messages.shown.size(), 1u);
  EXPECT_EQ(messages.shown[0].buttons, app::MessageButtons::YesNoCancel);
  EXPECT_TRUE(window->isVisible());
  // No discards the change, and the same window now closes.
  messages.saveAnswer = app::MessageAnswer::No;
  EXPECT_TRUE(window->close());
}

TEST_F(Window, NewRestoresTheStartFields) {
  typeInto(field("Message"), QStringLiteral("AB"));
  // 13 mils shown in metric units are 13 × 2.54 = 33.02.
  pick("Preferences", "Metric");
  EXPECT_EQ(field("NBWidth")->text(), QStringLiteral("33.02"));
  // The units change has modified the configuration; the answer No lets New go on without saving.
  messages.saveAnswer = app::MessageAnswer::No;
  pick("MFile", "MNew");
  // The units go back along with the values: 13 again, not 33.02.
  EXPECT_EQ(field("NBWidth")->text(), QStringLiteral("13"));
  EXPECT_EQ(field("BCHeight")->text(), QStringLiteral("1"));
  EXPECT_EQ(message(), "");
  EXPECT_FALSE(state().ConfigDirty);
}

}  // namespace
}  // namespace uitest
