// The Qt part of the program, built as a module (stripix-qt.so) that the
// program loads only when it needs Qt: for the desktop window, and without
// a window for the first raster (PNG, BMP) file. Runs that write metafiles
// and SVG never load Qt, which keeps their start-up short and their memory
// small (Qt's libraries alone take some 12 MB once loaded and relocated).
// The program itself is linked statically (see src/cli/CMakeLists.txt):
// there it is stripix-qt-host, a dynamically linked program beside it, that
// loads the module, and the program talks to the host (DeferredRasterService,
// runWindowInHost).
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "app/services.h"
#include "runner.h"

namespace stripix {

// The entry points the module exports, looked up by these names.
inline constexpr char kQtModuleName[] = "stripix-qt.so";
inline constexpr char kRunWindowSymbol[] = "stripix_qt_run_window";
inline constexpr char kRasterServiceSymbol[] = "stripix_qt_raster_service";
using RunWindowEntry = int (*)(int argc, char** argv, const RunOptions* options);
using RasterServiceEntry = app::RasterService* (*)();

extern "C" {
int stripix_qt_run_window(int argc, char** argv, const RunOptions* options);
app::RasterService* stripix_qt_raster_service();
}

// The module's entry points: looked up in the module, loaded once (beside
// the program, else in ../lib/stripix), or, in builds that link the Qt part
// in (STRIPIX_QT_LINKED), the linked functions. Null with the reason in
// error when the module cannot be loaded.
RunWindowEntry qtRunWindowEntry(std::string* error = nullptr);
RasterServiceEntry qtRasterServiceEntry(std::string* error = nullptr);

// A raster service that loads the module on its first use; without the
// module every encoding fails (empty bytes), as without a raster service.
// A program linked statically (STRIPIX_QT_HOST) cannot load a module that
// needs the shared C library: there the module is loaded by the host
// program beside it (stripix-qt-host, started on the first raster file and
// ended with the service), which gets each picture as bytes
// (render/picture_bytes.h) over a socket and sends the file's bytes back.
class DeferredRasterService : public app::RasterService {
 public:
  DeferredRasterService() = default;
  ~DeferredRasterService() override;
  DeferredRasterService(const DeferredRasterService&) = delete;
  DeferredRasterService& operator=(const DeferredRasterService&) = delete;
  std::vector<std::uint8_t> encode(const render::Picture& picture, app::PictureFileKind kind, int dpiX,
                                   int dpiY) override;

 private:
  app::RasterService* loaded_ = nullptr;
  bool tried_ = false;
  int host_ = -1;  // the socket to the host program, or -1
  int hostPid_ = -1;
};

inline constexpr char kQtHostName[] = "stripix-qt-host";

// The window of a statically linked program: the host program replaces the
// process (the same arguments, the options passed on). Returns only when it
// cannot be started: 2, with the reason on standard error.
int runWindowInHost(int argc, char** argv, const RunOptions& options);

}  // namespace stripix
