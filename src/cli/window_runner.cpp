#include <cstdio>

#include "runner.h"

#ifdef STRIPIX_HAVE_GUI
#include "ui/main_window.h"
#endif

namespace stripix {

int runWindow(int argc, char** argv, const RunOptions& options) {
#ifdef STRIPIX_HAVE_GUI
  return ui::runMainWindow(argc, argv, options.configFile);
#else
  (void)argc;
  (void)argv;
  (void)options;
  std::fputs("stripix: this build has no desktop window; use --exec (see --help)\n", stderr);
  return 2;
#endif
}

}  // namespace stripix
