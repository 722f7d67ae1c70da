// Every seed and every crash input a fuzz target once failed on, run again
// through that target: each must finish (the sanitizer build turns any memory
// fault, leak or undefined behaviour into a failure).
#include <gtest/gtest.h>

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <ostream>
#include <string>
#include <vector>

extern "C" {
// C linkage leaves parameter types out of the symbol, so the linker will not notice a signature
// that differs from the definition; keep the two in step by hand. Separate names let all the
// targets link into one test program.
int stripixFuzz_interpreter(const std::uint8_t*, std::size_t);
int stripixFuzz_config_file(const std::uint8_t*, std::size_t);
int stripixFuzz_message_file(const std::uint8_t*, std::size_t);
int stripixFuzz_linear(const std::uint8_t*, std::size_t);
int stripixFuzz_picture_writers(const std::uint8_t*, std::size_t);
int stripixFuzz_pdf417(const std::uint8_t*, std::size_t);
int stripixFuzz_datamatrix(const std::uint8_t*, std::size_t);
int stripixFuzz_aztec(const std::uint8_t*, std::size_t);
}

namespace {

// The name serves twice, as the input folder under corpus and regressions and as the test name
// suffix, so it must match the folder and contain only letters, digits and underscores.
struct Target {
  const char* name;
  int (*run)(const std::uint8_t*, std::size_t);
};

void PrintTo(const Target& t, std::ostream* os) { *os << t.name; }

class Replay : public testing::TestWithParam<Target> {};

TEST_P(Replay, SeedsAndCrashInputsRunClean) {
  namespace fs = std::filesystem;
  const Target t = GetParam();
  int inputs = 0;
  for (const char* folder : {"corpus", "regressions"}) {
    const fs::path dir = fs::path(STRIPIX_FUZZ_DIR) / folder / t.name;
    // A target may lack either folder; without this check directory_iterator would throw.
    if (!fs::is_directory(dir)) continue;
    for (const auto& entry : fs::directory_iterator(dir)) {
      if (!entry.is_regular_file()) continue;
      SCOPED_TRACE(entry.path().string());
      // Binary mode keeps the bytes as stored, with no newline translation on Windows.
      std::ifstream file(entry.path(), std::ios::binary);
      const std::vector<char> bytes{std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>()};
      // EXPECT lets the remaining inputs run after a nonzero return, and the trace above names the
      // file concerned.
      EXPECT_EQ(t.run(reinterpret_cast<const std::uint8_t*>(bytes.data()), bytes.size()), 0);
      ++inputs;
    }
  }
  // The empty input too: every target meets it first.
  EXPECT_EQ(t.run(nullptr, 0), 0);
  // Puts the number of files replayed into the test report, not counting the empty input.
  RecordProperty("inputs", inputs);
}

INSTANTIATE_TEST_SUITE_P(
    Fuzz, Replay,
    testing::Values(Target{"interpreter", stripixFuzz_interpreter}, Target{"config_file", stripixFuzz_config_file},
                    Target{"message_file", stripixFuzz_message_file}, Target{"linear", stripixFuzz_linear},
                    Target{"picture_writers", stripixFuzz_picture_writers}, Target{"pdf417", stripixFuzz_pdf417},
                    Target{"datamatrix", stripixFuzz_datamatrix}, Target{"aztec", stripixFuzz_aztec}),
    [](const testing::TestParamInfo<Target>& info) { return std::string(info.param.name); });

}  // namespace
