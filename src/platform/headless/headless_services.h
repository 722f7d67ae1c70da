// Services for running without a window: message boxes go to a stream
// (standard error), prompts take a fixed answer, the clipboard lives in the
// process, and there is no printer.
#pragma once

#include <cstdio>
#include <memory>
#include <optional>
#include <ostream>
#include <string>
#include <string_view>
#include <utility>

#include "app/services.h"

namespace platform {

class StreamMessages : public app::MessageService {
 public:
  // acceptPrompts: OK/Yes to every question; otherwise Cancel/No.
  StreamMessages(std::ostream& out, bool acceptPrompts) : stream_(&out), toStream_(&writeTo), accept_(acceptPrompts) {}
  // To a C stream (standard error), which spares the runner the C++
  // streams and their start-up.
  StreamMessages(std::FILE* out, bool acceptPrompts) : file_(out), accept_(acceptPrompts) {}
  app::MessageAnswer show(const app::MessageBoxRequest& request) override;
  void beep() override { ++beeps_; }
  // Without a terminal to ask, the question is written out and cancelled.
  std::optional<std::string> askText(const std::string& title, const std::string& prompt,
                                     const std::string& proposed) override;
  int beeps() const { return beeps_; }
  int shown() const { return shown_; }

 private:
  void put(const std::string& line);
  // Reached only through the stream constructor, so the runner, which
  // writes to standard error, links no C++ stream code.
  static void writeTo(std::ostream& out, std::string_view line) { out << line; }
  std::ostream* stream_ = nullptr;
  void (*toStream_)(std::ostream&, std::string_view) = nullptr;
  std::FILE* file_ = nullptr;
  bool accept_;
  int beeps_ = 0;
  int shown_ = 0;
};

class InProcessClipboard : public app::ClipboardService {
 public:
  void setPicture(std::shared_ptr<const render::Picture> picture, app::ClipFormat format,
                  app::PrinterResolution) override {
    picture_ = std::move(picture);
    format_ = format;
    text_.reset();
  }
  void setText(const std::string& text) override {
    text_ = text;
    picture_.reset();
  }
  std::optional<std::string> text() override { return text_; }
  void clear() override {
    text_.reset();
    picture_.reset();
  }
  // The picture on the clipboard, or null.
  const render::Picture* picture() const { return picture_.get(); }
  app::ClipFormat format() const { return format_; }

 private:
  std::optional<std::string> text_;
  std::shared_ptr<const render::Picture> picture_;
  app::ClipFormat format_ = app::ClipFormat::Metafile;
};

class NoPrinter : public app::PrinterService {
 public:
  explicit NoPrinter(app::MessageService* messages) : messages_(messages) {}
  std::optional<app::PrinterResolution> defaultResolution() override { return std::nullopt; }
  bool print(const render::Picture&, const app::PrintJob&) override;
  std::optional<app::PrinterResolution> setupDialog() override { return std::nullopt; }

 private:
  app::MessageService* messages_;
};

}  // namespace platform
