#include "automation/message_file.h"

#include <cstring>
#include <stdexcept>

#include "automation/input_file.h"
#include "core/errors.h"
#include "core/symbology.h"

namespace automation {

namespace {

bool isBlank(char c) { return c == ' ' || c == '\t'; }
bool isLineEnd(char c) { return c == '\r' || c == '\n'; }

std::string_view trim(std::string_view s) {
  while (!s.empty() && isBlank(s.front())) s.remove_prefix(1);
  while (!s.empty() && isBlank(s.back())) s.remove_suffix(1);
  return s;
}

bool allDigits(std::string_view s) {
  if (s.empty()) return false;
  for (char c : s)
    if (c < '0' || c > '9') return false;
  return true;
}

// A remainder formatted as a whole number of at least `digits` digits; text
// that is not a plain number is left as it is for the encoder to refuse.
std::string padded(std::string_view r, std::size_t digits) {
  if (!allDigits(r)) return std::string(r);
  std::string out(r);
  // Leading zeros beyond the width go, as a number formats.
  while (out.size() > digits && out.front() == '0') out.erase(0, 1);
  if (out.size() < digits) out.insert(0, digits - out.size(), '0');
  return out;
}

// Calls emit(start, length) for each entry of text in order; stops when emit
// returns false. Entries never overlap and come in order, so each can be
// moved to the front of the same bytes as it is found.
template <class Emit>
void scanEntries(std::string_view text, Emit emit) {
  std::size_t i = 0;
  const std::size_t n = text.size();
  auto skipLineEnd = [&] {
    if (i < n && text[i] == '\r') ++i;
    if (i < n && text[i] == '\n') ++i;
  };
  while (i < n) {
    while (i < n && isBlank(text[i])) ++i;
    if (i >= n) break;
    if (isLineEnd(text[i])) {  // a blank line, or a comma that ended its line
      skipLineEnd();
      continue;
    }
    if (text[i] == '"') {
      const std::size_t close = text.find('"', i + 1);
      if (close == std::string_view::npos) {
        emit(i + 1, n - i - 1);
        break;
      }
      if (!emit(i + 1, close - i - 1)) return;
      i = close + 1;
      while (i < n && text[i] != ',' && !isLineEnd(text[i])) ++i;
    } else {
      const std::size_t start = i;
      while (i < n && text[i] != ',' && !isLineEnd(text[i])) ++i;
      if (!emit(start, i - start)) return;
    }
    // A comma ends the entry; when the line ends right after it, no empty
    // entry follows (the loop skips that line end as a blank line).
    if (i < n && text[i] == ',') {
      ++i;
    } else {
      skipLineEnd();
    }
  }
}

std::string tooManyEntriesText() { return "More than " + std::to_string(kMaxMessageFileEntries) + " entries"; }

}  // namespace

MessageEntries::MessageEntries(std::initializer_list<std::string_view> entries) {
  for (std::string_view e : entries) push_back(e);
}

std::vector<std::string> MessageEntries::list() const {
  std::vector<std::string> out;
  out.reserve(size());
  for (std::size_t i = 0; i < size(); ++i) out.emplace_back((*this)[i]);
  return out;
}

void MessageEntries::push_back(std::string_view entry) {
  if (bytes_.size() + entry.size() > UINT32_MAX) throw std::length_error("message entries");
  bytes_ += entry;
  ends_.push_back(static_cast<std::uint32_t>(bytes_.size()));
}

void MessageEntries::clear() {
  std::string().swap(bytes_);
  std::vector<std::uint32_t>().swap(ends_);
}

bool MessageEntries::parseInPlace(std::string bytes, std::size_t maxEntries) {
  clear();
  if (bytes.size() > UINT32_MAX) throw std::length_error("message entries");
  std::size_t kept = 0;
  bool fits = true;
  scanEntries(bytes, [&](std::size_t start, std::size_t length) {
    if (ends_.size() >= maxEntries) {
      fits = false;
      return false;
    }
    if (length != 0 && kept != start) std::memmove(bytes.data() + kept, bytes.data() + start, length);
    kept += length;
    ends_.push_back(static_cast<std::uint32_t>(kept));
    return true;
  });
  if (!fits) {
    clear();
    return false;
  }
  bytes.resize(kept);
  // Give back the room of what was dropped when that is most of it.
  if (kept < bytes.capacity() / 2) bytes.shrink_to_fit();
  bytes_ = std::move(bytes);
  return true;
}

WholeFileResult readMessageFromFile(const std::string& path) {
  WholeFileResult result;
  InputFileRead file = readInputFile(path, kMaxWholeFileMessage);
  if (file.tooLarge) {
    result.errorCode = core::kErrMessageTooLarge;
    return result;
  }
  if (!file.ok) {
    result.fileError = file.error;
    return result;
  }
  result.ok = true;
  result.message = std::move(file.bytes);
  return result;
}

MessageEntries parseMessageEntries(std::string_view text) {
  MessageEntries entries;
  entries.parseInPlace(std::string(text), static_cast<std::size_t>(-1));
  return entries;
}

MessageFileResult loadMessageFile(const std::string& path) {
  MessageFileResult result;
  InputFileRead file = readInputFile(path, kMaxMessageFileBytes);
  if (!file.ok) {
    result.fileError = file.error;
    return result;
  }
  if (!result.entries.parseInPlace(std::move(file.bytes), kMaxMessageFileEntries)) {
    result.fileError = tooManyEntriesText();
    return result;
  }
  result.ok = true;
  return result;
}

EntryMessage splitUpcEanEntry(std::string_view entry, core::Symbology symbology) {
  EntryMessage out;
  out.setsSupplement = true;
  const std::string_view t = trim(entry);
  std::size_t p = t.find('-');
  if (p == std::string_view::npos) p = t.find_first_of(" \t");
  if (p != std::string_view::npos) {
    out.message = std::string(t.substr(0, p));
    const std::string_view r = t.substr(p + 1);
    if (r.size() < 3)
      out.supplement = padded(r, 2);
    else if (r.size() <= 5)
      out.supplement = padded(r, 5);
    else
      out.supplement = std::string(r.substr(0, 5));
    return out;
  }
  // Any other symbology is split as EAN-13.
  const std::size_t digits = core::symbologyInfo(symbology).entryDigits;
  const std::size_t len = digits != 0 ? digits : 13;
  const std::size_t l = t.size();
  if (l <= len) {
    out.message = std::string(t);
  } else if (l == len + 1) {
    out.message = std::string(t.substr(0, len - 1));
    out.supplement = padded(t.substr(len - 1, 2), 2);
  } else if (l <= len + 3) {
    out.message = std::string(t.substr(0, len));
    out.supplement = padded(t.substr(len, 2), 2);
  } else if (l == len + 4) {
    out.message = std::string(t.substr(0, len - 1));
    out.supplement = padded(t.substr(len - 1, 5), 5);
  } else {
    out.message = std::string(t.substr(0, len));
    out.supplement = padded(t.substr(len, 5), 5);
  }
  return out;
}

EntryMessage messageForEntry(std::string_view entry, core::Symbology symbology) {
  if (core::isUpcEan(symbology)) return splitUpcEanEntry(entry, symbology);
  EntryMessage out;
  out.message =
      core::symbologyInfo(symbology).has(core::kTrimsFileEntries) ? std::string(trim(entry)) : std::string(entry);
  return out;
}

std::string fileErrorText(std::string_view path, std::string_view reason) {
  return "Error Opening File: " + std::string(path) + " - " + std::string(reason);
}

}  // namespace automation
