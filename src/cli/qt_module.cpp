// The module's entry points (see qt_module.h).
#include <QString>
#include <QtGlobal>

#include <cstdio>
#include <cstdlib>

#include "platform/qt/raster_writer.h"
#include "qt_module.h"

#ifdef STRIPIX_HAVE_GUI
#include <QCoreApplication>
#include <QTimer>

#include "platform/qt/qt_event_loop.h"
#include "server/interpreter_handler.h"
#include "server/request_server.h"
#include "ui/main_window.h"
#endif

namespace {

// Qt's own chatter (font and runtime-directory notes) would mix with the
// program's messages on standard error; STRIPIX_QT_DEBUG keeps it.
void quietQt(QtMsgType type, const QMessageLogContext&, const QString& text) {
  if (type == QtCriticalMsg || type == QtFatalMsg || std::getenv("STRIPIX_QT_DEBUG"))
    std::fprintf(stderr, "%s\n", text.toLocal8Bit().constData());
}

#ifdef STRIPIX_HAVE_GUI

// The window's request channel, living as long as the window. Without a
// runtime folder, or with another server of this user running, the window
// works on without one and says so.
class WindowRequests : public QObject {
 public:
  explicit WindowRequests(ui::MainWindow& window)
      : QObject(&window),
        loop_(this),
        handler_(window.controller(), window.interpreter(),
                 [&window] {
                   // Not from inside the notifier: the window closes once the loop is back.
                   QTimer::singleShot(0, &window, [&window] {
                     if (window.close()) QCoreApplication::quit();
                   });
                 }),
        server_(handler_, loop_) {
    loop_.attach(&server_);
    std::string error;
    const server::SocketPlace place = server::socketPlace(&error);
    if (place.socket.empty() || !server_.listen(place, &error))
      std::fprintf(stderr, "stripix: this window answers no requests: %s\n", error.c_str());
  }

 private:
  platform::QtEventLoop loop_;
  server::InterpreterHandler handler_;
  server::RequestServer server_;  // last: it goes first
};

#endif

}  // namespace

extern "C" {

__attribute__((visibility("default"))) int stripix_qt_run_window(int argc, char** argv,
                                                                 const stripix::RunOptions* options) {
#ifdef STRIPIX_HAVE_GUI
  return ui::runMainWindow(argc, argv, options->configFile, [](ui::MainWindow& window) { new WindowRequests(window); });
#else
  (void)argc;
  (void)argv;
  (void)options;
  std::fputs("stripix: this build has no desktop window; use --exec (see --help)\n", stderr);
  return 2;
#endif
}

// The raster service of the headless runner, which keeps Qt quiet.
__attribute__((visibility("default"))) app::RasterService* stripix_qt_raster_service() {
  qInstallMessageHandler(quietQt);
  static platform::QtRasterService service;
  return &service;
}

}  // extern "C"
