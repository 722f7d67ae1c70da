// The module's entry points (see qt_module.h).
#include <QString>
#include <QtGlobal>

#include <cstdio>
#include <cstdlib>

#include "platform/qt/raster_writer.h"
#include "qt_module.h"

#ifdef STRIPIX_HAVE_GUI
#include "ui/main_window.h"
#endif

namespace {

// Qt's own chatter (font and runtime-directory notes) would mix with the
// program's messages on standard error; STRIPIX_QT_DEBUG keeps it.
void quietQt(QtMsgType type, const QMessageLogContext&, const QString& text) {
  if (type == QtCriticalMsg || type == QtFatalMsg || std::getenv("STRIPIX_QT_DEBUG"))
    std::fprintf(stderr, "%s\n", text.toLocal8Bit().constData());
}

}  // namespace

extern "C" {

__attribute__((visibility("default"))) int stripix_qt_run_window(int argc, char** argv,
                                                                 const stripix::RunOptions* options) {
#ifdef STRIPIX_HAVE_GUI
  return ui::runMainWindow(argc, argv, options->configFile);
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
