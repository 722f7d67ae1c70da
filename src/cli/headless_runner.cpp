#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <optional>
#include <string>

#include "app/controller.h"
#include "automation/input_file.h"
#include "automation/interpreter.h"
#include "automation/request_text.h"
#include "headless_program.h"
#include "runner.h"

namespace stripix {
namespace {

// The locale's character set, or none with --bytes (requests run as given).
// Asked at the first request that is not plain ASCII: a run of plain
// requests reads no locale files.
struct RequestCharset {
  bool raw = false;
  std::optional<std::string> name;
  const std::string& get() {
    if (!name) name = automation::localeCharset();
    return *name;
  }
};

// Runs one request from the user's side; a text the program's character set
// cannot hold refuses it whole, said with where it came from (a script and
// its line; none for --exec).
bool runRequest(app::Controller& controller, automation::Interpreter& interpreter, RequestCharset& charset,
                std::string_view request, const std::string* script = nullptr, std::size_t line = 0) {
  if (charset.raw || automation::isPlainAscii(request)) return interpreter.ExecuteCommands(request);
  std::string error;
  const auto text = automation::requestFromCharset(interpreter, request, charset.get(), &error);
  if (!text) {
    controller.settleSaves();  // after the reports of what ran before it
    const std::string where = script ? *script + ": line " + std::to_string(line) + ": " : std::string();
    std::fprintf(stderr, "stripix: %srequest refused: %s (--bytes runs requests as bytes)\n", where.c_str(),
                 error.c_str());
    return true;
  }
  return interpreter.ExecuteCommands(*text);
}

// Runs each line of a script as one request; false when it cannot be read.
// Only a regular file is opened (a FIFO would wait for a writer, a device
// might never end) or standard input for "-"; a line past the request limit
// ends the script unrun, as an unreadable one.
bool runScript(app::Controller& controller, automation::Interpreter& interpreter, RequestCharset& charset,
               const std::string& name, bool& refused) {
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
      if (runRequest(controller, interpreter, charset, line, &shown, reader.lineNumber())) refused = true;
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
  HeadlessProgram program(options);
  app::Controller& controller = program.controller;
  automation::Interpreter& interpreter = program.interpreter;
  controller.setCommandLineConfig(options.configFile);
  controller.InitialiseSettings();
  RequestCharset charset{options.rawBytes, std::nullopt};

  bool refused = false;
  bool unreadable = false;
  for (const auto& source : options.requests) {
    if (source.isScript) {
      if (!runScript(controller, interpreter, charset, source.value, refused)) {
        unreadable = true;
        break;
      }
    } else if (runRequest(controller, interpreter, charset, source.value)) {
      refused = true;
    }
  }
  controller.settleSaves();
  if (unreadable) return kExitUsage;
  if (refused) return kExitRefused;
  return controller.failureCount() != 0 ? kExitActionFailed : kExitAccepted;
}

}  // namespace stripix
