/*
 * Ties the controller's settings to configuration files, message files and numbering. Opening a
 * configuration parses it whole, copies its numbering into the shared sequence, hands the settings
 * to the controller, then steps the numbering and opens the message file it names. Saving gathers
 * the same state into one record. Steps of the sequence come back as an outcome that apply passes
 * to the controller, and the caller then builds the symbol. Dialogs and interpreter commands end
 * in the same methods, and a command handler returns true to refuse.
 */
#include "automation/file_session.h"

#include "automation/input_file.h"
#include "automation/interpreter.h"
#include "automation/message_file.h"
#include "core/numeric.h"
#include "core/symbology.h"
#include "output/file_replacement.h"

namespace automation {

namespace {

const std::vector<app::FileFilter> kConfigFilters{{"Stripix Config (*.scf)", "*.scf"}, {"All Files (*.*)", "*.*"}};

}  // namespace

// The controller is given a plain pointer to this session, and the destructor takes it back. The
// controller must therefore outlive the session, whose destructor still calls it.
FileSession::FileSession(app::Controller& controller) : c_(controller) { c_.setFileSession(this); }

FileSession::~FileSession() { c_.setFileSession(nullptr); }

void FileSession::closeAllFiles() {
  // "New": numbering to its defaults and the message file closed.
  sequence.reset();
  // Without a file, the next SaveConfiguration asks for a name and does not write over the last
  // configuration.
  ConfigHasFile = false;
  ConfigTitleName.clear();
  reserved47_ = kConfigReservedFresh;
  c_.notify(app::Change::Settings);
  c_.notify(app::Change::Title);
}

void FileSession::openConfiguration(const std::string& path) {
  // The name is set before the read, so it stays in the controller even when the read fails.
  c_.setConfigFileName(path);
  ReadConfiguration(path);
}

std::string FileSession::windowTitle() const { return automation::windowTitle(ConfigTitleName); }

void FileSession::setTitleFrom(const std::string& path) {
  ConfigHasFile = true;
  ConfigTitleName = configTitleName(path);
  c_.notify(app::Change::Title);
}

// ---------------------------------------------------------------- configuration

ConfigData FileSession::currentData() const {
  // Gathers from three places: the controller (settings and field texts), the sequence (message
  // file and numbering) and reserved47_. A new field of ConfigData must be filled here and taken
  // over in applyConfiguration, or it is lost between opening and saving.
  ConfigData d;
  d.settings = c_.settings();
  d.MessageFileName = sequence.file.MessageFileName;
  d.ImageFileName = c_.imageFileName();
  d.MessageFileOpen = sequence.file.MessageFileOpen;
  d.RatioIndex = c_.settings().WideToNarrowRatio;
  d.MagnifyText = c_.magnifyFieldText();
  d.WidthText = c_.widthFieldText();
  d.HeightText = c_.heightFieldText();
  // Carried from the file last applied, so field 47 is saved with the value it was read with.
  // closeAllFiles puts it back to the fresh value 2.
  d.Reserved47 = reserved47_;
  const NumberingState& n = sequence.numbering;
  d.NumberingEnabled = n.NumberingEnabled;
  d.NumberingCounter = n.NumberingCounter;
  d.NumberingStep = n.NumberingStep;
  d.NumberingWidth = n.NumberingWidth;
  d.NumberingPreamble = n.NumberingPreamble;
  d.NumberingPostamble = n.NumberingPostamble;
  return d;
}

// Each file access first waits for the picture saves still being written,
// which may be the very file. A name holding a NUL is refused (the commands
// refuse it before they come here; this holds for every other caller).

bool FileSession::refusedName(const std::string& path) {
  if (!output::holdsNul(path)) return false;
  c_.noteFailure();
  c_.ask({invalidFileNameText(path), "Stripix", app::MessageIcon::Exclamation, app::MessageButtons::Ok});
  return true;
}

bool FileSession::WriteConfiguration(const std::string& path) {
  if (refusedName(path)) return false;
  c_.settleSaves();
  const std::string bytes = serializeConfiguration(currentData());
  // What is saved must open again: a file the reader would refuse is not written.
  const auto error =
      bytes.size() > kMaxConfigFileBytes ? std::optional<std::string>(kFileTooLarge) : writeFileReplacing(path, bytes);
  if (error) {
    c_.noteFailure();
    c_.beep();
    c_.ask({saveErrorText(path, *error), "Stripix", app::MessageIcon::Exclamation, app::MessageButtons::Ok});
    return false;
  }
  // Reached only after a successful write. A failed save keeps the old title and the dirty mark,
  // so AskSaveChanges still asks.
  setTitleFrom(path);
  c_.clearConfigDirty();
  return true;
}

bool FileSession::ReadConfiguration(const std::string& path) {
  if (refusedName(path)) return false;
  c_.settleSaves();
  // The whole file is parsed before anything changes: a damaged file changes nothing.
  // The current data is only where the parse starts, and a file read whole
  // brings a message of its own: the current message is not copied along.
  ConfigData base = currentData();
  // Swapping with an empty temporary releases the message's storage at once; clear() could keep
  // the capacity.
  std::string().swap(base.settings.Message);
  ConfigReadResult read = readConfigurationFile(path, base);
  if (read.opened && read.parse.status == ConfigParseStatus::BadSignature) {
    c_.noteFailure();
    c_.ask({badSignatureText(path)});
    return false;
  }
  if (!read.opened || read.parse.status == ConfigParseStatus::Damaged) {
    c_.noteFailure();
    c_.beep();
    // openConfiguration has already made this path the current name. Clearing the flag sends the
    // next plain save through the dialog, so it does not write straight over the file that failed
    // to load.
    ConfigHasFile = false;
    c_.ask({openErrorText(path, read.opened ? read.parse.reason : read.error), "Stripix", app::MessageIcon::Exclamation,
            app::MessageButtons::Ok});
    return false;
  }
  applyConfiguration(read.parse, path);
  return true;
}

// Takes over a parse that succeeded; the caller must have checked the status. The settings are
// moved out of parsed, so parsed.data.settings must not be read afterwards. The other members of d
// stay valid, and the file name is still used further down.
void FileSession::applyConfiguration(ConfigParseResult& parsed, const std::string& path) {
  const ConfigData& d = parsed.data;
  sequence.file.MessageFileName = d.MessageFileName;
  reserved47_ = d.Reserved47;
  NumberingState& n = sequence.numbering;
  n.NumberingEnabled = d.NumberingEnabled;
  n.NumberingCounter = d.NumberingCounter;
  n.NumberingStep = d.NumberingStep;
  n.NumberingWidth = d.NumberingWidth;
  n.NumberingPreamble = d.NumberingPreamble;
  n.NumberingPostamble = d.NumberingPostamble;
  // Numbering that the file turns on is active, so a suspension left from an earlier message file
  // must not linger beside it.
  if (n.NumberingEnabled != 0) n.NumberingSuspended = false;

  // The settings move rather than copy: the message may be most of the file.
  c_.applyConfiguration(
      {std::move(parsed.data.settings), d.ImageFileName, d.RatioIndex, d.MagnifyText, parsed.parts.comment});
  setTitleFrom(path);

  // Has to follow the controller's applyConfiguration, so that the symbology passed on is the
  // loaded one. A step of 0 makes the message for the loaded counter and does not move to the
  // next.
  if (n.NumberingEnabled != 0) {
    apply(sequence.advance(0, c_.settings().Symbology));
    c_.notify(app::Change::Settings);
    c_.BuildSymbol();
  }
  // Opened after the numbering step, so the file's entry is applied last. A failure here is
  // reported by OpenMessageFile, and the configuration still counts as read.
  if (d.MessageFileOpen) OpenMessageFile(d.MessageFileName);
  // Comes last, so that messages set by the steps above do not leave a freshly opened
  // configuration marked as changed.
  c_.clearConfigDirty();
}

bool FileSession::SaveConfigurationAs() {
  app::FileDialogService* files = c_.services().files;
  const auto name =
      files ? files->saveFile("Save Stripix Configuration As", kConfigFilters, c_.configFileName()) : std::nullopt;
  // Without a file service name is empty too, so that case ends like a cancelled dialog.
  // AskSaveChanges turns this false into a cancel.
  if (!name) return false;
  saveConfigurationTo(*name);
  return true;
}

void FileSession::saveConfigurationTo(const std::string& path) {
  c_.setConfigFileName(path);
  WriteConfiguration(path);
}

bool FileSession::SaveConfiguration() {
  // Both are needed: the name alone may belong to a file that failed to open.
  if (ConfigHasFile && !c_.configFileName().empty()) {
    WriteConfiguration(c_.configFileName());
    return true;
  }
  return SaveConfigurationAs();
}

void FileSession::OpenConfiguration() {
  // Only a cancel stops here. Yes, No and an unchanged configuration (kAnswerNone) all go on to
  // the file dialog.
  if (AskSaveChanges() == kAnswerCancel) return;
  app::FileDialogService* files = c_.services().files;
  const auto name = files ? files->openFile("Open Stripix Configuration File", kConfigFilters) : std::nullopt;
  if (!name) return;
  openConfiguration(*name);
}

int FileSession::AskSaveChanges() {
  if (!c_.state().ConfigDirty) return kAnswerNone;
  const app::MessageAnswer answer = c_.ask({saveChangesPrompt(c_.configFileName(), ConfigTitleName), "Stripix",
                                            app::MessageIcon::Question, app::MessageButtons::YesNoCancel});
  switch (answer) {
    case app::MessageAnswer::Yes: return SaveConfiguration() ? kAnswerYes : kAnswerCancel;
    case app::MessageAnswer::No: return kAnswerNo;
    // An answer other than Yes or No counts as a cancel, so unsaved changes are not dropped by
    // accident.
    default: return kAnswerCancel;
  }
}

// ---------------------------------------------------------------- message files and numbering

void FileSession::apply(const StepOutcome& outcome) {
  if (outcome.stepError) c_.beep();
  // An outcome may hold a message, a supplement, both or neither; a part it lacks leaves the
  // controller's value alone. No symbol is built here, so callers do that themselves.
  if (outcome.message) c_.setMessage(*outcome.message);
  if (outcome.supplement) c_.setSupplement(*outcome.supplement);
}

void FileSession::ReadMessageFromFile(const std::string& path) {
  if (refusedName(path)) return;
  c_.settleSaves();
  const WholeFileResult r = automation::readMessageFromFile(path);
  // Failures with a code go to ReportError, which has to be tried before the general case below.
  // That one shows the system's text for the file.
  if (r.errorCode != 0) {
    c_.ReportError(r.errorCode);
    return;
  }
  if (!r.ok) {
    c_.noteFailure();
    c_.beep();
    c_.ask({fileErrorText(path, r.fileError), "Stripix", app::MessageIcon::Exclamation, app::MessageButtons::Ok});
    return;
  }
  // Sets one message from the whole file and leaves the sequence alone, unlike OpenMessageFile,
  // which loads entries to step through.
  c_.setMessage(r.message);
}

void FileSession::OpenMessageFile(const std::string& path) {
  if (refusedName(path)) return;
  c_.settleSaves();
  MessageFileResult r = loadMessageFile(path);
  if (!r.ok) {
    c_.noteFailure();
    c_.beep();
    // The entries of a file open before are gone; suspended numbering comes back.
    sequence.discardFile();
    if (sequence.numbering.NumberingSuspended) {
      // Suspended numbering was on until a message file took over. With that file gone, Enabled 0
      // and Suspended true become 1 and false.
      sequence.numbering.NumberingEnabled = 1;
      sequence.numbering.NumberingSuspended = false;
    }
    c_.notify(app::Change::Settings);
    c_.ask({fileErrorText(path, r.fileError), "Stripix", app::MessageIcon::Exclamation, app::MessageButtons::Ok});
    return;
  }
  apply(sequence.openFile(std::move(r.entries), c_.settings().Symbology));
  c_.notify(app::Change::Settings);
  c_.BuildSymbol();
}

namespace {
const std::vector<app::FileFilter> kMessageFileFilters{{"All Files (*.*)", "*.*"}};
}

void FileSession::chooseMessageSource() {
  app::FileDialogService* files = c_.services().files;
  if (!files) return;
  const auto name =
      files->chooseFile({"Read Bar Code Message From File", kMessageFileFilters, sequence.file.MessageSourceName});
  if (!name) return;
  // Kept before reading, so the next dialog starts from this name even if the read fails.
  // MessageSourceName and MessageFileName are separate, so each dialog remembers its own choice.
  sequence.file.MessageSourceName = *name;
  ReadMessageFromFile(*name);
}

void FileSession::chooseMessageFile() {
  app::FileDialogService* files = c_.services().files;
  if (!files) return;
  const auto name =
      files->chooseFile({"Open Bar Code Message File", kMessageFileFilters, sequence.file.MessageFileName});
  if (!name) return;
  // OpenMessageFile does not record its path, so each caller stores the name first. currentData
  // later saves it with the configuration.
  sequence.file.MessageFileName = *name;
  OpenMessageFile(*name);
}

void FileSession::CloseMessageFile() {
  const auto outcome = sequence.closeFile(c_.settings().Symbology);
  c_.notify(app::Change::Settings);
  // An empty outcome means there is nothing new to show, so the message and the symbol stay as
  // they are.
  if (outcome) {
    apply(*outcome);
    c_.BuildSymbol();
  }
}

bool FileSession::NextMessage() {
  apply(sequence.advance(+1, c_.settings().Symbology));
  c_.BuildSymbol();
  // True means the step failed, which matches the handlers' rule that true refuses the command.
  return sequence.StepError;
}

bool FileSession::PreviousMessage() {
  apply(sequence.advance(-1, c_.settings().Symbology));
  c_.BuildSymbol();
  return sequence.StepError;
}

void FileSession::enableNumbering() {
  apply(sequence.enableNumbering(c_.settings().Symbology));
  c_.notify(app::Change::Settings);
  c_.BuildSymbol();
}

bool FileSession::disableNumbering() {
  // Taken on entry, before the sequence runs, because this earlier state is what the caller gets
  // back.
  const bool fileOpen = sequence.file.MessageFileOpen;
  const auto outcome = sequence.disableNumbering(c_.settings().Symbology);
  c_.notify(app::Change::Settings);
  if (outcome) {
    apply(*outcome);
    c_.BuildSymbol();
  }
  return fileOpen;
}

std::optional<std::string> FileSession::finishNumberingDialog(const NumberingDialogModel& dialog, bool ok) {
  // Marks the configuration as changed even when the dialog is cancelled or its values are then
  // rejected.
  if (dialog.touched) c_.markConfigDirty();
  if (ok) {
    if (auto warning = dialog.validate()) {
      c_.beep();
      // Leaves before store, so rejected values do not reach the numbering. The caller gets the
      // warning text; an empty result means the dialog is finished.
      return warning;
    }
    dialog.store(sequence.numbering);
    c_.notify(app::Change::Settings);
    if (sequence.file.MessageFileOpen) apply(sequence.advance(0, c_.settings().Symbology));
  }
  // Runs after a cancel as well, so active numbering sets its message again from the values in
  // force.
  if (sequence.numbering.NumberingEnabled != 0) {
    apply(sequence.advance(0, c_.settings().Symbology));
    c_.BuildSymbol();
  }
  return std::nullopt;
}

// ---------------------------------------------------------------- commands

void FileSession::registerCommands(Interpreter& interpreter) {
  // A numbering value from its command; refused when it is no number.
  const auto numberInto = [this](double NumberingState::*field) {
    // Captures this and the member pointer by value, since numberInto is gone once registration
    // ends. The handlers need the session to live as long as they can be called.
    return [this, field](const std::string& v, const std::string&) {
      const auto n = core::requestNumber(v, c_.decimalSeparator());
      // Refuses before the assignment, so a bad number leaves the old value in place.
      if (!n) return true;
      sequence.numbering.*field = *n;
      return false;
    };
  };

  // Refused when neither a message file nor numbering is active, or the step failed.
  interpreter.addKeyword("[NEXT]", [this] { return !stepping() || NextMessage(); });
  for (const char* k : {"[PREVIOUS]", "[PREV]"})
    interpreter.addKeyword(k, [this] { return !stepping() || PreviousMessage(); });
  interpreter.addKeyword("[INCENABLE]", [this] {
    enableNumbering();
    return false;
  });
  interpreter.addKeyword("[INCDISABLE]", [this] { return !disableNumbering(); });
  interpreter.addKeyword("[SAVECONFIG]", [this] {
    SaveConfiguration();
    return false;
  });
  interpreter.addKeyword("[CLOSEMSGFILE]", [this] {
    if (!sequence.file.MessageFileOpen) return true;
    CloseMessageFile();
    return false;
  });
  interpreter.addKeyword("[INCMESSAGE]", [this] {
    // Only switches the target between message and supplement. Nothing is rebuilt until a later
    // step.
    sequence.numbering.NumberMessage = true;
    return false;
  });
  interpreter.addKeyword("[INCSUPPLEMENT]", [this] {
    sequence.numbering.NumberMessage = false;
    return false;
  });

  interpreter.addValueCommand("[INCPREAMBLE=", 13, [this](const std::string& v, const std::string&) {
    // Stored in decoded form, so currentData saves the resulting characters and not the notation
    // typed in the command.
    sequence.numbering.NumberingPreamble = DecodeCodeNotation(v);
    return false;
  });
  interpreter.addValueCommand("[INCPOSTAMBLE=", 14, [this](const std::string& v, const std::string&) {
    sequence.numbering.NumberingPostamble = DecodeCodeNotation(v);
    return false;
  });
  interpreter.addValueCommand("[INCSTART=", 11, numberInto(&NumberingState::NumberingCounter));
  interpreter.addValueCommand("[INCVALUE=", 11, numberInto(&NumberingState::NumberingStep));
  interpreter.addValueCommand("[INCWIDTH=", 11, numberInto(&NumberingState::NumberingWidth));

  interpreter.addFileCommand("[SAVECONFIG(", 14, [this](const std::string& name) {
    saveConfigurationTo(name);
    return false;
  });
  interpreter.addFileCommand("[OPENCONFIG(", 14, [this](const std::string& name) {
    // Opens without AskSaveChanges, unlike the menu's OpenConfiguration, so unsaved changes raise
    // no question in a command run.
    openConfiguration(name);
    return false;
  });
  interpreter.addFileCommand("[OPENMSGFILE(", 15, [this](const std::string& name) {
    // Stores the name first, as chooseMessageFile does, so a saved configuration names this file.
    sequence.file.MessageFileName = name;
    OpenMessageFile(name);
    return false;
  });
  interpreter.addFileCommand("[READMSGFILE(", 15, [this](const std::string& name) {
    sequence.file.MessageSourceName = name;
    ReadMessageFromFile(name);
    return false;
  });
}

}  // namespace automation
