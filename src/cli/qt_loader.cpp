#include <dlfcn.h>
#include <unistd.h>

#include <cstdio>
#include <string>

#include "qt_module.h"

namespace stripix {
namespace {

std::string programDirectory() {
  std::string path(4096, '\0');
  const ssize_t n = ::readlink("/proc/self/exe", path.data(), path.size());
  if (n <= 0) return ".";
  path.resize(static_cast<std::size_t>(n));
  const std::size_t slash = path.find_last_of('/');
  return slash == std::string::npos ? "." : path.substr(0, slash);
}

}  // namespace

void* qtModule(std::string* error) {
  static void* handle = nullptr;
  static std::string reason;
  static bool tried = false;
  if (!tried) {
    tried = true;
    const std::string dir = programDirectory();
    for (const std::string& candidate : {dir + "/" + kQtModuleName, dir + "/../lib/stripix/" + kQtModuleName}) {
      handle = ::dlopen(candidate.c_str(), RTLD_NOW | RTLD_LOCAL);
      if (handle != nullptr) break;
      if (reason.empty() || ::access(candidate.c_str(), F_OK) == 0) reason = ::dlerror();
    }
  }
  if (handle == nullptr && error != nullptr) *error = reason;
  return handle;
}

std::vector<std::uint8_t> DeferredRasterService::encode(const render::Picture& picture, app::PictureFileKind kind,
                                                        int dpiX, int dpiY) {
  if (!tried_) {
    tried_ = true;
    std::string error;
    if (void* module = qtModule(&error)) {
      if (auto entry = reinterpret_cast<RasterServiceEntry>(::dlsym(module, kRasterServiceSymbol))) loaded_ = entry();
    } else {
      std::fprintf(stderr, "stripix: raster files need %s: %s\n", kQtModuleName, error.c_str());
    }
  }
  if (loaded_ == nullptr) return {};
  return loaded_->encode(picture, kind, dpiX, dpiY);
}

}  // namespace stripix
