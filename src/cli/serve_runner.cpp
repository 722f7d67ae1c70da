// stripix --serve: the request server without a window, for label printing
// from services. Requests run as the runner runs them (messages on standard
// error and in each reply, the same fixed answers to prompts).
#include <signal.h>

#include <cstdio>
#include <memory>
#include <string>

#include "app/controller.h"
#include "automation/interpreter.h"
#include "headless_program.h"
#include "runner.h"
#include "server/interpreter_handler.h"
#include "server/poll_loop.h"
#include "server/request_server.h"

namespace stripix {

int runServe(const RunOptions& options) {
  server::PollLoop loop;
  // Before the background writer starts its threads, so a stop signal
  // always comes to the loop and ends the server between two requests.
  if (!loop.takeStopSignals()) {
    std::fputs("stripix: cannot take the stop signals\n", stderr);
    return kExitUsage;
  }
  std::string error;
  const server::SocketPlace place = server::socketPlace(&error);
  if (place.socket.empty()) {
    std::fprintf(stderr, "stripix: %s\n", error.c_str());
    return kExitUsage;
  }

  HeadlessProgram program(options);
  app::Controller& controller = program.controller;
  automation::Interpreter& interpreter = program.interpreter;

  int stopSignal = 0;
  {
    server::InterpreterHandler handler(controller, interpreter, [&loop] { loop.stop(); });
    server::RequestServer requests(handler, loop);
    // Taken before the configuration is opened: a second server changes nothing.
    if (!requests.listen(place, &error)) {
      std::fprintf(stderr, "stripix: %s\n", error.c_str());
      controller.setBackgroundWriter(nullptr);
      return kExitUsage;
    }
    controller.setCommandLineConfig(options.configFile);
    controller.InitialiseSettings();
    controller.settleSaves();
    std::fprintf(stderr, "stripix: serving requests at %s\n", requests.socketPath().c_str());
    stopSignal = loop.run(requests);
  }  // the socket goes first, then the rest
  controller.settleSaves();
  controller.setBackgroundWriter(nullptr);
  if (stopSignal != 0) {
    // Ended by the signal, as the runner is.
    ::signal(stopSignal, SIG_DFL);
    sigset_t one;
    ::sigemptyset(&one);
    ::sigaddset(&one, stopSignal);
    ::pthread_sigmask(SIG_UNBLOCK, &one, nullptr);
    ::raise(stopSignal);
  }
  return kExitAccepted;
}

}  // namespace stripix
