/*
 * Checks the raster writer's files in three ways: by their header fields, by decoding the bars or
 * sampling the dots, and by comparing them byte for byte with a file painted in one piece. A
 * sample picture goes through encodeRaster; the bytes then go to pngFacts, or are read at fixed
 * BMP offsets, for size, depth and resolution, and through toGrey to the bar code decoder.
 * wholeImageFile makes the reference for the band test with the platform's own paintPicture, so
 * that test shows only that banding changes nothing, while the decoding and dot tests judge what
 * is painted.
 */
#include "platform/qt/raster_writer.h"

#include <gtest/gtest.h>

#include <QBuffer>
#include <QByteArray>
#include <QImage>
#include <QPainter>

#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "output/sample_pictures.h"
#include "platform/qt/picture_painter.h"
#include "support/linear_build.h"
#include "support/raster_oracle.h"
#include "support/required_tool.h"

namespace {

using Bytes = std::vector<std::uint8_t>;
using app::PictureFileKind;

// Big-endian, as PNG stores its integers: 00 00 2E 23 gives 11811. The top byte is widened before
// its shift, since 0x80 or more shifted by 24 would not fit an int. at() throws past the end, so a
// truncated file fails the test instead of being read beyond its buffer.
unsigned long be32(const Bytes& b, std::size_t at) {
  return (static_cast<unsigned long>(b.at(at)) << 24) | (b.at(at + 1) << 16) | (b.at(at + 2) << 8) | b.at(at + 3);
}
// Little-endian, as BMP stores its header fields.
unsigned long le32(const Bytes& b, std::size_t at) {
  return b.at(at) | (b.at(at + 1) << 8) | (b.at(at + 2) << 16) | (static_cast<unsigned long>(b.at(at + 3)) << 24);
}
unsigned le16(const Bytes& b, std::size_t at) { return b.at(at) | (b.at(at + 1) << 8); }

// What a PNG says of itself, read from its chunks (ISO/IEC 15948).
struct PngFacts {
  unsigned long width = 0, height = 0;
  // No byte read from a file can give -1, so a missing chunk stays distinct from a stored colour
  // type or unit of 0.
  int bitDepth = 0, colourType = -1;
  unsigned long ppmX = 0, ppmY = 0;
  int unit = -1;
};

PngFacts pngFacts(const Bytes& b) {
  PngFacts f;
  if (b.size() < 8 || b[0] != 0x89 || b[1] != 'P' || b[2] != 'N' || b[3] != 'G') return f;
  // Each chunk is a 4-byte length, a 4-byte type, the data and a 4-byte CRC. The loop needs the
  // first eight bytes of a chunk to go on.
  for (std::size_t at = 8; at + 8 <= b.size();) {
    const unsigned long length = be32(b, at);
    const std::string type(b.begin() + static_cast<long>(at) + 4, b.begin() + static_cast<long>(at) + 8);
    const std::size_t data = at + 8;
    if (type == "IHDR") {
      f.width = be32(b, data);
      f.height = be32(b, data + 4);
      f.bitDepth = b.at(data + 8);
      f.colourType = b.at(data + 9);
    } else if (type == "pHYs") {
      f.ppmX = be32(b, data);
      f.ppmY = be32(b, data + 4);
      f.unit = b.at(data + 8);
    }
    // The length counts the data alone, so the CRC is skipped separately. IHDR begins at 8 with 13
    // bytes of data from 16, which puts the next chunk at 33.
    at = data + length + 4;
  }
  return f;
}

// Qt detects the format from the bytes, so PNG and BMP both pass through here. The white margin,
// in pixels on each side, gives the decoder the quiet zone the picture may lack. Bytes Qt cannot
// load leave a null image, and so only a white square of twice the margin.
testsupport::GreyImage toGrey(const Bytes& bytes, int margin) {
  QImage img = QImage::fromData(bytes.data(), static_cast<int>(bytes.size()));
  img = img.convertToFormat(QImage::Format_Grayscale8);
  testsupport::GreyImage g;
  g.width = img.width() + 2 * margin;
  g.height = img.height() + 2 * margin;
  g.pixels.assign(static_cast<std::size_t>(g.width) * g.height, 255);
  for (int y = 0; y < img.height(); ++y) {
    // Rows are copied one at a time because QImage pads its scan lines to four bytes while the
    // grey image is packed.
    const uchar* row = img.constScanLine(y);
    std::copy(row, row + img.width(), g.pixels.begin() + static_cast<long>((y + margin) * g.width + margin));
  }
  return g;
}

// Extents are in hundredths of a millimetre, 2540 to the inch: 200 units at 254 dpi make 20
// pixels.
int expectedPixels(int extent, int dpi) { return static_cast<int>(std::lround(extent * dpi / 2540.0)); }

// Code 39 "*ABC*" with X = 0.33 mm and a ratio of 3, read by zxing-cpp from
// the PNG and BMP files at two printer resolutions in all three orientations.
TEST(RasterWriter, Code39DecodesFromPngAndBmpWithTheResolutionRecorded) {
  struct Case {
    int dpi;
    int turn;
    // Follows dpi unless given, so only the last case has unequal resolutions; that one would
    // expose swapped axes.
    int dpiY = dpi;
  };
  for (const Case c : {Case{300, 0}, Case{600, 0}, Case{300, 1}, Case{600, 2}, Case{300, 0, 600}}) {
    SCOPED_TRACE("dpi " + std::to_string(c.dpi) + "x" + std::to_string(c.dpiY) + " turn " + std::to_string(c.turn));
    samples::Code39Layout layout;
    layout.textHeight = 350;
    layout.escapementTurn = c.turn;
    const render::Picture picture = samples::code39Abc(layout);
    const int w = expectedPixels(picture.extentX, c.dpi), h = expectedPixels(picture.extentY, c.dpiY);
    // Dots per metre are dpi / 0.0254 rounded: 300 gives 11811.02 and 600 gives 23622.05.
    const unsigned long ppm = c.dpi == 300 ? 11811 : 23622, ppmY = c.dpiY == 300 ? 11811 : 23622;

    const Bytes png = platform::encodeRaster(picture, PictureFileKind::Png, c.dpi, c.dpiY);
    const PngFacts f = pngFacts(png);
    EXPECT_EQ(f.width, static_cast<unsigned long>(w));
    EXPECT_EQ(f.height, static_cast<unsigned long>(h));
    EXPECT_EQ(f.bitDepth, 1);  // black and white only
    EXPECT_EQ(f.ppmX, ppm);
    EXPECT_EQ(f.ppmY, ppmY);
    EXPECT_EQ(f.unit, 1);  // metre
    const testsupport::Decoded fromPng = testsupport::decode(toGrey(png, 20), "Code39");
    EXPECT_TRUE(fromPng.ok);
    EXPECT_EQ(fromPng.text, "ABC");

    const Bytes bmp = platform::encodeRaster(picture, PictureFileKind::Bmp, c.dpi, c.dpiY);
    // The file header of 14 bytes and the info header of 40 come to 54. This stops the test before
    // the unchecked indexing below.
    ASSERT_GT(bmp.size(), 54u);
    EXPECT_EQ(bmp[0], 'B');
    EXPECT_EQ(bmp[1], 'M');
    EXPECT_EQ(le32(bmp, 2), bmp.size());
    EXPECT_EQ(le32(bmp, 18), static_cast<unsigned long>(w));
    // A positive height means rows stored bottom up; a top-down file stores it negative and would
    // not match here.
    EXPECT_EQ(le32(bmp, 22), static_cast<unsigned long>(h));
    EXPECT_EQ(le16(bmp, 28), 1u);  // bits per pixel
    EXPECT_EQ(le32(bmp, 38), ppm);
    EXPECT_EQ(le32(bmp, 42), ppmY);
    const testsupport::Decoded fromBmp = testsupport::decode(toGrey(bmp, 20), "Code39");
    EXPECT_EQ(fromBmp.text, "ABC");
  }
}

// The command-line reader decodes the file as written, with its own image loader.
TEST(RasterWriter, ZXingReaderReadsThePngFile) {
  if (!testsupport::requireTool("ZXingReader", "zxing-cpp-tools")) return;
  samples::Code39Layout layout;
  layout.textHeight = 350;
  const Bytes png = platform::encodeRaster(samples::code39Abc(layout), PictureFileKind::Png, 300, 300);
  // The process id keeps test processes running at the same time from overwriting each other's
  // file.
  const auto file = std::filesystem::temp_directory_path() / ("stripix_raster_" + std::to_string(::getpid()) + ".png");
  // The stream is a temporary, destroyed at the end of this statement, so the file is flushed and
  // closed before the reader opens it.
  std::ofstream(file, std::ios::binary).write(reinterpret_cast<const char*>(png.data()), static_cast<long>(png.size()));
  const std::string cmd = "ZXingReader -format Code39 '" + file.string() + "' 2>&1";
  std::string out;
  if (FILE* p = ::popen(cmd.c_str(), "r")) {
    char buf[256];
    while (std::fgets(buf, sizeof buf, p) != nullptr) out += buf;
    ::pclose(p);
  }
  std::filesystem::remove(file);
  // A command that cannot be started leaves the output empty and fails here too; otherwise the
  // reader's messages, errors included, are shown with the failure.
  EXPECT_NE(out.find("Text:       \"ABC\""), std::string::npos) << out;
}

TEST(RasterWriter, BarsLandOnWholeDotsAndColourKeepsColour) {
  // At 254 dpi one dot is 10 units.
  render::PictureRecorder r;
  r.setWindowOrg(0, 0);
  r.setWindowExt(200, -100);
  // Colours hold red in the low byte, so 0x0000FF is the red that the pixel check below expects.
  r.selectObject(r.createBrush({0x0000FF}));
  r.selectObject(r.createPen({render::kPenInsideFrame, 1, 0x0000FF}));
  r.rectangle(20, 0, 50, -100);    // dots 2..4
  // 10.1 and 10.4 dots both round to 10, a width of nothing, yet dot 10 must come out red.
  r.rectangle(101, 0, 104, -100);  // rounds to no dot: the pen keeps one
  const render::Picture picture = r.finish(200, 100);
  const Bytes png = platform::encodeRaster(picture, PictureFileKind::Png, 254, 254);
  const PngFacts f = pngFacts(png);
  EXPECT_EQ(f.width, 20u);
  EXPECT_EQ(f.height, 10u);
  // Red is neither black nor white, so the writer must not choose the 1-bit form.
  EXPECT_EQ(f.bitDepth, 8);
  EXPECT_EQ(f.colourType, 2);  // RGB
  const QImage img = QImage::fromData(png.data(), static_cast<int>(png.size()));
  std::string row;
  for (int x = 0; x < img.width(); ++x) {
    const QRgb p = img.pixel(x, 5);
    // A '?' exposes any blended colour, such as a bar edge that misses the dot grid.
    row += p == qRgb(255, 0, 0) ? 'R' : p == qRgb(255, 255, 255) ? '.' : '?';
  }
  EXPECT_EQ(row, "..RRR.....R.........");
}

// The file as Qt makes it from the whole image painted at once: the one
// painter on a white image (grey for black and white, without antialiased
// text; else RGB32), then 1-bit or RGB888, the resolution set, QImage::save.
Bytes wholeImageFile(const render::Picture& picture, PictureFileKind kind, int dpiX, int dpiY) {
  if (!platform::ensureGuiApp()) return {};
  const int width = expectedPixels(picture.extentX, dpiX), height = expectedPixels(picture.extentY, dpiY);
  const render::ResolvedPicture resolved = render::resolve(picture);
  bool mono = true;
  for (const auto& shape : resolved.shapes) {
    // The mask drops the top byte, so only the three colour components decide. What is not painted
    // does not count: an unfilled interior, a null pen, empty text, or the background of text that
    // is not opaque.
    auto bw = [](render::Colour c) { return (c & 0xFFFFFF) == 0 || (c & 0xFFFFFF) == 0xFFFFFF; };
    if (const auto* r = std::get_if<render::DrawnRect>(&shape))
      mono = mono && (!r->filled || bw(r->fill)) &&
             (!r->outlined || r->pen.style == render::kPenNull || bw(r->pen.colour));
    else if (const auto& t = std::get<render::DrawnText>(shape); !t.text.empty())
      mono = mono && bw(t.colour) && (t.bkMode != render::kBkOpaque || bw(t.bkColour));
  }
  QImage image(width, height, mono ? QImage::Format_Grayscale8 : QImage::Format_RGB32);
  image.fill(Qt::white);
  {
    // The block ends the painter before the image is converted and replaced.
    QPainter painter(&image);
    platform::PaintOptions options;
    options.antialiasText = !mono;
    platform::paintPicture(painter, resolved, QRectF(0, 0, width, height), options);
  }
  // A plain threshold judges each pixel alone. Diffusion would carry error from row to row, and
  // the result would then depend on where a band begins.
  image = mono ? image.convertToFormat(QImage::Format_Mono, Qt::ThresholdDither | Qt::AvoidDither)
               : image.convertToFormat(QImage::Format_RGB888);
  image.setDotsPerMeterX(static_cast<int>(std::lround(dpiX / 0.0254)));
  image.setDotsPerMeterY(static_cast<int>(std::lround(dpiY / 0.0254)));
  QByteArray bytes;
  QBuffer buffer(&bytes);
  buffer.open(QIODevice::WriteOnly);
  image.save(&buffer, kind == PictureFileKind::Png ? "PNG" : "BMP");
  return {bytes.begin(), bytes.end()};
}

// Files are painted and encoded a band at a time to keep memory near a
// band; the bytes must be those of the whole image, whatever the band
// height: one row, a few rows (bands that cut through text and bars), the
// default. Black and white with text in three orientations, colour with
// antialiased turned text, at square and unequal resolutions.
TEST(RasterWriter, BandsGiveTheBytesOfTheWholeImage) {
  struct Sample {
    const char* label;
    render::Picture picture;
  };
  std::vector<Sample> samples;
  for (int turn = 0; turn < 3; ++turn) {
    samples::Code39Layout layout;
    layout.textHeight = 350;
    layout.escapementTurn = turn;
    samples.push_back({turn == 0   ? "code 39, text"
                       : turn == 1 ? "code 39 turned 90"
                                   : "code 39 turned 270",
                       samples::code39Abc(layout)});
  }
  samples.push_back({"colour, turned bold text", samples::handmade()});
  {
    // Yellow bars, underlined text turned 270 degrees: small enough at 96 dpi
    // for one band, whose glyph edges a clip would change.
    core::BarCodeSettings s;
    s.Symbology = core::Symbology::Code128;
    s.Orientation = core::Orientation::Vertical270;
    s.FontSize = 9;
    s.FontUnderline = true;
    s.BarColor = 0x00FFFF;
    samples.push_back({"code 128, yellow, turned 270", testsupport::buildLinear(s, "9Dn", 2540, 42).picture});
  }
  for (const Sample& sample : samples) {
    for (const auto& [dpiX, dpiY] : {std::pair{300, 300}, std::pair{203, 577}, std::pair{96, 96}}) {
      for (const PictureFileKind kind : {PictureFileKind::Png, PictureFileKind::Bmp}) {
        const Bytes whole = wholeImageFile(sample.picture, kind, dpiX, dpiY);
        // Without this, two empty results would compare equal and the test would pass with nothing
        // painted.
        ASSERT_FALSE(whole.empty());
        // Sizes are in bytes, so 1 is less than any row and stands for the one-row case.
        for (const std::size_t band : {std::size_t{1}, std::size_t{5000}, platform::kRasterBandBytes}) {
          SCOPED_TRACE(std::string(sample.label) + (kind == PictureFileKind::Png ? " PNG " : " BMP ") +
                       std::to_string(dpiX) + "x" + std::to_string(dpiY) + " band " + std::to_string(band));
          EXPECT_EQ(platform::encodeRasterInBands(sample.picture, kind, dpiX, dpiY, band), whole);
        }
        EXPECT_EQ(platform::encodeRaster(sample.picture, kind, dpiX, dpiY), whole);
      }
    }
  }
}

// A refusal is an empty result: for a resolution of zero, a kind that is not a raster format, and
// a picture with nothing set.
TEST(RasterWriter, RefusesWhatItCannotPaint) {
  const render::Picture picture = samples::code39Abc();
  EXPECT_TRUE(platform::encodeRaster(picture, PictureFileKind::Png, 0, 300).empty());
  EXPECT_TRUE(platform::encodeRaster(picture, PictureFileKind::Wmf, 300, 300).empty());
  EXPECT_TRUE(platform::encodeRaster(render::Picture{}, PictureFileKind::Png, 300, 300).empty());
  platform::QtRasterService service;
  // The call goes through the interface, so it also shows that the service overrides encode and
  // returns the same bytes as the free function.
  app::RasterService& raster = service;
  EXPECT_EQ(raster.encode(picture, PictureFileKind::Bmp, 300, 300),
            platform::encodeRaster(picture, PictureFileKind::Bmp, 300, 300));
}

}  // namespace
