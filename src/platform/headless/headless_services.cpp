/*
 * Writes messages and text prompts to a C or C++ stream and returns at once, so nothing waits for
 * a user. Boxes and prompts both raise the shown count and go out through one writer; a print
 * request turns into a message and fails.
 */
#include "platform/headless/headless_services.h"

namespace platform {

void StreamMessages::put(const std::string& line) {
  // A null file_ is taken to mean the stream constructor ran, so the FILE constructor needs a
  // non-null pointer.
  if (file_ != nullptr) {
    std::fwrite(line.data(), 1, line.size(), file_);
    std::fflush(file_);
  } else {
    toStream_(*stream_, line);
  }
}

app::MessageAnswer StreamMessages::show(const app::MessageBoxRequest& request) {
  ++shown_;
  std::string text = request.text;
  // The program's texts break lines with CR or CR LF.
  std::string flat;
  for (std::size_t i = 0; i < text.size(); ++i) {
    if (text[i] == '\r') {
      flat += '\n';
      // Skips the LF of a CR LF pair so it gives one break: "a\r\nb\rc" becomes "a\nb\nc".
      if (i + 1 < text.size() && text[i + 1] == '\n') ++i;
    } else {
      flat += text[i];
    }
  }
  put(request.title + ": " + flat + '\n');
  switch (request.buttons) {
    case app::MessageButtons::Ok: return app::MessageAnswer::Ok;
    case app::MessageButtons::OkCancel: return accept_ ? app::MessageAnswer::Ok : app::MessageAnswer::Cancel;
    case app::MessageButtons::YesNo: return accept_ ? app::MessageAnswer::Yes : app::MessageAnswer::No;
    case app::MessageButtons::YesNoCancel: return accept_ ? app::MessageAnswer::No : app::MessageAnswer::Cancel;
  }
  return app::MessageAnswer::Ok;
}

std::optional<std::string> StreamMessages::askText(const std::string& title, const std::string& prompt,
                                                   const std::string& proposed) {
  ++shown_;
  put(title + ": " + prompt + " [" + proposed + "]\n");
  return std::nullopt;
}

bool NoPrinter::print(const render::Picture&, const app::PrintJob&) {
  // With null messages_ the print still fails, just silently.
  if (messages_) messages_->show({"No printer is available when running without a window.", "Stripix"});
  return false;
}

}  // namespace platform
