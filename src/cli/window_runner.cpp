#include <cstdio>
#include <string>

#include "qt_module.h"
#include "runner.h"

namespace stripix {

int runWindow(int argc, char** argv, const RunOptions& options) {
  std::string error;
  const RunWindowEntry entry = qtRunWindowEntry(&error);
  if (entry == nullptr) {
    std::fprintf(stderr, "stripix: the desktop window needs %s: %s\n", kQtModuleName, error.c_str());
    return 2;
  }
  return entry(argc, argv, &options);
}

}  // namespace stripix
