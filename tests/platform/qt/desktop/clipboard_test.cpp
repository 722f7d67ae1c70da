// The symbol on the system clipboard: the forms each clipboard format
// offers and their bytes, read back by a real X client (xclip), and pasted
// into an office suite through its UNO bridge at true size.
#include <gtest/gtest.h>

#include <QClipboard>
#include <QGuiApplication>
#include <QImage>
#include <QMimeData>
#include <QRegularExpression>

#include <cmath>
#include <set>
#include <string>

#include "desktop_support.h"
#include "output/svg_writer.h"
#include "output/wmf_writer.h"
#include "platform/qt/qt_services.h"
#include "platform/qt/raster_writer.h"
#include "support/required_tool.h"
#include "support/scratch_dir.h"

namespace {

using app::ClipFormat;
using desktoptest::BuiltSymbol;

// Wider than an inch both ways: the office suite enlarges a pasted picture
// narrower than an inch to an inch.
constexpr const char* kRequest = "[CODE39][MSGTEXT=ABCDEFGH][HORIZONTALDPI=600][VERTICALDPI=200][BUILD/COPY]";

std::string text(const QByteArray& b) { return b.toStdString(); }

// The QByteArray constructor with a length copies the bytes, so a vector returned as a temporary
// may be passed in. The explicit length keeps zero bytes, which binary files contain.
QByteArray bytesOf(const std::vector<std::uint8_t>& v) {
  return QByteArray(reinterpret_cast<const char*>(v.data()), static_cast<qsizetype>(v.size()));
}

QByteArray dataOf(const QMimeData& data, const char* mime) { return data.data(QString::fromLatin1(mime)); }

// Compares ordered vectors, so both the set of forms and their order must match: the richer
// metafile forms come before the bitmaps for ClipFormat::All.
TEST(ClipboardForms, EachFormatOffersItsFormsAndNothingElse) {
  const struct {
    ClipFormat format;
    std::vector<std::string> offered;
  } cases[] = {
      {ClipFormat::Metafile, {platform::kOfficeWmfMime, platform::kSvgMime}},
      {ClipFormat::Bitmap, {platform::kPngMime}},
      {ClipFormat::DeviceIndependentBitmap, {platform::kBmpMime}},
      {ClipFormat::All, {platform::kOfficeWmfMime, platform::kSvgMime, platform::kPngMime, platform::kBmpMime}},
  };
  const BuiltSymbol built(kRequest);
  // picture() hands back what the request left in the fake clipboard. A null pointer ends the test
  // here, before the forms are made from it.
  ASSERT_TRUE(built.picture());
  for (const auto& c : cases) {
    SCOPED_TRACE(static_cast<int>(c.format));
    std::unique_ptr<QMimeData> data(platform::makeClipboardData(built.picture(), c.format, {600, 200}));
    std::vector<std::string> offered;
    for (const QString& f : data->formats()) offered.push_back(f.toStdString());
    EXPECT_EQ(offered, c.offered);
    // An image set through Qt's own image type would make Qt offer further image formats by
    // itself, beyond the forms listed in the case.
    EXPECT_FALSE(data->hasImage());
    EXPECT_FALSE(data->hasText());
  }
}

// The expected bytes come from the same writers that make picture files, so the clipboard must not
// re-encode or trim anything. Only the SVG form differs from its file, by passing through
// clipboardSvg.
TEST(ClipboardForms, BytesAreThePictureFilesAtTheTargetResolution) {
  const BuiltSymbol built(kRequest);
  ASSERT_TRUE(built.picture());
  const render::Picture& picture = *built.picture();
  std::unique_ptr<QMimeData> data(platform::makeClipboardData(built.picture(), ClipFormat::All, {600, 200}));
  EXPECT_EQ(dataOf(*data, platform::kOfficeWmfMime), bytesOf(output::writeWmf(picture)));
  EXPECT_EQ(text(dataOf(*data, platform::kSvgMime)), platform::clipboardSvg(output::writeSvg(picture)));
  // Both raster forms share one set of checks; the format name makes QImage decode with that
  // format, so a PNG offered under the BMP type would fail to load.
  const struct {
    const char* mime;
    app::PictureFileKind kind;
    const char* format;
  } rasters[] = {{platform::kPngMime, app::PictureFileKind::Png, "PNG"},
                 {platform::kBmpMime, app::PictureFileKind::Bmp, "BMP"}};
  for (const auto& r : rasters) {
    SCOPED_TRACE(r.mime);
    const QByteArray bytes = dataOf(*data, r.mime);
    EXPECT_EQ(bytes, bytesOf(platform::encodeRaster(picture, r.kind, 600, 200)));
    QImage image;
    ASSERT_TRUE(image.loadFromData(bytes, r.format));
    // Extents are in 0.01 mm, 2540 to the inch. With unequal resolutions the axes scale apart:
    // 5080 units across at 600 dpi give 1200 pixels, while 2540 units down at 200 dpi give 200.
    // Swapped axes would show up here.
    EXPECT_EQ(image.width(), std::lround(picture.extentX * 600 / 2540.0));
    EXPECT_EQ(image.height(), std::lround(picture.extentY * 200 / 2540.0));
    // Image files store the resolution in dots per metre, rounded to whole numbers: 600 dpi
    // becomes 23622 and 200 dpi becomes 7874. A reader works out the true size from these.
    EXPECT_EQ(image.dotsPerMeterX(), std::lround(600 / 0.0254));
    EXPECT_EQ(image.dotsPerMeterY(), std::lround(200 / 0.0254));
  }
}

// The numbers of an attribute of the root element.
std::vector<double> rootNumbers(const std::string& svg, const std::string& attribute) {
  // The part before the attribute can't cross a closing bracket, so the match stays inside the
  // root tag. The white space required before the name keeps "width" from matching the end of a
  // longer name such as "stroke-width".
  const QRegularExpression re(QString::fromStdString("<svg[^>]*\\s" + attribute + "=\"([^\"]*)\""));
  const auto match = re.match(QString::fromStdString(svg));
  std::vector<double> out;
  // A missing attribute gives an empty list, so callers check the count before they index.
  if (!match.hasMatch()) return out;
  // Dropping the unit lets one function read both kinds of attribute: "50.8mm" gives one number,
  // "0 0 192 96" gives four.
  for (const QString& part :
       match.captured(1).replace(QStringLiteral("mm"), QString()).split(QLatin1Char(' '), Qt::SkipEmptyParts))
    out.push_back(part.toDouble());
  return out;
}

// Checks that the clipboard form changes only the inner units of the SVG file. The three requests
// vary the symbology and add a vertical one, so that the relation between view box, scale and size
// is tested on different shapes.
TEST(ClipboardForms, SvgFormHasPixelUnitsInsideMillimetreSize) {
  for (const char* request :
       {kRequest, "[DATAMATRIX][MSGTEXT=12345678][BUILD/COPY]", "[CODE128][MSGTEXT=Vertical][VERTUP][BUILD/COPY]"}) {
    SCOPED_TRACE(request);
    const BuiltSymbol built(request);
    ASSERT_TRUE(built.picture());
    const render::Picture& picture = *built.picture();
    const std::string file = output::writeSvg(picture);
    const std::string clip = platform::clipboardSvg(file);
    // Width and height stay the true size in millimetres.
    EXPECT_EQ(rootNumbers(clip, "width"), rootNumbers(file, "width"));
    EXPECT_EQ(rootNumbers(clip, "height"), rootNumbers(file, "height"));
    const auto width = rootNumbers(clip, "width"), height = rootNumbers(clip, "height");
    ASSERT_EQ(width.size(), 1u);
    // Picture units are 0.01 mm, so an extent of 5080 must read as 50.8 mm.
    EXPECT_NEAR(width[0], picture.extentX / 100.0, 1e-9);
    EXPECT_NEAR(height[0], picture.extentY / 100.0, 1e-9);
    // The view box in pixels of 1/96 inch spans the same size...
    const auto box = rootNumbers(clip, "viewBox");
    ASSERT_EQ(box.size(), 4u);
    // Pixels go back to millimetres through the inch: a box 192 wide is 2 inches, which is 50.8
    // mm.
    EXPECT_NEAR(box[2] / 96 * 25.4, width[0], 1e-4);
    EXPECT_NEAR(box[3] / 96 * 25.4, height[0], 1e-4);
    // ...and the drawing, in the file's units, is scaled into it.
    const auto fileBox = rootNumbers(file, "viewBox");
    // With the multiline option the anchors match at line ends, so the scaling group must stand on
    // a line of its own with no other attribute.
    const QRegularExpression scale(QStringLiteral("^<g transform=\"scale\\(([0-9.e-]+)\\)\">$"),
                                   QRegularExpression::MultilineOption);
    const auto m = scale.match(QString::fromStdString(clip));
    ASSERT_TRUE(m.hasMatch());
    const double k = m.captured(1).toDouble();
    // The factor turns units of 1/2540 inch into pixels of 1/96 inch, about 0.0378: 5080 units
    // become 192 pixels.
    EXPECT_NEAR(k, 96.0 / 2540.0, 1e-12);
    // All four numbers are compared, so the origin of the view box must be scaled as well as its
    // size.
    for (int i = 0; i < 4; ++i)
      EXPECT_NEAR(box[static_cast<std::size_t>(i)], fileBox[static_cast<std::size_t>(i)] * k, 1e-5);
    // The scaling group must close directly before the root element does, so that it wraps the
    // whole drawing. The closing group tag and its newline are 5 characters, hence the offset. If
    // the pair is absent, npos plus 5 wraps round to 4, which can't be where the root closes.
    EXPECT_EQ(clip.rfind("</g>\n</svg>") + 5, clip.rfind("</svg>"));
  }
}

// A renderer draws the clipboard form exactly as the file: the same size,
// the same pixels.
TEST(ClipboardForms, SvgFormRendersAsTheFile) {
  if (!testsupport::requireTool("rsvg-convert", "librsvg2-bin")) return;
  const testsupport::ScratchDir dir("stripix-clip-svg");
  const BuiltSymbol built("[DATAMATRIX][MSGTEXT=12345678][BUILD/COPY]");
  ASSERT_TRUE(built.picture());
  const std::string file = output::writeSvg(*built.picture());
  dir.write("file.svg", file);
  dir.write("clip.svg", platform::clipboardSvg(file));
  QImage images[2];
  int i = 0;
  for (const char* name : {"file", "clip"}) {
    const std::string svg = dir.path(std::string(name) + ".svg"), png = dir.path(std::string(name) + ".png");
    // 254 dots per inch are exactly 10 per millimetre, which keeps the expected width below
    // simple.
    const auto run = desktoptest::runServingEvents("rsvg-convert", {"-d", "254", "-p", "254", "-o", png, svg},
                                                   std::chrono::seconds(30));
    ASSERT_EQ(run.exitCode, 0) << run.err;
    // The index follows the order of the names: images[0] is the file, images[1] the clipboard
    // form.
    ASSERT_TRUE(images[i++].load(QString::fromStdString(png)));
  }
  EXPECT_EQ(images[0].size(), images[1].size());
  EXPECT_NEAR(images[0].width(), built.picture()->extentX / 100.0 * 10, 1);  // 10 pixels a millimetre
  // Both images are brought to one pixel format first, so that the comparison is about the colours
  // and not about how each PNG was loaded.
  EXPECT_EQ(images[0].convertToFormat(QImage::Format_RGB32), images[1].convertToFormat(QImage::Format_RGB32));
}

// ------------------------------------------------------------ through X

// The targets another program sees, without the ones every X selection
// owner answers.
std::set<std::string> offeredTargets() {
  // This process owns the selection and must answer the request itself, so xclip has to run while
  // events are served; a plain blocking wait would leave it without a reply.
  const auto run = desktoptest::runServingEvents("xclip", {"-o", "-selection", "clipboard", "-t", "TARGETS"},
                                                 std::chrono::seconds(20));
  // The function returns a value, so a fatal assertion can't be used here; the failure is recorded
  // and the parsing goes on.
  EXPECT_EQ(run.exitCode, 0) << run.err;
  std::set<std::string> out;
  std::size_t start = 0;
  // Splits the output into lines. A last line without a newline makes end npos; substr then stops
  // at the end of the text and the loop breaks after that line.
  while (start < run.out.size()) {
    const std::size_t end = run.out.find('\n', start);
    const std::string line = run.out.substr(start, end - start);
    if (!line.empty() && line != "TARGETS" && line != "MULTIPLE" && line != "TIMESTAMP" && line != "SAVE_TARGETS")
      out.insert(line);
    if (end == std::string::npos) break;
    start = end + 1;
  }
  return out;
}

TEST(SystemClipboard, XClientReadsTheFormsAndTheirBytes) {
  if (!desktoptest::requireX() || !testsupport::requireTool("xclip", "xclip")) return;
  const BuiltSymbol built(kRequest);
  ASSERT_TRUE(built.picture());
  platform::QtClipboard clipboard;
  const struct {
    ClipFormat format;
    std::set<std::string> targets;
  } cases[] = {
      {ClipFormat::Metafile, {platform::kOfficeWmfMime, platform::kSvgMime}},
      {ClipFormat::Bitmap, {platform::kPngMime}},
      {ClipFormat::DeviceIndependentBitmap, {platform::kBmpMime}},
      {ClipFormat::All, {platform::kOfficeWmfMime, platform::kSvgMime, platform::kPngMime, platform::kBmpMime}},
  };
  // One object holding every form serves as the reference for all cases, since a form's bytes must
  // not depend on which others are offered with it.
  std::unique_ptr<QMimeData> expected(platform::makeClipboardData(built.picture(), ClipFormat::All, {600, 200}));
  for (const auto& c : cases) {
    SCOPED_TRACE(static_cast<int>(c.format));
    // Each call must replace what the previous case put there. The exact comparison of targets
    // below fails if an earlier form is still offered.
    clipboard.setPicture(built.picture(), c.format, {600, 200});
    EXPECT_EQ(offeredTargets(), c.targets);
    for (const std::string& target : c.targets) {
      SCOPED_TRACE(target);
      const auto run = desktoptest::runServingEvents("xclip", {"-o", "-selection", "clipboard", "-t", target},
                                                     std::chrono::seconds(20));
      EXPECT_EQ(run.exitCode, 0) << run.err;
      // Compared inside EXPECT_TRUE so that a mismatch doesn't print whole binary files.
      EXPECT_TRUE(run.out == expected->data(QString::fromStdString(target)).toStdString());
    }
  }
  // Message and comment go as text.
  clipboard.setText("ABC\xC4");
  // The byte C4 is Latin-1 for U+00C4, whose UTF-8 form is the two bytes C3 84. Text passed on
  // unconverted would fail here.
  const auto run = desktoptest::runServingEvents("xclip", {"-o", "-selection", "clipboard", "-t", "UTF8_STRING"},
                                                 std::chrono::seconds(20));
  EXPECT_EQ(run.out, "ABC\xC3\x84");
}

// The office suite reads the metafile form through X and places it at true size.
TEST(SystemClipboard, OfficeSuitePastesTheMetafileAtTrueSize) {
  if (!desktoptest::requireX() || !testsupport::requireTool("soffice", "libreoffice-draw")) return;
  // The absolute path picks the system's interpreter, which the distribution's uno package serves;
  // another python3 earlier on PATH may lack the module.
  const auto probe = desktoptest::runServingEvents("/usr/bin/python3", {"-c", "import uno"}, std::chrono::seconds(20));
  if (!desktoptest::requireThat(probe.exitCode == 0,
                                "the system's python3 has no uno module (Debian package python3-uno)"))
    return;
  const testsupport::ScratchDir dir("stripix-office");
  const BuiltSymbol built(kRequest);
  ASSERT_TRUE(built.picture());
  platform::QtClipboard clipboard;
  clipboard.setPicture(built.picture(), ClipFormat::Metafile, {600, 200});
  // The process id keeps the pipe names of test programs running side by side apart.
  const std::string pipe = "stripix-test-" + std::to_string(::getpid());
  // A home directory inside the scratch directory keeps the user's own settings out of the run,
  // and "gen" selects LibreOffice's plain X11 backend.
  const std::map<std::string, std::string> env{{"HOME", dir.path("home")}, {"SAL_USE_VCLPLUGIN", "gen"}};
  // Declared after the scratch directory and the clipboard, so it is destroyed first: the suite is
  // stopped before either of them goes away.
  desktoptest::ChildServer office(
      {"soffice", "--invisible", "--nologo", "--norestore", "--nodefault", "--nolockcheck",
       "-env:UserInstallation=file://" + dir.path("profile"), "--accept=pipe,name=" + pipe + ";urp;"},
      dir.path("office.log"), env);
  const auto run = desktoptest::runServingEvents(
      "/usr/bin/python3", {STRIPIX_DESKTOP_TEST_DIR "/office_paste.py", pipe}, std::chrono::seconds(120), env);
  ASSERT_EQ(run.exitCode, 0) << run.out << run.err << testsupport::slurp(dir.path("office.log"));
  // One shape, its size in 0.01 mm: the picture's own unit.
  int shapes = -1;
  long width = 0, height = 0;
  // All three numbers must parse, as in "shapes 1 size 5080 2540"; otherwise the raw output is
  // shown.
  ASSERT_EQ(std::sscanf(run.out.c_str(), "shapes %d size %ld %ld", &shapes, &width, &height), 3) << run.out;
  EXPECT_EQ(shapes, 1);
  // The tolerance of 10 units is 0.1 mm.
  EXPECT_NEAR(width, built.picture()->extentX, 10) << "pasted " << width / 100.0 << " mm wide";
  EXPECT_NEAR(height, built.picture()->extentY, 10) << "pasted " << height / 100.0 << " mm high";
  std::printf("pasted %.2f x %.2f mm, the symbol is %.2f x %.2f mm\n", width / 100.0, height / 100.0,
              built.picture()->extentX / 100.0, built.picture()->extentY / 100.0);
}

}  // namespace
