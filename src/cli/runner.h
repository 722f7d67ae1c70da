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
};

// Exit status 0 when every command was accepted, 1 when one was refused, 2
// when a script could not be read.
int runHeadless(const RunOptions& options);

// The desktop window; exits 2 without a display (and no QT_QPA_PLATFORM),
// or when the window is not built or its module cannot be loaded.
int runWindow(int argc, char** argv, const RunOptions& options);

}  // namespace stripix
