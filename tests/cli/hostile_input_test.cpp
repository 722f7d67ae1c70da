// Inputs that once hung the runner or took memory without bound, replayed
// through the real program: FIFOs without a writer, /dev/zero, files and
// script lines past their limits and at them, numbers out of range, files
// that are no configuration. Each run has a watchdog, so a regression fails
// instead of hanging the suite, and its peak memory is held to the figure
// the README states for it.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/ptrace.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "automation/config_file.h"
#include "automation/input_file.h"
#include "support/scratch_dir.h"

#if defined(__SANITIZE_ADDRESS__)
#define STRIPIX_TEST_SANITIZED 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define STRIPIX_TEST_SANITIZED 1
#endif
#endif

namespace {

namespace fs = std::filesystem;
constexpr long kMiB = 1024;  // in KiB, as the system counts resident memory

struct Outcome {
  int status = -1;  // the exit status; -1 when killed
  bool hung = false;
  long peakKiB = -1;  // the program's own peak resident size, -1 when not known
  std::string err;
};

using testsupport::slurp;

// VmHWM of a process still alive: its peak resident size.
long peakOf(pid_t pid) {
  std::ifstream status("/proc/" + std::to_string(pid) + "/status");
  std::string line;
  while (std::getline(status, line))
    if (line.rfind("VmHWM:", 0) == 0) return std::atol(line.c_str() + 6);
  return -1;
}

// Runs the program in dir with args, standard input from stdinPath. The
// program is traced only to stop it as it exits, while its memory still
// stands, and read its own peak (the peak a fork carries over from the
// test is not the program's). Sanitizer builds are not traced: their leak
// checker cannot run under a tracer, and their memory is not the program's.
Outcome runStripix(const fs::path& dir, const std::vector<std::string>& args, const std::string& stdinPath) {
  const fs::path errFile = dir / "stderr.txt";
  const pid_t pid = ::fork();
  if (pid == 0) {
    if (::chdir(dir.c_str()) != 0) ::_exit(126);
    const int in = ::open(stdinPath.c_str(), O_RDONLY);
    const int out = ::open("/dev/null", O_WRONLY);
    const int err = ::open(errFile.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    if (in < 0 || out < 0 || err < 0) ::_exit(126);
    ::dup2(in, 0);
    ::dup2(out, 1);
    ::dup2(err, 2);
    ::setenv("QT_QPA_PLATFORM", "offscreen", 1);
#ifndef STRIPIX_TEST_SANITIZED
    ::ptrace(PTRACE_TRACEME, 0, nullptr, nullptr);
#endif
    std::vector<char*> argv{const_cast<char*>(STRIPIX_BINARY)};
    for (const auto& a : args) argv.push_back(const_cast<char*>(a.c_str()));
    argv.push_back(nullptr);
    ::execv(STRIPIX_BINARY, argv.data());
    ::_exit(127);
  }
  Outcome o;
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(60);
  bool traced = false;
  for (;;) {
    int st = 0;
    rusage usage{};
    const pid_t w = ::wait4(pid, &st, WNOHANG, &usage);
    if (w == 0) {
      if (std::chrono::steady_clock::now() > deadline) {
        o.hung = true;
        ::kill(pid, SIGKILL);
        ::waitpid(pid, &st, 0);
        break;
      }
      std::this_thread::sleep_for(std::chrono::milliseconds(2));
      continue;
    }
    if (w < 0) break;
    if (WIFEXITED(st)) {
      o.status = WEXITSTATUS(st);
      break;
    }
    if (WIFSIGNALED(st)) break;
    if (!WIFSTOPPED(st)) continue;
    const int sig = WSTOPSIG(st);
    if (sig == SIGTRAP && !traced) {  // the stop after exec
      traced = true;
      ::ptrace(PTRACE_SETOPTIONS, pid, nullptr, reinterpret_cast<void*>(PTRACE_O_TRACEEXIT | PTRACE_O_EXITKILL));
      ::ptrace(PTRACE_CONT, pid, nullptr, nullptr);
    } else if (sig == SIGTRAP && (st >> 16) == PTRACE_EVENT_EXIT) {
      o.peakKiB = peakOf(pid);
      ::ptrace(PTRACE_CONT, pid, nullptr, nullptr);
    } else {
      ::ptrace(PTRACE_CONT, pid, nullptr, reinterpret_cast<void*>(static_cast<long>(sig)));
    }
  }
  o.err = slurp(errFile);
  return o;
}

void writeBlocks(std::ofstream& out, char c, std::size_t size) {
  const std::string block(65536, c);
  for (std::size_t done = 0; done < size;) {
    const std::size_t n = std::min(block.size(), size - done);
    out.write(block.data(), static_cast<std::streamsize>(n));
    done += n;
  }
}

void repeated(const fs::path& p, char c, std::size_t size, const std::string& before = "",
              const std::string& after = "") {
  std::ofstream out(p, std::ios::binary);
  out << before;
  writeBlocks(out, c, size);
  out << after;
}

void sparse(const fs::path& p, off_t size) {
  const int fd = ::open(p.c_str(), O_CREAT | O_WRONLY | O_TRUNC, 0644);
  ASSERT_GE(fd, 0);
  ASSERT_EQ(::ftruncate(fd, size), 0);
  ::close(fd);
}

// A configuration file of exactly size bytes whose message (or comment)
// takes all the room the other fields leave, written without holding it.
void bigConfiguration(const fs::path& p, std::size_t size, bool commentFills) {
  const std::string small = automation::serializeConfiguration(automation::ConfigData{});
  std::size_t at = 0;
  for (int i = 0; i < 61; ++i) at = small.find("\r\n", at) + 2;  // field 62, the message length "0"
  const std::string head = small.substr(0, at);
  const std::string tail = small.substr(at + 3 + 4);  // past "0" CR LF and the empty comment `""` CR LF
  // Field 62 then takes eight digits; two quotes and a line end close the comment.
  const std::size_t fill = size - head.size() - 8 - 2 - 4 - tail.size();
  const std::size_t message = commentFills ? 1 : fill;
  std::ofstream out(p, std::ios::binary);
  out << head << std::to_string(message + 100000000).substr(1) << "\r\n";
  writeBlocks(out, 'M', message);
  out << '"';
  writeBlocks(out, 'C', fill - message);
  out << "\"\r\n" << tail;
}

}  // namespace

namespace {

class HostileInput : public ::testing::Test {
 protected:
  testsupport::ScratchDir scratch_{"stripix-hostile"};
  const fs::path& dir_ = scratch_.dir();
};

struct Case {
  const char* label;
  std::vector<std::string> args;
  std::string stdinPath;  // empty: /dev/null
  int status;
  std::string message;  // on standard error ("" when none is expected)
  long peakMiB;         // the README's bound for the whole run
};

void replay(const fs::path& dir, const Case& c) {
  SCOPED_TRACE(c.label);
  const Outcome o = runStripix(dir, c.args, c.stdinPath.empty() ? "/dev/null" : c.stdinPath);
  ASSERT_FALSE(o.hung) << "still running after the watchdog's minute";
  EXPECT_EQ(o.status, c.status) << o.err;
  if (c.message.empty()) {
    EXPECT_EQ(o.err, "");
  } else {
    EXPECT_NE(o.err.find(c.message), std::string::npos) << o.err;
  }
  if (o.peakKiB >= 0) {
    EXPECT_LE(o.peakKiB, c.peakMiB * kMiB) << "peak " << o.peakKiB / kMiB << " MiB";
    std::printf("  %-58s peak %6.1f MiB (bound %ld MiB)\n", c.label, static_cast<double>(o.peakKiB) / kMiB, c.peakMiB);
  }
}

// None of these waits for a writer or reads without end: each is refused at
// once, in the words of a file that cannot be read, with next to no memory.
TEST_F(HostileInput, FifosAndDevicesAreRefusedAtOnce) {
  ASSERT_EQ(::mkfifo((dir_ / "fifo").c_str(), 0600), 0);
  // A configuration whose message file is /dev/zero (opened again with it).
  automation::ConfigData zero;
  zero.MessageFileName = "/dev/zero";
  zero.MessageFileOpen = true;
  std::ofstream(dir_ / "zero.scf", std::ios::binary) << automation::serializeConfiguration(zero);
  const std::string notRegular = " - Not a regular file";
  const Case cases[] = {
      {"[OPENCONFIG( fifo )]", {"--exec", "[OPENCONFIG(fifo)]"}, "", 4, "Error Opening File: fifo" + notRegular, 8},
      {"[OPENMSGFILE( fifo )]", {"--exec", "[OPENMSGFILE(fifo)]"}, "", 4, "Error Opening File: fifo" + notRegular, 8},
      {"[READMSGFILE( fifo )]", {"--exec", "[READMSGFILE(fifo)]"}, "", 4, "Error Opening File: fifo" + notRegular, 8},
      {"--script fifo", {"--script", "fifo"}, "", 2, "stripix: cannot read fifo: Not a regular file", 8},
      {"configuration argument fifo", {"fifo", "--exec", "[BEEP]"}, "", 4, "Error Opening File: fifo" + notRegular, 8},
      {"[OPENMSGFILE( /dev/zero )]",
       {"--exec", "[OPENMSGFILE(/dev/zero)]"},
       "",
       4,
       "Error Opening File: /dev/zero" + notRegular,
       8},
      {"[READMSGFILE( /dev/zero )]",
       {"--exec", "[READMSGFILE(/dev/zero)]"},
       "",
       4,
       "Error Opening File: /dev/zero" + notRegular,
       8},
      {"[OPENCONFIG( /dev/zero )]",
       {"--exec", "[OPENCONFIG(/dev/zero)]"},
       "",
       4,
       "Error Opening File: /dev/zero" + notRegular,
       8},
      {"--script /dev/zero", {"--script", "/dev/zero"}, "", 2, "stripix: cannot read /dev/zero: Not a regular file", 8},
      {"--script - from /dev/zero",
       {"--script", "-"},
       "/dev/zero",
       2,
       "stripix: cannot read standard input: line 1 is longer than 1048576 bytes",
       8},
      {"configuration at start-up naming /dev/zero",
       {"zero.scf", "--exec", "[BEEP]"},
       "",
       4,
       "Error Opening File: /dev/zero" + notRegular,
       8},
      {"[OPENCONFIG] naming /dev/zero",
       {"--exec", "[OPENCONFIG(zero.scf)]"},
       "",
       4,
       "Error Opening File: /dev/zero" + notRegular,
       8},
      {"--script of a folder", {"--script", "."}, "", 2, "stripix: cannot read .: Is a directory", 8},
  };
  for (const Case& c : cases) replay(dir_, c);
}

// Each input within its limit is taken; one byte or entry past it is refused
// with the limit's reason, memory near the limit either way.
TEST_F(HostileInput, InputsUpToTheirLimits) {
  const std::size_t request = automation::kMaxRequestBytes;
  repeated(dir_ / "commas.txt", ',', 10'000'000);
  repeated(dir_ / "most entries.txt", ',', automation::kMaxMessageFileEntries);
  {
    // Both limits at once: 1,048,576 entries of 15 letters and a comma.
    std::ofstream out(dir_ / "full.txt", std::ios::binary);
    for (std::size_t i = 0; i < automation::kMaxMessageFileEntries; ++i) out << "ABCDEFGHIJKLMNO,";
  }
  sparse(dir_ / "larger.txt", static_cast<off_t>(automation::kMaxMessageFileBytes + 1));
  sparse(dir_ / "line 100 MB.txt", 100'000'000);  // no line end in it
  repeated(dir_ / "longest line.txt", 'A', request - 10, "[MSGTEXT=", "]\r\n[BUILD/COPY]\n");
  repeated(dir_ / "line too long.txt", 'A', request - 9, "[MSGTEXT=", "]\n");
  bigConfiguration(dir_ / "largest.scf", automation::kMaxConfigFileBytes, false);
  bigConfiguration(dir_ / "largest comment.scf", automation::kMaxConfigFileBytes, true);
  bigConfiguration(dir_ / "larger.scf", automation::kMaxConfigFileBytes + 1, false);
  const Case cases[] = {
      {"message file of 10 MB of commas",
       {"--exec", "[OPENMSGFILE(commas.txt)]"},
       "",
       4,
       "Error Opening File: commas.txt - More than 1048576 entries",
       32},
      {"message file of 1048576 entries",
       {"--exec", "[CODE128][OPENMSGFILE(most entries.txt)][NEXT][NEXT]"},
       "",
       4,
       "Missing or invalid bar code message!",
       32},
      {"message file of 16 MiB and 1048576 entries",
       {"--exec", "[CODE128][OPENMSGFILE(full.txt)][NEXT][BUILD/COPY]"},
       "",
       0,
       "",
       32},
      {"message file a byte over 16 MiB",
       {"--exec", "[OPENMSGFILE(larger.txt)]"},
       "",
       4,
       "Error Opening File: larger.txt - File too large",
       8},
      {"script line of 100 MB",
       {"--script", "line 100 MB.txt"},
       "",
       2,
       "stripix: cannot read line 100 MB.txt: line 1 is longer than 1048576 bytes",
       8},
      {"the same line on standard input",
       {"--script", "-"},
       (dir_ / "line 100 MB.txt").string(),
       2,
       "stripix: cannot read standard input: line 1 is longer than 1048576 bytes",
       8},
      {"script line of 1 MiB", {"--script", "longest line.txt"}, "", 4, "Bar Code Message is too large!", 16},
      {"script line a byte over 1 MiB",
       {"--script", "line too long.txt"},
       "",
       2,
       "stripix: cannot read line too long.txt: line 1 is longer than 1048576 bytes",
       8},
      {"configuration of 64 MiB, the message filling it", {"--exec", "[OPENCONFIG(largest.scf)]"}, "", 0, "", 80},
      {"configuration of 64 MiB, the comment filling it",
       {"--exec", "[OPENCONFIG(largest comment.scf)]"},
       "",
       0,
       "",
       144},
      {"configuration a byte over 64 MiB",
       {"--exec", "[OPENCONFIG(larger.scf)]"},
       "",
       4,
       "Error Opening File: larger.scf - File too large",
       8},
  };
  for (const Case& c : cases) replay(dir_, c);
}

// Numbers out of range are refused, numbers in C's other forms count as
// nothing, a negative font size is refused: each exit status as for any
// refused value, and what is saved opens again.
TEST_F(HostileInput, NumbersAndFontSizes) {
  const Case cases[] = {
      {"[BARWIDTH=1e307]", {"--exec", "[BARWIDTH=1e307][SAVECONFIG(a.scf)][OPENCONFIG(a.scf)]"}, "", 1, "", 8},
      {"[BARWIDTH=1e300]", {"--exec", "[BARWIDTH=1e300]"}, "", 1, "", 8},
      {"[BARWIDTH=123456789012345678]", {"--exec", "[BARWIDTH=123456789012345678]"}, "", 1, "", 8},
      {"[BARWIDTH=0x10]", {"--exec", "[BARWIDTH=0x10][SAVECONFIG(hex.scf)]"}, "", 0, "", 8},
      {"[INCSTART=0x1p4]", {"--exec", "[INCSTART=0x1p4][SAVECONFIG(hexinc.scf)]"}, "", 0, "", 8},
      {"[FONTSIZE=-1] then save and open",
       {"--exec", "[FONTSIZE=-1][SAVECONFIG(font.scf)][OPENCONFIG(font.scf)]"},
       "",
       1,
       "",
       8},
      {"[FONTSIZE=-4] then build",
       {"--exec", "[CODE39][MSGTEXT=AB][FONTSIZE=-4][BUILD/COPY][SAVEBARCODE(f.svg)]"},
       "",
       1,
       "",
       8},
  };
  for (const Case& c : cases) replay(dir_, c);
  const auto field = [this](const char* file, int n) {
    std::ifstream in(dir_ / file, std::ios::binary);
    std::string line;
    for (int i = 0; i < n; ++i) std::getline(in, line);
    if (!line.empty() && line.back() == '\r') line.pop_back();
    return line;
  };
  EXPECT_EQ(field("a.scf", 29), "\"13\"");  // the width field as it was, as typed at start-up
  EXPECT_EQ(field("a.scf", 54), "\" 33.02\"");
  EXPECT_EQ(field("hex.scf", 29), "\"0.0\"");
  EXPECT_EQ(field("hex.scf", 54), "\" 0\"");
  EXPECT_EQ(field("hexinc.scf", 57), "\" 0\"");
  EXPECT_EQ(field("font.scf", 15), "10");
}

// A picture opened as a configuration is no configuration; a configuration
// cut inside its comment is damage, not a changed comment.
TEST_F(HostileInput, FilesThatAreNoConfiguration) {
  ASSERT_EQ(runStripix(dir_,
                       {"--exec",
                        "[CODE39][MSGTEXT=AB][COMMENT=say \"hi\"][BUILD/COPY][SAVEBARCODE(p.png)]"
                        "[SAVEBARCODE(p.svg)][SAVECONFIG(whole.scf)]"},
                       "/dev/null")
                .status,
            0);
  const std::string whole = slurp(dir_ / "whole.scf");
  const std::size_t cut = whole.find("\"say \"\"h") + 7;
  ASSERT_NE(cut, std::string::npos + 7);
  std::ofstream(dir_ / "cut.scf", std::ios::binary) << whole.substr(0, cut + 1);
  const Case cases[] = {
      {"a PNG as a configuration",
       {"--exec", "[OPENCONFIG(p.png)]"},
       "",
       4,
       "File: p.png is not a valid STRIPIX configuration file!",
       8},
      {"an SVG as a configuration",
       {"--exec", "[OPENCONFIG(p.svg)]"},
       "",
       4,
       "File: p.svg is not a valid STRIPIX configuration file!",
       8},
      {"a configuration cut inside the comment",
       {"--exec", "[OPENCONFIG(cut.scf)]"},
       "",
       4,
       "Error Opening File: cut.scf - Input past end of file",
       8},
      {"the whole configuration", {"--exec", "[OPENCONFIG(whole.scf)]"}, "", 0, "", 8},
  };
  for (const Case& c : cases) replay(dir_, c);
}

}  // namespace
