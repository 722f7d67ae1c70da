// Message sources other than typing: a file read whole as the message, and
// message files whose entries are stepped through one at a time.
//
// Entry syntax of a message file: entries are separated by commas and line
// ends (CR LF, LF or CR). Blanks before an entry are skipped. An entry that
// begins with a double quote runs to the next double quote (commas and line
// ends included) and leaves the quotes out; what follows the closing quote up
// to the next comma or line end is dropped. Any other entry runs to the next
// comma or line end and keeps its trailing blanks and any double quote in it.
// A line holding only blanks gives no entry, and neither does a comma at the
// end of a line; two commas in a row give an empty entry.
#pragma once

#include <cstdint>
#include <initializer_list>
#include <string>
#include <string_view>
#include <vector>

#include "core/symbology.h"

namespace automation {

inline constexpr std::size_t kMaxWholeFileMessage = 3072;

// The entries of a message file in one block of bytes with the end of each,
// so a file of many short entries takes little more room than the file.
class MessageEntries {
 public:
  MessageEntries() = default;
  MessageEntries(std::initializer_list<std::string_view> entries);

  std::size_t size() const { return ends_.size(); }
  bool empty() const { return ends_.empty(); }
  std::string_view operator[](std::size_t i) const {
    const std::size_t begin = i == 0 ? 0 : ends_[i - 1];
    return std::string_view(bytes_).substr(begin, ends_[i] - begin);
  }
  std::vector<std::string> list() const;  // copies of every entry
  void push_back(std::string_view entry);
  void clear();

  // The entries of a file's bytes, kept in those same bytes. Stops, false,
  // when there would be more than maxEntries.
  bool parseInPlace(std::string bytes, std::size_t maxEntries);

 private:
  std::string bytes_;
  std::vector<std::uint32_t> ends_;  // bytes are limited far below 4 GiB
};

struct WholeFileResult {
  bool ok = false;
  int errorCode = 0;      // core::kErrMessageTooLarge when the file is too long
  std::string fileError;  // the system's text when the file could not be read
  std::string message;
};

// The whole file as the message, bytes unchanged, at most 3072 bytes; a
// longer file is never read past byte 3073.
WholeFileResult readMessageFromFile(const std::string& path);

MessageEntries parseMessageEntries(std::string_view text);

struct MessageFileResult {
  bool ok = false;
  std::string fileError;  // the system's text, or why the file was refused
  MessageEntries entries;
};
// At most kMaxMessageFileBytes giving at most kMaxMessageFileEntries entries
// (automation/input_file.h); a larger file is refused whole.
MessageFileResult loadMessageFile(const std::string& path);

// How an entry becomes the message (and, for UPC/EAN, the supplement).
struct EntryMessage {
  std::string message;
  bool setsSupplement = false;
  std::string supplement;
};

// UPC-A, UPC-E, EAN-8, EAN-13 and BookLan split the entry into message and
// supplement; Interleaved and Discrete 2 of 5, Codabar and POSTNET trim it;
// the others take it as it is.
EntryMessage messageForEntry(std::string_view entry, core::Symbology symbology);

// The UPC/EAN split: at the first "-" (or, when there is none, the first
// blank), else by the length against the symbol's message length n.
EntryMessage splitUpcEanEntry(std::string_view entry, core::Symbology symbology);

// Message box text for a file error: "Error Opening File: path - reason".
std::string fileErrorText(std::string_view path, std::string_view reason);

}  // namespace automation
