// The configuration reader on any bytes. A file it accepts must come back
// the same through the writer (what was read is written out and read again,
// and the second reading must accept it and give the same file), and is then
// opened by a controller the way File > Open does, and built: settings read
// from a file reach every builder unchecked by any front end.
#include <cstddef>
#include <cstdint>
#include <fstream>
#include <string_view>

#include "app/controller.h"
#include "automation/config_file.h"
#include "automation/file_session.h"
#include "automation/interpreter.h"
#include "fuzz_support.h"
#include "support/fake_services.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view bytes(reinterpret_cast<const char*>(data), size);
  const automation::ConfigParseResult first = automation::parseConfiguration(bytes);
  if (first.status != automation::ConfigParseStatus::Ok) return 0;
  const std::string written = automation::serializeConfiguration(first.data);
  const automation::ConfigParseResult second = automation::parseConfiguration(written);
  if (second.status != automation::ConfigParseStatus::Ok) std::abort();
  if (automation::serializeConfiguration(second.data) != written) std::abort();

  // The file names it holds must not lead anywhere: only the settings matter here.
  automation::ConfigData opened = first.data;
  opened.MessageFileOpen = false;
  opened.MessageFileName.clear();
  opened.ImageFileName.clear();
  const std::string path = fuzzsupport::scratchFolder() + "/opened.scf";
  {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out << automation::serializeConfiguration(opened);
  }
  testsupport::FakeMessages messages;
  testsupport::FakeClipboard clipboard;
  app::Controller controller{app::PlatformServices{&messages, &clipboard, nullptr, nullptr, nullptr}};
  automation::Interpreter interpreter(controller);
  automation::FileSession files(controller);
  files.registerCommands(interpreter);
  controller.InitialiseSettings();
  if (files.ReadConfiguration(path)) {
    controller.BuildSymbol();
    interpreter.ExecuteCommands("[NEXT][BUILD/COPY][VERTDOWN][DOTS][BUILD/COPY]");
  }
  return 0;
}
