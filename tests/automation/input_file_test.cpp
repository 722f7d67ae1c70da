// Reading the files a user names: only regular files, never waiting, never
// past a limit; script lines one at a time within theirs.
#include "automation/input_file.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "support/scratch_dir.h"

namespace automation {
namespace {

namespace fs = std::filesystem;

class InputFiles : public ::testing::Test {
 protected:
  std::string write(const char* name, const std::string& bytes) const { return scratch_.write(name, bytes); }
  std::string path(const char* name) const { return scratch_.path(name); }
  testsupport::ScratchDir scratch_{"stripix-input"};
  const fs::path& dir_ = scratch_.dir();
};

// Each of these would block the open (a FIFO with no writer), never end
// (/dev/zero) or act when opened: refused at once, in the system's words for
// a folder as reading one always gave.
TEST_F(InputFiles, OnlyRegularFilesAreOpened) {
  ASSERT_EQ(::mkfifo(path("fifo").c_str(), 0600), 0);
  fs::create_symlink(path("fifo"), dir_ / "link to fifo");
  fs::create_symlink(write("plain", "abc"), dir_ / "link to plain");
  fs::create_directory(dir_ / "folder");
  struct Row {
    std::string name;
    bool ok;
    std::string error;
  };
  const Row rows[] = {
      {path("plain"), true, ""},
      {path("link to plain"), true, ""},
      {path("fifo"), false, kNotRegularFile},
      {path("link to fifo"), false, kNotRegularFile},
      {"/dev/zero", false, kNotRegularFile},
      {"/dev/null", false, kNotRegularFile},
      {"/dev/stdin", false, kNotRegularFile},
      {path("folder"), false, "Is a directory"},
      {path("none"), false, "No such file or directory"},
      {path("plain") + "/", false, "Not a directory"},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    const InputFileRead r = readInputFile(row.name, 100);
    EXPECT_EQ(r.ok, row.ok);
    EXPECT_EQ(r.error, row.error);
    EXPECT_FALSE(r.tooLarge);
    if (row.ok) {
      EXPECT_EQ(r.bytes, "abc");
    }
    // Opening alone gives the same reason, and says when it was the kind of thing named.
    std::string error;
    bool wrongKind = !row.ok;
    const int fd = openInputFile(row.name, &error, &wrongKind);
    EXPECT_EQ(fd >= 0, row.ok);
    if (fd >= 0) ::close(fd);
    EXPECT_EQ(error, row.error);
    EXPECT_EQ(wrongKind, row.error == kNotRegularFile || row.error == "Is a directory");
  }
}

TEST_F(InputFiles, FilesPastTheLimitAreRefusedUnread) {
  const std::string exact = write("exact", std::string(1000, 'x'));
  const InputFileRead atLimit = readInputFile(exact, 1000);
  ASSERT_TRUE(atLimit.ok);
  EXPECT_EQ(atLimit.bytes.size(), 1000u);
  const InputFileRead over = readInputFile(exact, 999);
  EXPECT_FALSE(over.ok);
  EXPECT_TRUE(over.tooLarge);
  EXPECT_EQ(over.error, kFileTooLarge);
  EXPECT_TRUE(over.bytes.empty());
  EXPECT_EQ(readInputFile(write("empty", ""), 0).bytes, "");

  // A sparse file of 1 TiB: known too large from its size, not read.
  const std::string huge = path("huge");
  const int fd = ::open(huge.c_str(), O_CREAT | O_WRONLY, 0600);
  ASSERT_GE(fd, 0);
  const bool sparse = ::ftruncate(fd, off_t{1} << 40) == 0;
  ::close(fd);
  if (sparse) {
    EXPECT_TRUE(readInputFile(huge, kMaxConfigFileBytes).tooLarge);
  }

  // A file that gives no size (/proc) is read to its end, or refused once
  // it passes the limit.
  const InputFileRead status = readInputFile("/proc/self/status", kMaxConfigFileBytes);
  ASSERT_TRUE(status.ok) << status.error;
  EXPECT_NE(status.bytes.find("VmHWM"), std::string::npos);
  EXPECT_TRUE(readInputFile("/proc/self/status", 16).tooLarge);
}

struct LineRow {
  const char* label;
  std::string bytes;
  std::vector<std::string> lines;  // given before the end or the refusal
  LineReader::Result last;
  std::size_t lineNumber;  // after the last result
};

TEST_F(InputFiles, ScriptLinesOneAtATimeWithinTheLimit) {
  const std::size_t limit = 8;
  const LineRow rows[] = {
      {"lf and cr lf", "ab\ncd\r\nef", {"ab", "cd", "ef"}, LineReader::Result::End, 3},
      {"a last cr goes", "ab\r", {"ab"}, LineReader::Result::End, 1},
      {"only the cr before lf goes", "a\rb\r\r\n", {"a\rb\r"}, LineReader::Result::End, 1},
      {"empty lines are lines", "\n\r\n\n", {"", "", ""}, LineReader::Result::End, 3},
      {"nothing", "", {}, LineReader::Result::End, 0},
      {"nul bytes kept", std::string("a\0b\n", 4), {std::string("a\0b", 3)}, LineReader::Result::End, 1},
      {"exactly the limit", "12345678\n12345678", {"12345678", "12345678"}, LineReader::Result::End, 2},
      {"the limit and cr lf", "12345678\r\n", {"12345678"}, LineReader::Result::End, 1},
      {"one past the limit", "ok\n123456789\nnever", {"ok"}, LineReader::Result::TooLong, 2},
      {"past the limit with cr lf", "123456789\r\n", {}, LineReader::Result::TooLong, 1},
      {"past the limit at the end", "ok\n123456789", {"ok"}, LineReader::Result::TooLong, 2},
  };
  for (const LineRow& row : rows) {
    SCOPED_TRACE(row.label);
    const std::string file = write("lines", row.bytes);
    const int fd = ::open(file.c_str(), O_RDONLY);
    ASSERT_GE(fd, 0);
    LineReader reader(fd, limit);
    std::vector<std::string> got;
    std::string line;
    LineReader::Result r;
    while ((r = reader.next(line)) == LineReader::Result::Line) got.push_back(line);
    ::close(fd);
    EXPECT_EQ(got, row.lines);
    EXPECT_EQ(r, row.last);
    EXPECT_EQ(reader.lineNumber(), row.lineNumber);
  }
}

// A line that never ends is refused once it passes the limit, not read on.
TEST_F(InputFiles, ALineWithoutEndStopsAtTheLimit) {
  const int fd = ::open("/dev/zero", O_RDONLY);
  ASSERT_GE(fd, 0);
  LineReader reader(fd, kMaxRequestBytes);
  std::string line;
  EXPECT_EQ(reader.next(line), LineReader::Result::TooLong);
  EXPECT_EQ(reader.lineNumber(), 1u);
  ::close(fd);

  int pipeFds[2];
  ASSERT_EQ(::pipe(pipeFds), 0);
  const std::string lines = "[BEEP]\r\n[BEEP]";
  ASSERT_EQ(::write(pipeFds[1], lines.data(), lines.size()), static_cast<ssize_t>(lines.size()));
  ::close(pipeFds[1]);
  LineReader fromPipe(pipeFds[0], kMaxRequestBytes);
  EXPECT_EQ(fromPipe.next(line), LineReader::Result::Line);
  EXPECT_EQ(line, "[BEEP]");
  EXPECT_EQ(fromPipe.next(line), LineReader::Result::Line);
  EXPECT_EQ(fromPipe.next(line), LineReader::Result::End);
  ::close(pipeFds[0]);

  LineReader failing(-1, 10);
  EXPECT_EQ(failing.next(line), LineReader::Result::Failed);
  EXPECT_EQ(failing.error(), "Bad file descriptor");
}

}  // namespace
}  // namespace automation
