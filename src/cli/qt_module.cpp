// The module's entry points (see qt_module.h).
#include <cstdio>

#include "platform/qt/raster_writer.h"
#include "qt_module.h"

#ifdef STRIPIX_HAVE_GUI
#include "ui/main_window.h"
#endif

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

__attribute__((visibility("default"))) app::RasterService* stripix_qt_raster_service() {
  static platform::QtRasterService service;
  return &service;
}

}  // extern "C"
