#include "server/interpreter_handler.h"

#include "automation/request_text.h"

namespace server {

std::string noticeText(const app::MessageBoxRequest& message) {
  std::string line = message.title + ": ";
  const std::string& text = message.text;
  for (std::size_t i = 0; i < text.size(); ++i) {
    if (text[i] == '\r') {
      line += '\n';
      if (i + 1 < text.size() && text[i + 1] == '\n') ++i;
    } else {
      line += text[i];
    }
  }
  return line + '\n';
}

InterpreterHandler::InterpreterHandler(app::Controller& controller, automation::Interpreter& interpreter,
                                       std::function<void()> closeProgram)
    : controller_(controller), interpreter_(interpreter), closeProgram_(std::move(closeProgram)) {}

Reply InterpreterHandler::execute(const Request& request) {
  Reply reply;
  std::string converted;
  const bool convert = request.utf8 && !automation::isPlainAscii(request.text);
  if (convert) {
    std::string error;
    auto text = automation::requestFromUtf8(interpreter_, request.text, &error);
    if (!text) {
      reply.refused = true;
      reply.notices = "stripix: request refused: " + error + "\n";
      return reply;
    }
    converted = std::move(*text);
  }
  const int failuresBefore = controller_.failureCount();
  const bool exitBefore = interpreter_.exitRequested();
  controller_.setMessageTap([&reply](const app::MessageBoxRequest& m) { reply.notices += noticeText(m); });
  reply.refused = interpreter_.ExecuteCommands(convert ? std::string_view(converted) : request.text);
  controller_.settleSaves();  // a save that failed belongs to this request's reply
  controller_.setMessageTap({});
  reply.failed = controller_.failureCount() != failuresBefore;
  if (!exitBefore && interpreter_.exitRequested()) exitConversation_ = request.conversation;
  return reply;
}

void InterpreterHandler::conversationEnded(std::uint64_t conversation) {
  if (exitConversation_ == 0 || conversation != exitConversation_) return;
  if (interpreter_.conversationEnded() && closeProgram_) closeProgram_();
}

}  // namespace server
