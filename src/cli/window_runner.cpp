#include <cstdio>
#include <cstdlib>
#include <string>

#include "qt_module.h"
#include "runner.h"

namespace stripix {

namespace {

bool isSet(const char* name) {
  const char* value = std::getenv(name);
  return value != nullptr && *value != '\0';
}

}  // namespace

int runWindow(int argc, char** argv, const RunOptions& options) {
  // Without a display Qt aborts with advice to reinstall. A platform the
  // user names (offscreen, vnc, ...) may need none, so that one is tried.
  if (!isSet("DISPLAY") && !isSet("WAYLAND_DISPLAY") && !isSet("QT_QPA_PLATFORM")) {
    std::fputs(
        "stripix: no display for the window (DISPLAY and WAYLAND_DISPLAY are not set); "
        "--exec and --script run without one\n",
        stderr);
    return 2;
  }
#ifdef STRIPIX_QT_HOST
  return runWindowInHost(argc, argv, options);
#else
  std::string error;
  const RunWindowEntry entry = qtRunWindowEntry(&error);
  if (entry == nullptr) {
    std::fprintf(stderr, "stripix: the desktop window needs %s: %s\n", kQtModuleName, error.c_str());
    return 2;
  }
  return entry(argc, argv, &options);
#endif
}

}  // namespace stripix
