// The main window on test services, driven as a person would: keys into
// the focused field, menus opened and items picked, toolbar buttons
// clicked, modal dialogs answered from a handler.
#pragma once

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include <QAbstractButton>
#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QTest>
#include <QTimer>

#include "app/controller.h"
#include "automation/file_session.h"
#include "automation/interpreter.h"
#include "support/fake_services.h"
#include "ui/main_window.h"
#include "ui/toolbar.h"

namespace uitest {

// One QApplication for the whole binary, on the offscreen platform when no
// display was given.
inline void ensureApplication() {
  if (QApplication::instance() != nullptr) return;
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  static int argc = 1;
  static char name[] = "ui_tests";
  static char* argv[] = {name, nullptr};
  static QApplication* app = new QApplication(argc, argv);
  (void)app;
  std::setlocale(LC_NUMERIC, "C");
}

// File dialogs answered from a script; what they were asked is kept.
class FakeFileDialogs : public app::FileDialogService {
 public:
  struct Asked {
    std::string title;
    std::vector<app::FileFilter> filters;
    std::string initialName;
  };
  std::optional<std::string> chooseFile(const app::FileRequest& r) override {
    asked.push_back({r.title, r.filters, r.initialName});
    return answer;
  }
  std::optional<std::string> openFile(const std::string& title, const std::vector<app::FileFilter>& filters) override {
    return chooseFile({title, filters, {}});
  }
  std::optional<std::string> saveFile(const std::string& title, const std::vector<app::FileFilter>& filters,
                                      const std::string& suggestedName) override {
    return chooseFile({title, filters, suggestedName, true});
  }
  std::optional<std::string> answer;
  std::vector<Asked> asked;
};

class Window : public ::testing::Test {
 protected:
  static void SetUpTestSuite() { ensureApplication(); }

  Window() {
    window = std::make_unique<ui::MainWindow>(app::PlatformServices{&messages, &clipboard, &printer, &files, nullptr});
    window->show();
    QApplication::setActiveWindow(window.get());
    EXPECT_TRUE(QTest::qWaitForWindowActive(window.get()));
  }

  app::Controller& c() { return window->controller(); }
  const core::BarCodeSettings& settings() { return c().settings(); }
  const core::RunState& state() { return c().state(); }

  template <class W = QWidget>
  W* widget(const char* name) {
    W* w = window->findChild<W*>(QString::fromLatin1(name));
    EXPECT_NE(w, nullptr) << name;
    return w;
  }
  QLineEdit* field(const char* name) { return widget<QLineEdit>(name); }
  QAction* action(const char* name) {
    for (QAction* a : window->findChildren<QAction*>())
      if (a->objectName() == QLatin1String(name)) return a;
    ADD_FAILURE() << "no action " << name;
    return nullptr;
  }
  // Opens and closes a menu as a click on its title would.
  void openMenu(const char* name) {
    QMenu* menu = window->findChild<QMenu*>(QString::fromLatin1(name));
    ASSERT_NE(menu, nullptr) << name;
    menu->popup(QPoint(0, 0));
    QApplication::processEvents();
    menu->hide();
    // The focus goes back to the window, as when a menu closes on screen.
    activate();
  }
  // Picks a menu item: its menu opened first, as a person reaches it.
  void pick(const char* menu, const char* item) {
    openMenu(menu);
    QAction* a = action(item);
    ASSERT_TRUE(a->isEnabled()) << item;
    a->trigger();
  }
  void chooseSymbology(core::Symbology id) {
    const std::string name = "MCode" + std::to_string(core::symbologyNumber(id));
    pick("MBarcode", name.c_str());
  }
  void click(const char* button) { QTest::mouseClick(widget<QAbstractButton>(button), Qt::LeftButton); }
  // Types into a field that has the focus.
  void typeInto(QWidget* w, const QString& keys) {
    w->setFocus();
    QTest::keyClicks(w, keys);
  }
  void key(QWidget* w, Qt::Key k, Qt::KeyboardModifiers mods = Qt::NoModifier) {
    w->setFocus();
    QTest::keyClick(w, k, mods);
  }
  // The window's own keys (shortcuts) go to whatever has the focus.
  void windowKey(Qt::Key k, Qt::KeyboardModifiers mods = Qt::NoModifier) {
    QWidget* target = QApplication::focusWidget() ? QApplication::focusWidget() : window.get();
    QTest::keyClick(target, k, mods);
  }
  // Runs handler on the next modal dialog, once the action about to run has
  // opened it (events in between are let through).
  void onModal(std::function<void(QWidget*)> handler) {
    auto* poll = new QTimer;
    auto tries = std::make_shared<int>(0);
    QObject::connect(poll, &QTimer::timeout, [poll, tries, handler] {
      QWidget* modal = QApplication::activeModalWidget();
      if (modal == nullptr && ++*tries < 500) return;
      poll->stop();
      poll->deleteLater();
      if (modal == nullptr) {
        ADD_FAILURE() << "no dialog opened";
        return;
      }
      handler(modal);
    });
    poll->start(10);
  }
  std::string message() { return settings().Message; }
  // Whether a widget shows; the toolbar lays out what it shows as events run.
  bool shown(const char* name) {
    QApplication::processEvents();
    return widget(name)->isVisible();
  }
  // The window active again after a dialog, as the window manager makes it.
  void activate() {
    QApplication::setActiveWindow(window.get());
    EXPECT_TRUE(QTest::qWaitForWindowActive(window.get()));
  }
  QString label(const char* name) { return widget<QLabel>(name)->text(); }
  ui::ImageButton::Face face(const char* name) { return widget<ui::ImageButton>(name)->face(); }

  testsupport::FakeMessages messages;
  testsupport::FakeClipboard clipboard;
  testsupport::FakePrinter printer;
  FakeFileDialogs files;
  std::unique_ptr<ui::MainWindow> window;
};

}  // namespace uitest
