// What a shell command prints on standard output, for tests that read an
// outside program's verdict (a decoder's text, a converter's report).
#pragma once

#include <cstdio>
#include <string>

namespace testsupport {

inline std::string commandOutput(const std::string& command) {
  std::string out;
  if (FILE* p = ::popen(command.c_str(), "r")) {
    char buf[256];
    while (std::fgets(buf, sizeof buf, p) != nullptr) out += buf;
    ::pclose(p);
  }
  return out;
}

}  // namespace testsupport
