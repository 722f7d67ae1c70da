// The program's own PNG files of Data Matrix symbols, made by the headless
// runner and read by the command-line readers of libdmtx (dmtxread) and
// zxing-cpp (ZXingReader), as a user's scanner software would. The
// quiet zones give the readers the white border paper would.
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <array>
#include <cstdio>
#include <filesystem>
#include <sstream>
#include <string>

#include "support/required_tool.h"
#include "support/scratch_dir.h"

namespace {

namespace fs = std::filesystem;

std::string quote(const std::string& s) {
  std::string q = "'";
  for (char c : s) q += c == '\'' ? std::string("'\\''") : std::string(1, c);
  return q + "'";
}

std::string capture(const std::string& cmd) {
  std::string out;
  if (FILE* p = ::popen(cmd.c_str(), "r")) {
    std::array<char, 4096> buf{};
    std::size_t n = 0;
    while ((n = std::fread(buf.data(), 1, buf.size(), p)) > 0) out.append(buf.data(), n);
    ::pclose(p);
  }
  return out;
}

// ZXingReader's "Bytes:" line as bytes.
std::string zxingBytes(const std::string& report) {
  const auto at = report.find("Bytes:");
  if (at == std::string::npos) return "<no symbol>";
  std::istringstream hex(report.substr(at + 6, report.find('\n', at) - at - 6));
  std::string out, h;
  while (hex >> h) out += static_cast<char>(std::stoi(h, nullptr, 16));
  return out;
}

class DataMatrixPng : public ::testing::Test {
 protected:
  testsupport::ScratchDir scratch_{"stripix-dmpng"};
  const fs::path& dir_ = scratch_.dir();
};

TEST_F(DataMatrixPng, SavedPicturesReadBackWithBothReaders) {
  if (!testsupport::requireTool("dmtxread", "dmtx-utils") ||
      !testsupport::requireTool("ZXingReader", "zxing-cpp-tools"))
    return;
  struct Row {
    const char* label;
    std::string request;
    std::string expected;
  };
  const Row rows[] = {
      {"text", "[MSGTEXT=Hello Data Matrix 123]", "Hello Data Matrix 123"},
      {"tildes taken literally", "[MSGTEXT=a~b~~c~d065]", "a~b~~c~d065"},
      {"tilde sequences", "[DMSTANDARD=OFF][MSGTEXT=~d065~d066~@x~~]", std::string("AB\0x~", 5)},
      {"rectangle, turned", "[DMSTANDARD=OFF][MSGTEXT=~rRECTANGLE 42][VERTDOWN]", "RECTANGLE 42"},
      {"600 digits, turned up", "[MSGTEXT=" + std::string(600, '7') + "][VERTUP]", std::string(600, '7')},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(r.label);
    const fs::path png = dir_ / "dm.png";
    fs::remove(png);
    const std::string request =
        "[DATAMATRIX][DMMODULESIZE=20][QUIETZONES=ON]" + r.request + "[BUILD/COPY][SAVEBARCODE(dm.png)]";
    const std::string cmd = "cd " + quote(dir_.string()) + " && QT_QPA_PLATFORM=offscreen " + STRIPIX_BINARY +
                            " --exec " + quote(request) + " </dev/null >/dev/null 2>&1";
    const int status = std::system(cmd.c_str());
    ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
    ASSERT_TRUE(fs::exists(png));
    EXPECT_EQ(capture("dmtxread -N1 -m 10000 " + quote(png.string())), r.expected);
    EXPECT_EQ(zxingBytes(capture("ZXingReader -format DataMatrix " + quote(png.string()))), r.expected);
  }
}

}  // namespace
