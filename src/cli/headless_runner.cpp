#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <iostream>
#include <string>

#include "app/background_writer.h"
#include "app/controller.h"
#include "automation/file_session.h"
#include "automation/input_file.h"
#include "automation/interpreter.h"
#include "platform/headless/headless_services.h"
#include "qt_module.h"
#include "runner.h"

namespace stripix {
namespace {

// Runs each line of a script as one request; false when it cannot be read.
// Only a regular file is opened (a FIFO would wait for a writer, a device
// might never end) or standard input for "-"; a line past the request limit
// ends the script unrun, as an unreadable one.
bool runScript(app::Controller& controller, automation::Interpreter& interpreter, const std::string& name,
               bool& refused) {
  int fd = STDIN_FILENO;
  if (name != "-") {
    controller.settleSaves();
    std::string error;
    bool wrongKind = false;
    fd = automation::openInputFile(name, &error, &wrongKind);
    if (fd < 0) {
      // The system's own reasons as before; a file refused for its kind says why.
      if (wrongKind)
        std::fprintf(stderr, "stripix: cannot read %s: %s\n", name.c_str(), error.c_str());
      else
        std::fprintf(stderr, "stripix: cannot read %s\n", name.c_str());
      return false;
    }
  }
  const std::string shown = name == "-" ? "standard input" : name;
  automation::LineReader reader(fd, automation::kMaxRequestBytes);
  std::string line;
  bool ok = true;
  for (;;) {
    const auto next = reader.next(line);
    if (next == automation::LineReader::Result::Line) {
      if (interpreter.ExecuteCommands(line)) refused = true;
      continue;
    }
    if (next == automation::LineReader::Result::TooLong) {
      controller.settleSaves();  // after the reports of what ran before it
      std::fprintf(stderr, "stripix: cannot read %s: line %zu is longer than %zu bytes\n", shown.c_str(),
                   reader.lineNumber(), automation::kMaxRequestBytes);
      ok = false;
    } else if (next == automation::LineReader::Result::Failed) {
      controller.settleSaves();
      std::fprintf(stderr, "stripix: cannot read %s: %s\n", shown.c_str(), reader.error().c_str());
      ok = false;
    }
    break;
  }
  if (fd != STDIN_FILENO) ::close(fd);
  return ok;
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
