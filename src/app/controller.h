// The application controller: owns the one settings record and the run-time
// state, and performs every action the menus, the command language, the
// dialogs and the configuration reader ask for. Outside it the settings are
// read only; every change goes through an action here, whose effects on the
// rest of the run (ConfigDirty, rebuilds, notices) are the table of options in
// options.cpp. It knows no toolkit: message boxes, the clipboard, the printer
// and raster files go through app::PlatformServices, the file side of a run
// through app::FileSessionPort, and front ends learn of changes through plain
// callbacks.
//
// The "picture component" of the window is modelled here too: the shown
// picture, the clipboard format, print margins and whether saving is
// available.
#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "app/build_driver.h"
#include "app/options.h"
#include "app/services.h"
#include "core/settings.h"
#include "render/outcome.h"
#include "render/picture.h"

namespace app {

class BackgroundWriter;
struct FieldEdit;

enum class Change {
  Settings,   // options and check marks
  Message,    // Message, supplement or comment text
  Fields,     // dimension fields, labels, ratio and magnification
  Symbology,  // the selected symbology and the options shown
  Picture,    // a new or cleared picture
  Readouts,   // total size and check value read-outs
  Title,      // the window title
};

struct Readout {
  std::string caption;
  std::string value;
};

// What the controller needs of the file side of a run (the configuration
// file, the message file and numbering), which holds it in turn.
class FileSessionPort {
 public:
  // The save prompt when the configuration is modified; false on Cancel.
  virtual bool askSaveChanges() = 0;
  // "New": numbering to its defaults, the message file and configuration closed.
  virtual void closeAllFiles() = 0;
  // Reads the configuration at path (the one named at start-up).
  virtual void openConfiguration(const std::string& path) = 0;

 protected:
  ~FileSessionPort() = default;
};

// A configuration file as read: the settings record, the picture file it
// names and the field texts it stored.
struct StoredConfiguration {
  core::BarCodeSettings settings;
  std::string ImageFileName;
  int RatioIndex = 5;  // -1: no ratio selected
  std::string MagnifyText;
  bool hasComment = false;  // the comment field was in the file
};

class Controller {
 public:
  explicit Controller(PlatformServices services);

  const core::BarCodeSettings& settings() const { return s_; }
  const core::RunState& state() const { return run_; }
  const PlatformServices& services() const { return services_; }

  void addObserver(std::function<void(Change)> observer) { observers_.push_back(std::move(observer)); }
  void notify(Change change);

  // The file side of the run; null (the default) has no save prompt and no files.
  void setFileSession(FileSessionPort* session) { session_ = session; }
  // The save prompt through the file side; false when the user cancelled.
  bool askSaveChanges();
  // Opens a configuration file through the file side.
  void openConfiguration(const std::string& path);

  // Start-up defaults (no save prompt, no build).
  void InitialiseSettings();
  // "&New": the save prompt first (false when cancelled), then the defaults.
  bool newConfiguration(bool askFirst = true);
  // A configuration file read whole: the settings it holds, set as opening it
  // always has (the toggles, units, orientation and symbology as the menus
  // set them), then the field texts redrawn. SymbolValid ends false.
  void applyConfiguration(StoredConfiguration file);
  // The configuration was saved, or is to be left without asking.
  void clearConfigDirty() { run_.ConfigDirty = false; }
  // Something the save prompt guards changed outside the settings (numbering).
  void markConfigDirty() { run_.ConfigDirty = true; }

  void SelectSymbology(core::Symbology id);
  // The Symbology menu: SelectSymbology, and when the symbology changed the
  // shown picture and its read-outs go, since they were made for the old one.
  // Commands keep the picture, so a script may still save it.
  void chooseSymbology(core::Symbology id);

  // The message and the text fields.
  void setMessage(const std::string& raw);
  void setSupplement(const std::string& text);
  void setComment(const std::string& text);
  // The display form: every NUL shown as character 255.
  std::string ShowMessageText() const;

  // The message box edits Message itself: start and length are the box's
  // selection (the display form has one character per byte), clamped to the
  // message. Each returns where the caret goes.
  std::size_t replaceMessageRange(std::size_t start, std::size_t length, const std::string& text);
  enum class EditKey { Backspace, Delete, CtrlDelete, ShiftDelete, Enter };
  std::size_t editMessage(EditKey key, std::size_t start, std::size_t length);
  // Ctrl+Insert: the raw characters of the selection onto the clipboard.
  void copyMessageRange(std::size_t start, std::size_t length);
  // Paste: the clipboard text replaces the message (no selection) or the
  // selection; false, with a beep, when the clipboard holds no text.
  // Returns the caret position in *caret when given.
  bool pasteIntoMessage(std::size_t start, std::size_t length, std::size_t* caret = nullptr);
  // Shift+Insert: the clipboard text replaces the selection, an empty one
  // too; without text nothing happens (nullopt). Returns the caret.
  std::optional<std::size_t> insertClipboardText(std::size_t start, std::size_t length);
  // Paste while the comment field has the focus: the comment becomes the text.
  bool pasteIntoComment();
  // A right double-click: message and supplement emptied, and the comment
  // when it was on the window background.
  void clearMessageFields(bool withComment);

  // The dimension fields refuse keys (with a beep from the window): digits
  // and the decimal separator, at most four characters typed; the
  // magnification digits only ("." too for the PDF417 aspect ratio).
  enum class DimensionField { Width, Height, Magnify };
  bool dimensionKeyAccepted(DimensionField field, std::size_t textLength, std::size_t selectionLength,
                            char32_t key) const;

  // "Display / Input Character Set": 0 ASCII (OEM), 1 ANSI; not a change
  // the save prompt guards.
  void SetCharacterSet(int set);
  // "PDF417 Symbol Character Set": 0 display set, 1 ASCII, 2 ANSI.
  void setPdfCharacterSet(int set);

  // The dimension fields, in the displayed units. followOther: the field has
  // the focus or a command set it, so the magnification (or width) follows.
  void setWidthFieldText(const std::string& text, bool followOther);
  void setHeightFieldText(const std::string& text);
  void setMagnifyFieldText(const std::string& text, bool followOther);
  // A command stored the aspect ratio: with PDF417 selected the field shows
  // it, and the value keeps every digit the command gave.
  void showAspectRatio();
  void setRatioIndex(int index);
  const std::string& widthFieldText() const { return widthText_; }
  const std::string& heightFieldText() const { return heightText_; }
  const std::string& magnifyFieldText() const { return magnifyText_; }
  // The entries of the magnification list: 80 to 200 for UPC/EAN, the
  // aspect ratios the last PDF417 build could reach for PDF417.
  std::vector<std::string> magnifyChoices() const;
  // The wide-to-narrow ratios 2.0 to 3.0 with the user's decimal separator.
  std::vector<std::string> ratioChoices() const;
  // Rewrites labels and field texts from the stored values.
  void refreshFields();

  // Options, with the effects options.cpp gives them for who changes them.
  void set(Option option, OptionValue value, Via via = Via::Menu);
  // A menu check mark turned over.
  void toggle(Option option);
  // Several options at once from a draft of the settings (a dialog's OK, the
  // font dialog): their effects happen once, after all are stored.
  void setFrom(const core::BarCodeSettings& draft, std::initializer_list<Option> options, Via via);

  // The menus' named choices.
  void setCommentAlign(core::CommentAlignment align) { set(Option::CommentAlign, align); }
  void setOrientation(core::Orientation orientation) { set(Option::Orientation, orientation); }
  void setUnits(core::MeasurementUnits units) { set(Option::Units, units); }
  void setBarWidthStep(int step);
  void setBarWidthGain(bool gain);
  // Resolutions below 1 dpi are taken as 1.
  void setPrinterResolution(int dpiX, int dpiY);
  // Printer Setup: the printer's own dialog, its resolution taken as the target's.
  void runPrinterSetup();
  // The target printer dialog's OK: ConfigDirty only when something changed.
  void applyTargetPrinter(bool warnings, int dpiX, int dpiY);
  // A stored Aztec size code the options dialog cannot show is put back to 0
  // (the default) as the dialog opens; that is no change to save.
  void normaliseAztecCode();

  // Colours and fonts, as their dialogs store them.
  struct FontChoice {
    std::string name;
    int size = 10;
    bool bold = false, italic = false, underline = false, strikeout = false;
    core::Colour colour = 0;
  };
  void setFont(const FontChoice& font);
  void setBarColour(core::Colour colour);
  void setBackColour(core::Colour colour);
  void setTransparent();

  // Build/Copy and the facing identification marks.
  void BuildSymbol();
  void DrawFim(int pattern);
  // Reports a numbered refusal (beep, SymbolValid cleared, box or silent clear).
  void ReportError(int code);

  // The picture component.
  const render::Picture& shownPicture() const { return *picture_; }
  bool hasPicture() const { return !picture_->empty(); }
  // The display size in whole millimetres: each extent / 100 + 1.
  std::pair<int, int> displaySizeMm() const {
    if (picture_->empty()) return {0, 0};
    return {picture_->extentX / 100 + 1, picture_->extentY / 100 + 1};
  }
  ClipFormat clipFormat() const { return clipFormat_; }
  void setClipFormat(ClipFormat format) { clipFormat_ = format; }
  void clearPicture();
  // Opening the File menu: saving is available exactly when SymbolValid.
  void fileMenuOpened() { saveAvailable_ = run_.SymbolValid; }
  bool saveAvailable() const { return saveAvailable_; }
  // Writes the shown picture to path, the kind by its extension (else
  // ImageSaveMode). False, with a message shown, when it could not be written.
  bool savePictureTo(const std::string& path);
  // Batch runs: the files of savePictureTo are written by writer while the
  // run goes on, and a failed one is reported at the next message, file
  // access, print or settleSaves(), so the run reads as if each save had
  // waited. Null (the window): each save is written before it returns.
  void setBackgroundWriter(BackgroundWriter* writer) { writer_ = writer; }
  // Waits for the saves handed over and reports the ones that failed.
  void settleSaves();
  // Print margins in inches.
  double leftMargin() const { return leftMargin_; }
  double topMargin() const { return topMargin_; }
  void setPrintMargins(double left, double top) {
    leftMargin_ = left;
    topMargin_ = top;
  }
  // Prints when SymbolValid, after the print dialog when askUser; false when
  // the printer failed or the dialog was cancelled.
  bool print(bool askUser = false);
  // The print job's name: the message as shown, on one line ("Stripix" when empty).
  std::string printJobTitle() const;

  // Read-outs of the status bar.
  Readout totalReadout() const;
  Readout checkReadout() const;
  const std::string& checkValueText() const { return checkText_; }

  // Names of the files this run works with.
  const std::string& imageFileName() const { return imageFileName_; }
  void setImageFileName(std::string name) { imageFileName_ = std::move(name); }
  const std::string& configFileName() const { return configFileName_; }
  void setConfigFileName(std::string name) { configFileName_ = std::move(name); }
  // Opened at start-up and by "[NEW]".
  void setCommandLineConfig(std::string name) { commandLineConfig_ = std::move(name); }
  // The user's decimal separator for typed numbers; the runner keeps ".".
  void setSystemDecimalSeparator(std::string separator) { systemDecimalSeparator_ = std::move(separator); }
  // The separator numbers are read and shown with: RunState::DecimalSeparator's
  // first character, "." when it is empty.
  char decimalSeparator() const { return run_.DecimalSeparator.empty() ? '.' : run_.DecimalSeparator[0]; }

  // Shows a message box (or, headless, writes it out).
  MessageAnswer ask(const MessageBoxRequest& request);
  void beep();
  // Sees every message box as it is shown (the request channel returns them
  // with the acknowledgement); empty: none.
  void setMessageTap(std::function<void(const MessageBoxRequest&)> tap) { messageTap_ = std::move(tap); }

  // Builds, saves and file opens that failed so far in the run (a script's
  // exit status, a request's reply): a build that made no picture (refused,
  // cancelled at a warning), a picture or configuration not written, a
  // configuration, message file or pattern file not read.
  int failureCount() const { return failures_; }
  void noteFailure() { ++failures_; }
  // After a build that failed, a save would write the picture of an earlier
  // message: the runner refuses it (true), the window saves what it shows.
  void setRefuseStaleSaves(bool refuse) { refuseStaleSaves_ = refuse; }

 private:
  std::size_t applyMessageEdit(const FieldEdit& edit);
  void rebuildIfValid();
  void carryOut(const EffectsDue& due);
  bool loadClusterTable();
  void applyOutcome(render::BuildOutcome& outcome);
  bool dimensionChecks();

  PlatformServices services_;
  core::BarCodeSettings s_;
  core::RunState run_;
  std::vector<std::function<void(Change)>> observers_;

  // Never null. Once shared (the clipboard holds it) it is never changed; a
  // picture no one else holds takes the next build in place.
  std::shared_ptr<render::Picture> picture_;
  // What builds reuse from one to the next: the linear tables and encoding,
  // the picture shown before the current one when no one else held it, the
  // Aztec encoder's memory.
  BuildScratch scratch_;
  ClipFormat clipFormat_ = ClipFormat::Metafile;
  bool saveAvailable_ = true;
  std::string checkText_;
  int lastNarrowUnits_ = 0;
  std::string widthText_ = "13";
  std::string heightText_ = "1";
  std::string magnifyText_ = "100";
  std::vector<std::string> aspectChoices_;  // the last PDF417 build's candidates
  BackgroundWriter* writer_ = nullptr;
  FileSessionPort* session_ = nullptr;
  double leftMargin_ = 0;
  double topMargin_ = 0;
  std::string imageFileName_;
  std::string configFileName_;
  std::string commandLineConfig_;
  std::string systemDecimalSeparator_ = ".";
  std::function<void(const MessageBoxRequest&)> messageTap_;
  int failures_ = 0;
  bool lastBuildFailed_ = false;
  bool refuseStaleSaves_ = false;
};

}  // namespace app
