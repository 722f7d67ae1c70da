// Writes handed to the background writer land in the order given, and
// failures come back once each, in that order.
#include "app/background_writer.h"

#include <gtest/gtest.h>

#include <sched.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <thread>

#include "output/file_replacement.h"

namespace {

namespace fs = std::filesystem;

std::string contents(const fs::path& p) {
  std::ifstream in(p, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// The same writes with the helper thread from the first save, never, and as
// the processors allow: the same files and the same failures.
class BackgroundWriterTest : public ::testing::TestWithParam<app::BackgroundWriter::Helper> {};

TEST_P(BackgroundWriterTest, FilesLandInOrderAndFailuresComeBackOnce) {
  const fs::path dir = fs::temp_directory_path() /
                       ("stripix_writer_" + std::to_string(::getpid()) + "_" + std::to_string(int(GetParam())));
  fs::remove_all(dir);
  fs::create_directories(dir);
  {
    app::BackgroundWriter writer(GetParam());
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

INSTANTIATE_TEST_SUITE_P(Helpers, BackgroundWriterTest,
                         ::testing::Values(app::BackgroundWriter::Helper::Always, app::BackgroundWriter::Helper::Never,
                                           app::BackgroundWriter::Helper::ByProcessors));

// A run's first save is in place when write returns (a run of one label
// starts no thread), and so is every save where no helper may run.
TEST(BackgroundWriter, FirstSaveAndSavesWithoutHelperAreWrittenAtOnce) {
  const fs::path dir = fs::temp_directory_path() / ("stripix_writer_now_" + std::to_string(::getpid()));
  fs::remove_all(dir);
  fs::create_directories(dir);
  for (const auto helper : {app::BackgroundWriter::Helper::ByProcessors, app::BackgroundWriter::Helper::Never}) {
    SCOPED_TRACE(int(helper));
    app::BackgroundWriter writer(helper);
    const int saves = helper == app::BackgroundWriter::Helper::Never ? 3 : 1;
    for (int i = 0; i < saves; ++i) {
      const fs::path file = dir / ("now" + std::to_string(int(helper)) + "_" + std::to_string(i));
      writer.write(file.string(), std::string("label"));
      EXPECT_EQ(contents(file), "label");
    }
    writer.write((dir / "missing" / "x").string(), std::string("lost"));
    const auto failures = writer.wait();
    ASSERT_EQ(failures.size(), 1u);
  }
  fs::remove_all(dir);
}

TEST(BackgroundWriter, ProcessorsAreCountedFromTheAffinityMask) {
  const unsigned n = app::BackgroundWriter::usableProcessors();
  EXPECT_GE(n, 1u);
  cpu_set_t set;
  CPU_ZERO(&set);
  ASSERT_EQ(::sched_getaffinity(0, sizeof set, &set), 0);
  EXPECT_LE(n, static_cast<unsigned>(CPU_COUNT(&set)));
}

// A stop signal that comes while saves are queued waits for them: a save
// replacing a large file in place holds the critical section, the writer's
// replacements queue up behind it, and SIGTERM comes meanwhile. The run
// ends by SIGTERM only once every save handed over is in place. (Run in a
// child: the handlers and the ending are the process's.)
TEST(BackgroundWriter, StopSignalWaitsForTheQueuedSaves) {
  const fs::path dir = fs::temp_directory_path() / ("stripix_writer_stop_" + std::to_string(::getpid()));
  fs::remove_all(dir);
  fs::create_directories(dir);
  constexpr std::size_t kLarge = std::size_t{48} << 20;
  constexpr int kQueued = 8;
  const fs::path large = dir / "large";
  std::ofstream(large, std::ios::binary) << std::string(kLarge, 'o');
  fs::create_hard_link(large, dir / "twin");  // written in place, inside the section
  for (int i = 0; i < kQueued; ++i) std::ofstream(dir / ("r" + std::to_string(i))) << "old";

  const pid_t child = ::fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    output::finishSavesOnTermination();
    app::BackgroundWriter writer(app::BackgroundWriter::Helper::Always);
    const std::string bytes(kLarge, 'n');
    std::thread inPlace([&] { output::saveFile(large.string(), bytes.data(), bytes.size()); });
    // The in-place write has begun once the first byte is new.
    for (int wait = 0; wait < 200000; ++wait) {
      std::ifstream in(large, std::ios::binary);
      if (in.get() == 'n') break;
      ::usleep(50);
    }
    for (int i = 0; i < kQueued; ++i)
      writer.write((dir / ("r" + std::to_string(i))).string(), "new " + std::to_string(i));
    ::kill(::getpid(), SIGTERM);
    writer.write((dir / "after").string(), std::string("after"));  // waits for the end
    inPlace.join();
    ::_exit(3);
  }
  int status = 0;
  ASSERT_EQ(::waitpid(child, &status, 0), child);
  ASSERT_TRUE(WIFSIGNALED(status)) << "exit status " << WEXITSTATUS(status);
  EXPECT_EQ(WTERMSIG(status), SIGTERM);
  EXPECT_EQ(contents(large), std::string(kLarge, 'n'));
  for (int i = 0; i < kQueued; ++i)
    EXPECT_EQ(contents(dir / ("r" + std::to_string(i))), "new " + std::to_string(i)) << i;
  fs::remove_all(dir);
}

// A run whose saves make new names on the calling thread installs no
// handler: such a file has no name until it is complete. The first save
// that makes a temporary name, or is queued, installs them.
TEST(BackgroundWriter, StopHandlersGoInOnlyWhereASaveNeedsThem) {
  const fs::path dir = fs::temp_directory_path() / ("stripix_writer_handlers_" + std::to_string(::getpid()));
  fs::remove_all(dir);
  fs::create_directories(dir);
  auto handled = [] {
    struct sigaction current {};
    ::sigaction(SIGTERM, nullptr, &current);
    return current.sa_handler != SIG_DFL;
  };
  enum class Then { Replace, Queue };
  for (const Then then : {Then::Replace, Then::Queue}) {
    SCOPED_TRACE(int(then));
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
      output::finishSavesOnTermination();
      int code = 0;
      if (output::saveFile((dir / "new").string(), "one", 3) || handled()) code |= 1;
      if (then == Then::Replace) {
        if (output::saveFile((dir / "new").string(), "two", 3) || !handled()) code |= 2;
      } else {
        app::BackgroundWriter writer(app::BackgroundWriter::Helper::Always);
        writer.write((dir / "queued").string(), std::string("q"));
        if (!writer.wait().empty() || !handled()) code |= 4;
      }
      ::_exit(code);
    }
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 0);
    fs::remove_all(dir);
    fs::create_directories(dir);
  }
  fs::remove_all(dir);
}

}  // namespace
