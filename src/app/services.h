// The services a front end supplies: message boxes and the beep, the
// clipboard, file dialogs, the printer. The controller talks only to these;
// platform/ has a Qt and a headless implementation, tests have fakes.
#pragma once

#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "output/raster_service.h"
#include "render/picture.h"

namespace app {

enum class MessageIcon { None, Exclamation, Information, Stop, Question };
enum class MessageButtons { Ok, OkCancel, YesNo, YesNoCancel };
enum class MessageAnswer { Ok, Cancel, Yes, No };

struct MessageBoxRequest {
  MessageBoxRequest(std::string text = {}, std::string title = "Stripix", MessageIcon icon = MessageIcon::None,
                    MessageButtons buttons = MessageButtons::Ok)
      : text(std::move(text)), title(std::move(title)), icon(icon), buttons(buttons) {}

  std::string text;
  std::string title;
  MessageIcon icon;
  MessageButtons buttons;
  // The button Enter presses when it is not the first one ("No" of a question).
  std::optional<MessageAnswer> defaultAnswer;
};

class MessageService {
 public:
  virtual ~MessageService() = default;
  virtual MessageAnswer show(const MessageBoxRequest& request) = 0;
  virtual void beep() = 0;
  // An input box; nullopt when cancelled. Without a way to ask, it cancels.
  virtual std::optional<std::string> askText(const std::string& title, const std::string& prompt,
                                             const std::string& proposed) {
    (void)title;
    (void)prompt;
    (void)proposed;
    return std::nullopt;
  }
};

// Clipboard formats of the symbol picture.
enum class ClipFormat : int { Metafile = 0, Bitmap = 1, DeviceIndependentBitmap = 2, All = 3 };

struct PrinterResolution {
  int dpiX = 300;
  int dpiY = 300;
};

class ClipboardService {
 public:
  virtual ~ClipboardService() = default;
  // Replaces the clipboard content with the picture in the given format(s).
  // The picture is shared, never changed: a clipboard that keeps it keeps the
  // pointer, and a large symbol is not copied on every build.
  // The bitmap formats are made at the resolution given (the target printer's).
  virtual void setPicture(std::shared_ptr<const render::Picture> picture, ClipFormat format,
                          PrinterResolution resolution) = 0;
  virtual void setText(const std::string& text) = 0;
  virtual std::optional<std::string> text() = 0;
  virtual void clear() = 0;
};

// One print of the shown picture.
struct PrintJob {
  // From the paper's top left corner, in inches.
  double leftMarginInches = 0;
  double topMarginInches = 0;
  // The job's name in the printer queue.
  std::string title;
  // The print dialog (printer, copies, paper) first; otherwise the printer
  // last chosen, or the default one.
  bool askUser = false;
};

class PrinterService {
 public:
  virtual ~PrinterService() = default;
  // The default printer's resolution; nullopt when there is none.
  virtual std::optional<PrinterResolution> defaultResolution() = 0;
  // Prints at true size at the job's margins. False when it failed or was
  // cancelled; the service tells the user why.
  virtual bool print(const render::Picture& picture, const PrintJob& job) = 0;
  // The system's printer set-up dialog; the printer chosen is the one later
  // prints use. Returns its resolution.
  virtual std::optional<PrinterResolution> setupDialog() = 0;
};

struct FileFilter {
  std::string description;  // "Configuration Files (*.scf)"
  std::string pattern;      // "*.scf"
};

// A file dialog with all its choices.
struct FileRequest {
  std::string title;
  std::vector<FileFilter> filters;
  std::string initialName;       // proposed: the name used last
  bool forSaving = false;        // a name that does not exist yet is taken
  bool confirmOverwrite = true;  // false: the caller asks about a file that exists
};

class FileDialogService {
 public:
  virtual ~FileDialogService() = default;
  // Without a dialog of its own, the open or save dialog below.
  virtual std::optional<std::string> chooseFile(const FileRequest& request) {
    return request.forSaving ? saveFile(request.title, request.filters, request.initialName)
                             : openFile(request.title, request.filters);
  }
  // nullopt when the user cancels.
  virtual std::optional<std::string> openFile(const std::string& title, const std::vector<FileFilter>& filters) = 0;
  virtual std::optional<std::string> saveFile(const std::string& title, const std::vector<FileFilter>& filters,
                                              const std::string& suggestedName) = 0;
};

// The raster service belongs to the picture files; the front ends hand it
// over with the other services.
using output::PictureFileKind;
using output::RasterService;

struct PlatformServices {
  MessageService* messages = nullptr;
  ClipboardService* clipboard = nullptr;
  PrinterService* printer = nullptr;
  FileDialogService* files = nullptr;
  RasterService* raster = nullptr;
};

}  // namespace app
