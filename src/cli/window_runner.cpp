#include <dlfcn.h>

#include <cstdio>
#include <string>

#include "qt_module.h"
#include "runner.h"

namespace stripix {

int runWindow(int argc, char** argv, const RunOptions& options) {
  std::string error;
  void* module = qtModule(&error);
  auto entry = module != nullptr ? reinterpret_cast<RunWindowEntry>(::dlsym(module, kRunWindowSymbol)) : nullptr;
  if (entry == nullptr) {
    std::fprintf(stderr, "stripix: the desktop window needs %s: %s\n", kQtModuleName,
                 error.empty() ? "entry point missing" : error.c_str());
    return 2;
  }
  return entry(argc, argv, &options);
}

}  // namespace stripix
