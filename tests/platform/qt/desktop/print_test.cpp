// Printing through a real print system: a private CUPS server with a PDF
// queue (cups-pdf), the page read back at a known resolution, the symbol
// found at the margins asked and at true size, and decoded.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <QApplication>
#include <QComboBox>
#include <QDialog>
#include <QImage>
#include <QImageReader>
#include <QMarginsF>
#include <QPageLayout>
#include <QPageSize>
#include <QPrinter>
#include <QPrinterInfo>
#include <QTimer>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <thread>

#include "desktop_support.h"
#include "platform/qt/print_service.h"
#include "platform/qt/raster_writer.h"
#include "support/command_output.h"
#include "support/required_tool.h"
#include "support/scratch_dir.h"

namespace {

namespace fs = std::filesystem;
using desktoptest::runServingEvents;

constexpr const char* kBackend = "/usr/lib/cups/backend/cups-pdf";
constexpr const char* kPpd = "/usr/share/ppd/cups-pdf/CUPS-PDF_opt.ppd";

void writeFile(const fs::path& path, const std::string& text) { std::ofstream(path) << text; }

// A CUPS server of the test's own: its configuration, spool, logs and
// socket in the scratch folder, no network, and a PDF queue whose files go
// to the scratch folder too. cups-pdf reads its settings only from
// /etc/cups, by the queue's device name, so that one file is named after
// this process and removed again.
class PrivateCups {
 public:
  explicit PrivateCups(const fs::path& dir)
      : dir_(dir), socket_((dir / "cups.sock").string()), device_("stripix-test-" + std::to_string(::getpid())) {
    for (const char* sub : {"root", "spool", "tmp", "cache", "state", "log", "out", "pdf-spool"})
      fs::create_directories(dir / sub);
    // The filters run as lp and must reach the spool.
    for (const auto& p : {dir, dir / "root", dir / "spool", dir / "out"})
      fs::permissions(p, fs::perms::owner_all | fs::perms::group_read | fs::perms::group_exec | fs::perms::others_read |
                             fs::perms::others_exec);
    // ...and write their temporary files.
    fs::permissions(dir / "tmp", fs::perms::all | fs::perms::sticky_bit);
    const std::string d = dir.string();
    writeFile(dir / "cups-files.conf", "ServerRoot " + d + "/root\nRequestRoot " + d + "/spool\nTempDir " + d +
                                           "/tmp\nCacheDir " + d + "/cache\nStateDir " + d + "/state\nAccessLog " + d +
                                           "/log/access_log\nErrorLog " + d + "/log/error_log\nPageLog " + d +
                                           "/log/page_log\nPrintcap " + d +
                                           "/printcap\nSystemGroup root\nFileDevice No\n");
    writeFile(dir / "cupsd.conf", "Listen " + socket_ +
                                      "\nLogLevel info\nBrowsing No\nBrowseLocalProtocols none\nWebInterface No\n"
                                      "DefaultAuthType None\nDefaultShared No\n"
                                      "<Location />\n  Order allow,deny\n  Allow all\n</Location>\n"
                                      "<Location /admin>\n  Order allow,deny\n  Allow all\n</Location>\n"
                                      "<Policy default>\n  <Limit All>\n    Order allow,deny\n    Allow all\n"
                                      "  </Limit>\n</Policy>\n");
    pdfConfig_ = "/etc/cups/cups-pdf-" + device_ + ".conf";
    writeFile(pdfConfig_, "Out " + d + "/out\nAnonDirName " + d + "/out\nSpool " + d + "/pdf-spool\nLog " + d +
                              "/log\nGSTmp " + d + "/tmp\nGrp root\nLabel 0\n");
    server_ = std::make_unique<desktoptest::ChildServer>(
        std::vector<std::string>{"cupsd", "-f", "-c", d + "/cupsd.conf", "-s", d + "/cups-files.conf"},
        d + "/log/cupsd.out");
    for (int i = 0; i < 1000 && !ready(); ++i) std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  ~PrivateCups() {
    server_.reset();
    std::error_code ec;
    fs::remove(pdfConfig_, ec);
  }

  bool ready() const {
    struct stat st {};
    return ::stat(socket_.c_str(), &st) == 0 && S_ISSOCK(st.st_mode);
  }
  const std::string& socket() const { return socket_; }
  // Adds the PDF queue and makes it the default one; the command's output when it failed.
  std::string addPdfQueue() const {
    const std::string added = addQueue("PDF", kPpd);
    if (!added.empty()) return added;
    const auto def = runServingEvents("lpadmin", {"-h", socket_, "-d", "PDF"}, std::chrono::seconds(30));
    return def.exitCode == 0 ? std::string() : def.out + def.err;
  }
  // A queue of the same kind whose A4 page has the given unprintable edges (points).
  std::string addQueueWithEdges(const std::string& name, int left, int bottom, int right, int top) const {
    std::string ppd = testsupport::slurp(kPpd);
    const std::string key = "*ImageableArea A4/A4: \"0 0 595 842\"";
    const std::size_t at = ppd.find(key);
    if (at == std::string::npos) return "no A4 imageable area in the PPD";
    ppd.replace(at, key.size(),
                "*ImageableArea A4/A4: \"" + std::to_string(left) + " " + std::to_string(bottom) + " " +
                    std::to_string(595 - right) + " " + std::to_string(842 - top) + "\"");
    const fs::path file = dir_ / (name + ".ppd");
    writeFile(file, ppd);
    return addQueue(name, file.string());
  }

 private:
  std::string addQueue(const std::string& name, const std::string& ppd) const {
    const auto run =
        runServingEvents("lpadmin", {"-h", socket_, "-p", name, "-E", "-v", "cups-pdf:/" + device_, "-P", ppd},
                         std::chrono::seconds(30));
    return run.exitCode == 0 ? std::string() : run.out + run.err;
  }

 public:
  // Waits until the queue is empty and a PDF has appeared; its path, or empty.
  fs::path waitForPdf(std::chrono::seconds timeout) const {
    const auto end = std::chrono::steady_clock::now() + timeout;
    while (std::chrono::steady_clock::now() < end) {
      const auto jobs = runServingEvents("lpstat", {"-h", socket_, "-o", "PDF"}, std::chrono::seconds(10));
      if (jobs.exitCode == 0 && jobs.out.empty())
        for (const auto& entry : fs::recursive_directory_iterator(dir_ / "out"))
          if (entry.path().extension() == ".pdf") return entry.path();
      std::this_thread::sleep_for(std::chrono::milliseconds(200));
    }
    return {};
  }
  // True once a job of the queue has completed.
  bool completed(const std::string& queue, std::chrono::seconds timeout) const {
    const auto end = std::chrono::steady_clock::now() + timeout;
    while (std::chrono::steady_clock::now() < end) {
      const auto jobs =
          runServingEvents("lpstat", {"-h", socket_, "-W", "completed", "-o", queue}, std::chrono::seconds(10));
      if (jobs.exitCode == 0 && jobs.out.rfind(queue + "-", 0) == 0) return true;
      std::this_thread::sleep_for(std::chrono::milliseconds(200));
    }
    return false;
  }
  std::string logs() const {
    return testsupport::slurp(dir_ / "log" / "error_log") + testsupport::slurp(dir_ / "log" / "cupsd.out") +
           testsupport::slurp(dir_ / "log" / "cups-pdf-PDF_log");
  }

 private:
  fs::path dir_;
  std::string socket_;
  std::string device_;
  std::string pdfConfig_;
  std::unique_ptr<desktoptest::ChildServer> server_;
};

struct Box {
  int left = -1, top = -1, right = -1, bottom = -1;  // inclusive; left -1 when no ink
};

// The bounding box of the dark pixels.
Box inkBox(const QImage& source) {
  const QImage image = source.convertToFormat(QImage::Format_Grayscale8);
  Box b;
  for (int y = 0; y < image.height(); ++y) {
    const uchar* row = image.constScanLine(y);
    for (int x = 0; x < image.width(); ++x) {
      if (row[x] >= 128) continue;
      if (b.left < 0 || x < b.left) b.left = x;
      if (x > b.right) b.right = x;
      if (b.top < 0) b.top = y;
      b.bottom = y;
    }
  }
  return b;
}

// Reads the printed PDF back at 600 dpi: the symbol's ink is where the
// raster writer puts it within the picture, moved by the margins (inches),
// as large, and it decodes.
void checkPrintedPage(const fs::path& pdf, const render::Picture& picture, double leftInches, double topInches,
                      const std::string& page) {
  constexpr int kDpi = 600;
  const auto render =
      runServingEvents("pdftoppm", {"-r", std::to_string(kDpi), "-gray", "-png", "-singlefile", pdf.string(), page},
                       std::chrono::seconds(60));
  ASSERT_EQ(render.exitCode, 0) << render.err;
  QImageReader::setAllocationLimit(512);  // a whole A4 page at 600 dpi
  QImage printed;
  ASSERT_TRUE(printed.load(QString::fromStdString(page + ".png")));
  // The page is the queue's paper (A4 at 600 dpi is 4961 x 7016).
  EXPECT_NEAR(printed.width(), 210 / 25.4 * kDpi, 2);
  EXPECT_NEAR(printed.height(), 297 / 25.4 * kDpi, 2);

  // The same picture drawn by the raster writer at the same resolution
  // shows where its ink lies within the picture.
  const auto reference = platform::encodeRaster(picture, app::PictureFileKind::Png, kDpi, kDpi);
  QImage own;
  ASSERT_TRUE(own.loadFromData(reference.data(), static_cast<int>(reference.size()), "PNG"));
  const Box expected = inkBox(own), found = inkBox(printed);
  ASSERT_GE(found.left, 0) << "the page is blank";
  const auto mm = [](double pixels) { return pixels * 25.4 / kDpi; };
  const double left = mm(found.left - expected.left), top = mm(found.top - expected.top);
  const double width = mm(found.right - found.left + 1), height = mm(found.bottom - found.top + 1);
  const double wantWidth = mm(expected.right - expected.left + 1), wantHeight = mm(expected.bottom - expected.top + 1);
  std::printf("printed at %.3f mm left, %.3f mm top (asked %.3f, %.3f); ink %.3f x %.3f mm (drawn %.3f x %.3f)\n", left,
              top, leftInches * 25.4, topInches * 25.4, width, height, wantWidth, wantHeight);
  EXPECT_NEAR(left, leftInches * 25.4, 0.1);
  EXPECT_NEAR(top, topInches * 25.4, 0.1);
  EXPECT_NEAR(width, wantWidth, 0.1);
  EXPECT_NEAR(height, wantHeight, 0.1);

  // The decoder looks for a symbol that fills a good part of the image: the
  // symbol with a white border of a quarter of its size.
  const int border = (found.right - found.left) / 4;
  const QImage symbol = printed.copy(found.left - border, found.top - border, found.right - found.left + 2 * border,
                                     found.bottom - found.top + 2 * border);
  ASSERT_TRUE(symbol.save(QString::fromStdString(page + "-symbol.png")));
  const std::string decoded =
      testsupport::commandOutput("ZXingReader -format DataMatrix '" + page + "-symbol.png' 2>&1");
  EXPECT_NE(decoded.find("Stripix print test"), std::string::npos) << decoded;
}

bool printTools() {
  return testsupport::requireTool("cupsd", "cups") && testsupport::requireTool("lpadmin", "cups-client") &&
         testsupport::requireTool("gs", "ghostscript") && testsupport::requireTool("pdftoppm", "poppler-utils") &&
         testsupport::requireTool("ZXingReader", "zxing-cpp-tools") &&
         desktoptest::requireThat(::access(kBackend, F_OK) == 0 && ::access(kPpd, R_OK) == 0,
                                  "cups-pdf is not installed (Debian package printer-driver-cups-pdf)") &&
         // cupsd runs the cups-pdf backend only when it runs as root itself.
         desktoptest::requireThat(::geteuid() == 0, "printing to cups-pdf needs root");
}

TEST(Printing, QueueGetsTheSymbolAtTheMarginsAndTrueSize) {
  if (!printTools()) return;
  const testsupport::ScratchDir dir("stripix-print");
  PrivateCups cups(dir.dir());
  ASSERT_TRUE(cups.ready()) << cups.logs();
  // libcups reads the server once, at its first use in the process.
  ::setenv("CUPS_SERVER", cups.socket().c_str(), 1);

  const desktoptest::BuiltSymbol built("[DATAMATRIX][MSGTEXT=Stripix print test][DMMODULESIZE=50][BUILD/COPY]");
  ASSERT_TRUE(built.picture());
  const render::Picture& picture = *built.picture();

  // Without a queue there is nothing to print on, and it says so.
  {
    QPrinter none(QPrinter::HighResolution);
    const auto result = platform::printPicture(none, picture, 0, 0, "nothing");
    EXPECT_FALSE(result.ok);
    EXPECT_NE(result.error.find("There is no printer"), std::string::npos) << result.error;
  }

  const std::string added = cups.addPdfQueue();
  ASSERT_EQ(added, "") << cups.logs();
  ASSERT_FALSE(QPrinterInfo::printerInfo(QStringLiteral("PDF")).isNull());

  constexpr double kLeft = 1.25, kTop = 0.5;  // inches
  {
    QPrinter printer(QPrinterInfo::printerInfo(QStringLiteral("PDF")), QPrinter::HighResolution);
    platform::prepareTruePage(printer);
    // The queue prints the whole page: these margins fit, a symbol past the paper's edge does not.
    EXPECT_EQ(platform::unprintableWarning(printer, picture, kLeft, kTop), std::nullopt);
    const double paperWidth = printer.pageLayout().fullRectPoints().width() / 72.0;
    EXPECT_NE(platform::unprintableWarning(printer, picture, paperWidth - 0.1, kTop), std::nullopt);
    EXPECT_NE(platform::unprintableWarning(printer, picture, -0.1, kTop), std::nullopt);
  }
  {
    // A printer that cannot print the outer quarter inch at the sides and
    // the outer half inch at the top and bottom.
    ASSERT_EQ(cups.addQueueWithEdges("EDGES", 18, 36, 18, 36), "") << cups.logs();
    QPrinter printer(QPrinterInfo::printerInfo(QStringLiteral("EDGES")), QPrinter::HighResolution);
    platform::prepareTruePage(printer);
    EXPECT_EQ(platform::unprintableWarning(printer, picture, kLeft, kTop), std::nullopt);
    EXPECT_EQ(platform::unprintableWarning(printer, picture, 0.25, 0.5), std::nullopt);  // just inside
    const auto warning = platform::unprintableWarning(printer, picture, 0.2, kTop);
    ASSERT_NE(warning, std::nullopt);
    EXPECT_NE(warning->find("starts 0.25\" from the left and 0.50\" from the top"), std::string::npos) << *warning;
    EXPECT_NE(platform::unprintableWarning(printer, picture, kLeft, 0.4), std::nullopt);
    const double paperHeight = printer.pageLayout().fullRectPoints().height() / 72.0;
    const double symbolHeight = picture.extentY / 2540.0;
    EXPECT_EQ(platform::unprintableWarning(printer, picture, kLeft, paperHeight - 0.5 - symbolHeight), std::nullopt);
    EXPECT_NE(platform::unprintableWarning(printer, picture, kLeft, paperHeight - 0.45 - symbolHeight), std::nullopt);
  }
  // As "[PRINT]" prints in the window: the default queue, no dialog.
  platform::QtPrinter service(nullptr);
  ASSERT_TRUE(service.print(picture, {kLeft, kTop, "Stripix print test", false}));

  const fs::path pdf = cups.waitForPdf(std::chrono::seconds(90));
  ASSERT_FALSE(pdf.empty()) << cups.logs();
  // The file is named after the job's title.
  EXPECT_NE(pdf.filename().string().find("Stripix_print_test"), std::string::npos) << pdf;

  checkPrintedPage(pdf, picture, kLeft, kTop, (dir.dir() / "page").string());

  // Printer Setup: the queue chosen in its dialog is the one the next print
  // goes to (the margins well inside the queue's printable area, so no
  // warning waits for an answer).
  QTimer::singleShot(0, [] {
    QWidget* dialog = QApplication::activeModalWidget();
    if (dialog == nullptr) return;
    if (auto* printers = dialog->findChild<QComboBox*>(QStringLiteral("printers"))) {
      const int edges = printers->findText(QStringLiteral("EDGES"));
      if (edges >= 0) printers->setCurrentIndex(edges);
    }
    static_cast<QDialog*>(dialog)->accept();
  });
  ASSERT_TRUE(service.setupDialog().has_value());
  ASSERT_TRUE(service.print(picture, {kLeft, 1.0, "Stripix setup test", false}));
  EXPECT_TRUE(cups.completed("EDGES", std::chrono::seconds(60))) << cups.logs();
}

// "Print to File (PDF)" in the print dialog: the same page, written by Qt
// itself, where before the job went to the default queue instead.
TEST(Printing, PrintToFileWritesThePageAtTheMarginsAndTrueSize) {
  if (!testsupport::requireTool("pdftoppm", "poppler-utils") ||
      !testsupport::requireTool("ZXingReader", "zxing-cpp-tools"))
    return;
  const testsupport::ScratchDir dir("stripix-print-file");
  const desktoptest::BuiltSymbol built("[DATAMATRIX][MSGTEXT=Stripix print test][DMMODULESIZE=50][BUILD/COPY]");
  ASSERT_TRUE(built.picture());
  QPrinter printer(QPrinter::HighResolution);
  printer.setOutputFormat(QPrinter::PdfFormat);
  printer.setOutputFileName(QString::fromStdString(dir.path("out.pdf")));
  printer.setPageSize(QPageSize(QPageSize::A4));
  // Margins the page layout had would move the symbol: they are set aside.
  printer.setPageMargins(QMarginsF(20, 20, 20, 20), QPageLayout::Millimeter);
  const auto result = platform::printPicture(printer, *built.picture(), 0.75, 2.0, "Stripix print test");
  ASSERT_TRUE(result.ok) << result.error;
  checkPrintedPage(dir.path("out.pdf"), *built.picture(), 0.75, 2.0, dir.path("page"));
}

}  // namespace
