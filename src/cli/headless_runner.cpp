#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iostream>
#include <string>

#include "app/background_writer.h"
#include "app/controller.h"
#include "automation/file_session.h"
#include "automation/interpreter.h"
#include "platform/headless/headless_services.h"
#include "qt_module.h"
#include "runner.h"

namespace stripix {
namespace {

// Runs each line of a script as one request; false when it cannot be read.
bool runScript(app::Controller& controller, automation::Interpreter& interpreter, const std::string& name,
               bool& refused) {
  std::ifstream file;
  std::istream* in = &std::cin;
  if (name != "-") {
    controller.settleSaves();
    file.open(name, std::ios::binary);
    if (!file) {
      std::fprintf(stderr, "stripix: cannot read %s\n", name.c_str());
      return false;
    }
    in = &file;
  }
  std::string line;
  while (std::getline(*in, line)) {
    if (!line.empty() && line.back() == '\r') line.pop_back();
    if (interpreter.ExecuteCommands(line)) refused = true;
  }
  return true;
}

}  // namespace

int runHeadless(const RunOptions& options) {
  platform::StreamMessages messages(std::cerr, options.acceptPrompts);
  platform::InProcessClipboard clipboard;
  platform::NoPrinter printer(&messages);
  DeferredRasterService raster;  // Qt is loaded for the first raster file only
  app::PlatformServices services;
  services.messages = &messages;
  services.clipboard = &clipboard;
  services.printer = &printer;
  services.raster = &raster;

  app::Controller controller(services);
  // Picture files are written beside the run; see Controller::setBackgroundWriter.
  app::BackgroundWriter writer;
  controller.setBackgroundWriter(&writer);
  automation::Interpreter interpreter(controller);
  automation::FileSession files(controller);
  files.registerCommands(interpreter);
  controller.setCommandLineConfig(options.configFile);
  controller.InitialiseSettings();

  bool refused = false;
  bool unreadable = false;
  for (const auto& source : options.requests) {
    if (source.isScript) {
      if (!runScript(controller, interpreter, source.value, refused)) {
        unreadable = true;
        break;
      }
    } else if (interpreter.ExecuteCommands(source.value)) {
      refused = true;
    }
  }
  controller.settleSaves();
  controller.setBackgroundWriter(nullptr);
  if (unreadable) return 2;
  return refused ? 1 : 0;
}

}  // namespace stripix
