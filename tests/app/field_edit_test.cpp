/*
 * Checks the functions that edit a text around a selection, given as a start and a length, and
 * return a FieldEdit with the new text, the caret and whether anything changed. The first test
 * sends a table of keystrokes through one switch and compares all three results for each row. The
 * second passes a maximum length as well and checks what becomes of input that would outgrow it.
 */
#include "app/field_edit.h"

#include <gtest/gtest.h>

#include <string>

namespace app {
namespace {

TEST(FieldEdit, KeysOnTheRawText) {
  enum class Op { Insert, Backspace, Delete, CtrlDelete, ShiftDelete };
  struct Row {
    const char* label;
    Op op;
    std::string text;
    std::size_t start, length;
    // A string, like result below, and not a character pointer: the NUL row inserts a zero byte,
    // at which a pointer's text would end.
    std::string insert;
    std::string result;
    std::size_t caret;
    bool changed;
  };
  const Row rows[] = {
      {"insert at the caret", Op::Insert, "ABCD", 2, 0, "X", "ABXCD", 3, true},
      {"insert replaces the selection", Op::Insert, "ABCD", 1, 2, "XYZ", "AXYZD", 4, true},
      {"insert NUL", Op::Insert, "AB", 1, 0, std::string(1, '\0'), std::string("A\0B", 3), 2, true},
      {"a selection past the end is cut", Op::Insert, "AB", 1, 99, "X", "AX", 2, true},
      {"backspace removes the character before", Op::Backspace, "ABC", 2, 0, "", "AC", 1, true},
      {"backspace at the start does nothing", Op::Backspace, "ABC", 0, 0, "", "ABC", 0, false},
      {"backspace removes the selection", Op::Backspace, "ABCD", 1, 2, "", "AD", 1, true},
      {"delete removes the character after", Op::Delete, "ABC", 1, 0, "", "AC", 1, true},
      {"delete at the end does nothing", Op::Delete, "ABC", 3, 0, "", "ABC", 3, false},
      {"delete after one letter at the start empties", Op::Delete, "A", 0, 0, "", "", 0, true},
      {"delete removes the selection", Op::Delete, "ABCD", 1, 2, "", "AD", 1, true},
      {"ctrl+delete removes to the end", Op::CtrlDelete, "ABCD", 1, 0, "", "A", 1, true},
      {"shift+delete removes the character before", Op::ShiftDelete, "ABCD", 2, 0, "", "ACD", 1, true},
      {"shift+delete at the start does nothing", Op::ShiftDelete, "A", 0, 0, "", "A", 0, false},
      {"shift+delete with a selection removes it", Op::ShiftDelete, "ABCD", 1, 2, "", "AD", 1, true},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.label);
    FieldEdit e;
    switch (row.op) {
      case Op::Insert: e = replaceSelection(row.text, row.start, row.length, row.insert); break;
      case Op::Backspace: e = backspace(row.text, row.start, row.length); break;
      // The two flags are ctrl and shift, in that order. With no selection, ctrl removes from the
      // caret to the end (ABCD at 1 leaves A) and shift acts like backspace (ABCD at 2 leaves
      // ACD).
      case Op::Delete: e = deleteKey(row.text, row.start, row.length, false, false); break;
      case Op::CtrlDelete: e = deleteKey(row.text, row.start, row.length, true, false); break;
      case Op::ShiftDelete: e = deleteKey(row.text, row.start, row.length, false, true); break;
    }
    EXPECT_EQ(e.text, row.result);
    EXPECT_EQ(e.caret, row.caret);
    EXPECT_EQ(e.changed, row.changed);
  }
}

TEST(FieldEdit, MaximumLength) {
  const std::string full(5, 'x');
  EXPECT_FALSE(replaceSelection(full, 5, 0, "y", 5).changed);          // a key into a full field
  EXPECT_EQ(replaceSelection(full, 0, 1, "y", 5).text, "yxxxx");       // replacing a selection fits
  // Two characters are present and five allowed, so three of the six pasted fit and the caret
  // lands behind them at 5.
  EXPECT_EQ(replaceSelection("xx", 2, 0, "abcdef", 5).text, "xxabc");  // a paste is cut to fit
  EXPECT_EQ(replaceSelection("xx", 2, 0, "abcdef", 5).caret, 5u);
}

}  // namespace
}  // namespace app
