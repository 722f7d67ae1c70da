// The headless runner as scripts use it: exit statuses, messages on standard
// error, and picture files that real readers accept.
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <QImage>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "linear/code128.h"
#include "support/command_output.h"
#include "support/raster_oracle.h"
#include "support/required_tool.h"
#include "support/scratch_dir.h"

namespace {

namespace fs = std::filesystem;

struct RunResult {
  int status = -1;
  std::string err;
};

std::string quote(const std::string& s) {
  std::string q = "'";
  for (char c : s) q += c == '\'' ? std::string("'\\''") : std::string(1, c);
  return q + "'";
}

class Cli : public testing::Test {
 protected:
  // launcher: what precedes the program on the shell's command line.
  RunResult run(const std::string& args, const std::string& launcher = "QT_QPA_PLATFORM=offscreen") {
    const fs::path errFile = dir_ / "stderr.txt";
    const std::string cmd = "cd " + quote(dir_.string()) + " && " + launcher + " " + STRIPIX_BINARY + " " + args +
                            " </dev/null >/dev/null 2>" + quote(errFile.string());
    const int raw = std::system(cmd.c_str());
    RunResult r;
    r.status = WIFEXITED(raw) ? WEXITSTATUS(raw) : -1;
    r.err = testsupport::slurp(errFile);
    return r;
  }
  RunResult exec(const std::string& request, const std::string& extra = "") {
    return run(extra + " --exec " + quote(request));
  }

  testsupport::ScratchDir scratch_{"stripix-cli"};
  const fs::path& dir_ = scratch_.dir();
};

TEST_F(Cli, UsageAndExitStatus) {
  EXPECT_EQ(run("--help").status, 0);
  EXPECT_EQ(run("--version").status, 0);
  EXPECT_EQ(run("--frobnicate").status, 2);
  EXPECT_EQ(run("--exec").status, 2);
  EXPECT_EQ(exec("[CODE39][MSGTEXT=ABC][BUILD/COPY]").status, 0);
  EXPECT_EQ(exec("[XYZ]").status, 1);
  // Requests run in order in one process.
  EXPECT_EQ(run("--exec '[MSGTEXT=AB]' --exec '[BUILD/COPY][SAVEBARCODE(a.svg)]'").status, 0);
  EXPECT_TRUE(fs::exists(dir_ / "a.svg"));
}

// Without a display the window is refused in one line, not by Qt's abort;
// everything that needs no window still works, and a platform the user
// names is used.
TEST_F(Cli, WithoutADisplayOnlyTheWindowIsRefused) {
  const std::string noDisplay = "env -u DISPLAY -u WAYLAND_DISPLAY -u QT_QPA_PLATFORM";
  const RunResult window = run("", noDisplay);
  EXPECT_EQ(window.status, 2);
  EXPECT_EQ(window.err,
            "stripix: no display for the window (DISPLAY and WAYLAND_DISPLAY are not set); "
            "--exec and --script run without one\n");
  EXPECT_EQ(run("--help", noDisplay).status, 0);
  EXPECT_EQ(run("--version", noDisplay).status, 0);
  EXPECT_EQ(run("--exec '[CODE39][MSGTEXT=ABC][BUILD/COPY][SAVEBARCODE(abc.png)]'", noDisplay).status, 0);
  EXPECT_TRUE(fs::exists(dir_ / "abc.png"));
  // (Without a runtime folder: the window takes no requests of the user's own session.)
  const RunResult named =
      run("", "timeout 2 env -u DISPLAY -u WAYLAND_DISPLAY -u XDG_RUNTIME_DIR QT_QPA_PLATFORM=offscreen");
#ifdef STRIPIX_HAS_WINDOW
  EXPECT_EQ(named.status, 124) << named.err;  // still running when stopped: timeout's own status
#else
  EXPECT_EQ(named.err, "stripix: this build has no desktop window; use --exec (see --help)\n");
#endif
  // A platform named outright is a display: the missing variables are no reason to refuse.
  EXPECT_EQ(named.err.find("no display"), std::string::npos) << named.err;
}

TEST_F(Cli, BadInputIsRefusedClearly) {
  struct Row {
    const char* label;
    std::string request;
    std::string message;  // on standard error
  };
  const Row rows[] = {
      {"empty", "[BUILD/COPY]", "Missing or invalid bar code message!  Please re-enter bar code text."},
      {"too_long", "[MSGTEXT=" + std::string(101, 'A') + "][BUILD/COPY]",
       "Bar Code Message is too large! Please Re-Enter."},
      {"not_code39", "[MSGTEXT=AB#][BUILD/COPY]", "Normal Code 39 bar codes may contain only"},
      {"zero_width", "[MSGTEXT=AB][BARWIDTH=0][BUILD/COPY]", "Invalid or Missing Narrow Bar Width! Please Re-Enter."},
      {"zero_height", "[MSGTEXT=AB][BARHEIGHT=0][BUILD/COPY]", "Invalid or Missing Bar Code Height! Please Re-Enter."},
      {"huge_width", "[MSGTEXT=AB][BARWIDTH=9999][BUILD/COPY]", "Total Width exceeds system limit."},
  };
  for (const auto& r : rows) {
    SCOPED_TRACE(r.label);
    const RunResult out = exec(r.request);
    EXPECT_EQ(out.status, 4);  // accepted, but the build failed
    EXPECT_NE(out.err.find(r.message), std::string::npos) << out.err;
  }
}

TEST_F(Cli, NoCancelsPromptsAndNothingIsDrawn) {
  const RunResult r = exec("[MSGTEXT=AB][BARWIDTH=5][BUILD/COPY][SAVEBARCODE(x.png)]", "--no");
  EXPECT_NE(r.err.find("Invalid Dimension Warning"), std::string::npos);
  EXPECT_FALSE(fs::exists(dir_ / "x.png"));
}

TEST_F(Cli, ScriptsRunOneRequestPerLine) {
  std::ofstream(dir_ / "job.txt") << "[CODE39][MSGTEXT=ONE][BUILD/COPY][SAVEBARCODE(one.svg)]\n"
                                  << "[MSGTEXT=TWO][BUILD/COPY][SAVEBARCODE(two.wmf)]\r\n"
                                  << "[NOPE]\n";
  EXPECT_EQ(run("--script job.txt").status, 1);
  EXPECT_TRUE(fs::exists(dir_ / "one.svg"));
  EXPECT_TRUE(fs::exists(dir_ / "two.wmf"));
  EXPECT_EQ(run("--script missing.txt").status, 2);
}

// Picture files are written beside the run, yet it reads as if each save had
// waited: a failed save is reported before what follows it (the last one
// before the run ends), and later commands find the files in place.
TEST_F(Cli, SavesKeepTheirPlaceInTheRun) {
  std::ofstream(dir_ / "job.txt")
      << "[CODE39][MSGTEXT=ONE][BUILD/COPY][SAVEBARCODE(missing/one.svg)]\n"
      << "[MSGTEXT=AB#][BUILD/COPY]\n"
      << "[MSGTEXT=TWO][BUILD/COPY][SAVEBARCODE(two.scf)][SAVECONFIG(two.scf)][OPENCONFIG(two.scf)]\n"
      << "[SAVEBARCODE(missing/three.svg)]\n";
  const RunResult r = run("--script job.txt");
  EXPECT_EQ(r.status, 4);  // every command accepted, saves and a build failed
  const auto one = r.err.find("Error Saving File: missing/one.svg");
  const auto refused = r.err.find("Normal Code 39 bar codes may contain only");
  const auto three = r.err.find("Error Saving File: missing/three.svg");
  ASSERT_NE(one, std::string::npos) << r.err;
  ASSERT_NE(refused, std::string::npos) << r.err;
  ASSERT_NE(three, std::string::npos) << r.err;
  EXPECT_LT(one, refused);
  EXPECT_LT(refused, three);
  // The configuration replaced the picture saved just before, and read back.
  EXPECT_EQ(r.err.find("two.scf"), std::string::npos) << r.err;
  EXPECT_TRUE(fs::exists(dir_ / "two.scf"));
}

// Reads a PNG written by the runner, with a white border as on paper.
testsupport::Decoded decodePng(const fs::path& file, const std::string& format, bool code39Extended = false) {
  QImage image(QString::fromStdString(file.string()));
  if (image.isNull()) return {};
  const QImage grey = image.convertToFormat(QImage::Format_Grayscale8);
  testsupport::GreyImage g;
  const int margin = 40;
  g.width = grey.width() + 2 * margin;
  g.height = grey.height() + 2 * margin;
  g.pixels.assign(static_cast<std::size_t>(g.width) * g.height, 255);
  for (int y = 0; y < grey.height(); ++y)
    std::copy_n(grey.constScanLine(y), grey.width(),
                g.pixels.begin() + static_cast<long>((y + margin) * g.width + margin));
  return testsupport::decode(g, format, code39Extended);
}

TEST_F(Cli, PngFilesOfEverySymbologyReadBack) {
  struct Row {
    const char* request;
    const char* format;
    std::string expected;  // as zxing reports it
  };
  const Row rows[] = {
      {"[UPCA][MSGTEXT=12345678901]", "UPCA", "123456789012"},
      {"[UPCE][MSGTEXT=654321][SUPPLEMENT=52495]", "UPCE", "06543217 52495"},
      {"[EAN8][MSGTEXT=5512345]", "EAN8", "55123457"},
      {"[EAN13][MSGTEXT=590123412345][SUPPLEMENT=12]", "EAN13", "5901234123457 12"},
      {"[BOOKLAN][MSGTEXT=0-8436-1072-7]", "EAN13", "9780843610727"},
      {"[I2OF5][MSGTEXT=12345][CODE39CHECK=ON]", "ITF", "123457"},
      {"[CODABAR][MSGTEXT=A40156B]", "Codabar", "40156"},
      {"[CODE93][MSGTEXT=Hello, World!]", "Code93", "Hello, World!"},
      {"[CODE128][MESSAGE='AB' 9 '12345']", "Code128", "AB\t12345"},
      {"[EAN/UCC128][MESSAGE='10AB' 128 '217']", "Code128",
       "10AB\x1d"
       "217"},
      {"[PDF417][MESSAGE='PDF417 ' 13 10 'line two 1234567890123']", "PDF417", "PDF417 \r\nline two 1234567890123"},
      {"[DATAMATRIX][MSGTEXT=Data Matrix 2026]", "DataMatrix", "Data Matrix 2026"},
      {"[AZTEC][MSGTEXT=Aztec Code 2026]", "Aztec", "Aztec Code 2026"},
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(row.request);
    ASSERT_EQ(exec(std::string(row.request) + "[QUIETZONES=ON][BUILD/COPY][SAVEBARCODE(s.png)]").status, 0);
    const auto d = decodePng(dir_ / "s.png", row.format);
    ASSERT_TRUE(d.ok);
    EXPECT_EQ(d.text, row.expected);
  }
}

// FNC4 adds 128 to the one character after it, so a digit there must not go
// into a set C pair. Runs of 1 to 6 digits after the FNC4, from each start
// set, read back byte for byte.
TEST_F(Cli, Fnc4BeforeDigitsReadsBackExtended) {
  struct Row {
    const char* label;
    const char* before;  // message items ahead of the FNC4
    std::string beforeBytes;
    int start;  // the start character these lead to
  };
  const Row rows[] = {
      {"start A, control first", "9 ", "\t", 103},
      {"start B, lower case first", "'ab' ", "ab", 104},
      {"start B, FNC4 first", "", "", 104},
      {"start C, digits first", "'1234' ", "1234", 105},
  };
  const std::string digits = "123456";
  for (const auto& row : rows) {
    for (std::size_t n = 1; n <= digits.size(); ++n) {
      const std::string run = digits.substr(0, n);
      SCOPED_TRACE(std::string(row.label) + ", " + run);
      const std::string message = row.beforeBytes + static_cast<char>(linear::kFnc4) + run;
      ASSERT_EQ(linear::code128Symbols(message, false).values.front(), row.start);
      const std::string request = std::string("[CODE128][QUIETZONES=ON][MESSAGE=") + row.before + "131 '" + run + "']";
      ASSERT_EQ(exec(request + "[BUILD/COPY][SAVEBARCODE(s.png)]").status, 0);
      const auto d = decodePng(dir_ / "s.png", "Code128");
      ASSERT_TRUE(d.ok);
      std::string expected = row.beforeBytes + run;
      expected[row.beforeBytes.size()] = static_cast<char>(run[0] + 128);
      EXPECT_EQ(d.bytes, expected);
    }
  }
}

TEST_F(Cli, PngFilesDecodeAtPrinterResolutions) {
  struct Row {
    const char* request;
    std::string expected;
    bool fullAscii;
  };
  const Row rows[] = {
      {"[CODE39][MSGTEXT=ABC][QUIETZONES=ON]", "ABC", false},
      {"[CODE39FULLASCII][MSGTEXT=Hello, World!][QUIETZONES=ON][CODE39CHECK=ON]", "Hello, World!", true},
  };
  for (const auto& row : rows) {
    for (const char* orientation : {"[HORIZONTAL]", "[VERTDOWN]", "[VERTUP]"}) {
      for (int dpi : {300, 600}) {
        SCOPED_TRACE(std::string(row.request) + orientation + std::to_string(dpi));
        const std::string dpiCmds =
            "[HORIZONTALDPI=" + std::to_string(dpi) + "][VERTICALDPI=" + std::to_string(dpi) + "]";
        ASSERT_EQ(exec(std::string(row.request) + dpiCmds + orientation + "[BUILD/COPY][SAVEBARCODE(s.png)]").status,
                  0);
        QImage image(QString::fromStdString((dir_ / "s.png").string()));
        ASSERT_FALSE(image.isNull());
        EXPECT_NEAR(image.dotsPerMeterX(), dpi / 0.0254, 1.0);
        const auto d = decodePng(dir_ / "s.png", "Code39", row.fullAscii);
        ASSERT_TRUE(d.ok);
        EXPECT_EQ(d.text.substr(0, row.expected.size()), row.expected);
      }
    }
  }
}

TEST_F(Cli, WmfPlaysInAnIndependentReader) {
  ASSERT_EQ(exec("[CODE39][MSGTEXT=ABC][BUILD/COPY][SAVEBARCODE(abc.wmf)]").status, 0);
  if (!testsupport::requireTool("wmf2svg", "libwmf-bin")) return;
  const std::string cmd = "wmf2svg " + quote((dir_ / "abc.wmf").string()) + " -o " +
                          quote((dir_ / "abc.svg").string()) + " >/dev/null 2>&1";
  EXPECT_EQ(std::system(cmd.c_str()), 0);
  EXPECT_GT(fs::file_size(dir_ / "abc.svg"), 100u);
  // The placeable header gives the read-out size: 3 characters + start/stop of 477 units, 1 inch + text high.
  std::ifstream in(dir_ / "abc.wmf", std::ios::binary);
  unsigned char h[22];
  in.read(reinterpret_cast<char*>(h), sizeof h);
  const auto word = [&](int i) { return static_cast<int>(static_cast<std::int16_t>(h[i] | (h[i + 1] << 8))); };
  EXPECT_EQ(word(10) - word(6), 5 * 477);
  EXPECT_EQ(std::abs(word(12) - word(8)), 2540 + 352);
  EXPECT_EQ(word(14), 2540);  // units per inch: the picture plays at true size
}

// libwmf sizes a rectangle from its record's corners as they stand, so a
// reversed pair draws nothing there: the turned symbols came out blank. Drawn
// by libwmf and librsvg, every orientation reads back, turned the way zxing
// finds the program's own PNG of it turned.
TEST_F(Cli, WmfOfEveryOrientationReadsBackThroughLibwmf) {
  if (!testsupport::requireTool("wmf2svg", "libwmf-bin") || !testsupport::requireTool("rsvg-convert", "librsvg2-bin") ||
      !testsupport::requireTool("ZXingReader", "zxing-cpp-tools"))
    return;
  struct Row {
    const char* orientation;
    const char* rotation;  // as zxing reports it
  };
  const Row rows[] = {{"[HORIZONTAL]", "0"}, {"[VERTDOWN]", "90"}, {"[VERTUP]", "-90"}};
  const std::string wmf = quote((dir_ / "s.wmf").string()), svg = quote((dir_ / "s.svg").string()),
                    png = quote((dir_ / "s.png").string());
  for (const Row& row : rows) {
    SCOPED_TRACE(row.orientation);
    ASSERT_EQ(exec(std::string("[CODE39][MSGTEXT=ABC]") + row.orientation + "[BUILD/COPY][SAVEBARCODE(s.wmf)]").status,
              0);
    ASSERT_EQ(std::system(("wmf2svg -o " + svg + " " + wmf + " >/dev/null 2>&1").c_str()), 0);
    ASSERT_EQ(std::system(("rsvg-convert -b white -o " + png + " " + svg).c_str()), 0);
    // -noscale: this zxing-cpp's downscaled pass aborts when it finds the symbol twice.
    const std::string out = testsupport::commandOutput("ZXingReader -noscale -format Code39 " + png + " 2>&1");
    EXPECT_NE(out.find("Text:       \"ABC\""), std::string::npos) << out;
    EXPECT_NE(out.find(std::string("Rotation:   ") + row.rotation + " deg"), std::string::npos) << out;
  }
}

}  // namespace

#ifdef STRIPIX_QT_MODULE_BUILD
// A program copied away from its Qt part still writes everything but raster
// files; the first of those says once what is missing, each one fails as a
// picture that cannot be converted, and the raster files beside the program
// (its own Qt part) come out as ever.
TEST_F(Cli, RasterFilesWithoutTheQtPartFailAloneAndSayWhy) {
  const fs::path alone = dir_ / "alone";
  fs::create_directories(alone);
  fs::copy_file(STRIPIX_BINARY, alone / "stripix");
  const fs::path errFile = dir_ / "alone.txt";
  const std::string cmd = "cd " + quote(dir_.string()) + " && " + quote((alone / "stripix").string()) +
                          " --exec '[CODE128][MSGTEXT=A1][BUILD/COPY][SAVEBARCODE(a.png)][SAVEBARCODE(a.svg)]"
                          "[SAVEBARCODE(b.bmp)][SAVEBARCODE(b.wmf)]' </dev/null >/dev/null 2>" +
                          quote(errFile.string());
  const int raw = std::system(cmd.c_str());
  ASSERT_TRUE(WIFEXITED(raw));
  EXPECT_EQ(WEXITSTATUS(raw), 4);  // accepted, a save failed
  const std::string err = testsupport::slurp(errFile);
  const std::string missing = "stripix: raster files need stripix-qt.so: ";
  EXPECT_EQ(err.find(missing), 0u) << err;
  EXPECT_EQ(err.find(missing, 1), std::string::npos) << err;
  for (const char* name : {"a.png", "b.bmp"}) {
    EXPECT_FALSE(fs::exists(dir_ / name)) << name;
    EXPECT_NE(err.find(std::string("Error Saving File: ") + name + "\nthe picture could not be converted"),
              std::string::npos)
        << err;
  }
  EXPECT_TRUE(fs::exists(dir_ / "a.svg"));
  EXPECT_TRUE(fs::exists(dir_ / "b.wmf"));

  const RunResult beside = exec("[CODE128][MSGTEXT=A1][BUILD/COPY][SAVEBARCODE(c.png)][SAVEBARCODE(c.bmp)]");
  EXPECT_EQ(beside.status, 0);
  EXPECT_EQ(beside.err, "");
  const QImage png((dir_ / "c.png").string().c_str());
  const QImage bmp((dir_ / "c.bmp").string().c_str());
  EXPECT_FALSE(png.isNull());
  EXPECT_EQ(png.size(), bmp.size());
}
#endif
