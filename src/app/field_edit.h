// Edits of a one-line field whose text is bytes shown one character per
// byte: the field's selection (start, length) is the selection of the bytes,
// so an edit of the field is the same edit of the bytes. The raw bytes stay
// authoritative and the field shows their display form.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace app {

struct FieldEdit {
  std::string text;
  std::size_t caret = 0;
  bool changed = false;
};

// The selection replaced by insert. With maxLength (0: none) the insert is
// cut to what still fits; changed is false when nothing could go in.
FieldEdit replaceSelection(std::string_view text, std::size_t start, std::size_t length, std::string_view insert,
                           std::size_t maxLength = 0);
// Backspace: the selection, or else the byte before the caret.
FieldEdit backspace(std::string_view text, std::size_t start, std::size_t length);
// The Delete key: with Ctrl and no selection everything from the caret on;
// with Shift and no selection the byte before the caret; otherwise the
// selection or the byte after the caret.
FieldEdit deleteKey(std::string_view text, std::size_t start, std::size_t length, bool ctrl, bool shift);

}  // namespace app
