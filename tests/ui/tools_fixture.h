// What the widget tests of the text editor, the numbering dialog and the
// character chart share: one QApplication on the offscreen platform, a
// controller and file session wired to fakes, and helpers that act as a
// person does (menu items by their captions, named controls).
#pragma once

#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QMenu>
#include <QTest>
#include <QWidget>

#include <deque>
#include <optional>
#include <string>
#include <vector>

#include "app/controller.h"
#include "automation/file_session.h"
#include "support/fake_services.h"

namespace uitest {

inline QApplication& application() {
  static int argc = 1;
  static char name[] = "ui_tools_tests";
  static char* argv[] = {name, nullptr};
  if (!qApp) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    // Lives until the process ends: torn down among the static destructors
    // it would outlive Qt's own.
    static QApplication* app = new QApplication(argc, argv);
    (void)app;
  }
  return *static_cast<QApplication*>(QCoreApplication::instance());
}

// File dialogs answered from a script, the requests kept.
class FakeFiles : public app::FileDialogService {
 public:
  std::optional<std::string> openFile(const std::string&, const std::vector<app::FileFilter>&) override {
    return next();
  }
  std::optional<std::string> saveFile(const std::string&, const std::vector<app::FileFilter>&,
                                      const std::string&) override {
    return next();
  }
  std::optional<std::string> chooseFile(const app::FileRequest& request) override {
    requests.push_back(request);
    return next();
  }

  std::deque<std::optional<std::string>> answers;  // then Cancel
  std::vector<app::FileRequest> requests;

 private:
  std::optional<std::string> next() {
    if (answers.empty()) return std::nullopt;
    auto a = answers.front();
    answers.pop_front();
    return a;
  }
};

// A controller and its file side on fakes, as at start-up.
struct Desk {
  testsupport::FakeMessages messages;
  testsupport::FakeClipboard clipboard;
  testsupport::FakePrinter printer;
  FakeFiles files;
  app::Controller controller{app::PlatformServices{&messages, &clipboard, &printer, &files, nullptr}};
  automation::FileSession session{controller};
  Desk() {
    application();
    controller.InitialiseSettings();
  }
};

// The menu item with this caption, & included.
inline QAction* item(QMenu* menu, const QString& caption) {
  for (QAction* a : menu->actions())
    if (a->text() == caption) return a;
  ADD_FAILURE() << "no menu item " << caption.toStdString();
  return nullptr;
}

// Opens the menu as a click on it would (its states refreshed), then closes it.
inline void openMenu(QMenu* menu) {
  menu->popup(QPoint(0, 0));
  menu->hide();
}

template <class T>
T* control(QWidget* window, const char* name) {
  T* w = window->findChild<T*>(QString::fromLatin1(name));
  EXPECT_NE(w, nullptr) << name;
  return w;
}

// Types characters QTest's key names do not cover (é and the like).
inline void typeText(QWidget* widget, const QString& text) {
  for (QChar ch : text) QTest::sendKeyEvent(QTest::Click, widget, Qt::Key_unknown, QString(ch), Qt::NoModifier);
}

inline void activate(QWidget* window) {
  window->show();
  window->activateWindow();
  (void)QTest::qWaitForWindowActive(window);
}

}  // namespace uitest
