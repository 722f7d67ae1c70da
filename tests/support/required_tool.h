// Tests that check our output with an outside program (a decoder, a
// converter, a validator) prove nothing without it. On a developer's machine
// such a test is skipped; in CI (CI=true), where scripts/install-deps.sh has
// installed every one of these programs, a missing one fails the test, so a
// broken set-up cannot pass unnoticed.
#pragma once

#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <string>
#include <string_view>

namespace testsupport {

inline bool onPath(const std::string& tool) {
  const char* path = std::getenv("PATH");
  const std::string_view dirs = path != nullptr ? path : "/usr/bin:/bin";
  for (std::size_t start = 0; start <= dirs.size();) {
    const std::size_t end = std::min(dirs.find(':', start), dirs.size());
    std::string dir(dirs.substr(start, end - start));
    if (dir.empty()) dir = ".";  // as the shell reads an empty entry
    if (::access((dir + "/" + tool).c_str(), X_OK) == 0) return true;
    start = end + 1;
  }
  return false;
}

// True when `tool` is on PATH. Otherwise records a skip, or under CI=true a
// fatal failure, naming the Debian package that brings the tool; the caller
// then returns:  if (!testsupport::requireTool("wmf2svg", "libwmf-bin")) return;
[[nodiscard]] inline bool requireTool(const std::string& tool, const std::string& debianPackage) {
  if (onPath(tool)) return true;
  const std::string message = tool + " is not installed (Debian package " + debianPackage + ")";
  const char* ci = std::getenv("CI");
  if (ci != nullptr && std::string_view(ci) == "true")
    [&] { FAIL() << message << "; CI needs every checking tool"; }();
  else
    [&] { GTEST_SKIP() << message; }();
  return false;
}

}  // namespace testsupport
