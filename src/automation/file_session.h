// The file side of a run: the configuration file with its title and save
// prompt, the message file and incremental numbering, and the commands that
// reach them. It sits beside the controller as its app::FileSessionPort (save
// prompt, closing files for "New", the start-up configuration) and registers
// its commands with an interpreter.
#pragma once

#include <string>

#include "app/controller.h"
#include "automation/config_file.h"
#include "automation/numbering.h"

namespace automation {

class Interpreter;

// Answers of the save prompt, as the message box returns them.
inline constexpr int kAnswerNone = 0;
inline constexpr int kAnswerYes = 6;
inline constexpr int kAnswerNo = 7;
inline constexpr int kAnswerCancel = 2;

class FileSession final : public app::FileSessionPort {
 public:
  explicit FileSession(app::Controller& controller);
  ~FileSession();  // leaves the controller without a file side
  FileSession(const FileSession&) = delete;
  FileSession& operator=(const FileSession&) = delete;

  // Adds the configuration, message-file and numbering commands.
  void registerCommands(Interpreter& interpreter);

  // Configuration files.
  bool ConfigHasFile = false;
  std::string ConfigTitleName;
  std::string windowTitle() const;
  // Reads path into the settings; true when it was read. Errors are shown.
  bool ReadConfiguration(const std::string& path);
  // Writes the settings to path; true when written. Errors are shown.
  bool WriteConfiguration(const std::string& path);
  // Save: to ConfigFileName when the configuration has a file, else Save As.
  // False when the Save As dialog was cancelled.
  bool SaveConfiguration();
  bool SaveConfigurationAs();
  // File > Open: the save prompt, the dialog, then the reading.
  void OpenConfiguration();
  // 6 yes, 7 no, 2 cancel, 0 nothing had changed.
  int AskSaveChanges();

  // app::FileSessionPort.
  bool askSaveChanges() override { return AskSaveChanges() != kAnswerCancel; }
  void closeAllFiles() override;
  void openConfiguration(const std::string& path) override;
  // What the settings and files hold now, as a file would store it.
  ConfigData currentData() const;

  // Message files and numbering.
  MessageSequence sequence;
  bool stepping() const { return sequence.stepping(); }
  void ReadMessageFromFile(const std::string& path);
  void OpenMessageFile(const std::string& path);
  // The File menu's items: the file dialog at the last name, the name
  // recorded (a configuration saved later names it), then the reading.
  void chooseMessageSource();
  void chooseMessageFile();
  void CloseMessageFile();
  // Step and build; true when the step failed (StepError).
  bool NextMessage();
  bool PreviousMessage();
  void enableNumbering();
  // False when no message file is open (numbering is off all the same).
  bool disableNumbering();
  // The numbering dialog closing: ok with fields that fail their checks
  // returns the warning and keeps the dialog open (nothing stored).
  std::optional<std::string> finishNumberingDialog(const NumberingDialogModel& dialog, bool ok);

 private:
  void apply(const StepOutcome& outcome);
  void applyConfiguration(ConfigParseResult& parsed, const std::string& path);
  void setTitleFrom(const std::string& path);
  // The name becomes the configuration's, then the settings are written there.
  void saveConfigurationTo(const std::string& path);
  bool refusedName(const std::string& path);  // says so when the name holds a NUL

  app::Controller& c_;
  int reserved47_ = kConfigReservedFresh;
};

}  // namespace automation
