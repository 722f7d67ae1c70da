// The application controller: owns the one settings record and the run-time
// state, and performs every action the menus, the command language and the
// configuration reader ask for. It knows no toolkit: message boxes, the
// clipboard, the printer and raster files go through app::PlatformServices,
// and front ends learn of changes through plain callbacks.
//
// The "picture component" of the window is modelled here too: the shown
// picture, the clipboard format, print margins and whether saving is
// available.
#pragma once

#include <functional>
#include <memory>
#include <utility>
#include <string>
#include <vector>

#include "app/build_driver.h"
#include "app/services.h"
#include "core/settings.h"
#include "render/outcome.h"
#include "render/picture.h"

namespace app {

class BackgroundWriter;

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

class Controller {
 public:
  explicit Controller(PlatformServices services);

  core::BarCodeSettings& settings() { return s_; }
  const core::BarCodeSettings& settings() const { return s_; }
  core::RunState& state() { return run_; }
  const core::RunState& state() const { return run_; }
  const PlatformServices& services() const { return services_; }

  void addObserver(std::function<void(Change)> observer) { observers_.push_back(std::move(observer)); }
  void notify(Change change);

  // Hooks the file subsystems fill in. askSaveChanges returns false on Cancel;
  // ensureClusterTable returns false when the PDF417 table could not be had.
  std::function<bool()> askSaveChanges;
  std::function<bool()> ensureClusterTable;
  std::function<void()> closeAllFiles;
  std::function<void(const std::string&)> openConfiguration;

  // Start-up defaults (no save prompt, no build).
  void InitialiseSettings();
  // "&New": the save prompt first (false when cancelled), then the defaults.
  bool newConfiguration(bool askFirst = true);

  void SelectSymbology(core::Symbology id);

  // The message and the text fields.
  void setMessage(const std::string& raw);
  void setSupplement(const std::string& text);
  void setComment(const std::string& text);
  // The display form: every NUL shown as character 255.
  std::string ShowMessageText() const;

  // The dimension fields, in the displayed units. followOther: the field has
  // the focus or a command set it, so the magnification (or width) follows.
  void setWidthFieldText(const std::string& text, bool followOther);
  void setHeightFieldText(const std::string& text);
  void setMagnifyFieldText(const std::string& text, bool followOther);
  void setRatioIndex(int index);
  const std::string& widthFieldText() const { return widthText_; }
  const std::string& heightFieldText() const { return heightText_; }
  const std::string& magnifyFieldText() const { return magnifyText_; }
  // Rewrites labels and field texts from the stored values.
  void refreshFields();

  // Menu toggles and choices: ConfigDirty and a rebuild where the menu does.
  void toggleIncludeText();
  void toggleTextAbove();
  void toggleCommentAbove();
  void toggleAutoFontScaling();
  void toggleQuietZones();
  void toggleBearerBars();
  void toggleCheckDigit();
  void toggleMessageWarnings();
  void togglePrinterWarnings();
  void toggleFixDriver();
  void setCommentAlign(core::CommentAlignment align);
  void setOrientation(core::Orientation orientation);
  void setUnits(core::MeasurementUnits units);
  void setBarWidthStep(int step);
  void setBarWidthGain(bool gain);
  void setPrinterResolution(int dpiX, int dpiY);
  // The target printer dialog's OK: ConfigDirty only when something changed.
  void applyTargetPrinter(bool warnings, int dpiX, int dpiY);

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
  double leftMargin = 0;
  double topMargin = 0;
  // Prints when SymbolValid; false when the printer failed.
  bool print();

  // Read-outs of the status bar.
  Readout totalReadout() const;
  Readout checkReadout() const;
  const std::string& checkValueText() const { return checkText_; }

  // Names of the files this run works with.
  std::string ImageFileName;
  std::string ConfigFileName;
  std::string CommandLineConfig;  // opened at start-up and by "[NEW]"
  // The user's decimal separator for typed numbers; the runner keeps ".".
  std::string systemDecimalSeparator = ".";

  // Shows a message box (or, headless, writes it out).
  MessageAnswer ask(const MessageBoxRequest& request);
  void beep();

 private:
  void rebuildIfValid();
  bool loadClusterTable();
  void applyOutcome(render::BuildOutcome& outcome);
  bool dimensionChecks();
  char separator() const { return run_.DecimalSeparator.empty() ? '.' : run_.DecimalSeparator[0]; }

  PlatformServices services_;
  core::BarCodeSettings s_;
  core::RunState run_;
  std::vector<std::function<void(Change)>> observers_;

  // Never null. Once shared (the clipboard holds it) it is never changed; a
  // picture no one else holds takes the next build in place.
  std::shared_ptr<render::Picture> picture_;
  // What builds reuse from one to the next: the linear tables, the picture
  // shown before the current one when no one else held it, the Aztec
  // encoder's memory.
  BuildScratch scratch_;
  ClipFormat clipFormat_ = ClipFormat::Metafile;
  bool saveAvailable_ = true;
  std::string checkText_;
  int lastNarrowUnits_ = 0;
  std::string widthText_ = "13";
  std::string heightText_ = "1";
  std::string magnifyText_ = "100";
  BackgroundWriter* writer_ = nullptr;
};

}  // namespace app
