// Takes a picture of the real main window for the documentation: Code 128
// chosen from the menu, a comment and a message typed, F2 pressed, the view
// at 200 %. scripts/screenshot.sh runs it under a private Xvfb.
#include <QAction>
#include <QApplication>
#include <QLineEdit>
#include <QTest>

#include <clocale>
#include <cstdio>

#include "app/controller.h"
#include "ui/main_window.h"

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: ui_screenshot OUT.png\n");
    return 2;
  }
  QApplication app(argc, argv);
  std::setlocale(LC_NUMERIC, "C");
  ui::MainWindow window;
  window.resize(900, 740);
  window.show();
  if (!QTest::qWaitForWindowExposed(&window)) return 1;
  // No window manager runs on the private server: the window is made active
  // as one would, so its keys (F2) reach it.
  QApplication::setActiveWindow(&window);
  window.activateWindow();
  if (!QTest::qWaitForWindowActive(&window)) return 1;
  for (QAction* a : window.findChildren<QAction*>())
    if (a->objectName() == QLatin1String("MCode12")) a->trigger();
  auto* comment = window.findChild<QLineEdit*>(QStringLiteral("Comment"));
  auto* message = window.findChild<QLineEdit*>(QStringLiteral("Message"));
  if (comment == nullptr || message == nullptr) return 1;
  comment->setFocus();
  QTest::keyClicks(comment, QStringLiteral("Parcel 7"));
  message->setFocus();
  QTest::keyClicks(message, QStringLiteral("STRIPIX-0042"));
  QTest::keyClick(message, Qt::Key_F2);
  if (!window.controller().state().SymbolValid) {
    std::fprintf(stderr, "ui_screenshot: F2 built no symbol\n");
    return 1;
  }
  window.setZoom(ui::MainWindow::Zoom::Double);
  QTest::qWait(300);
  if (!window.grab().save(QString::fromLocal8Bit(argv[1]))) return 1;
  std::printf("%s\n", argv[1]);
  return 0;
}
