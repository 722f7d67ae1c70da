// A checking tool that is missing skips its test on a developer's machine
// and fails it in CI, with the package to install either way.
#include "support/required_tool.h"

#include <gtest/gtest-spi.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <optional>
#include <string>

namespace {

// Sets or clears CI for one scope.
class ScopedCi {
 public:
  explicit ScopedCi(const char* value) {
    if (const char* old = std::getenv("CI")) old_ = old;
    if (value != nullptr)
      ::setenv("CI", value, 1);
    else
      ::unsetenv("CI");
  }
  ~ScopedCi() {
    if (old_)
      ::setenv("CI", old_->c_str(), 1);
    else
      ::unsetenv("CI");
  }

 private:
  std::optional<std::string> old_;
};

TEST(RequireTool, MissingToolFailsUnderCiAndSkipsElsewhere) {
  struct Row {
    const char* label;
    const char* ci;  // nullptr: unset
    bool fails;
  };
  const Row rows[] = {
      {"no CI", nullptr, false},
      {"CI=true", "true", true},
      {"CI=false", "false", false},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.label);
    testing::TestPartResultArray results;
    bool found = true;
    {
      const ScopedCi ci(row.ci);
      const testing::ScopedFakeTestPartResultReporter intercept(
          testing::ScopedFakeTestPartResultReporter::INTERCEPT_ONLY_CURRENT_THREAD, &results);
      found = testsupport::requireTool("stripix-no-such-tool", "some-package");
    }
    EXPECT_FALSE(found);
    ASSERT_EQ(results.size(), 1);
    const testing::TestPartResult& r = results.GetTestPartResult(0);
    EXPECT_EQ(r.fatally_failed(), row.fails);
    EXPECT_EQ(r.skipped(), !row.fails);
    EXPECT_NE(std::string(r.message()).find("stripix-no-such-tool is not installed (Debian package some-package)"),
              std::string::npos)
        << r.message();
  }
}

TEST(RequireTool, ToolOnThePathPassesQuietly) {
  testing::TestPartResultArray results;
  bool found = false;
  {
    const ScopedCi ci("true");
    const testing::ScopedFakeTestPartResultReporter intercept(
        testing::ScopedFakeTestPartResultReporter::INTERCEPT_ONLY_CURRENT_THREAD, &results);
    found = testsupport::requireTool("sh", "dash");
  }
  EXPECT_TRUE(found);
  EXPECT_EQ(results.size(), 0);
}

}  // namespace
