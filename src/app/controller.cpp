/*
 * Holds the settings, the current picture and the state of a run, and carries user actions through
 * to the observers. Field, option and symbology changes write s_, mark the symbol or the
 * configuration as changed, and notify. BuildSymbol checks message and dimensions and builds;
 * applyOutcome then takes over the new picture or reports why there is none. Question boxes and
 * printing first settle the queued file writes, so failures are told in order. The message,
 * clipboard and printer services may each be null, and the code then goes on without them.
 */
#include "app/controller.h"

#include <algorithm>
#include <cmath>
#include <utility>

#include "app/background_writer.h"
#include "app/field_edit.h"
#include "core/errors.h"
#include "core/numeric.h"
#include "core/symbology.h"
#include "output/picture_files.h"
#include "output/svg_writer.h"
#include "render/fim.h"
#include "render/units.h"
#include "twod/aztec/symbol.h"
#include "twod/pdf417/cluster_table.h"

namespace app {

using core::Symbology;

namespace {

constexpr Symbology kPdf417 = Symbology::Pdf417;

std::string pictureSaveErrorText(const std::string& path, const std::string& reason) {
  return "Error Saving File: " + path + "\r\n" + reason;
}

// The picture shown before any build and after a clear: one for all, and
// always shared, so never built into.
const std::shared_ptr<render::Picture>& noPicture() {
  // The static keeps a reference of its own, so a controller holding this picture sees a use_count
  // of at least 2. That is what stops applyOutcome, which swaps into a picture only at a count of
  // 1, from drawing into the shared one.
  static const auto kNone = std::make_shared<render::Picture>();
  return kNone;
}

}  // namespace

Controller::Controller(PlatformServices services) : services_(services), picture_(noPicture()) {}

// Observers run at once, on the calling thread, and read the controller as it stands at that
// moment. Members must therefore be set before the matching notify.
void Controller::notify(Change change) {
  for (auto& o : observers_) o(change);
}

MessageAnswer Controller::ask(const MessageBoxRequest& request) {
  // settleSaves calls ask again for each failed save. The recursion ends because
  // BackgroundWriter::wait empties its failure list as it returns it, so the nested call does not
  // meet the same failure again.
  settleSaves();  // a failed save is told before what came after it
  if (messageTap_) messageTap_(request);
  // With no message service a plain notice counts as read but a question counts as cancelled, so
  // an unattended run stops at a warning instead of going past it. The tap above has seen the
  // request in either case.
  if (!services_.messages) return request.buttons == MessageButtons::Ok ? MessageAnswer::Ok : MessageAnswer::Cancel;
  return services_.messages->show(request);
}

void Controller::beep() {
  if (services_.messages) services_.messages->beep();
}

// ---------------------------------------------------------------- start-up

void Controller::InitialiseSettings() {
  run_.SymbolValid = false;
  s_ = core::BarCodeSettings{};
  run_.DecimalSeparator = systemDecimalSeparator_ == "," ? "," : ".";
  if (services_.printer) {
    // Has to come after s_ is reset, which would wipe the printer's figures. A printer that gives
    // no answer, or a resolution of zero or less on either axis, leaves both defaults in place.
    if (auto r = services_.printer->defaultResolution(); r && r->dpiX > 0 && r->dpiY > 0) {
      s_.PrinterDpiX = r->dpiX;
      s_.PrinterDpiY = r->dpiY;
    }
  }
  core::updateDerivedResolution(s_);
  imageFileName_.clear();
  configFileName_.clear();
  checkText_.clear();
  run_.SymbolWidth = run_.SymbolHeight = 0;
  magnifyText_ = "100";
  aspectChoices_.clear();
  // refreshFields writes both field texts from the settings, so it must run before the two texts
  // are set below; the other way round they would be overwritten.
  refreshFields();
  // The fields start as typed, not as the stored values would be written.
  widthText_ = "13";
  heightText_ = "1";
  notify(Change::Fields);
  notify(Change::Symbology);
  notify(Change::Settings);
  notify(Change::Message);
  notify(Change::Readouts);
  notify(Change::Title);
  // Cleared after the notifications, because an observer that answers one by setting a field would
  // mark the fresh configuration as changed. The command line's file is opened last, over complete
  // defaults.
  run_.ConfigDirty = false;
  if (!commandLineConfig_.empty()) openConfiguration(commandLineConfig_);
}

bool Controller::askSaveChanges() { return session_ == nullptr || session_->askSaveChanges(); }

void Controller::openConfiguration(const std::string& path) {
  if (session_ != nullptr) session_->openConfiguration(path);
}

bool Controller::newConfiguration(bool askFirst) {
  if (askFirst && !askSaveChanges()) return false;
  if (run_.SymbolValid) clearPicture();
  clipFormat_ = ClipFormat::Metafile;
  // While this flag is up, BuildSymbol and DrawFim return at once, so nothing that reacts to the
  // resets below can build from settings that are only half reset.
  run_.Reinitialising = true;
  if (session_ != nullptr) session_->closeAllFiles();
  InitialiseSettings();
  run_.Reinitialising = false;
  return true;
}

void Controller::applyConfiguration(StoredConfiguration file) {
  core::BarCodeSettings& f = file.settings;
  // The message moves rather than copies, and the old one goes at once: a
  // message may be most of a file.
  std::string message = std::move(f.Message);
  f.Message.clear();

  // The message is replaced, so the shown symbol no longer matches; this
  // also keeps the menu actions below from rebuilding half-way.
  run_.SymbolValid = false;

  // Set directly, but for what the menus set below.
  core::BarCodeSettings before = std::exchange(s_, f);
  // Swapping with a temporary frees the buffer at once, where clear() could keep its capacity
  // until the function ends.
  std::string().swap(before.Message);
  // These fields go back to their old values because the menu actions below work by difference.
  // Left at the file's values, the comparisons would find nothing to toggle, and the effects that
  // go with a toggle would not be carried out.
  s_.Symbology = before.Symbology;
  s_.Orientation = before.Orientation;
  s_.Units = before.Units;
  s_.IncludeText = before.IncludeText;
  s_.QuietZones = before.QuietZones;
  s_.BearerBars = before.BearerBars;
  s_.CharacterSet = before.CharacterSet;
  imageFileName_ = file.ImageFileName;

  // As the menus do: units, and the toggles when the file differs.
  setUnits(f.Units);
  if (s_.IncludeText != f.IncludeText) toggle(Option::IncludeText);
  if (s_.BearerBars != f.BearerBars) toggle(Option::BearerBars);
  if (s_.QuietZones != f.QuietZones) toggle(Option::QuietZones);

  // Field texts, then the exact values the texts were shown from.
  if (file.RatioIndex >= 0) setRatioIndex(file.RatioIndex);
  // With followOther false the magnification text does not recompute the bar width.
  setMagnifyFieldText(file.MagnifyText, false);
  setSupplement(f.Supplement);
  if (file.hasComment) setComment(f.Comment);
  // setMagnifyFieldText has just parsed a shown text into Magnification or PdfAspectRatio. With
  // "104" shown for 103.7, the setting would hold 104 until the exact value is put back here, so
  // these lines must stay below the field texts.
  s_.Magnification = f.Magnification;
  s_.PdfAspectRatio = f.PdfAspectRatio;
  s_.PdfModuleWidth = f.PdfModuleWidth;
  s_.PdfModuleHeight = f.PdfModuleHeight;
  s_.NarrowBarWidth = f.NarrowBarWidth;
  s_.BarHeight = f.BarHeight;
  s_.MatrixModuleSize = f.MatrixModuleSize;

  s_.Message = std::move(message);  // as setMessage, without the copy (SymbolValid is false already)
  notify(Change::Message);

  // At the end: character set, orientation, symbology.
  s_.CharacterSet = f.CharacterSet;
  setOrientation(f.Orientation);
  // May leave the earlier symbology in place, as PDF417 is refused when its table cannot be read.
  // When the symbology is already the current one, this returns early without refreshing a field,
  // hence the refreshFields below.
  SelectSymbology(f.Symbology);
  if (f.Symbology == kPdf417) magnifyText_ = file.MagnifyText;  // the file's text, not the ratio rewritten
  refreshFields();
  notify(Change::Settings);
  notify(Change::Message);
}

// ---------------------------------------------------------------- symbology

void Controller::SelectSymbology(Symbology id) {
  // Nothing changes, yet the observers are told, so that a control which has already moved its
  // mark can set it back. The refusal below notifies for the same reason.
  if (id == s_.Symbology) {
    notify(Change::Symbology);
    return;
  }
  // The table is loaded before any setting is touched, so a cancelled path question leaves
  // everything as it was.
  if (id == kPdf417 && !loadClusterTable()) {
    notify(Change::Symbology);
    return;
  }
  run_.ConfigDirty = true;
  run_.SymbolValid = false;
  // With PdfShowCodewords on, applyOutcome has put the codeword display into Supplement. It is
  // dropped here so that the next symbology does not take it for a supplement to encode.
  if (s_.PdfShowCodewords && s_.Symbology == kPdf417) s_.Supplement.clear();
  const bool wasUpcEan = core::isUpcEan(s_.Symbology);
  s_.Symbology = id;
  // One text field serves two settings, Magnification and, under PDF417, PdfAspectRatio, so it is
  // rewritten on entering the UPC/EAN family or PDF417. Moving from one UPC/EAN type to another
  // keeps the text as typed.
  if (core::isUpcEan(id) && !wasUpcEan) magnifyText_ = core::formatNumber(s_.Magnification, "##0", decimalSeparator());
  if (id == kPdf417) magnifyText_ = core::formatNumber(s_.PdfAspectRatio, "#0.000", decimalSeparator());
  refreshFields();
  notify(Change::Symbology);
  notify(Change::Message);
}

void Controller::chooseSymbology(Symbology id) {
  const Symbology before = s_.Symbology;
  SelectSymbology(id);
  // SelectSymbology returns nothing, so a refusal shows only in the symbology being unchanged;
  // picture and read-outs then stay. applyConfiguration calls SelectSymbology directly and so does
  // not clear the picture.
  if (s_.Symbology == before) return;
  checkText_.clear();
  run_.SymbolWidth = run_.SymbolHeight = 0;
  clearPicture();
  notify(Change::Readouts);
}

// The PDF417 bar patterns are read once a run, on the first selection of
// PDF417; when the file is missing the user is asked for its path until it
// reads or the question is cancelled.
bool Controller::loadClusterTable() {
  if (scratch_.clusterTable) return true;
  // askText below does not pass through ask, so earlier save failures have to be told here, before
  // the first prompt can appear.
  settleSaves();
  std::string path = twod::pdf417::defaultClusterTablePath();
  for (;;) {
    auto load = twod::pdf417::loadClusterTable(path);
    if (load.ok()) {
      scratch_.clusterTable = load.table;
      return true;
    }
    for (int i = 0; i < 3; ++i) beep();
    std::optional<std::string> answer;
    if (services_.messages)
      answer = services_.messages->askText(twod::pdf417::kClusterPromptTitle, twod::pdf417::kClusterPromptText,
                                           load.path.empty() ? path : load.path);
    // A missing message service, a cancelled question and an empty answer all end the loop, so a
    // run with nobody to answer cannot circle here.
    if (!answer || answer->empty()) {
      noteFailure();
      return false;
    }
    path = *answer;
  }
}

// ---------------------------------------------------------------- fields

void Controller::setMessage(const std::string& raw) {
  // Unlike a comment, a new message does not mark the configuration as changed; it only puts the
  // shown symbol out of date.
  s_.Message = raw;
  run_.SymbolValid = false;
  notify(Change::Message);
}

void Controller::setSupplement(const std::string& text) {
  s_.Supplement = text;
  // Under PDF417 this field can hold the codeword display written by applyOutcome rather than
  // input, so a change to it leaves the symbol valid.
  if (s_.Symbology != kPdf417) run_.SymbolValid = false;
  notify(Change::Message);
}

void Controller::setComment(const std::string& text) {
  s_.Comment = text;
  run_.ConfigDirty = true;
  notify(Change::Message);
}

std::size_t Controller::applyMessageEdit(const FieldEdit& edit) {
  // An edit that changed nothing must not reach setMessage, which would invalidate the shown
  // symbol. The caret is returned either way.
  if (edit.changed) setMessage(edit.text);
  return edit.caret;
}

std::size_t Controller::replaceMessageRange(std::size_t start, std::size_t length, const std::string& text) {
  return applyMessageEdit(replaceSelection(s_.Message, start, length, text));
}

std::size_t Controller::editMessage(EditKey key, std::size_t start, std::size_t length) {
  switch (key) {
    case EditKey::Backspace: return applyMessageEdit(backspace(s_.Message, start, length));
    case EditKey::Delete: return applyMessageEdit(deleteKey(s_.Message, start, length, false, false));
    case EditKey::CtrlDelete: return applyMessageEdit(deleteKey(s_.Message, start, length, true, false));
    case EditKey::ShiftDelete: return applyMessageEdit(deleteKey(s_.Message, start, length, false, true));
    case EditKey::Enter:
      // Where the symbology takes no line breaks, Enter leaves the message alone and only the
      // caret is brought within it, even if text was selected.
      if (!core::symbologyInfo(s_.Symbology).has(core::kLineBreaks)) return std::min(start, s_.Message.size());
      return replaceMessageRange(start, length, "\r\n");
  }
  return start;
}

void Controller::copyMessageRange(std::size_t start, std::size_t length) {
  if (!services_.clipboard) return;
  // start is clamped first so that the subtraction below cannot wrap. For a message of 5 bytes, a
  // start of 9 and a length of 3 become 5 and 0; the clipboard is then still cleared and given an
  // empty text.
  start = std::min(start, s_.Message.size());
  length = std::min(length, s_.Message.size() - start);
  services_.clipboard->clear();
  services_.clipboard->setText(s_.Message.substr(start, length));
}

bool Controller::pasteIntoMessage(std::size_t start, std::size_t length, std::size_t* caret) {
  std::optional<std::string> text;
  if (services_.clipboard) text = services_.clipboard->text();
  if (!text) {
    beep();
    return false;
  }
  std::size_t at = 0;
  // With nothing selected the paste replaces the whole message, wherever the caret stands.
  // insertClipboardText is the variant that works at the caret, and it reports a missing text by
  // nullopt, without a beep.
  if (length == 0) {
    setMessage(*text);
    at = text->size();
  } else {
    at = replaceMessageRange(start, length, *text);
  }
  if (caret) *caret = at;
  return true;
}

std::optional<std::size_t> Controller::insertClipboardText(std::size_t start, std::size_t length) {
  if (!services_.clipboard) return std::nullopt;
  const std::optional<std::string> text = services_.clipboard->text();
  if (!text) return std::nullopt;
  return replaceMessageRange(start, length, *text);
}

bool Controller::pasteIntoComment() {
  std::optional<std::string> text;
  if (services_.clipboard) text = services_.clipboard->text();
  if (!text) {
    beep();
    return false;
  }
  setComment(*text);
  return true;
}

void Controller::clearMessageFields(bool withComment) {
  setMessage({});
  setSupplement({});
  if (withComment) setComment({});
}

bool Controller::dimensionKeyAccepted(DimensionField field, std::size_t textLength, std::size_t selectionLength,
                                      char32_t key) const {
  if (key == U'\b') return true;
  // The characters left once the key has replaced the selection. The min keeps a selection longer
  // than the text from wrapping the unsigned difference.
  const std::size_t kept = textLength - std::min(textLength, selectionLength);
  const bool digit = key >= U'0' && key <= U'9';
  if (field == DimensionField::Magnify) {
    // Three kept characters plus the key make four, enough for an aspect ratio such as "1.25";
    // with four kept, the next key is refused. Only PDF417 takes the separator here, as a
    // magnification is typed in whole percent.
    if (kept > 3) return false;
    const bool separator = s_.Symbology == kPdf417 && key == static_cast<char32_t>(decimalSeparator());
    return digit || separator;
  }
  // Four typed characters at most; a longer text written by the program
  // takes no more until it is cut down.
  if (kept >= 4) return false;
  return digit || key == static_cast<char32_t>(decimalSeparator());
}

void Controller::SetCharacterSet(int characterSet) {
  set(Option::CharacterSet, characterSet == 0 ? 0 : 1);
  notify(Change::Message);  // the display form in the other set
}

void Controller::setPdfCharacterSet(int characterSet) { set(Option::PdfCharacterSet, std::clamp(characterSet, 0, 2)); }

std::string Controller::ShowMessageText() const {
  // Only this copy is changed. Each NUL, at which a display taking C strings would stop, becomes
  // one other byte, so positions in the shown text still match those in the message.
  std::string shown = s_.Message;
  for (char& c : shown)
    if (c == '\0') c = static_cast<char>(255);
  return shown;
}

void Controller::setWidthFieldText(const std::string& text, bool followOther) {
  widthText_ = text;
  const double v = core::localeNumber(text, decimalSeparator()) * render::widthFactor(s_.Units, s_.DpiAcross);
  if (s_.Symbology == kPdf417) {
    s_.PdfModuleWidth = v;
  } else if (core::hasSquareModules(s_.Symbology)) {
    s_.MatrixModuleSize = v;
  } else {
    s_.NarrowBarWidth = v;
    if (followOther) {
      // At 100 percent the narrow bar is 13 mils, and a mil is 2.54 units of 0.001 cm: 33.02 * 100
      // / 13 / 2.54 = 100. The text is then parsed back, so that Magnification holds the rounded
      // figure the field shows.
      magnifyText_ = core::formatNumber(s_.NarrowBarWidth * 100 / 13 / 2.54, "##0", decimalSeparator());
      s_.Magnification = core::localeNumber(magnifyText_, decimalSeparator());
    }
  }
  run_.ConfigDirty = true;
  notify(Change::Fields);
}

void Controller::setHeightFieldText(const std::string& text) {
  heightText_ = text;
  const double n = core::localeNumber(text, decimalSeparator());
  if (s_.Symbology == kPdf417 || s_.Symbology == Symbology::Aztec)
    s_.PdfModuleHeight = n * render::moduleHeightFactor(s_.Units, s_.DpiAlong);
  else
    s_.BarHeight = n * render::barHeightFactor(s_.Units, s_.DpiAlong);
  run_.ConfigDirty = true;
  notify(Change::Fields);
}

void Controller::setMagnifyFieldText(const std::string& text, bool followOther) {
  magnifyText_ = text;
  run_.ConfigDirty = true;
  const double n = core::localeNumber(text, decimalSeparator());
  if (s_.Symbology == kPdf417) {
    s_.PdfAspectRatio = n;
  } else {
    s_.Magnification = n;
    if (followOther) {
      // The reverse of the step in setWidthFieldText. 150 percent is 19.5 mils, which is 49.53 in
      // metric units and, at 300 dots per inch, 5.85 dots, shown as 6.
      const double mils = s_.Magnification / 100 * 13;
      std::string w;
      switch (s_.Units) {
        case core::MeasurementUnits::Mils: w = core::formatNumber(mils, "#0.0#", decimalSeparator()); break;
        case core::MeasurementUnits::Metric: w = core::formatNumber(mils * 2.54, "#0.0#", decimalSeparator()); break;
        case core::MeasurementUnits::PrinterDots:
          w = core::formatNumber(mils * s_.DpiAcross / 1000.0, "##0", decimalSeparator());
          break;
      }
      // False here, or the rounded width would be turned back into a magnification and replace the
      // text just typed.
      setWidthFieldText(w, false);
    }
  }
  notify(Change::Fields);
}

void Controller::showAspectRatio() {
  if (s_.Symbology != kPdf417) return;
  magnifyText_ = core::formatNumber(s_.PdfAspectRatio, "#0.0##", decimalSeparator());
  notify(Change::Fields);
}

std::vector<std::string> Controller::magnifyChoices() const {
  std::vector<std::string> choices;
  if (s_.Symbology == kPdf417) {
    // Each entry is taken by value, so aspectChoices_ keeps its decimal points and the separator
    // is applied afresh on each call.
    for (std::string entry : aspectChoices_) {
      for (char& ch : entry)
        if (ch == '.') ch = decimalSeparator();
      choices.push_back(std::move(entry));
    }
  } else {
    for (int m = 80; m <= 200; m += 5) choices.push_back(std::to_string(m));
  }
  return choices;
}

std::vector<std::string> Controller::ratioChoices() const {
  std::vector<std::string> choices;
  for (int i = 0; i < core::kRatioCount; ++i)
    choices.push_back(core::formatNumber(core::ratioForIndex(i), "0.0", decimalSeparator()));
  return choices;
}

void Controller::setRatioIndex(int index) {
  // WideToNarrowRatio stores the position in the ratio list, not the ratio itself, which
  // ratioForIndex gives. An index outside the list is ignored and marks nothing as changed.
  if (index < 0 || index >= core::kRatioCount) return;
  s_.WideToNarrowRatio = index;
  run_.ConfigDirty = true;
  notify(Change::Fields);
}

void Controller::refreshFields() {
  if (!core::isPostal(s_.Symbology)) core::updateDerivedResolution(s_);
  // The texts go straight into the members. Sent through the field setters, they would be parsed
  // back, and the stored values would lose the digits that the display rounds off.
  widthText_ = render::widthFieldText(s_, decimalSeparator());
  heightText_ = render::heightFieldText(s_, decimalSeparator());
  notify(Change::Fields);
  notify(Change::Readouts);
}

// ---------------------------------------------------------------- options

void Controller::rebuildIfValid() {
  // Only a symbol that still matches its message is redrawn. After an edit of the message the flag
  // is down, and an option change then waits for the next build asked for.
  if (run_.SymbolValid) BuildSymbol();
}

void Controller::carryOut(const EffectsDue& due) {
  // The order counts: the resolution is derived before the fields are refreshed, and the rebuild
  // comes last, so that it works from settled values and its own notifications are the final ones.
  if (due.dirty) run_.ConfigDirty = true;
  if (due.derive) core::updateDerivedResolution(s_);
  if (due.refresh) refreshFields();
  if (due.settings) notify(Change::Settings);
  if (due.readouts) notify(Change::Readouts);
  if (due.rebuild) rebuildIfValid();
}

void Controller::set(Option option, OptionValue value, Via via) { carryOut(setOption(s_, option, value, via)); }

void Controller::toggle(Option option) { carryOut(toggleOption(s_, option)); }

void Controller::setFrom(const core::BarCodeSettings& draft, std::initializer_list<Option> options, Via via) {
  carryOut(copyOptions(s_, draft, options, via));
}

// BarWidthAdjust packs two things into one number, the step under kBarWidthStepMask and the gain
// flag in kBarWidthGainBit. This method and setBarWidthGain each replace their own part and carry
// the other over.
void Controller::setBarWidthStep(int step) {
  set(Option::BarWidthAdjust, (step & core::kBarWidthStepMask) | (s_.BarWidthAdjust & core::kBarWidthGainBit));
}

void Controller::setBarWidthGain(bool gain) {
  set(Option::BarWidthAdjust, (s_.BarWidthAdjust & core::kBarWidthStepMask) | (gain ? core::kBarWidthGainBit : 0));
}

// The drafts below start from defaults, not from a copy of the settings:
// setFrom reads only the options named, and a copy would take the message too.

void Controller::setPrinterResolution(int dpiX, int dpiY) {
  core::BarCodeSettings draft;
  draft.PrinterDpiX = dpiX > 0 ? dpiX : 1;
  draft.PrinterDpiY = dpiY > 0 ? dpiY : 1;
  // Both axes go in one call, so their effects are gathered into one EffectsDue and a valid symbol
  // is rebuilt once, not once for each axis.
  setFrom(draft, {Option::PrinterDpiX, Option::PrinterDpiY}, Via::Menu);
}

void Controller::runPrinterSetup() {
  if (!services_.printer) return;
  if (const auto r = services_.printer->setupDialog()) setPrinterResolution(r->dpiX, r->dpiY);
}

void Controller::applyTargetPrinter(bool warnings, int dpiX, int dpiY) {
  core::BarCodeSettings draft;
  draft.PrinterWarnings = warnings ? 1 : 0;
  draft.PrinterDpiX = dpiX > 0 ? dpiX : 1;
  draft.PrinterDpiY = dpiY > 0 ? dpiY : 1;
  setFrom(draft, {Option::PrinterWarnings, Option::PrinterDpiX, Option::PrinterDpiY}, Via::Dialog);
}

void Controller::normaliseAztecCode() {
  if (!twod::aztec::validEcCode(s_.AztecErrorCorrection)) s_.AztecErrorCorrection = 0;
}

void Controller::setFont(const FontChoice& f) {
  core::BarCodeSettings draft;
  draft.FontName = f.name;
  draft.FontSize = f.size >= 0 ? f.size : s_.FontSize;  // a negative size has no text height: the size stays
  draft.FontBold = f.bold;
  draft.FontItalic = f.italic;
  draft.FontUnderline = f.underline;
  draft.FontStrikeout = f.strikeout;
  draft.TextColor = f.colour;
  setFrom(draft,
          {Option::FontName, Option::FontSize, Option::FontBold, Option::FontItalic, Option::FontUnderline,
           Option::FontStrikeout, Option::TextColor},
          Via::Menu);
}

void Controller::setBarColour(core::Colour colour) { set(Option::BarColor, colour); }

// A background colour ends transparency.
void Controller::setBackColour(core::Colour colour) {
  core::BarCodeSettings draft;
  draft.BackColor = colour;
  draft.Transparent = false;
  setFrom(draft, {Option::BackColor, Option::Transparent}, Via::Menu);
}

void Controller::setTransparent() { set(Option::Transparent, true); }

// ---------------------------------------------------------------- build

void Controller::ReportError(int code) {
  noteFailure();
  beep();
  run_.SymbolValid = false;
  // With warnings off nothing is shown, so the clipboard is emptied instead: a paste after the
  // failure then cannot bring up the label built before it.
  if (!s_.MessageWarnings) {
    if (services_.clipboard) services_.clipboard->clear();
    return;
  }
  ask({core::composeErrorText(code), "Stripix", MessageIcon::None, MessageButtons::Ok});
}

// The two warnings about dimensions a scanner or the target printer may not
// resolve; false when the user cancels.
bool Controller::dimensionChecks() {
  const Symbology id = s_.Symbology;
  if (core::symbologyInfo(id).has(core::kNoDimensionWarnings)) return true;
  const int X = narrowBarUnits(s_);
  const int H = barHeightUnits(s_);

  if (s_.MessageWarnings) {
    const char* failed = nullptr;
    if (id == kPdf417) {
      // A later test overwrites failed, so when both dimensions are too small the warning names
      // only the height.
      if (s_.PdfModuleWidth < 16.6624) failed = "Module Width";
      if (s_.PdfModuleHeight < 25.4) failed = "Module Height";
    } else if (core::hasSquareModules(id)) {
      if (s_.MatrixModuleSize < 25.4) failed = "Module Size";
    } else if (core::isUpcEan(id)) {
      if (s_.NarrowBarWidth < 26.4) failed = "Narrow Bar Width";
    } else if (s_.NarrowBarWidth < 19) {
      failed = "Narrow Bar Width";
    }
    if (failed) {
      const std::string name = failed;
      const std::string text = "WARNING! - The Specified " + name + " is less than the smallest allowable nominal " +
                               name +
                               " defined in the specifications for the selected symbology. Bar Codes produced "
                               "using this dimension may be unreadable!\r\n\r\n"
                               "Do you want to continue generating this bar code?";
      beep();
      // Lowered before the question, so the symbol counts as invalid if the user cancels; a build
      // that goes on and succeeds raises the flag again in applyOutcome.
      run_.SymbolValid = false;
      if (ask({text, "Invalid Dimension Warning", MessageIcon::Exclamation, MessageButtons::OkCancel}) !=
          MessageAnswer::Ok)
        return false;
    }
  }

  if (s_.PrinterWarnings != 0) {
    core::updateDerivedResolution(s_);
    // The size of one printer dot in 0.001 cm, an inch being 2540 of them. At 300 dots per inch it
    // is about 8.47, so a bar of 25 units (2.95 dots) brings the warning and one of 26 (3.07 dots)
    // does not. A resolution of zero counts as 1, which avoids dividing by zero.
    const double dotAcross = 2540.0 / (s_.DpiAcross > 0 ? s_.DpiAcross : 1);
    const double dotAlong = 2540.0 / (s_.DpiAlong > 0 ? s_.DpiAlong : 1);
    const char* failed = nullptr;
    if (id == kPdf417) {
      if (s_.PdfModuleWidth / dotAcross < 3) failed = "Module Width";
      if (s_.PdfModuleHeight / dotAlong < 3) failed = "Module Height";
    } else if (core::hasSquareModules(id)) {
      if (s_.MatrixModuleSize / dotAcross < 3) failed = "Module Size";
      if (s_.MatrixModuleSize / dotAlong < 3) failed = "Module Size";
    } else {
      // Bars are tested by the rounded X and H that they are drawn from, while the module sizes
      // above are tested as stored.
      if (X / dotAcross < 3) failed = "Narrow Bar Width";
      if (H / dotAlong < 3) failed = "Bar Code Height";
    }
    if (failed) {
      const std::string name = failed;
      const std::string text = "WARNING! - The Specified " + name +
                               " is less than three printer dots for the chosen target printer. Bar Codes "
                               "produced using this dimension may be unreadable!\r\n"
                               "Either increase the " +
                               name +
                               " dimension or select a different target printer.\r\n\r\n"
                               "Do you want to continue generating this bar code?";
      beep();
      if (ask({text, "Printer Resolution Warning", MessageIcon::Exclamation, MessageButtons::OkCancel}) !=
          MessageAnswer::Ok)
        return false;
    }
  }
  return true;
}

void Controller::BuildSymbol() {
  if (run_.Reinitialising) return;
  // Raised first and lowered only at the end of applyOutcome, so that each early return on the way
  // counts as a failed build. savePictureTo relies on this to refuse an outdated picture.
  lastBuildFailed_ = true;  // until a picture is made
  if (s_.Message.empty()) {
    ReportError(core::kErrMissingMessage);
    return;
  }
  if (!dimensionChecks()) {
    noteFailure();  // cancelled at a warning: no picture
    return;
  }

  // Kept for checkReadout, which has to reckon with the width the symbol was built from, not with
  // one typed since.
  lastNarrowUnits_ = narrowBarUnits(s_);
  // Made in place and handed on by reference: an outcome is large, and a
  // move of it is a few hundred instructions a label.
  render::BuildOutcome outcome = buildSymbol(s_, scratch_);
  applyOutcome(outcome);
}

void Controller::DrawFim(int pattern) {
  if (run_.Reinitialising) return;
  lastBuildFailed_ = true;
  // Drawn from the pattern number and the settings, so there is no check for an empty message and
  // no dimension warning. The result then takes the same way as that of a build.
  render::BuildOutcome outcome = render::drawFim(s_, pattern);
  applyOutcome(outcome);
}

void Controller::applyOutcome(render::BuildOutcome& outcome) {
  // The aspect ratio search clears the list and shows the target, also when
  // no layout was found.
  if (s_.Symbology == kPdf417 && s_.PdfSizeMode == 0 &&
      (outcome.status == render::BuildOutcome::Status::Built || !outcome.aspectCandidates.empty())) {
    aspectChoices_ = std::move(outcome.aspectCandidates);
    magnifyText_ = core::formatNumber(s_.PdfAspectRatio, "#0.000", decimalSeparator());
    notify(Change::Fields);
  }
  if (outcome.messageRewritten) {
    // Stored before the status is looked at, so a refused build leaves the rewritten text in the
    // settings as well.
    s_.Message = outcome.rewrittenMessage;
    notify(Change::Message);
  }
  switch (outcome.status) {
    case render::BuildOutcome::Status::Error: ReportError(outcome.errorCode); return;
    case render::BuildOutcome::Status::Message: {
      noteFailure();
      const auto& m = outcome.message;
      if (s_.MessageWarnings) {
        beep();
        if (m.clearsSymbolValid) run_.SymbolValid = false;
        ask({m.text, m.title.empty() ? "Stripix" : m.title,
             m.exclamation ? MessageIcon::Exclamation : MessageIcon::None, MessageButtons::Ok});
      } else {
        if (m.beepWhenSilent) beep();
        if (m.clearWhenSilent && services_.clipboard) services_.clipboard->clear();
      }
      return;
    }
    case render::BuildOutcome::Status::Built: break;
  }
  // The picture a build replaces is recorded over by the next linear or
  // Data Matrix build (whose thousands of module records would otherwise be
  // fresh pages every time). The other 2-D builders make theirs anew, so a
  // large picture is kept only where a build that needs it follows.
  const auto keep = [&](render::Picture& replaced) {
    // Compared with the capacity rather than the size, because the capacity is the memory that a
    // kept picture would go on holding.
    constexpr std::size_t kSpareRecords = 4096;
    const bool kept = core::familyOf(s_.Symbology) == core::Family::DataMatrix ||
                      (!core::isTwoDimensional(s_.Symbology) && replaced.records.capacity() <= kSpareRecords);
    if (kept)
      scratch_.spare = std::move(replaced);
    else
      scratch_.spare = render::Picture{};
  };
  std::shared_ptr<render::Picture> replaced;  // still held elsewhere (the clipboard) when the build ended
  // A count of 1 means nobody else, such as the clipboard, holds the picture, so it can be
  // exchanged in place. Otherwise writing into it would change what the other holder has, and a
  // new picture is made instead.
  if (picture_.use_count() == 1) {
    std::swap(*picture_, outcome.picture);
    keep(outcome.picture);
  } else {
    replaced = std::move(picture_);
    picture_ = std::make_shared<render::Picture>(std::move(outcome.picture));
  }
  // Has to come before the count is tested below: only once the clipboard drops the old picture
  // can its count fall to 1. After an exchange in place, replaced is empty with a count of 0, so
  // the spare is not stored twice.
  if (services_.clipboard) services_.clipboard->setPicture(picture_, clipFormat_, {s_.PrinterDpiX, s_.PrinterDpiY});
  // The clipboard let go of the picture it replaced with this one: ours alone now.
  if (replaced.use_count() == 1) keep(*replaced);
  run_.SymbolWidth = outcome.symbolWidth;
  run_.SymbolHeight = outcome.symbolHeight;
  checkText_ = outcome.checkText;
  if (s_.Symbology == kPdf417 && s_.PdfShowCodewords) {
    s_.Supplement = outcome.supplement;
    notify(Change::Message);
  }
  // The three flags are set only when picture, sizes and check text are in place, and the
  // observers are told after that, so they read a state that fits together.
  saveAvailable_ = true;
  lastBuildFailed_ = false;
  run_.SymbolValid = true;
  notify(Change::Picture);
  notify(Change::Readouts);
}

// ---------------------------------------------------------------- picture component

void Controller::clearPicture() {
  // Only this controller's reference is dropped; a clipboard that still holds the picture keeps it
  // alive. SymbolValid is not touched here and remains the caller's business.
  picture_ = noPicture();
  notify(Change::Picture);
}

bool Controller::savePictureTo(const std::string& path) {
  const render::Picture& picture = *picture_;
  // After a failed build picture_ still holds the earlier one, so without this test a batch could
  // store the previous label under the next label's name.
  if (!path.empty() && refuseStaleSaves_ && lastBuildFailed_) {
    noteFailure();
    ask({pictureSaveErrorText(output::shownName(path),
                              "The last build failed; the picture of an earlier build is not saved in its place."),
         "Stripix", MessageIcon::Exclamation, MessageButtons::Ok});
    return false;
  }
  // An empty path or an empty picture counts as success: nothing is written and nothing is
  // reported.
  if (path.empty() || picture.empty()) return true;
  // System calls take the path as a C string and would stop at the NUL, so the file would land
  // under a shortened name.
  if (output::holdsNul(path)) {
    noteFailure();
    ask({pictureSaveErrorText(output::shownName(path), "A file name cannot hold a NUL character."), "Stripix",
         MessageIcon::Exclamation, MessageButtons::Ok});
    return false;
  }
  const PictureFileKind kind = output::pictureKindForPath(path, s_.ImageSaveMode);
  // SVG is written as it is made, not copied into a byte vector first.
  std::string svg;
  std::vector<std::uint8_t> bytes;
  if (kind == PictureFileKind::Svg)
    svg = output::writeSvg(picture);
  else
    bytes = output::encodePicture(picture, kind, services_.raster, s_.PrinterDpiX, s_.PrinterDpiY);
  std::string error;
  // Only one of the two buffers is filled, so an empty svg means that the picture is in bytes. If
  // both are empty the size is 0, which is taken below as a failed conversion.
  const void* data = svg.empty() ? static_cast<const void*>(bytes.data()) : svg.data();
  const std::size_t size = svg.empty() ? bytes.size() : svg.size();
  if (size == 0) {
    error = "the picture could not be converted";
  } else if (writer_ != nullptr) {
    if (svg.empty())
      writer_->write(path, std::move(bytes));
    else
      writer_->write(path, std::move(svg));
    // True means only that the file was handed over. If putting it in place fails later,
    // settleSaves reports it, at the latest before the next question box or print.
    return true;
  } else if (output::writeFileAtomically(path, data, size, &error)) {
    return true;
  }
  noteFailure();
  ask({pictureSaveErrorText(path, error), "Stripix", MessageIcon::Exclamation, MessageButtons::Ok});
  return false;
}

void Controller::settleSaves() {
  if (writer_ == nullptr) return;
  // The list is a value of its own, so the ask inside the loop can come back into settleSaves
  // without disturbing the walk.
  for (const BackgroundWriter::Failure& failure : writer_->wait()) {
    noteFailure();
    ask({pictureSaveErrorText(failure.path, failure.error), "Stripix", MessageIcon::Exclamation, MessageButtons::Ok});
  }
}

bool Controller::print(bool askUser) {
  // Having nothing to print counts as success. A shown picture is not enough: once the message has
  // changed it is out of date, and SymbolValid is down.
  if (!run_.SymbolValid || !services_.printer) return true;
  settleSaves();
  return services_.printer->print(*picture_, {leftMargin_, topMargin_, printJobTitle(), askUser});
}

std::string Controller::printJobTitle() const {
  // The queue shows one line: control characters (a CR LF, a NUL) become blanks.
  constexpr std::size_t kMaxTitle = 80;
  // Cut to 80 bytes before the blanks are trimmed, so a message that starts with 80 or more blanks
  // ends up with the fallback title.
  std::string title = ShowMessageText().substr(0, kMaxTitle);
  // Without the cast, bytes from 0x80 up would be negative where char is signed, pass the < 0x20
  // test and be blanked along with the control characters.
  for (char& ch : title)
    if (static_cast<unsigned char>(ch) < 0x20 || ch == 0x7F) ch = ' ';
  const auto first = title.find_first_not_of(' ');
  if (first == std::string::npos) return "Stripix";
  title.erase(0, first);
  title.erase(title.find_last_not_of(' ') + 1);
  return title;
}

// ---------------------------------------------------------------- read-outs

Readout Controller::totalReadout() const {
  // SymbolWidth runs along the symbol, not across the page, so a turned symbol shows it as a
  // height. checkReadout swaps its captions accordingly.
  const bool vertical = s_.Orientation != core::Orientation::Horizontal;
  Readout r{vertical ? "Total Symbol Height =" : "Total Symbol Width =", ""};
  if (hasPicture()) r.value = render::formatLength(run_.SymbolWidth, s_.Units, decimalSeparator());
  return r;
}

Readout Controller::checkReadout() const {
  const Symbology id = s_.Symbology;
  const bool vertical = s_.Orientation != core::Orientation::Horizontal;
  Readout r;
  if (core::isUpcEan(id)) {
    r.caption = vertical ? "Bar To Bar Height =" : "Bar To Bar Width =";
    // The total less a fixed number of narrow bars, 38 with quiet zones and 18 without. At a
    // narrow bar of 33 units that takes off 1254 or 594.
    if (hasPicture())
      r.value = render::formatLength(run_.SymbolWidth - (s_.QuietZones ? 38 : 18) * lastNarrowUnits_, s_.Units,
                                     decimalSeparator());
  } else if (core::isTwoDimensional(id)) {
    r.caption = vertical ? "Total Symbol Width =" : "Total Symbol Height =";
    if (hasPicture()) r.value = render::formatLength(run_.SymbolHeight, s_.Units, decimalSeparator());
  } else {
    // Where the check digit is optional, the line appears only when it was chosen. Symbologies
    // that match neither branch return an empty caption and an empty value.
    const core::CheckReadout check = core::symbologyInfo(id).checkReadout;
    if (check == core::CheckReadout::CheckDigit || (check == core::CheckReadout::CheckDigitIfChosen && s_.CheckDigit)) {
      r.caption = "Check Digit Value =";
      r.value = checkText_;
    } else if (check == core::CheckReadout::CheckDigits) {
      r.caption = "Check Digit Values =";
      r.value = checkText_;
    }
  }
  return r;
}

}  // namespace app
