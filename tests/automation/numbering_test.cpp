/*
 * Checks how a series of messages is made, either from a counter or from the entries of a message
 * file, and how the numbering dialog edits the counter's settings. MessageSequence holds both
 * sources, and advance steps the one in charge: numbering when it is enabled, otherwise the open
 * file. Opening a file suspends numbering and closing it resumes it, so the order of these calls
 * decides what is shown next. The dialog model works on its own copy of the fields as text, which
 * reaches the NumberingState only through store.
 */
#include "automation/numbering.h"

#include <gtest/gtest.h>

#include "core/symbology.h"

namespace automation {
namespace {

constexpr core::Symbology kCode128 = core::Symbology::Code128;
constexpr core::Symbology kUpcA = core::Symbology::UpcA;

TEST(Numbering, CounterFormats) {
  struct Row {
    const char* label;
    double counter;
    double width;
    const char* text;
  };
  // The width works on the digits alone: short numbers are padded with zeros, long ones keep their
  // last digits, and the sign is lost. Halves round away from zero, so 2.5 shows 3, and -0.4 shows
  // 0 without a minus sign.
  const Row rows[] = {
      {"width 0 shows the whole number", 1234, 0, "1234"},
      {"width pads with zeros", 7, 4, "0007"},
      {"width keeps the last digits", 12345, 3, "345"},
      {"width 2 wraps 100 to 00", 100, 2, "00"},
      {"negative without width keeps its sign", -5, 0, "-5"},
      {"negative within the width loses its sign", -5, 3, "005"},
      {"fractions round to a whole number", 2.5, 0, "3"},
      {"negative fraction near zero shows zero", -0.4, 0, "0"},
      {"fourteen digits", 12345678901234, 0, "12345678901234"},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.label);
    EXPECT_EQ(formatCounter(row.counter, row.width), row.text);
  }
}

TEST(Numbering, NextWrapsNinetyNineToZeroAndPreviousComesBack) {
  MessageSequence seq;
  seq.numbering.NumberingEnabled = 1;
  seq.numbering.NumberingCounter = 98;
  seq.numbering.NumberingWidth = 2;
  seq.numbering.NumberingPreamble = "A";
  EXPECT_EQ(seq.advance(+1, kCode128).message, "A99");
  EXPECT_EQ(seq.advance(+1, kCode128).message, "A00");
  // Only the text wraps, the counter stays at 100, so stepping back gives 99. Had the counter
  // wrapped to 0, the step would reach -1 and show 01.
  EXPECT_EQ(seq.advance(-1, kCode128).message, "A99");
  EXPECT_FALSE(seq.StepError);
}

TEST(Numbering, NegativeStepAndSupplementTarget) {
  MessageSequence seq;
  seq.numbering.NumberingEnabled = 1;
  seq.numbering.NumberingCounter = 1;
  seq.numbering.NumberingStep = -3;
  seq.numbering.NumberMessage = false;
  seq.numbering.NumberingPostamble = std::string("\0", 1);
  const StepOutcome out = seq.advance(+1, kUpcA);
  EXPECT_FALSE(out.message);
  // 1 + -3 = -2, shown with its sign because no width is set. The length 3 includes the NUL byte
  // of the postamble, which must not end the text.
  EXPECT_EQ(out.supplement, std::string("-2\0", 3));
  EXPECT_EQ(seq.numbering.NumberingCounter, -2);
}

TEST(Numbering, MessageFileStepsStopAtBothEnds) {
  MessageSequence seq;
  EXPECT_TRUE(seq.advance(+1, kCode128).stepError);  // idle: nothing to step
  StepOutcome first = seq.openFile({" one ", "two"}, kCode128);
  EXPECT_EQ(first.message, " one ");
  EXPECT_FALSE(first.supplement);
  EXPECT_TRUE(seq.advance(-1, kCode128).stepError);
  // Entries are counted from 1, and a refused step leaves the index where it was.
  EXPECT_EQ(seq.file.MessageLineIndex, 1);
  EXPECT_EQ(seq.advance(+1, kCode128).message, "two");
  const StepOutcome past = seq.advance(+1, kCode128);
  EXPECT_TRUE(past.stepError);
  EXPECT_TRUE(seq.StepError);
  // A step past the end gives no message, so the caller has nothing to put in place of the one
  // shown.
  EXPECT_FALSE(past.message);
  EXPECT_EQ(seq.file.MessageLineIndex, 2);
  EXPECT_TRUE(seq.openFile({}, kCode128).stepError);  // an empty file has no entry 1
}

TEST(Numbering, OpeningAFileSuspendsNumberingAndClosingResumesIt) {
  MessageSequence seq;
  seq.numbering.NumberingEnabled = 1;
  seq.numbering.NumberingCounter = 5;
  EXPECT_EQ(seq.openFile({"E1", "E2"}, kCode128).message, "E1");
  EXPECT_EQ(seq.numbering.NumberingEnabled, 0);
  EXPECT_TRUE(seq.numbering.NumberingSuspended);
  // Stepping stays on while numbering is suspended, because the open file now supplies the
  // messages.
  EXPECT_TRUE(seq.stepping());
  EXPECT_EQ(seq.advance(+1, kCode128).message, "E2");

  const auto closed = seq.closeFile(kCode128);
  ASSERT_TRUE(closed);
  // Closing shows the current number again without stepping it; the next advance makes it 6.
  EXPECT_EQ(closed->message, "5");
  EXPECT_EQ(seq.numbering.NumberingEnabled, 1);
  EXPECT_FALSE(seq.numbering.NumberingSuspended);
  EXPECT_EQ(seq.advance(+1, kCode128).message, "6");
}

TEST(Numbering, EnableAndDisableCommands) {
  MessageSequence seq;
  seq.numbering.NumberingCounter = 9;
  // Enabling shows the counter as it stands, so the first number is not skipped.
  EXPECT_EQ(seq.enableNumbering(kCode128).message, "9");
  EXPECT_FALSE(seq.disableNumbering(kCode128));  // no file: nothing shown again
  EXPECT_FALSE(seq.stepping());

  // Both: numbering takes precedence; switching it off shows the current entry again.
  seq.openFile({"E1", "E2"}, kCode128);
  seq.advance(+1, kCode128);
  EXPECT_EQ(seq.enableNumbering(kCode128).message, "9");
  // Numbering enabled by command while a file is open is no longer suspended. Closing the file
  // later therefore has nothing to resume, as the end of this test shows.
  EXPECT_FALSE(seq.numbering.NumberingSuspended);
  const auto off = seq.disableNumbering(kCode128);
  ASSERT_TRUE(off);
  EXPECT_EQ(off->message, "E2");
  EXPECT_FALSE(seq.closeFile(kCode128));  // closing leaves numbering off
  EXPECT_FALSE(seq.stepping());
}

TEST(NumberingDialog, FieldsShowTheStateAndKeysFollowTheirRules) {
  NumberingState state;
  state.NumberingCounter = 42;
  state.NumberingStep = 1;
  NumberingDialogModel dialog(state);
  EXPECT_EQ(dialog.StartNumber, "42");
  EXPECT_EQ(dialog.IncrementValue, "1");
  // A width of 0 means no width and shows as an empty field.
  EXPECT_EQ(dialog.NumDigits, "");
  EXPECT_FALSE(dialog.touched);

  using Field = NumberingDialogModel::Field;
  EXPECT_FALSE(dialog.key(Field::StartNumber, 'a'));
  EXPECT_FALSE(dialog.key(Field::StartNumber, '-'));
  EXPECT_FALSE(dialog.touched);
  // Without a position the key acts at the end of the text.
  EXPECT_TRUE(dialog.key(Field::StartNumber, '7'));
  EXPECT_EQ(dialog.StartNumber, "427");
  EXPECT_TRUE(dialog.touched);
  EXPECT_TRUE(dialog.key(Field::StartNumber, '\b'));
  EXPECT_EQ(dialog.StartNumber, "42");

  // A minus makes the whole value negative and goes to its front, wherever the typing stands. In
  // an empty field it gives -0, so digits can follow.
  EXPECT_TRUE(dialog.key(Field::IncrementValue, '-'));
  EXPECT_EQ(dialog.IncrementValue, "-1");
  EXPECT_TRUE(dialog.key(Field::IncrementValue, '-'));  // a negative value stays
  EXPECT_EQ(dialog.IncrementValue, "-1");
  dialog.IncrementValue.clear();
  dialog.key(Field::IncrementValue, '-');
  EXPECT_EQ(dialog.IncrementValue, "-0");

  for (char c : std::string("12345")) dialog.key(Field::NumDigits, c);
  EXPECT_EQ(dialog.NumDigits, "123");  // at most three characters
}

TEST(NumberingDialog, KeysAtTheFieldsSelection) {
  NumberingState state;
  state.NumberingCounter = 1234;
  using Field = NumberingDialogModel::Field;
  struct Row {
    const char* label;
    char key;
    std::size_t start, length;
    const char* text;
    std::size_t caret;
    bool taken;
  };
  // Selections are given as start and length. Typing 9 over start 1, length 2 of 1234 removes 23
  // and gives 194, with the caret after the new digit at 2. Backspace at the start changes nothing
  // but still counts as taken.
  const Row rows[] = {
      {"a digit at the caret", '9', 1, 0, "19234", 2, true},
      {"a digit replaces the selection", '9', 1, 2, "194", 2, true},
      {"backspace before the caret", '\b', 2, 0, "134", 1, true},
      {"backspace at the start", '\b', 0, 0, "1234", 0, true},
      {"delete after the caret", '\x7f', 0, 0, "234", 0, true},
      {"delete the selection", '\x7f', 1, 3, "1", 1, true},
      {"a letter is refused", 'x', 1, 0, "1234", 1, false},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.label);
    NumberingDialogModel dialog(state);
    // A value that no row expects, so the check also shows that the caret is written when the key
    // is refused.
    std::size_t caret = 99;
    EXPECT_EQ(dialog.key(Field::StartNumber, row.key, row.start, row.length, &caret), row.taken);
    EXPECT_EQ(dialog.StartNumber, row.text);
    EXPECT_EQ(caret, row.caret);
  }
  // A full field takes a digit only in place of a selection.
  NumberingDialogModel dialog(state);
  dialog.NumDigits = "123";
  EXPECT_FALSE(dialog.key(Field::NumDigits, '4', 3, 0));
  // Replacing one selected character keeps the length at three, so the limit is not passed.
  EXPECT_TRUE(dialog.key(Field::NumDigits, '4', 0, 1));
  EXPECT_EQ(dialog.NumDigits, "423");
}

TEST(NumberingDialog, OkChecksTheDigitCounts) {
  struct Row {
    const char* label;
    const char* start;
    const char* digits;
    const char* preamble;
    bool message;
    bool passes;
  };
  // For a supplement the preamble and digits together must fill 2 or 5 places: 1 + 1 and 0 + 5
  // pass, while 2 + 2 = 4 is refused.
  const Row rows[] = {
      {"start fits the width", "123", "3", "", true, true},
      {"start longer than the width", "1234", "3", "", true, false},
      {"no width accepts any start", "123456", "", "", true, true},
      {"supplement: one-character preamble and one digit", "1", "1", "X", false, true},
      {"supplement: five digits", "1", "5", "", false, true},
      {"supplement: two-character preamble and two digits", "1", "2", "AB", false, false},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.label);
    NumberingState state;
    NumberingDialogModel dialog(state);
    dialog.Enabled = true;
    dialog.StartNumber = row.start;
    dialog.NumDigits = row.digits;
    dialog.Preamble = row.preamble;
    dialog.NumberMessage = row.message;
    // validate gives a value only when it objects, so an empty result means that the fields pass.
    EXPECT_EQ(!dialog.validate().has_value(), row.passes);
  }
  NumberingDialogModel off(NumberingState{});
  off.StartNumber = "1234";
  off.NumDigits = "1";
  EXPECT_FALSE(off.validate());  // numbering off: nothing to check
}

TEST(NumberingDialog, StoreWritesTheFields) {
  NumberingState state;
  // Set beforehand so that the check below shows store clearing it, even though numbering is
  // switched off.
  state.NumberingSuspended = true;
  NumberingDialogModel dialog(state);
  dialog.StartNumber = "100";
  dialog.IncrementValue = "-5";
  dialog.NumDigits = "4";
  // The length is given so that the NUL byte is part of the preamble and must survive into the
  // state.
  dialog.setPreamble(std::string("N\0", 2));
  dialog.setNumberMessage(false);
  dialog.setEnabled(false);
  dialog.store(state);
  EXPECT_EQ(state.NumberingCounter, 100);
  EXPECT_EQ(state.NumberingStep, -5);
  EXPECT_EQ(state.NumberingWidth, 4);
  EXPECT_EQ(state.NumberingPreamble, std::string("N\0", 2));
  EXPECT_EQ(state.NumberingEnabled, 0);
  EXPECT_FALSE(state.NumberingSuspended);
  EXPECT_FALSE(state.NumberMessage);
}

}  // namespace
}  // namespace automation
