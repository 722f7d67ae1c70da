// The program without a window, as the runner and the request server both
// run it: the headless services, the controller, the interpreter and the
// file commands, wired once.
#pragma once

#include <cstdio>

#include "app/background_writer.h"
#include "app/controller.h"
#include "automation/file_session.h"
#include "automation/interpreter.h"
#include "platform/headless/headless_services.h"
#include "qt_module.h"
#include "runner.h"

namespace stripix {

struct HeadlessProgram {
  explicit HeadlessProgram(const RunOptions& options)
      : messages(stderr, options.acceptPrompts), printer(&messages), controller(servicesOf(*this)) {
    // Picture files are written beside the run; see Controller::setBackgroundWriter.
    controller.setBackgroundWriter(&writer);
    files.registerCommands(interpreter);
    controller.setRefuseStaleSaves(!options.saveStale);
  }
  ~HeadlessProgram() { controller.setBackgroundWriter(nullptr); }
  HeadlessProgram(const HeadlessProgram&) = delete;
  HeadlessProgram& operator=(const HeadlessProgram&) = delete;

  platform::StreamMessages messages;
  platform::InProcessClipboard clipboard;
  platform::NoPrinter printer;
  DeferredRasterService raster;  // Qt is loaded for the first raster file only
  app::PlatformServices services;
  app::Controller controller;
  app::BackgroundWriter writer;
  automation::Interpreter interpreter{controller};
  automation::FileSession files{controller};

 private:
  static const app::PlatformServices& servicesOf(HeadlessProgram& p) {
    p.services.messages = &p.messages;
    p.services.clipboard = &p.clipboard;
    p.services.printer = &p.printer;
    p.services.raster = &p.raster;
    return p.services;
  }
};

}  // namespace stripix
