/*
 * Turns message bytes into the lines a text editor shows and back again, and reads and writes the
 * editor's own files. toEditorText notes which line end it met, and fromEditorText needs that
 * value to rebuild the bytes. Both go through the same character set, so a caller must pass the
 * same one each way. File reading sorts its outcome into kinds, and writing wraps the text as one
 * quoted entry.
 */
#include "automation/editor_text.h"

#include <algorithm>

#include "automation/message_file.h"
#include "core/character_chart.h"
#include "core/errors.h"
#include "output/file_replacement.h"

namespace automation {

namespace {

// U+240D, the visible symbol for a carriage return. It stands for a CR without a LF, which would
// otherwise be lost among the line breaks; fromEditorText maps it back to one CR byte.
constexpr char32_t kCarriageReturnPicture = 0x240D;

}  // namespace

bool HasControlCharacters(std::string_view text) {
  for (char c : text) {
    // Where char is signed, bytes from 128 up are negative and would pass the test below 32. As
    // unsigned, 0xE9 is 233 and passes as text.
    const auto b = static_cast<unsigned char>(c);
    if (b < 32 && b != '\t' && b != '\n' && b != '\r') return true;
  }
  return false;
}

EditorText toEditorText(std::string_view bytes, int characterSet) {
  EditorText out;
  bool crLf = false, bareLf = false;
  out.text.reserve(bytes.size());
  for (std::size_t i = 0; i < bytes.size(); ++i) {
    const auto b = static_cast<std::uint8_t>(bytes[i]);
    if (b == '\r' && i + 1 < bytes.size() && bytes[i + 1] == '\n') {
      out.text += U'\n';
      crLf = true;
      // Skips the LF of the pair, so it is not counted again as a bare one. "\r\r\n" gives one
      // picture, then one line break.
      ++i;
    } else if (b == '\n') {
      out.text += U'\n';
      bareLf = true;
    } else if (b == '\r') {
      out.text += kCarriageReturnPicture;
    } else if (b == '\t') {
      out.text += U'\t';
    } else {
      out.text += core::shownCharacter(b, characterSet);
    }
  }
  // A single CR LF is enough to choose CrLf, and so is a text without line ends.
  out.lineEnd = bareLf && !crLf ? LineEnd::Lf : LineEnd::CrLf;
  return out;
}

std::size_t editorPosition(std::string_view bytes, std::size_t byteOffset) {
  byteOffset = std::min(byteOffset, bytes.size());
  std::size_t position = 0;
  // In "A\r\nB" the B at byte 3 is at position 2. Offset 2, the LF, also gives 2, because the pair
  // is stepped over whole.
  for (std::size_t i = 0; i < byteOffset; ++i, ++position)
    if (bytes[i] == '\r' && i + 1 < bytes.size() && bytes[i + 1] == '\n') ++i;
  return position;
}

std::string fromEditorText(std::u32string_view text, int characterSet, LineEnd lineEnd) {
  std::string out;
  out.reserve(text.size());
  for (char32_t c : text) {
    if (c == U'\n')
      out += lineEnd == LineEnd::CrLf ? "\r\n" : "\n";
    else if (c == U'\t')
      out += '\t';
    else if (c == kCarriageReturnPicture)
      out += '\r';
    else
      out += core::typedByte(c, characterSet).value_or('?');
  }
  return out;
}

std::optional<char32_t> typedEditorCharacter(char32_t typed, int characterSet) {
  const auto byte = core::typedByte(typed, characterSet);
  if (!byte) return std::nullopt;
  // Going through the byte shows the character just as toEditorText will show it when the text is
  // next loaded.
  return core::shownCharacter(static_cast<std::uint8_t>(*byte), characterSet);
}

bool asksToUpdate(bool modified, std::size_t textLength, std::size_t messageLength) {
  return modified || textLength != messageLength;
}

EditorFileRead readEditorFile(const std::string& path) {
  EditorFileRead out;
  WholeFileResult r = readMessageFromFile(path);
  // Tested before the general failure, so that an oversized message gets its own kind and not a
  // system error text.
  if (r.errorCode == core::kErrMessageTooLarge) {
    out.kind = EditorFileRead::Kind::TooLarge;
  } else if (!r.ok) {
    // kind keeps its initial value, Failed.
    out.error = std::move(r.fileError);
  } else if (HasControlCharacters(r.message)) {
    out.kind = EditorFileRead::Kind::ControlCodes;
  } else {
    out.kind = EditorFileRead::Kind::Read;
    out.bytes = std::move(r.message);
  }
  return out;
}

std::string editorFileBytes(std::string_view text) {
  std::string out;
  // The 4 extra bytes are the two quotes, CR and LF: a text of 2 bytes makes 6.
  out.reserve(text.size() + 4);
  out += '"';
  out += text;
  out += "\"\r\n";
  return out;
}

std::optional<std::string> writeEditorFile(const std::string& path, std::string_view text) {
  if (output::holdsNul(path)) return std::string("Invalid file name");
  const std::string bytes = editorFileBytes(text);
  std::string error;
  if (!output::writeFileAtomically(path, bytes.data(), bytes.size(), &error)) return error;
  return std::nullopt;
}

std::string controlMessageWarning() {
  return "Warning! The Stripix Text Editor Cannot Edit Messages That Contain ASCII Control Characters other than "
         "carriage returns, linefeeds and tabs!\r\n\nPlease use the Bar Code Message text edit field in Stripix's "
         "main window to edit this message.";
}

std::string controlFileWarning(std::string_view path) {
  std::string text = "Warning! The file: ";
  text += path;
  text +=
      " contains ASCII control codes. The Stripix Text Editor Cannot Edit Messages That Contain Control Codes Other "
      "Than Carriage Returns, Linefeeds and Tabs.\r\n\nYou can only input or edit this file by reading it into the "
      "Bar Code Message text edit field in Stripix's main window. (select 'Read Message From File...' from the "
      "'File' menu in Stripix's main window.)";
  return text;
}

}  // namespace automation
