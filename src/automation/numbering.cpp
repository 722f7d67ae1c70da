/*
 * Supplies the next message or supplement text, either a running number or an entry of a loaded
 * message file, and holds the editing rules for the dialog that sets up the numbering. Both
 * sources go through MessageSequence::advance, which tests NumberingEnabled before it looks at the
 * file. Methods that change the source therefore set the flags first and then call advance with
 * step 0 to show the current text. The dialog model edits text copies of a NumberingState, and
 * store writes them back without checking them, so validate has to come first.
 */
#include "automation/numbering.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>

#include "automation/message_file.h"
#include "core/numeric.h"

namespace automation {

namespace {

// Widths beyond this are taken as this: a number has at most a few hundred digits.
constexpr double kMaxWidth = 400;

std::string wholeDigits(double value) {
  // Half away from zero, as a number picture rounds.
  const double r = std::round(std::fabs(value));
  // NaN and infinity would print as words, not digits.
  if (!std::isfinite(r)) return "0";
  // The largest double has 309 digits, so every finite value fits.
  char buf[400];
  std::snprintf(buf, sizeof buf, "%.0f", r);
  return buf;
}

// An empty field counts as 0, which for NumDigits means as many digits as needed.
double fieldNumber(const std::string& text) {
  if (text.empty()) return 0;
  return core::plainNumber(text);
}

}  // namespace

std::string plainDecimal(double value) {
  if (!std::isfinite(value)) return "0";
  char buf[64];
  // With 15 significant digits a 14-digit start number prints in full, and 0.1 + 0.2 prints as
  // 0.3; from 1E+15 on the text has an exponent.
  std::snprintf(buf, sizeof buf, "%.15G", value);
  return buf;
}

std::string formatCounter(double counter, double width) {
  double w = std::isfinite(width) ? std::round(width) : 0;
  if (w < 0) w = 0;
  if (w > kMaxWidth) w = kMaxWidth;
  const auto digits = static_cast<std::size_t>(w);
  std::string t = wholeDigits(counter);
  // Zeros go in before the sign, so they end up between the sign and the digits.
  if (t.size() < digits + 1) t.insert(0, digits + 1 - t.size(), '0');
  // Testing the rounded value keeps -0.4 from showing as -0.
  if (std::isfinite(counter) && std::round(std::fabs(counter)) > 0 && counter < 0) t.insert(0, 1, '-');
  // At least width + 1 digits stand here, so the cut drops any sign: -5 at width 3 goes from 0005
  // to -0005 to 005.
  if (digits > 0 && t.size() > digits) t = t.substr(t.size() - digits);
  return t;
}

StepOutcome MessageSequence::advance(int step, core::Symbology symbology) {
  StepOutcome out;
  StepError = false;
  if (numbering.NumberingEnabled != 0) {
    // Only the text is cut to the width, not the counter: at width 2, 99 + 1 is kept as 100 and
    // shown as 00.
    numbering.NumberingCounter += step * numbering.NumberingStep;
    const std::string text = numbering.NumberingPreamble +
                             formatCounter(numbering.NumberingCounter, numbering.NumberingWidth) +
                             numbering.NumberingPostamble;
    if (numbering.NumberMessage)
      out.message = text;
    else
      out.supplement = text;
    return out;
  }
  // Entries count from 1. The sum is made in long long so that it cannot overflow int before the
  // range check.
  const long long k = static_cast<long long>(file.MessageLineIndex) + step;
  if (!file.MessageFileOpen || k <= 0 || k > file.messageLineCount()) {
    // The index is left alone, so after a failed step past entry 3 of 3 the sequence still stands
    // at entry 3.
    StepError = true;
    out.stepError = true;
    return out;
  }
  file.MessageLineIndex = static_cast<int>(k);
  EntryMessage entry = messageForEntry(file.MessageLines[static_cast<std::size_t>(k - 1)], symbology);
  out.message = std::move(entry.message);
  // Without this flag the supplement stays unset in the outcome, which differs from setting it to
  // empty text.
  if (entry.setsSupplement) out.supplement = std::move(entry.supplement);
  return out;
}

StepOutcome MessageSequence::openFile(MessageEntries entries, core::Symbology symbology) {
  file.MessageLines = std::move(entries);
  file.MessageLineIndex = 1;
  file.MessageFileOpen = true;
  // This must come before advance, which would otherwise show the number. When numbering is
  // already off, an earlier suspension is kept, so opening a second file does not lose it.
  if (numbering.NumberingEnabled != 0) {
    numbering.NumberingEnabled = 0;
    numbering.NumberingSuspended = true;
  }
  return advance(0, symbology);
}

void MessageSequence::discardFile() {
  file.MessageLines.clear();
  file.MessageLineIndex = 0;
  file.MessageFileOpen = false;
}

std::optional<StepOutcome> MessageSequence::closeFile(core::Symbology symbology) {
  discardFile();
  if (numbering.NumberingSuspended) {
    numbering.NumberingEnabled = 1;
    numbering.NumberingSuspended = false;
  }
  // Covers numbering that was never on as well as numbering turned off while the file was open.
  if (numbering.NumberingEnabled == 0) return std::nullopt;
  return advance(0, symbology);
}

StepOutcome MessageSequence::enableNumbering(core::Symbology symbology) {
  numbering.NumberingEnabled = 1;
  return advance(0, symbology);
}

std::optional<StepOutcome> MessageSequence::disableNumbering(core::Symbology symbology) {
  numbering.NumberingEnabled = 0;
  // Without this, closing the file later would turn numbering on again.
  numbering.NumberingSuspended = false;
  if (!file.MessageFileOpen) return std::nullopt;
  return advance(0, symbology);
}

void MessageSequence::reset() {
  numbering = NumberingState{};
  file = MessageFileState{};
  StepError = false;
}

NumberingDialogModel::NumberingDialogModel(const NumberingState& state)
    : StartNumber(plainDecimal(state.NumberingCounter)),
      IncrementValue(plainDecimal(state.NumberingStep)),
      NumDigits(state.NumberingWidth == 0 ? std::string() : plainDecimal(state.NumberingWidth)),
      Preamble(state.NumberingPreamble),
      Postamble(state.NumberingPostamble),
      Enabled(state.NumberingEnabled != 0),
      NumberMessage(state.NumberMessage) {}

bool NumberingDialogModel::key(Field field, char c) {
  const std::string& text = field == Field::StartNumber      ? StartNumber
                            : field == Field::IncrementValue ? IncrementValue
                                                             : NumDigits;
  return key(field, c, text.size(), 0);
}

bool NumberingDialogModel::key(Field field, char c, std::size_t start, std::size_t length, std::size_t* caret) {
  std::string& text = field == Field::StartNumber      ? StartNumber
                      : field == Field::IncrementValue ? IncrementValue
                                                       : NumDigits;
  const std::size_t max = field == Field::StartNumber      ? kStartNumberMax
                          : field == Field::IncrementValue ? kIncrementMax
                                                           : kDigitsMax;
  // start is clamped first because the limit for length depends on it; together they keep the
  // erase, the replace and the size subtraction below in range.
  start = std::min(start, text.size());
  length = std::min(length, text.size() - start);
  std::size_t at = start;
  const auto done = [&](bool taken) {
    if (caret) *caret = at;
    return taken;
  };
  if (c == '\b' || c == '\x7f') {
    // With no selection, Backspace selects the character before the caret and Delete the one after
    // it. At the edge of the text nothing is removed and touched stays as it was, but the key
    // still counts as taken.
    if (length == 0 && c == '\b' && start > 0) {
      --start;
      length = 1;
    } else if (length == 0 && c == '\x7f' && start < text.size()) {
      length = 1;
    }
    at = start;
    if (length > 0) {
      text.erase(start, length);
      touched = true;
    }
    return done(true);
  }
  if (c == '-' && field == Field::IncrementValue) {
    // Negates a value of 0 or more; a negative value stays.
    if (text.empty() || text.front() != '-') {
      // The whole value is negated whatever the selection, so an empty field becomes -0.
      text = "-" + plainDecimal(fieldNumber(text));
      touched = true;
    }
    at = text.size();
    return done(true);
  }
  if (c < '0' || c > '9') return done(false);
  // The selected characters are about to go, so they do not count: a full field still takes a
  // digit typed over a selection.
  if (text.size() - length >= max) return done(false);
  text.replace(start, length, 1, c);
  at = start + 1;
  touched = true;
  return done(true);
}

void NumberingDialogModel::setPreamble(std::string text) {
  // Cut before comparing, so text that differs only past the limit is no change.
  if (text.size() > kAmbleMax) text.resize(kAmbleMax);
  if (text != Preamble) touched = true;
  Preamble = std::move(text);
}

void NumberingDialogModel::setPostamble(std::string text) {
  if (text.size() > kAmbleMax) text.resize(kAmbleMax);
  if (text != Postamble) touched = true;
  Postamble = std::move(text);
}

void NumberingDialogModel::setEnabled(bool on) {
  Enabled = on;
  touched = true;
}

void NumberingDialogModel::setNumberMessage(bool message) {
  NumberMessage = message;
  touched = true;
}

std::optional<std::string> NumberingDialogModel::validate() const {
  if (!Enabled) return std::nullopt;
  const double digits = fieldNumber(NumDigits);
  // This counts characters, not value, so leading zeros count too: 007 needs a width of at least
  // 3.
  if (digits != 0 && static_cast<double>(StartNumber.size()) > digits) return std::string(kDigitsWarning);
  if (!NumberMessage) {
    // A preamble of 1 character with 4 digits makes 5 and passes; 1 with 2 makes 3 and gets the
    // warning.
    const double total = static_cast<double>(Preamble.size() + Postamble.size()) + digits;
    if (total != 2 && total != 5) return std::string(kSupplementDigitsWarning);
  }
  return std::nullopt;
}

void NumberingDialogModel::store(NumberingState& state) const {
  state.NumberingPreamble = Preamble;
  state.NumberingPostamble = Postamble;
  state.NumberingCounter = fieldNumber(StartNumber);
  state.NumberingStep = fieldNumber(IncrementValue);
  state.NumberingWidth = fieldNumber(NumDigits);
  state.NumberingEnabled = Enabled ? 1 : 0;
  // Numbering switched off here must not come back when a message file is closed.
  if (!Enabled) state.NumberingSuspended = false;
  state.NumberMessage = NumberMessage;
}

}  // namespace automation
