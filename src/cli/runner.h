// The two ways the program runs: with its window, or headless.
#pragma once

#include <string>
#include <vector>

namespace stripix {

struct RequestSource {
  bool isScript = false;  // value is a file of requests ("-": standard input)
  std::string value;      // the request itself, or the file name
};

struct RunOptions {
  std::vector<RequestSource> requests;
  bool acceptPrompts = true;
  std::string configFile;
  bool rawBytes = false;          // --bytes: requests are taken as bytes, not in the locale's character set
  bool saveStale = false;         // --save-stale: a save after a failed build writes the earlier picture
  bool serve = false;             // --serve
  std::vector<std::string> send;  // --send
};

// Exit statuses of the runner and of --send.
inline constexpr int kExitAccepted = 0;
inline constexpr int kExitRefused = 1;
inline constexpr int kExitUsage = 2;
inline constexpr int kExitNoInstance = 3;
inline constexpr int kExitActionFailed = 4;

// Exit status 0 when every command was accepted, 1 when one was refused, 2
// when a script could not be read, 4 when every command was accepted but a
// build, a save or a file open failed.
int runHeadless(const RunOptions& options);

// The request server without a window, until "[APPEXIT]"'s conversation is
// over or a stop signal; 2 when it cannot start (one already runs).
int runServe(const RunOptions& options);

// One conversation with the running program: 0, 1 or 4 as the runner, 3
// when no instance answers.
int runSend(const RunOptions& options);

// The desktop window; exits 2 without a display (and no QT_QPA_PLATFORM),
// or when the window is not built or its module cannot be loaded.
int runWindow(int argc, char** argv, const RunOptions& options);

}  // namespace stripix
