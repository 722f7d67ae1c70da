// Test doubles for the platform services: they record what the controller
// showed and answer prompts from a script.
#pragma once

#include <deque>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "app/controller.h"
#include "app/services.h"

namespace testsupport {

class FakeMessages : public app::MessageService {
 public:
  app::MessageAnswer show(const app::MessageBoxRequest& request) override {
    shown.push_back(request);
    if (!answers.empty()) {
      const auto a = answers.front();
      answers.pop_front();
      return a;
    }
    switch (request.buttons) {
      case app::MessageButtons::Ok:
      case app::MessageButtons::OkCancel: return app::MessageAnswer::Ok;
      case app::MessageButtons::YesNo: return app::MessageAnswer::Yes;
      case app::MessageButtons::YesNoCancel: return saveAnswer;
    }
    return app::MessageAnswer::Ok;
  }
  void beep() override { ++beeps; }
  bool showed(const std::string& text) const {
    for (const auto& r : shown)
      if (r.text == text) return true;
    return false;
  }

  app::MessageAnswer saveAnswer = app::MessageAnswer::Yes;  // the save prompt's default answer

  std::vector<app::MessageBoxRequest> shown;
  std::deque<app::MessageAnswer> answers;  // answered in order, then the default
  int beeps = 0;
};

class FakeClipboard : public app::ClipboardService {
 public:
  void setPicture(std::shared_ptr<const render::Picture> p, app::ClipFormat f, app::PrinterResolution r) override {
    picture = std::move(p);
    format = f;
    resolution = r;
    textContent.reset();
    ++pictures;
  }
  void setText(const std::string& t) override {
    textContent = t;
    picture.reset();
  }
  std::optional<std::string> text() override { return textContent; }
  void clear() override {
    textContent.reset();
    picture.reset();
    ++clears;
  }

  std::shared_ptr<const render::Picture> picture;
  std::optional<std::string> textContent;
  app::ClipFormat format = app::ClipFormat::Metafile;
  app::PrinterResolution resolution;
  int pictures = 0;
  int clears = 0;
};

class FakePrinter : public app::PrinterService {
 public:
  std::optional<app::PrinterResolution> defaultResolution() override { return resolution; }
  bool print(const render::Picture&, const app::PrintJob& job) override {
    printed.push_back({job.leftMarginInches, job.topMarginInches});
    jobs.push_back(job);
    return true;
  }
  std::optional<app::PrinterResolution> setupDialog() override { return resolution; }

  std::optional<app::PrinterResolution> resolution;
  std::vector<std::pair<double, double>> printed;
  std::vector<app::PrintJob> jobs;
};

// A controller wired to fakes, initialised as at start-up.
struct ControllerFixture {
  FakeMessages messages;
  FakeClipboard clipboard;
  FakePrinter printer;
  app::Controller controller{app::PlatformServices{&messages, &clipboard, &printer, nullptr, nullptr}};
  ControllerFixture() { controller.InitialiseSettings(); }
  const core::BarCodeSettings& settings() const { return controller.settings(); }

  // A starting point no single action sets: the record edited, then handed
  // over whole as a configuration file is (SymbolValid ends false).
  template <class Edit>
  void seed(Edit edit) {
    app::StoredConfiguration file{controller.settings(), controller.imageFileName(), 0, controller.magnifyFieldText(),
                                  true};
    edit(file.settings);
    file.RatioIndex = file.settings.WideToNarrowRatio;
    controller.applyConfiguration(file);
  }
};

}  // namespace testsupport
