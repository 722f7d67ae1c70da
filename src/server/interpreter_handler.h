// Requests of the channel run through the command interpreter, as a
// conversation's execute requests: the acknowledgement is the interpreter's
// refused flag, FAILED tells that a build, a save or a file open failed, and
// the notices are the messages shown meanwhile. "[APPEXIT]" closes the
// program when the conversation that sent it is over.
#pragma once

#include <cstdint>
#include <functional>

#include "app/controller.h"
#include "automation/interpreter.h"
#include "server/request_server.h"

namespace server {

// A message box as a notice line: "Title: text", its line breaks as LF
// (the form the runner writes to standard error).
std::string noticeText(const app::MessageBoxRequest& message);

class InterpreterHandler final : public Handler {
 public:
  // closeProgram: called once the conversation of "[APPEXIT]" is over.
  InterpreterHandler(app::Controller& controller, automation::Interpreter& interpreter,
                     std::function<void()> closeProgram);

  Reply execute(const Request& request) override;
  void conversationEnded(std::uint64_t conversation) override;

 private:
  app::Controller& controller_;
  automation::Interpreter& interpreter_;
  std::function<void()> closeProgram_;
  std::uint64_t exitConversation_ = 0;  // the one whose "[APPEXIT]" set the exit request
};

}  // namespace server
