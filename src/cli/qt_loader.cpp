/*
 * Finds the window and raster entry points, either linked in or looked up in a module opened at
 * run time, and, unless STRIPIX_QT_HOST is defined, encodes raster files in this process through
 * the service the raster entry returns. Loading the module is tried once; its handle or the reason
 * for the failure is kept for later calls.
 */
#include <dlfcn.h>
#include <unistd.h>

#include <cstdio>
#include <string>

#include "qt_module.h"

namespace stripix {
#ifdef STRIPIX_QT_LINKED

RunWindowEntry qtRunWindowEntry(std::string*) { return &stripix_qt_run_window; }
RasterServiceEntry qtRasterServiceEntry(std::string*) { return &stripix_qt_raster_service; }

#else

namespace {

std::string programDirectory() {
  std::string path(4096, '\0');
  const ssize_t n = ::readlink("/proc/self/exe", path.data(), path.size());
  if (n <= 0) return ".";
  // readlink writes no terminating null; its count gives the length.
  path.resize(static_cast<std::size_t>(n));
  const std::size_t slash = path.find_last_of('/');
  return slash == std::string::npos ? "." : path.substr(0, slash);
}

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
      // The first candidate's error stands unless the second file exists and fails to load. With
      // no file beside the program and a broken one in lib/stripix, the broken one's error is
      // reported.
      if (reason.empty() || ::access(candidate.c_str(), F_OK) == 0) reason = ::dlerror();
    }
  }
  if (handle == nullptr && error != nullptr) *error = reason;
  return handle;
}

void* qtEntry(const char* symbol, std::string* error) {
  void* module = qtModule(error);
  if (module == nullptr) return nullptr;
  void* entry = ::dlsym(module, symbol);
  if (entry == nullptr && error != nullptr) *error = std::string("no entry point ") + symbol;
  return entry;
}

}  // namespace

RunWindowEntry qtRunWindowEntry(std::string* error) {
  return reinterpret_cast<RunWindowEntry>(qtEntry(kRunWindowSymbol, error));
}
RasterServiceEntry qtRasterServiceEntry(std::string* error) {
  return reinterpret_cast<RasterServiceEntry>(qtEntry(kRasterServiceSymbol, error));
}

#endif

#ifndef STRIPIX_QT_HOST

DeferredRasterService::~DeferredRasterService() = default;

std::vector<std::uint8_t> DeferredRasterService::encode(const render::Picture& picture, app::PictureFileKind kind,
                                                        int dpiX, int dpiY) {
  if (!tried_) {
    tried_ = true;
    std::string error;
    if (const RasterServiceEntry entry = qtRasterServiceEntry(&error))
      loaded_ = entry();
    else
      std::fprintf(stderr, "stripix: raster files need %s: %s\n", kQtModuleName, error.c_str());
  }
  // Still null on calls after a failed load, so the message above appears once and each encode
  // gives an empty file.
  if (loaded_ == nullptr) return {};
  return loaded_->encode(picture, kind, dpiX, dpiY);
}

#endif

}  // namespace stripix
