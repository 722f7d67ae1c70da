// What the desktop tests share: a private X server for the whole test
// program, outside programs run while this process keeps answering the
// clipboard, and child servers that are always stopped.
#pragma once

#include <gtest/gtest.h>
#include <sys/types.h>

#include <chrono>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "app/controller.h"
#include "automation/interpreter.h"
#include "support/fake_services.h"

namespace desktoptest {

// True when the private X server runs and Qt's application is on it (xcb).
// Without Xvfb the application runs offscreen and X tests are skipped, or
// fail under CI=true.
bool haveX();
[[nodiscard]] bool requireX();
// A set-up condition other than a program on PATH: skipped locally, a
// failure under CI=true.
[[nodiscard]] bool requireThat(bool ok, const std::string& why);

struct RunResult {
  bool finished = false;  // false: timed out and killed
  int exitCode = -1;
  std::string out;  // standard output
  std::string err;  // standard error
};

// Runs a program and serves Qt's events while it runs, so the program can
// read this process's clipboard. Killed (with its process group) after the
// timeout.
RunResult runServingEvents(const std::string& program, const std::vector<std::string>& args,
                           std::chrono::seconds timeout, const std::map<std::string, std::string>& env = {});

// A server started in a process group of its own; the destructor ends the
// group (SIGTERM, then SIGKILL) and reaps it.
class ChildServer {
 public:
  ChildServer(const std::vector<std::string>& argv, const std::string& logFile,
              const std::map<std::string, std::string>& env = {});
  ~ChildServer();
  ChildServer(const ChildServer&) = delete;
  ChildServer& operator=(const ChildServer&) = delete;
  pid_t pid() const { return pid_; }
  bool running();

 private:
  pid_t pid_ = -1;
};

// A symbol built by a request through the controller, as the window builds it.
struct BuiltSymbol {
  testsupport::FakeMessages messages;
  testsupport::FakeClipboard clipboard;
  testsupport::FakePrinter printer;
  app::Controller controller{app::PlatformServices{&messages, &clipboard, &printer, nullptr, nullptr}};
  automation::Interpreter interpreter{controller};
  explicit BuiltSymbol(const std::string& request);
  std::shared_ptr<const render::Picture> picture() const { return clipboard.picture; }
};

}  // namespace desktoptest
