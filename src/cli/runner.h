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

// The desktop window; without one built, prints the help and exits 2.
int runWindow(int argc, char** argv, const RunOptions& options);

}  // namespace stripix
