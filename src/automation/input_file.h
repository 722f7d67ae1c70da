// Reading the files a user names: configurations, message files, scripts.
//
// Only regular files are opened, and without waiting: a FIFO with no writer
// would block the open for ever, and a device such as /dev/zero never ends.
// Every kind of input has a size limit, checked while it is read, so memory
// stays near the limit whatever the file holds. The limits are stated in the
// README and in docs/message-files.md and docs/config-files.md.
#pragma once

#include <cstddef>
#include <string>

namespace automation {

// A configuration is a few kilobytes; this leaves room for any message.
inline constexpr std::size_t kMaxConfigFileBytes = std::size_t{64} << 20;
// A message file: its size and how many entries it may give.
inline constexpr std::size_t kMaxMessageFileBytes = std::size_t{16} << 20;
inline constexpr std::size_t kMaxMessageFileEntries = std::size_t{1} << 20;
// One request: a script line (its line end not counted).
inline constexpr std::size_t kMaxRequestBytes = std::size_t{1} << 20;

// The reasons given for a refused file, after "Error Opening File: path - ".
inline constexpr const char* kNotRegularFile = "Not a regular file";
inline constexpr const char* kFileTooLarge = "File too large";

// Opens path for reading when it is a regular file; -1 otherwise, with the
// reason in *error: the system's text ("No such file or directory", "Is a
// directory") or kNotRegularFile. *wrongKind, when given, tells whether the
// name was refused for what it is (a folder, a FIFO, a device) rather than
// for a failure. The descriptor is close-on-exec.
int openInputFile(const std::string& path, std::string* error, bool* wrongKind = nullptr);

struct InputFileRead {
  bool ok = false;
  bool tooLarge = false;  // longer than the limit: nothing kept, error is kFileTooLarge
  std::string error;      // why it was not read
  std::string bytes;
};

// The whole file when it is a regular file of at most limit bytes. A longer
// one is known from its size or, when the size cannot be trusted, once
// limit + 1 bytes have come; it is never read further.
InputFileRead readInputFile(const std::string& path, std::size_t limit);

// Lines of a descriptor one at a time, each at most a limit long, read in
// blocks so a line without end is refused once it passes the limit.
class LineReader {
 public:
  enum class Result { Line, End, TooLong, Failed };

  LineReader(int fd, std::size_t limit) : fd_(fd), limit_(limit) {}

  // The next line without its line end: LF, CR LF, or a CR ending the
  // input. The last line of a file need not end in LF; an empty remainder
  // is no line.
  Result next(std::string& line);
  // The system's text after Failed.
  const std::string& error() const { return error_; }
  // Lines given so far; after TooLong the number of the line refused.
  std::size_t lineNumber() const { return lines_; }

 private:
  bool fill();  // false at the end of the input or on a failure

  int fd_;
  std::size_t limit_;
  std::string buffer_;
  std::size_t start_ = 0;  // the first byte of buffer_ not given yet
  std::size_t scan_ = 0;   // buffer_ holds no LF from start_ up to here
  bool end_ = false;
  bool failed_ = false;
  std::string error_;
  std::size_t lines_ = 0;
};

}  // namespace automation
