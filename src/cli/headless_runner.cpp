#include <QString>
#include <QtGlobal>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iostream>
#include <string>

#include "app/controller.h"
#include "automation/file_session.h"
#include "automation/interpreter.h"
#include "platform/headless/headless_services.h"
#include "platform/qt/raster_writer.h"
#include "runner.h"

namespace stripix {
namespace {

// Runs each line of a script as one request; false when it cannot be read.
bool runScript(automation::Interpreter& interpreter, const std::string& name, bool& refused) {
  std::ifstream file;
  std::istream* in = &std::cin;
  if (name != "-") {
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

// Qt's own chatter (font and runtime-directory notes) would mix with the
// program's messages on standard error; STRIPIX_QT_DEBUG keeps it.
void quietQt(QtMsgType type, const QMessageLogContext&, const QString& text) {
  if (type == QtCriticalMsg || type == QtFatalMsg || std::getenv("STRIPIX_QT_DEBUG"))
    std::fprintf(stderr, "%s\n", text.toLocal8Bit().constData());
}

int runHeadless(const RunOptions& options) {
  qInstallMessageHandler(quietQt);
  platform::StreamMessages messages(std::cerr, options.acceptPrompts);
  platform::InProcessClipboard clipboard;
  platform::NoPrinter printer(&messages);
  platform::QtRasterService raster;
  app::PlatformServices services;
  services.messages = &messages;
  services.clipboard = &clipboard;
  services.printer = &printer;
  services.raster = &raster;

  app::Controller controller(services);
  automation::Interpreter interpreter(controller);
  automation::FileSession files(controller);
  files.registerCommands(interpreter);
  controller.CommandLineConfig = options.configFile;
  controller.InitialiseSettings();

  bool refused = false;
  for (const auto& source : options.requests) {
    if (source.isScript) {
      if (!runScript(interpreter, source.value, refused)) return 2;
    } else if (interpreter.ExecuteCommands(source.value)) {
      refused = true;
    }
  }
  return refused ? 1 : 0;
}

}  // namespace stripix
