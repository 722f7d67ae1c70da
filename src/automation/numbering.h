// Incremental numbering and the message sequence it shares with message
// files.
//
// One step routine, advance(), serves both: with numbering on it moves the
// counter by step x NumberingStep and formats the number; otherwise it moves
// through the entries of the open message file. Numbering takes precedence.
// The states:
//
//   idle           numbering off, no file      Next/Previous hidden
//   numbering      numbering on, no file       the number
//   message file   numbering off, file open    the entries (numbering may be suspended)
//   both           numbering on, file open     the number
//
// Opening a file while numbering is on suspends numbering; closing the file
// resumes it. Everything here is state and rules; the controller applies the
// outcomes (message, supplement field, beep, build, buttons).
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "automation/message_file.h"
#include "core/symbology.h"

namespace automation {

struct NumberingState {
  int NumberingEnabled = 0;  // 1 or 0
  bool NumberingSuspended = false;
  bool NumberMessage = true;  // true: the message, false: the supplement field
  double NumberingCounter = 0;
  double NumberingStep = 1;
  double NumberingWidth = 0;  // a whole number; 0 = as many digits as needed
  std::string NumberingPreamble;
  std::string NumberingPostamble;
};

struct MessageFileState {
  std::string MessageSourceName;  // last file read whole
  std::string MessageFileName;
  bool MessageFileOpen = false;
  MessageEntries MessageLines;  // entry k is MessageLines[k - 1]
  int MessageLineIndex = 0;
  int messageLineCount() const { return static_cast<int>(MessageLines.size()); }
};

// The counter as shown: rounded to a whole number with at least width + 1
// digits (a minus sign before a negative one), then, when width > 0, only
// its last width characters, so width 2 wraps 99 to 00 and width 3 shows
// -5 as 005.
std::string formatCounter(double counter, double width);

// What a step puts where.
struct StepOutcome {
  bool stepError = false;  // the step would have left the entries; beep
  std::optional<std::string> message;
  std::optional<std::string> supplement;
};

class MessageSequence {
 public:
  NumberingState numbering;
  MessageFileState file;
  bool StepError = false;

  // Whether the Next and Prev buttons are shown.
  bool stepping() const { return numbering.NumberingEnabled != 0 || file.MessageFileOpen; }

  // step is -1, 0 or +1; symbology decides how an entry becomes the message.
  StepOutcome advance(int step, core::Symbology symbology);

  // Loads entries as the open message file and shows entry 1 (a step error
  // when there are none). Numbering on is suspended.
  StepOutcome openFile(MessageEntries entries, core::Symbology symbology);
  // Discards the entries of a file that could not be read: nothing to step.
  void discardFile();
  // Closes the file; resumes suspended numbering. The outcome is the
  // regenerated number when numbering is on afterwards (then build), none otherwise.
  std::optional<StepOutcome> closeFile(core::Symbology symbology);

  // "[INCENABLE]": numbering on, the current number again.
  StepOutcome enableNumbering(core::Symbology symbology);
  // "[INCDISABLE]": numbering off and not suspended; with a file open its
  // current entry again (then build), nothing otherwise.
  std::optional<StepOutcome> disableNumbering(core::Symbology symbology);

  void reset();  // start-up and New: the defaults, no file
};

// The "Incremental Numbering" dialog as a model: its fields' texts and rules.
class NumberingDialogModel {
 public:
  static constexpr std::size_t kStartNumberMax = 14;
  static constexpr std::size_t kIncrementMax = 10;
  static constexpr std::size_t kDigitsMax = 3;
  static constexpr std::size_t kAmbleMax = 1000;

  enum class Field { StartNumber, IncrementValue, NumDigits };

  explicit NumberingDialogModel(const NumberingState& state);

  std::string StartNumber;
  std::string IncrementValue;
  std::string NumDigits;
  std::string Preamble;  // edit copies, raw characters
  std::string Postamble;
  bool Enabled = false;
  bool NumberMessage = true;
  bool touched = false;  // any change: the configuration is modified, even on Cancel

  // A key typed into a number field: digits and Backspace (8) are taken,
  // "-" in IncrementValue negates it, anything else beeps (returns false).
  bool key(Field field, char c);
  // The same at the field's selection (start, length): a digit replaces it,
  // Backspace (8) and the Delete key (127) remove it or the character before
  // or after the caret. *caret, when given, receives the caret afterwards.
  bool key(Field field, char c, std::size_t start, std::size_t length, std::size_t* caret = nullptr);
  void setPreamble(std::string text);
  void setPostamble(std::string text);
  void setEnabled(bool on);
  void setNumberMessage(bool message);

  // OK: empty when the fields pass, else the warning to show (the dialog stays open).
  std::optional<std::string> validate() const;
  // Stores the fields into state (after validate passed).
  void store(NumberingState& state) const;
};

inline constexpr std::string_view kDigitsWarning =
    "Warning! - Number of Digits specified is less than the number of digits in the Starting Number";
inline constexpr std::string_view kSupplementDigitsWarning =
    "Warning! - The total number of digits (including Pre/Postambles) for UPC/EAN Supplements must add up to "
    "either 2 or 5.";

// Plain decimal text of a number, no leading blank ("-3", "12", "2.5").
std::string plainDecimal(double value);

}  // namespace automation
