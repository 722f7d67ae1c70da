// Writes handed to the background writer land in the order given, and
// failures come back once each, in that order.
#include "app/background_writer.h"

#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

namespace {

namespace fs = std::filesystem;

std::string contents(const fs::path& p) {
  std::ifstream in(p, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

TEST(BackgroundWriter, FilesLandInOrderAndFailuresComeBackOnce) {
  const fs::path dir = fs::temp_directory_path() / ("stripix_writer_" + std::to_string(::getpid()));
  fs::remove_all(dir);
  fs::create_directories(dir);
  {
    app::BackgroundWriter writer;
    // More than the queue holds, the same name again and again among others:
    // the last write of a name is what stays.
    for (int i = 0; i < 200; ++i) {
      writer.write((dir / ("f" + std::to_string(i % 7))).string(), "content " + std::to_string(i));
      if (i % 50 == 10) writer.write((dir / "missing" / ("x" + std::to_string(i))).string(), "lost");
    }
    const auto failures = writer.wait();
    ASSERT_EQ(failures.size(), 4u);
    for (std::size_t k = 0; k < failures.size(); ++k) {
      EXPECT_EQ(failures[k].path, (dir / "missing" / ("x" + std::to_string(10 + 50 * k))).string());
      EXPECT_NE(failures[k].error.find("No such file"), std::string::npos) << failures[k].error;
    }
    EXPECT_TRUE(writer.wait().empty());
    for (int name = 0; name < 7; ++name) {
      const int last = 199 - (199 - name) % 7;
      EXPECT_EQ(contents(dir / ("f" + std::to_string(name))), "content " + std::to_string(last));
    }
    // Writes still queued when the writer goes are finished, not dropped.
    writer.write((dir / "late").string(), "late");
  }
  EXPECT_EQ(contents(dir / "late"), "late");
  EXPECT_EQ(std::distance(fs::directory_iterator(dir), fs::directory_iterator()), 8);
  fs::remove_all(dir);
}

}  // namespace
