/*
 * Drives the main window's character chart, numbering dialog and text editor with simulated clicks
 * and keys, then checks what the controller stored. A test picks a symbology through the
 * controller, types into a field and sends a chart row into it; the stored message, the visible
 * text, the caret and the focus are compared afterwards. A modal dialog blocks the call that opens
 * it, so its handler is queued before that call.
 */
#include "ui/character_chart.h"

#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMenuBar>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QTest>
#include <QTimer>

#include "app/controller.h"
#include "app/options.h"
#include "core/symbology.h"
#include "ui/main_window.h"
#include "ui/numbering_dialog.h"
#include "ui/text_editor.h"
#include "ui/tools_fixture.h"

namespace {

using core::Symbology;
using uitest::control;

class MainWindowTools : public ::testing::Test {
 protected:
  // The application has to exist before any widget is made. The window is activated so that focus
  // checks work; the raw pointers are found in it by object name and must not outlive it.
  MainWindowTools() {
    uitest::application();
    window = std::make_unique<ui::MainWindow>();
    uitest::activate(window.get());
    chart = control<ui::CharacterChart>(window.get(), "AsciiMenu");
    message = control<QLineEdit>(window.get(), "Message");
    comment = control<QLineEdit>(window.get(), "Comment");
  }
  app::Controller& c() { return window->controller(); }
  QListWidget* list() { return chart->list(); }
  void doubleClick(int row) {
    // Scrolling comes first because visualItemRect gives viewport coordinates, and a row out of
    // view would put the click outside the list. The single click before the double one copies the
    // order a real mouse delivers.
    list()->scrollToItem(list()->item(row));
    const QPoint at = list()->visualItemRect(list()->item(row)).center();
    QTest::mouseClick(list()->viewport(), Qt::LeftButton, {}, at);
    QTest::mouseDClick(list()->viewport(), Qt::LeftButton, {}, at);
  }
  // Types into a field as a person would: click into it, then keys.
  void type(QLineEdit* field, const QString& text) {
    QTest::mouseClick(field, Qt::LeftButton);
    // The click may land the caret anywhere, so it is moved to the end, without selecting, to make
    // the keys append.
    field->end(false);
    QTest::keyClicks(field, text);
  }
  // Runs act on the modal window the next step opens, then returns.
  template <class Act>
  void whenModal(Act act) {
    // A zero timer fires in the event loop the modal window runs, so this must be called before
    // the step that opens it. The act has to close the window or that step never returns, and
    // anything it captures by reference must still exist then.
    QTimer::singleShot(0, [act] {
      QWidget* modal = QApplication::activeModalWidget();
      ASSERT_NE(modal, nullptr);
      act(modal);
    });
  }

  std::unique_ptr<ui::MainWindow> window;
  ui::CharacterChart* chart = nullptr;
  QLineEdit* message = nullptr;
  QLineEdit* comment = nullptr;
};

TEST_F(MainWindowTools, ChartEntriesFollowTheSymbologyAndCharacterSet) {
  struct Row {
    Symbology id;
    bool shown;
    int entries;
    const char* last;
  };
  // Rows count from 0, so the last entry's number is one less than the count: Code 128 has the 128
  // ASCII rows plus four more, 128 to 131, the last being FNC4. EAN/UCC 128 adds a single one,
  // FNC1. Hidden charts have no entries compared.
  const Row rows[] = {
      {Symbology::Code39, false, 0, nullptr},
      {Symbology::Code39FullAscii, true, 128, "127\t\u2302\t"},
      {Symbology::Code128, true, 132, "131\t\u00E2\tFNC4"},
      {Symbology::EanUcc128, true, 129, "128\t\u00C7\tFNC1"},
      {Symbology::UpcA, false, 0, nullptr},
      {Symbology::Pdf417, true, 256, "255\t\u00A0\t"},
      {Symbology::Postnet, false, 0, nullptr},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(core::symbologyName(row.id));
    c().SelectSymbology(row.id);
    EXPECT_EQ(chart->isVisible(), row.shown);
    if (!row.shown) continue;
    EXPECT_EQ(chart->header()->text(), "ASCII     Char         Control");
    ASSERT_EQ(list()->count(), row.entries);
    EXPECT_EQ(list()->item(0)->text(), "0\t\tNUL");
    EXPECT_EQ(list()->item(9)->text(), "9\t\tTAB");
    EXPECT_EQ(list()->item(row.entries - 1)->text(), QString::fromUtf8(row.last));
    EXPECT_EQ(list()->currentRow(), 0);
  }
  c().SelectSymbology(Symbology::Pdf417);
  // Changing the set relabels the chart without choosing the symbology again: row 255 goes from
  // U+00A0 to U+00FF.
  c().set(app::Option::CharacterSet, 1);
  EXPECT_EQ(chart->header()->text(), "ANSI      Char         Control");
  EXPECT_EQ(list()->item(255)->text(), QString::fromUtf8("255\t\u00FF\t"));
  EXPECT_EQ(list()->item(128)->text(), QString::fromUtf8("128\t\u20AC\t"));
}

TEST_F(MainWindowTools, DoubleClickOrEnterReplacesTheMessageSelection) {
  c().SelectSymbology(Symbology::Code128);
  type(message, "ABCD");
  ASSERT_EQ(c().settings().Message, "ABCD");
  message->setSelection(1, 2);  // "BC"
  doubleClick(88);              // X
  EXPECT_EQ(c().settings().Message, "AXD");
  EXPECT_EQ(message->text(), "AXD");
  EXPECT_EQ(QApplication::focusWidget(), message);
  // One character took the place of two, so the caret stands after the X, at 2, where the next
  // entry goes in.
  EXPECT_EQ(message->cursorPosition(), 2);

  doubleClick(0);  // NUL, shown as character 255
  EXPECT_EQ(c().settings().Message, std::string("AX\0D", 4));
  // The NUL counts as one visible character, so the box holds four just as the message does.
  ASSERT_EQ(message->text().size(), 4);
  EXPECT_TRUE(message->text().at(2) == QChar(0xFF) || message->text().at(2) == QChar(0xA0));
  EXPECT_FALSE(c().state().SymbolValid);

  list()->setFocus();
  list()->setCurrentRow(128);
  QTest::keyClick(list(), Qt::Key_Return);  // FNC1
  // The literal is split because a hex escape takes every hex digit after it and would swallow the
  // D. The length 5 is given since the string holds a NUL.
  EXPECT_EQ(c().settings().Message, std::string("AX\0\x80"
                                                "D",
                                                5));
  EXPECT_EQ(QApplication::focusWidget(), message);
}

TEST_F(MainWindowTools, ChartGoesIntoTheCommentWhenItHadTheFocus) {
  c().SelectSymbology(Symbology::Code93);
  type(comment, "NOTE");
  // The chart writes to whichever box had the focus last and hands the focus back to it.
  doubleClick(33);  // !
  EXPECT_EQ(c().settings().Comment, "NOTE!");
  EXPECT_EQ(c().settings().Message, "");
  EXPECT_EQ(QApplication::focusWidget(), comment);
  // Once the message box had the focus, entries go there again.
  type(message, "M");
  doubleClick(35);  // #
  EXPECT_EQ(c().settings().Message, "M#");
  EXPECT_EQ(c().settings().Comment, "NOTE!");
}

TEST_F(MainWindowTools, NumberingDialogFromTheEditMenuHasTheChartWhenTheWindowDoes) {
  QMenu* edit = nullptr;
  for (QAction* a : window->menuBar()->actions())
    if (a->text() == "&Edit") edit = a->menu();
  ASSERT_NE(edit, nullptr);
  QAction* numbering = uitest::item(edit, "&Incremental Numbering...");
  ASSERT_NE(numbering, nullptr);

  // Code 39 has no chart in the window and Code 128 has one, so the dialog is seen in both states.
  for (Symbology id : {Symbology::Code39, Symbology::Code128}) {
    SCOPED_TRACE(core::symbologyName(id));
    c().SelectSymbology(id);
    bool hadChart = false;
    whenModal([&hadChart](QWidget* modal) {
      auto* dialog = dynamic_cast<ui::NumberingDialog*>(modal);
      ASSERT_NE(dialog, nullptr);
      hadChart = dialog->chart() != nullptr;
      if (hadChart) {
        EXPECT_EQ(dialog->chart()->list()->count(), 132);
      }
      dialog->reject();
    });
    // Returns only after the handler has rejected the dialog, so hadChart is settled by the next
    // line.
    numbering->trigger();
    EXPECT_EQ(hadChart, id == Symbology::Code128);
  }

  // OK with numbering on: the number becomes the message.
  whenModal([](QWidget* modal) {
    QLineEdit* start = modal->findChild<QLineEdit*>("StartNumber");
    start->setFocus();
    // Selecting all makes 41 replace the start number already there instead of adding to it.
    start->selectAll();
    QTest::keyClicks(start, "41");
    QTest::mouseClick(modal->findChild<QAbstractButton*>("IncrementEnabled"), Qt::LeftButton);
    QTest::mouseClick(modal->findChild<QAbstractButton*>("OKButton"), Qt::LeftButton);
  });
  numbering->trigger();
  EXPECT_EQ(c().settings().Message, "41");
  EXPECT_EQ(message->text(), "41");
}

TEST_F(MainWindowTools, EditorReturnsTheMessageAndTheFocusGoesToTheMessageBox) {
  c().SelectSymbology(Symbology::Pdf417);
  type(message, "AB");
  // The editor takes over this caret, so x and Return land between A and B, and the line break is
  // stored as CR LF: "Ax\r\nB".
  message->setCursorPosition(1);
  whenModal([](QWidget* modal) {
    auto* editor = dynamic_cast<ui::TextEditor*>(modal);
    ASSERT_NE(editor, nullptr);
    QTest::keyClicks(editor->textArea(), "x");
    QTest::keyClick(editor->textArea(), Qt::Key_Return);
    uitest::item(editor->fileMenu(), "&Return To Stripix")->trigger();
  });
  window->openTextEditor();
  EXPECT_EQ(c().settings().Message, "Ax\r\nB");
  EXPECT_FALSE(c().state().SymbolValid);
  // Asks the window for its own focus child, which holds even if the window is not active again
  // yet.
  EXPECT_EQ(window->focusWidget(), message);
}

TEST_F(MainWindowTools, EditorRefusesAMessageWithNulFromTheChart) {
  c().SelectSymbology(Symbology::Aztec);
  type(message, "AB");
  message->setCursorPosition(1);
  doubleClick(0);
  ASSERT_EQ(c().settings().Message, std::string("A\0B", 3));
  QString title, text;
  whenModal([&title, &text](QWidget* modal) {
    auto* box = qobject_cast<QMessageBox*>(modal);
    ASSERT_NE(box, nullptr);  // the warning, not the editor
    title = box->windowTitle();
    text = box->text();
    box->accept();
  });
  window->openTextEditor();
  EXPECT_EQ(title, "Stripix Text Editor Error");
  EXPECT_TRUE(text.startsWith("Warning! The Stripix Text Editor Cannot Edit Messages That Contain ASCII Control"));
  // The refusal leaves the message as it was, NUL included.
  EXPECT_EQ(c().settings().Message, std::string("A\0B", 3));
  EXPECT_EQ(window->focusWidget(), message);
}

}  // namespace
