// stripix-qt-host: the Qt module's host for a statically linked stripix,
// which cannot load the module itself (see qt_module.h).
//
//   stripix-qt-host --raster          requests on descriptor 3, until it closes
//   stripix-qt-host --window CONFIG ACCEPT ARGV...   the desktop window
//
// It is a dynamically linked program like the module's Qt libraries, so one
// C++ runtime serves both, and nothing crosses the module's entry points
// but plain data.
#include <unistd.h>

#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "qt_host_link.h"
#include "qt_module.h"
#include "render/picture_bytes.h"

namespace {

constexpr int kLink = 3;

int serveRaster() {
  std::string error;
  const stripix::RasterServiceEntry entry = stripix::qtRasterServiceEntry(&error);
  if (entry == nullptr) {
    std::fprintf(stderr, "stripix: raster files need %s: %s\n", stripix::kQtModuleName, error.c_str());
    return 1;
  }
  app::RasterService* service = entry();
  for (;;) {
    unsigned char head[16];
    if (!stripix::host::receiveAll(kLink, head, sizeof head)) return 0;  // the program is done
    const auto kind = static_cast<app::PictureFileKind>(stripix::host::numberAt(head));
    const auto dpiX = static_cast<int>(stripix::host::numberAt(head + 4));
    const auto dpiY = static_cast<int>(stripix::host::numberAt(head + 8));
    std::string bytes(stripix::host::numberAt(head + 12), '\0');
    if (!stripix::host::receiveAll(kLink, bytes.data(), bytes.size())) return 0;
    std::vector<std::uint8_t> file;
    render::Picture picture;
    try {
      if (render::pictureFromBytes(bytes, picture)) file = service->encode(picture, kind, dpiX, dpiY);
    } catch (...) {
      file.clear();  // no file; the program reports it as any failed conversion
    }
    std::string answer;
    stripix::host::appendNumber(answer, static_cast<std::uint32_t>(file.size()));
    if (!stripix::host::sendAll(kLink, answer.data(), answer.size()) ||
        !stripix::host::sendAll(kLink, file.data(), file.size()))
      return 0;
  }
}

}  // namespace

int main(int argc, char** argv) {
  if (argc == 2 && std::strcmp(argv[1], "--raster") == 0) return serveRaster();
  if (argc >= 5 && std::strcmp(argv[1], "--window") == 0) {
    stripix::RunOptions options;
    options.configFile = argv[2];
    options.acceptPrompts = std::strcmp(argv[3], "1") == 0;
    std::string error;
    const stripix::RunWindowEntry entry = stripix::qtRunWindowEntry(&error);
    if (entry == nullptr) {
      std::fprintf(stderr, "stripix: the desktop window needs %s: %s\n", stripix::kQtModuleName, error.c_str());
      return 2;
    }
    return entry(argc - 4, argv + 4, &options);
  }
  std::fputs("stripix-qt-host is started by stripix\n", stderr);
  return 2;
}
