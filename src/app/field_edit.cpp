/*
 * Works out what a field holds after typing, Backspace or Delete. Each edit clips the selection to
 * the text, then returns a new text, caret and changed flag; no state is kept between calls.
 */
#include "app/field_edit.h"

#include <algorithm>

namespace app {

namespace {

// start and length inside text.
void clip(std::string_view text, std::size_t& start, std::size_t& length) {
  // Start goes first: were it still past the end, the subtraction below would wrap around.
  start = std::min(start, text.size());
  length = std::min(length, text.size() - start);
}

FieldEdit erase(std::string_view text, std::size_t start, std::size_t length) {
  // Zero length counts as unchanged, as with Ctrl+Delete at the end.
  FieldEdit e{std::string(text), start, length > 0};
  e.text.erase(start, length);
  return e;
}

}  // namespace

FieldEdit replaceSelection(std::string_view text, std::size_t start, std::size_t length, std::string_view insert,
                           std::size_t maxLength) {
  clip(text, start, length);
  // An empty insert skips the limit, so a selection in an overlong text can still be removed.
  if (maxLength > 0 && !insert.empty()) {
    // With 10 bytes, 4 selected and a limit of 8, 6 are kept and 2 fit.
    const std::size_t kept = text.size() - length;
    const std::size_t room = kept >= maxLength ? 0 : maxLength - kept;
    if (room == 0) return {std::string(text), start, false};  // full: the key is refused
    insert = insert.substr(0, room);
  }
  FieldEdit e{std::string(text), start + insert.size(), length > 0 || !insert.empty()};
  e.text.replace(start, length, insert);
  return e;
}

FieldEdit backspace(std::string_view text, std::size_t start, std::size_t length) {
  clip(text, start, length);
  if (length > 0) return erase(text, start, length);
  if (start == 0) return {std::string(text), 0, false};
  return erase(text, start - 1, 1);
}

FieldEdit deleteKey(std::string_view text, std::size_t start, std::size_t length, bool ctrl, bool shift) {
  clip(text, start, length);
  // Tested before Shift, so Ctrl wins when both are held.
  if (length == 0 && ctrl) return erase(text, start, text.size() - start);
  if (length == 0 && shift) return start == 0 ? FieldEdit{std::string(text), 0, false} : erase(text, start - 1, 1);
  if (length > 0) return erase(text, start, length);
  if (start >= text.size()) return {std::string(text), start, false};
  return erase(text, start, 1);
}

}  // namespace app
