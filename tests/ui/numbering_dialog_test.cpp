/*
 * Drives the numbering dialog with simulated clicks and keys and checks what it shows, stores and
 * regenerates. A test sets the session's numbering state first, then calls open(), because the
 * fields take their contents from that state as the dialog opens. Edits stay in the dialog, where
 * model() exposes the raw preamble and postamble, until OK writes them to the numbering state and
 * a new bar code message or supplement is built; Cancel drops them. Beeps, warnings and clipboard
 * text are read back from the shared desk, so tests compare beep counts before and after an
 * action.
 */
#include "ui/numbering_dialog.h"

#include <gtest/gtest.h>

#include <QCheckBox>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>

#include "app/options.h"
#include "core/symbology.h"
#include "ui/character_chart.h"
#include "ui/tools_fixture.h"

namespace {

using uitest::control;

// GoogleTest builds a new fixture for each test, so beep totals and numbering state start fresh.
// Dialogs opened one after another within a test share the same desk, which is how stored values
// carry over.
class NumberingDialogTest : public ::testing::Test {
 protected:
  // The dialog gets no parent, so the returned pointer is its sole owner. In "d = open()" the new
  // dialog is built before the old one is destroyed.
  std::unique_ptr<ui::NumberingDialog> open(bool withChart = false) {
    auto dialog = std::make_unique<ui::NumberingDialog>(desk.controller, desk.session, withChart, nullptr);
    uitest::activate(dialog.get());
    return dialog;
  }
  QLineEdit* field(QWidget* d, const char* name) { return control<QLineEdit>(d, name); }
  // Looking up the common button base class lets one helper press push buttons, check boxes and
  // radio buttons. On a check box a click toggles, so the result depends on the state it opened
  // with.
  void click(QWidget* d, const char* name) { QTest::mouseClick(control<QAbstractButton>(d, name), Qt::LeftButton); }
  // Empties a field as a person would: select all, Backspace.
  void clear(QLineEdit* f) {
    f->setFocus();
    f->selectAll();
    QTest::keyClick(f, Qt::Key_Backspace);
  }
  // A reference to the live state: assigning through it changes what the next open() shows, and
  // reading it after OK shows what was stored.
  automation::NumberingState& numbering() { return desk.session.sequence.numbering; }
  const core::BarCodeSettings& settings() const { return desk.controller.settings(); }

  // As a fixture member it outlives the dialogs local to a test body, which work on its controller
  // and session.
  uitest::Desk desk;
};

TEST_F(NumberingDialogTest, FieldsShowTheNumbering) {
  numbering().NumberingCounter = 42;
  numbering().NumberingStep = -3;
  numbering().NumberingWidth = 4;
  // The explicit length keeps the trailing NUL; built from the bare literal, the string would end
  // after "A".
  numbering().NumberingPreamble = std::string("A\0", 2);
  numbering().NumberingPostamble = "Z";
  numbering().NumberingEnabled = 1;
  numbering().NumberMessage = false;
  desk.controller.set(app::Option::CharacterSet, 1);
  auto d = open();
  EXPECT_EQ(d->windowTitle(), "Incremental Numbering");
  EXPECT_EQ(field(d.get(), "StartNumber")->text(), "42");
  EXPECT_EQ(field(d.get(), "IncrementValue")->text(), "-3");
  EXPECT_EQ(field(d.get(), "NumDigits")->text(), "4");
  EXPECT_EQ(field(d.get(), "Preamble")->text(), QString("A") + QChar(0xFF));  // NUL shown as 255
  EXPECT_EQ(field(d.get(), "Postamble")->text(), "Z");
  EXPECT_TRUE(control<QCheckBox>(d.get(), "IncrementEnabled")->isChecked());
  EXPECT_EQ(control<QCheckBox>(d.get(), "IncrementEnabled")->text(), "Enable Incremental Numbering");
  EXPECT_TRUE(control<QRadioButton>(d.get(), "IncSup")->isChecked());
  EXPECT_EQ(control<QRadioButton>(d.get(), "IncMsg")->text(), "Bar Code Message");
  EXPECT_EQ(control<QRadioButton>(d.get(), "IncSup")->text(), "UPC/EAN Supplemental");
  EXPECT_EQ(d->chart(), nullptr);

  // Default state: counter 0, step 1, and the message rather than the supplement as target. Width
  // 0 shows as an empty field, not as "0".
  numbering() = {};
  d = open();
  EXPECT_EQ(field(d.get(), "StartNumber")->text(), "0");
  EXPECT_EQ(field(d.get(), "IncrementValue")->text(), "1");
  EXPECT_EQ(field(d.get(), "NumDigits")->text(), "");  // width 0
  EXPECT_TRUE(control<QRadioButton>(d.get(), "IncMsg")->isChecked());
}

TEST_F(NumberingDialogTest, NumberFieldsTakeDigitsOnly) {
  auto d = open();
  QLineEdit* start = field(d.get(), "StartNumber");
  clear(start);
  QTest::keyClicks(start, "12a3.4");
  EXPECT_EQ(start->text(), "1234");
  EXPECT_EQ(desk.messages.beeps, 2);  // "a" and "."
  // Thirteen more digits meet a field already holding four: ten fit, and the last three are
  // refused with a beep each, taking the count from 2 to 5.
  QTest::keyClicks(start, "5678901234567");
  EXPECT_EQ(start->text(), "12345678901234");  // 14 characters at most
  EXPECT_EQ(desk.messages.beeps, 5);
  start->setCursorPosition(1);
  QTest::keyClick(start, Qt::Key_Delete);
  EXPECT_EQ(start->text(), "1345678901234");

  QLineEdit* increment = field(d.get(), "IncrementValue");
  increment->setFocus();
  // The field opens with the default step 1. With the caret at the end, "5" makes it 15, and the
  // minus then goes to the front although it is typed last.
  increment->end(false);
  QTest::keyClicks(increment, "5-");
  EXPECT_EQ(increment->text(), "-15");
  QTest::keyClicks(increment, "-");
  EXPECT_EQ(increment->text(), "-15");  // stays negative
  clear(increment);
  QTest::keyClicks(increment, "-");
  // A minus typed into an empty field leaves a zero behind the sign.
  EXPECT_EQ(increment->text(), "-0");

  QLineEdit* digits = field(d.get(), "NumDigits");
  digits->setFocus();
  // The field takes three characters, so the "4" is dropped. The beep count is read after this, to
  // measure the refused Ctrl+V alone.
  QTest::keyClicks(digits, "1234");
  EXPECT_EQ(digits->text(), "123");
  const int beeps = desk.messages.beeps;
  QTest::keyClick(digits, Qt::Key_V, Qt::ControlModifier);  // no paste: a key it refuses
  EXPECT_EQ(digits->text(), "123");
  EXPECT_EQ(desk.messages.beeps, beeps + 1);
}

TEST_F(NumberingDialogTest, OkStoresRegeneratesAndBuilds) {
  auto d = open();
  // A zero counter opens as "0", so the field is emptied before typing. NumDigits needs no
  // clearing, since width 0 leaves it blank.
  clear(field(d.get(), "StartNumber"));
  QTest::keyClicks(field(d.get(), "StartNumber"), "98");
  QTest::keyClicks(field(d.get(), "NumDigits"), "2");
  field(d.get(), "Preamble")->setFocus();
  QTest::keyClicks(field(d.get(), "Preamble"), "A");
  click(d.get(), "IncrementEnabled");
  click(d.get(), "OKButton");
  EXPECT_FALSE(d->isVisible());
  EXPECT_EQ(d->result(), QDialog::Accepted);
  EXPECT_EQ(numbering().NumberingEnabled, 1);
  EXPECT_EQ(numbering().NumberingCounter, 98);
  EXPECT_EQ(numbering().NumberingWidth, 2);
  EXPECT_EQ(numbering().NumberingPreamble, "A");
  EXPECT_TRUE(desk.session.stepping());  // Next and Prev are offered
  EXPECT_EQ(settings().Message, "A98");
  EXPECT_TRUE(desk.controller.state().SymbolValid);  // built
  EXPECT_TRUE(desk.controller.state().ConfigDirty);
  desk.session.NextMessage();
  EXPECT_EQ(settings().Message, "A99");
  // The counter moves past 99, and with a width of 2 the number shows as 00 instead of growing to
  // three digits.
  desk.session.NextMessage();
  EXPECT_EQ(settings().Message, "A00");

  // Switched off again, with no message file: nothing to step.
  d = open();
  // The dialog opens with numbering already on from the first OK, so this click switches it off.
  click(d.get(), "IncrementEnabled");
  click(d.get(), "OKButton");
  EXPECT_EQ(numbering().NumberingEnabled, 0);
  EXPECT_FALSE(desk.session.stepping());
}

TEST_F(NumberingDialogTest, OkRefusesDigitCountsThatDoNotFit) {
  // One case for the OK button: what is typed, which target is chosen, and the warning expected.
  // For a supplement, the digits plus the preamble length must come to 2 or 5: "AB" with 2 digits
  // gives 4 and is refused, "A" with 1 digit gives 2 and passes.
  struct Row {
    const char* label;
    const char* start;
    const char* digits;
    const char* preamble;
    bool supplement;
    const char* warning;  // null: accepted
  };
  const Row rows[] = {
      {"start longer than the digits", "123", "2", "", false,
       "Warning! - Number of Digits specified is less than the number of digits in the Starting Number"},
      {"supplement of 2 + 2", "1", "2", "AB", true,
       "Warning! - The total number of digits (including Pre/Postambles) for UPC/EAN Supplements must add up to "
       "either 2 or 5."},
      {"supplement of 1 + 1", "1", "1", "A", true, nullptr},
      {"supplement of 0 + 5", "1", "5", "", true, nullptr},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.label);
    // The reset turns numbering off again, so that the IncrementEnabled click below switches it on
    // in every row.
    numbering() = {};
    desk.messages.shown.clear();
    auto d = open();
    clear(field(d.get(), "StartNumber"));
    QTest::keyClicks(field(d.get(), "StartNumber"), row.start);
    QTest::keyClicks(field(d.get(), "NumDigits"), row.digits);
    field(d.get(), "Preamble")->setFocus();
    QTest::keyClicks(field(d.get(), "Preamble"), row.preamble);
    if (row.supplement) click(d.get(), "IncSup");
    click(d.get(), "IncrementEnabled");
    const int beeps = desk.messages.beeps;
    click(d.get(), "OKButton");
    if (row.warning) {
      // Stops the test if no message was recorded, since the next line reads the first entry.
      ASSERT_EQ(desk.messages.shown.size(), 1u);
      EXPECT_EQ(desk.messages.shown[0].text, row.warning);
      EXPECT_EQ(desk.messages.beeps, beeps + 1);
      EXPECT_TRUE(d->isVisible());                 // stays open
      EXPECT_EQ(numbering().NumberingEnabled, 0);  // nothing stored
      EXPECT_EQ(numbering().NumberingCounter, 0);
      click(d.get(), "CancelButton");
    } else {
      // An accepted row may still show other messages; only those starting with "Warning! -" count
      // as a refusal. Calling rfind with position 0 matches at the start of the text only.
      for (const auto& shown : desk.messages.shown) EXPECT_NE(shown.text.rfind("Warning! -", 0), 0u) << shown.text;
      EXPECT_FALSE(d->isVisible());
      EXPECT_EQ(numbering().NumberingEnabled, 1);
      EXPECT_EQ(numbering().NumberMessage, !row.supplement);
    }
  }
  // The supplement target: the number went into the supplement field.
  EXPECT_EQ(settings().Supplement, "00001");
}

TEST_F(NumberingDialogTest, CancelDiscardsButMarksATouchedConfiguration) {
  auto d = open();
  click(d.get(), "CancelButton");
  EXPECT_FALSE(desk.controller.state().ConfigDirty);  // nothing touched

  numbering().NumberingEnabled = 1;
  numbering().NumberingCounter = 7;
  d = open();
  // This edit is what marks the configuration as changed, even though Cancel throws it away.
  QTest::keyClicks(field(d.get(), "NumDigits"), "3");
  QTest::keyClick(d.get(), Qt::Key_Escape);  // Esc presses Cancel
  EXPECT_FALSE(d->isVisible());
  EXPECT_EQ(numbering().NumberingWidth, 0);  // discarded
  EXPECT_TRUE(desk.controller.state().ConfigDirty);
  // Numbering on: the number is regenerated and built all the same.
  EXPECT_EQ(settings().Message, "7");
  EXPECT_TRUE(desk.controller.state().SymbolValid);
}

TEST_F(NumberingDialogTest, PreambleKeysFollowTheMessageBoxRules) {
  auto d = open();  // the ASCII set
  QLineEdit* pre = field(d.get(), "Preamble");
  pre->setFocus();
  // The accented letter U+00E9 is stored as the single byte 0x82, its place in code page 437.
  uitest::typeText(pre, QString("AB") + QChar(0xE9));
  QTest::keyClick(pre, Qt::Key_Return);  // always CR LF
  EXPECT_TRUE(d->isVisible());
  EXPECT_EQ(d->model().Preamble, "AB\x82\r\n");
  const int beeps = desk.messages.beeps;
  uitest::typeText(pre, QString(QChar(0x4E00)));  // neither set has it: refused
  EXPECT_EQ(desk.messages.beeps, beeps + 1);
  QTest::keyClick(pre, Qt::Key_Backspace, Qt::AltModifier);  // discarded
  QTest::keyClick(pre, Qt::Key_C, Qt::ControlModifier);      // a control code: nothing
  EXPECT_EQ(d->model().Preamble, "AB\x82\r\n");
  // Each stored byte takes one position in the field, CR and LF included, so selection offsets
  // match offsets in the model: two from position 1 are "B" and 0x82.
  pre->setSelection(1, 2);
  QTest::keyClick(pre, Qt::Key_Insert, Qt::ControlModifier);
  EXPECT_EQ(desk.clipboard.textContent, "B\x82");  // the raw characters
  desk.clipboard.textContent = "XY";
  // Selects the "A", so the paste replaces it with "XY" and leaves the rest in place.
  pre->setSelection(0, 1);
  QTest::keyClick(pre, Qt::Key_Insert, Qt::ShiftModifier);
  EXPECT_EQ(d->model().Preamble, "XYB\x82\r\n");
  pre->setCursorPosition(2);
  QTest::keyClick(pre, Qt::Key_Delete, Qt::ControlModifier);  // to the end
  EXPECT_EQ(d->model().Preamble, "XY");
  QTest::keyClick(pre, Qt::Key_Delete, Qt::ShiftModifier);  // the one before
  EXPECT_EQ(d->model().Preamble, "X");
  click(d.get(), "OKButton");
  EXPECT_EQ(numbering().NumberingPreamble, "X");

  // At most 1000 characters: a paste is cut to fit, a key into a full field beeps.
  d = open();
  QLineEdit* post = field(d.get(), "Postamble");
  post->setFocus();
  // Longer than the limit by 200, so the paste keeps the first 1000 characters instead of being
  // refused whole.
  desk.clipboard.textContent = std::string(1200, 'p');
  QTest::keyClick(post, Qt::Key_Insert, Qt::ShiftModifier);
  EXPECT_EQ(d->model().Postamble, std::string(1000, 'p'));
  const int before = desk.messages.beeps;
  QTest::keyClicks(post, "q");
  EXPECT_EQ(desk.messages.beeps, before + 1);
  EXPECT_EQ(d->model().Postamble, std::string(1000, 'p'));
  QTest::keyClick(post, Qt::Key_Home);
  QTest::keyClick(post, Qt::Key_Backspace);  // nothing before the caret: no beep
  EXPECT_EQ(desk.messages.beeps, before + 1);
}

TEST_F(NumberingDialogTest, ChartInsertsIntoThePreambleOrPostambleLastFocused) {
  desk.controller.SelectSymbology(core::Symbology::Code128);
  auto d = open(true);
  ASSERT_NE(d->chart(), nullptr);
  QListWidget* list = d->chart()->list();
  ASSERT_EQ(list->count(), 132);  // the main chart's entries
  EXPECT_EQ(list->currentRow(), 0);
  // The row is scrolled into view first, as a click on a position outside the viewport would miss
  // it. The events go to the viewport because visualItemRect gives its coordinates.
  const auto doubleClick = [list](int row) {
    list->scrollToItem(list->item(row));
    const QPoint at = list->visualItemRect(list->item(row)).center();
    QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, at);
    QTest::mouseDClick(list->viewport(), Qt::LeftButton, {}, at);
  };

  QLineEdit* post = field(d.get(), "Postamble");
  post->setFocus();
  QTest::keyClicks(post, "AD");
  // Puts the caret between "A" and "D" to show that the chart inserts at the caret rather than
  // appending.
  post->setCursorPosition(1);
  doubleClick(0);  // NUL
  EXPECT_EQ(d->model().Postamble, std::string("A\0D", 3));
  EXPECT_EQ(post->text().size(), 3);
  EXPECT_NE(post->text().at(1), QChar(0));       // shown as character 255
  EXPECT_EQ(QApplication::focusWidget(), post);  // the focus came back

  // Moving the focus to the chart itself keeps Postamble as the target. The caret was left after
  // the inserted NUL, so 0x83 lands between it and "D".
  list->setFocus();
  list->setCurrentRow(131);
  QTest::keyClick(list, Qt::Key_Return);  // Enter: FNC4
  // The literal is split because "D" is a hex digit and would otherwise be read as part of the
  // \x83 escape. The length 4 keeps the embedded NUL.
  EXPECT_EQ(d->model().Postamble, std::string("A\0\x83"
                                              "D",
                                              4));
  EXPECT_TRUE(d->isVisible());  // Enter in the chart is not OK

  // Another control had the focus after them: the chart beeps.
  field(d.get(), "StartNumber")->setFocus();
  const int beeps = desk.messages.beeps;
  doubleClick(65);
  EXPECT_EQ(desk.messages.beeps, beeps + 1);
  EXPECT_EQ(d->model().Postamble, std::string("A\0\x83"
                                              "D",
                                              4));
  EXPECT_EQ(d->model().Preamble, "");
}

}  // namespace
