// The help window: its pages are in the program, the command page names
// every command the interpreter knows, and F1, Help > Index and the Data
// Matrix dialog's Help button open it where they should.
#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QDialogButtonBox>
#include <QIcon>
#include <QPixmap>
#include <QPushButton>
#include <QTimer>

#include "desktop_support.h"
#include "ui/dialogs.h"
#include "ui/help_window.h"
#include "ui/main_window.h"

namespace {

using ui::HelpTopic;

TEST(Help, EveryPageIsInTheProgram) {
  for (const auto& page : ui::helpPages()) {
    SCOPED_TRACE(page.file);
    const QString text = ui::helpText(page.topic);
    // An empty page ends the whole test here, so the pages after it go unchecked; a wrong heading
    // is only recorded and the loop goes on.
    ASSERT_FALSE(text.isEmpty());
    EXPECT_TRUE(text.startsWith(QLatin1String("# ")));
  }
  // What the index says of the clipboard: which program takes which form.
  const QString index = ui::helpText(HelpTopic::Index);
  for (const char* needle : {"application/x-openoffice-wmf;windows_formatname=\"Image WMF\"", "image/svg+xml",
                             "image/png", "image/bmp", "Inkscape", "LibreOffice", "commands.md"})
    EXPECT_TRUE(index.contains(QLatin1String(needle))) << needle;
}

// A QIcon without a usable image still constructs, but hands out a null pixmap, so asking for a
// pixmap is what shows that the image was found.
TEST(Help, IconIsInTheProgram) { EXPECT_FALSE(ui::stripixIcon().pixmap(48, 48).isNull()); }

TEST(Help, CommandPageNamesEveryCommand) {
  const desktoptest::BuiltSymbol session("");
  const QString page = ui::helpText(HelpTopic::Commands);
  // Missing names are gathered first and reported together, so one run shows everything the page
  // lacks.
  std::vector<std::string> missing;
  // The search text has an opening backtick but no closing one, so a prefix is found even when the
  // page writes a value straight after it. The price is that a name which begins a longer one
  // counts as present: "AB" is satisfied by "`ABC".
  for (const auto& list : {session.interpreter.keywords(), session.interpreter.valueCommandPrefixes(),
                           session.interpreter.fileCommandPrefixes()})
    for (const std::string& command : list)
      if (!page.contains(QString::fromStdString("`" + command))) missing.push_back(command);
  EXPECT_TRUE(missing.empty()) << "not in the command page: " << ::testing::PrintToString(missing);
  // With no keywords the loop above would have had little or nothing to look for and could pass
  // without testing anything.
  EXPECT_FALSE(session.interpreter.keywords().empty());
}

TEST(Help, LinksMoveBetweenPages) {
  ui::HelpWindow help(nullptr);
  EXPECT_EQ(help.topic(), HelpTopic::Index);
  EXPECT_TRUE(help.shownText().contains(QLatin1String("Build/Copy")));
  help.showTopic(HelpTopic::DataMatrix);
  EXPECT_TRUE(help.shownText().contains(QLatin1String("tilde"), Qt::CaseInsensitive));
}

// Searches the window's children at every depth and returns the first action whose primary
// shortcut equals the key, or null when none has it. The window keeps ownership.
QAction* actionWithKey(QWidget& window, const QKeySequence& key) {
  for (QAction* a : window.findChildren<QAction*>())
    if (a->shortcut() == key) return a;
  return nullptr;
}

TEST(Help, F1AndIndexOpenTheHelpWindow) {
  ui::MainWindow window;
  QAction* f1 = actionWithKey(window, QKeySequence(Qt::Key_F1));
  ASSERT_NE(f1, nullptr);
  EXPECT_EQ(f1->text(), QStringLiteral("&Index"));
  f1->trigger();
  // The lookup goes by object name among the main window's descendants; if nothing is found, the
  // cast passes the null on to the assertion below.
  auto* help = dynamic_cast<ui::HelpWindow*>(window.findChild<QDialog*>(QStringLiteral("StripixHelp")));
  ASSERT_NE(help, nullptr);
  EXPECT_TRUE(help->isVisible());
  EXPECT_EQ(help->topic(), HelpTopic::Index);
  // Moves off the index first, otherwise the last check would hold even if the second trigger did
  // nothing.
  help->showTopic(HelpTopic::Commands);
  f1->trigger();  // the same window again, back at the index
  EXPECT_EQ(window.findChildren<QDialog*>(QStringLiteral("StripixHelp")).size(), 1);
  EXPECT_EQ(help->topic(), HelpTopic::Index);
}

TEST(Help, DataMatrixDialogsHelpButtonOpensItsPage) {
  ui::MainWindow window;
  // Starts at a page other than the expected one, so the final comparison cannot pass unless the
  // callback has run.
  HelpTopic shown = HelpTopic::Index;
  bool helpOpened = false, dialogSeen = false;
  // Runs inside the dialog's own event loop: press Help..., then, inside the
  // help's loop, note its page and close both.
  QTimer::singleShot(0, [&] {
    QWidget* dialog = QApplication::activeModalWidget();
    if (dialog == nullptr) return;
    dialogSeen = true;
    QPushButton* helpButton = nullptr;
    for (auto* b : dialog->findChildren<QPushButton*>())
      if (b->text() == QStringLiteral("Help...")) helpButton = b;
    if (helpButton == nullptr) {
      // The dialog has to be closed on this path too, or its event loop would keep the test
      // waiting.
      static_cast<QDialog*>(dialog)->reject();
      return;
    }
    // Queued before the click because the click does not return until the help window closes; a
    // timer set after it would come too late.
    QTimer::singleShot(0, [&] {
      if (auto* help = dynamic_cast<ui::HelpWindow*>(QApplication::activeModalWidget())) {
        helpOpened = true;
        shown = help->topic();
        help->reject();
      }
    });
    helpButton->click();
    static_cast<QDialog*>(dialog)->reject();
  });
  ui::runDataMatrixOptionsDialog(&window, window.controller());
  EXPECT_TRUE(dialogSeen);
  EXPECT_TRUE(helpOpened);
  EXPECT_EQ(shown, HelpTopic::DataMatrix);
}

}  // namespace
