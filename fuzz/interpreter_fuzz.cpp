// Whole requests of the command language through a controller whose prompts
// are all answered OK. Every file a command names is redirected into a scratch
// folder (the extension kept, so each picture kind is written), so the target
// never touches the caller's files.
#include <cstddef>
#include <cstdint>
#include <string>

#include "app/controller.h"
#include "automation/interpreter.h"
#include "fuzz_support.h"
#include "support/fake_services.h"

namespace {

std::string sandboxed(const std::string& name) {
  const auto dot = name.find_last_of('.');
  std::string ext = dot == std::string::npos ? "" : name.substr(dot);
  if (ext.size() > 5 || ext.find('/') != std::string::npos) ext.clear();
  return fuzzsupport::scratchFolder() + "/file" + ext;
}

class FakeRaster : public app::RasterService {
 public:
  std::vector<std::uint8_t> encode(const render::Picture& picture, app::PictureFileKind, int, int) override {
    if (picture.empty()) return {};
    return {'R', 'A', 'S', 'T'};
  }
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string request(reinterpret_cast<const char*>(data), size);

  testsupport::FakeMessages messages;
  testsupport::FakeClipboard clipboard;
  testsupport::FakePrinter printer;
  FakeRaster raster;
  clipboard.textContent = "CLIPBOARD 0123";
  app::Controller controller{app::PlatformServices{&messages, &clipboard, &printer, nullptr, &raster}};
  controller.InitialiseSettings();
  automation::Interpreter interpreter(controller);

  // Keep the commands' own parsing; only the file they name moves.
  interpreter.addFileCommand("[SAVEBARCODE(", 15, [&controller](const std::string& name) {
    controller.ImageFileName = sandboxed(name);
    if (!controller.saveAvailable()) return true;
    controller.savePictureTo(controller.ImageFileName);
    return false;
  });

  interpreter.ExecuteCommands(request);
  // A second request on the same state, as a conversation sends them.
  interpreter.ExecuteCommands("[BUILD/COPY]");
  return 0;
}
