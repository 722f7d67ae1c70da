/*
 * Checks the conversion between message bytes and the text an editor shows, and the files that the
 * editor reads and writes. toEditorText turns bytes into Unicode text with LF line ends and notes
 * the line end it found; fromEditorText needs that line end and the same character set to give the
 * bytes back. The file tests use a scratch folder and read a saved text both as a message file and
 * as editor text, which treat its quotes differently.
 */
#include "automation/editor_text.h"

#include <gtest/gtest.h>

#include <string>

#include "automation/message_file.h"
#include "core/character_chart.h"
#include "support/scratch_dir.h"

namespace automation {
namespace {

using core::kAnsiCharacterSet;
using core::kAsciiCharacterSet;

TEST(EditorText, ControlCharactersOtherThanTabAndLineEnds) {
  struct Row {
    const char* label;
    std::string text;
    bool has;
  };
  // Where char is signed, 0x80 and 0xFF are negative, so a plain comparison with 32 would take
  // them for control characters; the last two rows guard against that. The NUL row needs its
  // explicit length, or the text would end after the A.
  const Row rows[] = {
      {"empty", "", false},
      {"plain text", "ABC def", false},
      {"CR LF, LF and tab", "A\r\nB\nC\tD\rE", false},
      {"NUL from the chart", std::string("A\0B", 3), true},
      {"code 1", "\x01", true},
      {"escape", "A\x1B", true},
      {"code 31", "\x1F", true},
      {"DEL is no control character here", "\x7F", false},
      {"FNC1 (128)", "\x80", false},
      {"255", "\xFF", false},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.label);
    EXPECT_EQ(HasControlCharacters(row.text), row.has);
  }
}

TEST(EditorText, MessagesComeBackUnchanged) {
  struct Row {
    const char* label;
    std::string bytes;
    std::u32string shown;
    LineEnd lineEnd;
  };
  // A text without a line end is given CR LF. A bare CR becomes the visible symbol U+240D, so it
  // is not lost or taken for a new line, and it turns back into the byte on the way out.
  const Row rows[] = {
      {"two lines with CR LF", "AB\r\nCD", U"AB\nCD", LineEnd::CrLf},
      {"lines ending in LF", "AB\nCD\n", U"AB\nCD\n", LineEnd::Lf},
      {"a bare CR is shown, not a line end", "A\rB", U"A\u240DB", LineEnd::CrLf},
      {"tabs stay", "A\tB", U"A\tB", LineEnd::CrLf},
      {"one line", "HELLO", U"HELLO", LineEnd::CrLf},
      {"upper half", "\xE9\x80\xFF", U"\u00E9\u20AC\u00FF", LineEnd::CrLf},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.label);
    const EditorText t = toEditorText(row.bytes, kAnsiCharacterSet);
    EXPECT_EQ(t.text, row.shown);
    EXPECT_EQ(t.lineEnd, row.lineEnd);
    EXPECT_EQ(fromEditorText(t.text, kAnsiCharacterSet, t.lineEnd), row.bytes);
  }
  // In ASCII the bytes are OEM codes and show as the OEM glyphs.
  const std::string oem = "\x82\xB0\xFF\x7F";
  // Each glyph must map back to its own byte, so the no-break space that shows 0xFF must not come
  // back as an ordinary space.
  const EditorText t = toEditorText(oem, kAsciiCharacterSet);
  EXPECT_EQ(t.text, U"\u00E9\u2591\u00A0\u2302");
  EXPECT_EQ(fromEditorText(t.text, kAsciiCharacterSet, t.lineEnd), oem);
  // New lines of a text of mixed line ends take its CR LF.
  EXPECT_EQ(fromEditorText(toEditorText("A\r\nB\nC", kAnsiCharacterSet).text, kAnsiCharacterSet, LineEnd::CrLf),
            "A\r\nB\r\nC");
}

TEST(EditorText, TypedCharactersAreConvertedInAscii) {
  EXPECT_EQ(typedEditorCharacter(U'\u00E9', kAnsiCharacterSet), U'\u00E9');
  EXPECT_EQ(typedEditorCharacter(U'\u00E9', kAsciiCharacterSet), U'\u00E9');    // OEM 0x82 shows as e acute
  EXPECT_EQ(typedEditorCharacter(U'\u00A4', kAsciiCharacterSet), U'?');         // the currency sign has no OEM form
  EXPECT_EQ(typedEditorCharacter(U'\u4E00', kAnsiCharacterSet), std::nullopt);  // refused
  // Follows a typed character all the way: e acute is 0xE9 in the ANSI set, but in ASCII it must
  // reach the message as the OEM byte 0x82.
  const auto oem = typedEditorCharacter(U'\u00E9', kAsciiCharacterSet);
  ASSERT_TRUE(oem.has_value());
  EXPECT_EQ(fromEditorText(std::u32string(1, *oem), kAsciiCharacterSet, LineEnd::CrLf), "\x82");
}

TEST(EditorText, SelectionPositionsCountALineEndOnce) {
  const std::string bytes = "AB\r\nCD\nE";
  struct Row {
    std::size_t byte, editor;
  };
  // Bytes 3 and 4, between CR and LF and just after them, both give editor position 3, as the pair
  // is one character there. The 8 bytes make 7 characters, and a position past the end, such as
  // 99, stops at 7.
  const Row rows[] = {{0, 0}, {2, 2}, {3, 3}, {4, 3}, {5, 4}, {7, 6}, {8, 7}, {99, 7}};
  for (const Row& row : rows) {
    SCOPED_TRACE(row.byte);
    EXPECT_EQ(editorPosition(bytes, row.byte), row.editor);
  }
}

TEST(EditorText, UpdateQuestionWhenChangedOrLengthsDiffer) {
  // Arguments are the changed flag and two lengths. Differing lengths alone raise the question,
  // even when nothing was marked as changed.
  EXPECT_FALSE(asksToUpdate(false, 5, 5));
  EXPECT_TRUE(asksToUpdate(true, 5, 5));
  EXPECT_TRUE(asksToUpdate(false, 4, 5));
}

TEST(EditorText, FilesUpTo3072BytesWithoutControlCodes) {
  testsupport::ScratchDir dir("editor-text");
  struct Row {
    const char* label;
    std::string path;
    EditorFileRead::Kind kind;
  };
  // The limit includes 3072 itself. The control code literal is split in two because a hex escape
  // takes in all the hex digits that follow, and B is one.
  const Row rows[] = {
      {"3072 bytes are read", dir.write("full.txt", std::string(3072, 'x')), EditorFileRead::Kind::Read},
      {"3073 bytes are too large", dir.write("over.txt", std::string(3073, 'x')), EditorFileRead::Kind::TooLarge},
      {"control codes",
       dir.write("ctl.txt",
                 "A\x01"
                 "B"),
       EditorFileRead::Kind::ControlCodes},
      {"a missing file", dir.path("none.txt"), EditorFileRead::Kind::Failed},
      {"a folder", dir.dir().string(), EditorFileRead::Kind::Failed},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.label);
    const EditorFileRead r = readEditorFile(row.path);
    EXPECT_EQ(r.kind, row.kind);
    if (row.kind == EditorFileRead::Kind::Read) {
      EXPECT_EQ(r.bytes, std::string(3072, 'x'));
    }
    if (row.kind == EditorFileRead::Kind::Failed) {
      EXPECT_FALSE(r.error.empty());
    }
  }
  EXPECT_EQ(readEditorFile(dir.path("none.txt")).error, "No such file or directory");
}

TEST(EditorText, SavedTextIsOneQuotedMessageFileEntry) {
  testsupport::ScratchDir dir("editor-text");
  const std::string path = dir.path("saved.txt");
  ASSERT_FALSE(writeEditorFile(path, "A,B\r\nC"));
  // The quotes keep the comma and the line end inside a single entry. Without them the message
  // file reader could not tell these from its separators.
  EXPECT_EQ(testsupport::slurp(path), "\"A,B\r\nC\"\r\n");
  const MessageFileResult entries = loadMessageFile(path);
  ASSERT_TRUE(entries.ok);
  ASSERT_EQ(entries.entries.size(), 1u);
  EXPECT_EQ(entries.entries[0], "A,B\r\nC");
  // Read back into the editor, the quotes are part of the text.
  EXPECT_EQ(readEditorFile(path).bytes, "\"A,B\r\nC\"\r\n");
  // A folder that does not exist cannot take it.
  EXPECT_TRUE(writeEditorFile(dir.path("no/such/folder.txt"), "x"));
}

TEST(EditorText, WarningTexts) {
  EXPECT_EQ(controlMessageWarning(),
            "Warning! The Stripix Text Editor Cannot Edit Messages That Contain ASCII Control Characters other than "
            "carriage returns, linefeeds and tabs!\r\n\nPlease use the Bar Code Message text edit field in "
            "Stripix's main window to edit this message.");
  const std::string file = controlFileWarning("/tmp/a.txt");
  // rfind with position 0 can match only at the very start, so this checks that the text begins
  // with the warning and the path.
  EXPECT_EQ(file.rfind("Warning! The file: /tmp/a.txt contains ASCII control codes. ", 0), 0u);
  EXPECT_NE(file.find("Tabs.\r\n\nYou can only"), std::string::npos);
}

}  // namespace
}  // namespace automation
