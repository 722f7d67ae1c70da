#include "automation/message_file.h"

#include <cerrno>
#include <cstdio>
#include <cstring>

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

struct FileBytes {
  bool ok = false;
  std::string error;
  std::string bytes;
};

// Reads at most limit + 1 bytes, so a too long file is known without reading it all.
FileBytes readFile(const std::string& path, std::size_t limit) {
  FileBytes out;
  std::FILE* f = std::fopen(path.c_str(), "rb");
  if (!f) {
    out.error = std::strerror(errno);
    return out;
  }
  char buf[65536];
  for (;;) {
    const std::size_t n = std::fread(buf, 1, sizeof buf, f);
    out.bytes.append(buf, n);
    if (n < sizeof buf) {
      if (std::ferror(f)) {
        out.error = std::strerror(errno != 0 ? errno : EIO);
        std::fclose(f);
        return out;
      }
      break;
    }
    if (out.bytes.size() > limit) break;
  }
  std::fclose(f);
  out.ok = true;
  return out;
}

}  // namespace

WholeFileResult readMessageFromFile(const std::string& path) {
  WholeFileResult result;
  FileBytes file = readFile(path, kMaxWholeFileMessage);
  if (!file.ok) {
    result.fileError = file.error;
    return result;
  }
  if (file.bytes.size() > kMaxWholeFileMessage) {
    result.errorCode = core::kErrMessageTooLarge;
    return result;
  }
  result.ok = true;
  result.message = std::move(file.bytes);
  return result;
}

std::vector<std::string> parseMessageEntries(std::string_view text) {
  std::vector<std::string> entries;
  entries.reserve(std::max<std::size_t>(10, text.size() / 10));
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
    std::string entry;
    if (text[i] == '"') {
      const std::size_t close = text.find('"', i + 1);
      if (close == std::string_view::npos) {
        entries.emplace_back(text.substr(i + 1));
        break;
      }
      entries.emplace_back(text.substr(i + 1, close - i - 1));
      i = close + 1;
      while (i < n && text[i] != ',' && !isLineEnd(text[i])) ++i;
    } else {
      const std::size_t start = i;
      while (i < n && text[i] != ',' && !isLineEnd(text[i])) ++i;
      entries.emplace_back(text.substr(start, i - start));
    }
    // A comma ends the entry; when the line ends right after it, no empty
    // entry follows (the loop skips that line end as a blank line).
    if (i < n && text[i] == ',') {
      ++i;
    } else {
      skipLineEnd();
    }
  }
  return entries;
}

MessageFileResult loadMessageFile(const std::string& path) {
  MessageFileResult result;
  FileBytes file = readFile(path, static_cast<std::size_t>(-1) / 2);
  if (!file.ok) {
    result.fileError = file.error;
    return result;
  }
  result.ok = true;
  result.entries = parseMessageEntries(file.bytes);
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
    if (r.size() < 3) out.supplement = padded(r, 2);
    else if (r.size() <= 5) out.supplement = padded(r, 5);
    else out.supplement = std::string(r.substr(0, 5));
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
  out.message = core::symbologyInfo(symbology).has(core::kTrimsFileEntries) ? std::string(trim(entry)) : std::string(entry);
  return out;
}

std::string fileErrorText(std::string_view path, std::string_view reason) {
  return "Error Opening File: " + std::string(path) + " - " + std::string(reason);
}

}  // namespace automation
