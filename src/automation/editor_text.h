// The text editor's rules apart from its window: which messages it can
// edit, how a message becomes the editor's lines and back, its files, and
// when closing it asks whether to update the message.
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace automation {

// True when text holds a code below 32 other than tab, line feed and
// carriage return: the editor cannot show it, so such a message is edited in
// the main window.
bool HasControlCharacters(std::string_view text);

// The line end a text is written back with: CR LF unless its lines end in a
// bare LF only (a file made on this system), so a message returns unchanged.
enum class LineEnd { CrLf, Lf };

struct EditorText {
  std::u32string text;  // '\n' between lines
  LineEnd lineEnd = LineEnd::CrLf;
};

// CR LF and a bare LF end a line; a bare CR shows as the carriage return
// picture; a tab stays a tab; every other byte as its glyph in the set.
EditorText toEditorText(std::string_view bytes, int characterSet);
// Where a position in the bytes falls in the editor's text (a CR LF is one
// line break there); a position inside a CR LF falls after it.
std::size_t editorPosition(std::string_view bytes, std::size_t byteOffset);
// Back to bytes: each line end as lineEnd, each character as typed in the
// set ('?' for one neither set has).
std::string fromEditorText(std::u32string_view text, int characterSet, LineEnd lineEnd);
// What a typed character shows as in the editor: in the ASCII set it is
// converted to the OEM set as the main window's message box does. None when
// neither set has it (the key is refused).
std::optional<char32_t> typedEditorCharacter(char32_t typed, int characterSet);

// Closing with the close box asks "Update Bar Code Message in Stripix?"
// when the text was changed or its length differs from the message's.
bool asksToUpdate(bool modified, std::size_t textLength, std::size_t messageLength);

struct EditorFileRead {
  enum class Kind { Read, TooLarge, ControlCodes, Failed };
  Kind kind = Kind::Failed;
  std::string bytes;  // when Read
  std::string error;  // the system's text when Failed
};
// At most 3072 bytes, as a message read whole; a file with control codes
// is refused.
EditorFileRead readEditorFile(const std::string& path);

// The text as one quoted entry of a message file: a double quote, the text,
// a double quote, CR LF.
std::string editorFileBytes(std::string_view text);
// Writes the text as editorFileBytes, replacing the file safely; the
// system's reason when it could not be written.
std::optional<std::string> writeEditorFile(const std::string& path, std::string_view text);

inline constexpr std::string_view kEditorTitle = "Stripix Text Editor";
inline constexpr std::string_view kEditorErrorTitle = "Stripix Text Editor Error";
inline constexpr std::string_view kUpdateQuestion = "Update Bar Code Message in Stripix?";
inline constexpr std::string_view kOverwriteQuestion = "Overwrite existing file?";
inline constexpr std::string_view kSaveError = "Error occurred trying to save file, please retry.";
// The warnings, CR LF LF between their two sentences.
std::string controlMessageWarning();
std::string controlFileWarning(std::string_view path);

}  // namespace automation
