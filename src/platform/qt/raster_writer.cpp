#include "platform/qt/raster_writer.h"

#include <clocale>

#include <QGuiApplication>
#include <QImage>
#include <QPainter>

#include <png.h>
#include <sys/mman.h>
#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <csetjmp>
#include <cstdlib>
#include <cstring>

#include "core/numeric.h"
#include "platform/qt/picture_painter.h"

namespace platform {

namespace {

// The largest painting surface, in bytes; bigger images are refused. The
// surface is only address space: it is painted and encoded a band at a time.
constexpr long long kMaxSurfaceBytes = 1LL << 29;

constexpr render::Colour kBlack = 0x000000;
constexpr render::Colour kWhite = 0xFFFFFF;

bool blackOrWhite(render::Colour c) {
  c &= 0xFFFFFF;
  return c == kBlack || c == kWhite;
}

// True when every colour that reaches the image is black or white.
bool isBlackAndWhite(const render::ResolvedPicture& p) {
  for (const auto& shape : p.shapes) {
    if (const auto* r = std::get_if<render::DrawnRect>(&shape)) {
      if (r->filled && !blackOrWhite(r->fill)) return false;
      if (r->outlined && r->pen.style != render::kPenNull && !blackOrWhite(r->pen.colour)) return false;
    } else {
      const auto& t = std::get<render::DrawnText>(shape);
      if (t.text.empty()) continue;
      if (!blackOrWhite(t.colour)) return false;
      if (t.bkMode == render::kBkOpaque && !blackOrWhite(t.bkColour)) return false;
    }
  }
  return true;
}

int pixelsFor(int extent, int dpi) {
  return static_cast<int>(core::roundHalfEven(std::abs(static_cast<double>(extent)) * dpi / 2540.0));
}

int dotsPerMetre(int dpi) { return static_cast<int>(core::roundHalfEven(dpi / 0.0254)); }

// Bytes per row as QImage lays a row out: whole 32-bit words.
long long rowBytes(int width, int bitsPerPixel) { return (static_cast<long long>(width) * bitsPerPixel + 31) / 32 * 4; }

// The painting surface: the whole image's address space, of which only the
// band being painted holds memory. Pages are zero until touched and given
// back once their band is encoded.
class Surface {
 public:
  explicit Surface(std::size_t bytes) : size_(bytes) {
    void* p = ::mmap(nullptr, size_, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS | MAP_NORESERVE, -1, 0);
    data_ = p == MAP_FAILED ? nullptr : static_cast<uchar*>(p);
  }
  ~Surface() {
    if (data_ != nullptr) ::munmap(data_, size_);
  }
  Surface(const Surface&) = delete;
  Surface& operator=(const Surface&) = delete;
  uchar* data() const { return data_; }
  // Gives back every page that holds any of [from, to); the next band is
  // filled before it is painted, so a page shared with it may go too.
  void release(std::size_t from, std::size_t to) const {
    const auto page = static_cast<std::size_t>(::sysconf(_SC_PAGESIZE));
    const std::size_t start = from / page * page;
    const std::size_t end = std::min(size_, (to + page - 1) / page * page);
    if (end > start) ::madvise(data_ + start, end - start, MADV_DONTNEED);
  }

 private:
  std::size_t size_;
  uchar* data_ = nullptr;
};

// ---------------------------------------------------------------- rows

// The two palette entries of a 1-bit image: 0 white, 1 black.
constexpr QRgb kMonoPalette[2] = {0xFFFFFFFF, 0xFF000000};

// A painted grey row to 1 bit per pixel, first pixel in the high bit, as a
// 1-bit image holds it: a pixel darker than middle grey is black (1), the
// bits and bytes past the last pixel are 0.
void packMonoRow(const uchar* grey, int width, std::uint8_t* out, std::size_t outBytes) {
  std::memset(out, 0, outBytes);
  for (int x = 0; x < width; ++x)
    if (grey[x] < 128) out[x >> 3] |= static_cast<std::uint8_t>(0x80u >> (x & 7));
}

// A painted RGB32 row to red, green, blue bytes (PNG's order) or blue,
// green, red (BMP's).
void packColourRow(const uchar* painted, int width, std::uint8_t* out, bool bgr) {
  const auto* pixel = reinterpret_cast<const QRgb*>(painted);
  for (int x = 0; x < width; ++x) {
    const QRgb p = pixel[x];
    *out++ = static_cast<std::uint8_t>(bgr ? qBlue(p) : qRed(p));
    *out++ = static_cast<std::uint8_t>(qGreen(p));
    *out++ = static_cast<std::uint8_t>(bgr ? qRed(p) : qBlue(p));
  }
}

// ---------------------------------------------------------------- PNG

// libpng with the settings Qt's PNG writer uses (default compression, no
// gamma or colour profile, no text, pHYs in metres, a palette image for
// 1-bit pictures), fed one row at a time: the same bytes, a row's memory.
// libpng reports errors by longjmp; every frame it may jump over (these
// functions and libpng's own) holds nothing to destroy.
struct PngStream {
  png_structp png = nullptr;
  png_infop info = nullptr;
  std::vector<std::uint8_t>* out = nullptr;
};

void pngWrite(png_structp png, png_bytep data, png_size_t length) {
  auto* s = static_cast<PngStream*>(png_get_io_ptr(png));
  bool stored = true;
  try {
    s->out->insert(s->out->end(), data, data + length);
  } catch (...) {
    stored = false;
  }
  if (!stored) png_error(png, "out of memory");
}
void pngFlush(png_structp) {}
void pngWarning(png_structp, png_const_charp) {}

bool pngStart(PngStream& s, int width, int height, bool mono, int dpiX, int dpiY) {
  s.png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
  if (s.png == nullptr) return false;
  s.info = png_create_info_struct(s.png);
  if (s.info == nullptr) return false;
  png_color palette[2];
  for (int i = 0; i < 2; ++i)
    palette[i] = {static_cast<png_byte>(qRed(kMonoPalette[i])), static_cast<png_byte>(qGreen(kMonoPalette[i])),
                  static_cast<png_byte>(qBlue(kMonoPalette[i]))};
  if (setjmp(png_jmpbuf(s.png))) return false;
  png_set_error_fn(s.png, nullptr, nullptr, pngWarning);
  png_set_write_fn(s.png, &s, pngWrite, pngFlush);
  png_set_IHDR(s.png, s.info, static_cast<png_uint_32>(width), static_cast<png_uint_32>(height), mono ? 1 : 8,
               mono ? PNG_COLOR_TYPE_PALETTE : PNG_COLOR_TYPE_RGB, PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT,
               PNG_FILTER_TYPE_DEFAULT);
  if (mono) png_set_PLTE(s.png, s.info, palette, 2);
  png_set_pHYs(s.png, s.info, static_cast<png_uint_32>(dotsPerMetre(dpiX)),
               static_cast<png_uint_32>(dotsPerMetre(dpiY)), PNG_RESOLUTION_METER);
  png_write_info(s.png, s.info);
  return true;
}

bool pngRow(PngStream& s, const std::uint8_t* row) {
  if (setjmp(png_jmpbuf(s.png))) return false;
  png_write_row(s.png, row);
  return true;
}

bool pngEnd(PngStream& s) {
  if (setjmp(png_jmpbuf(s.png))) return false;
  png_write_end(s.png, s.info);
  return true;
}

class PngEncoder {
 public:
  PngEncoder(std::vector<std::uint8_t>& out, int width, bool mono)
      : width_(width), mono_(mono), row_(static_cast<std::size_t>(mono ? (width + 7) / 8 : 3 * width)) {
    stream_.out = &out;
  }
  ~PngEncoder() {
    if (stream_.png != nullptr)
      png_destroy_write_struct(&stream_.png, stream_.info != nullptr ? &stream_.info : nullptr);
  }
  PngEncoder(const PngEncoder&) = delete;
  PngEncoder& operator=(const PngEncoder&) = delete;

  bool start(int height, int dpiX, int dpiY) { return pngStart(stream_, width_, height, mono_, dpiX, dpiY); }
  bool row(const uchar* painted) {
    if (mono_)
      packMonoRow(painted, width_, row_.data(), row_.size());
    else
      packColourRow(painted, width_, row_.data(), false);
    return pngRow(stream_, row_.data());
  }
  bool finish() { return pngEnd(stream_); }

 private:
  PngStream stream_;
  int width_;
  bool mono_;
  std::vector<std::uint8_t> row_;
};

// ---------------------------------------------------------------- BMP

// BITMAPFILEHEADER and BITMAPINFOHEADER, then the colour table (1-bit only)
// and the rows bottom up, each padded with zeros to 32 bits: 1 bit per pixel
// as the 1-bit image holds it, else 24 bits in blue, green, red order. The
// whole file is the result, so it is made at its final size and each row
// written where it goes.
class BmpEncoder {
 public:
  BmpEncoder(std::vector<std::uint8_t>& out, int width, int height, bool mono)
      : out_(out),
        width_(width),
        height_(height),
        mono_(mono),
        stride_(static_cast<std::size_t>(rowBytes(width, mono ? 1 : 24))) {}

  bool start(int dpiX, int dpiY) {
    constexpr std::size_t kFileHeader = 14, kInfoHeader = 40;
    const int colours = mono_ ? 2 : 0;
    pixelsAt_ = kFileHeader + kInfoHeader + static_cast<std::size_t>(colours) * 4;
    const std::size_t imageBytes = stride_ * static_cast<std::size_t>(height_);
    try {
      out_.assign(pixelsAt_ + imageBytes, 0);
    } catch (const std::bad_alloc&) {
      return false;
    }
    out_[0] = 'B';
    out_[1] = 'M';
    put32(2, pixelsAt_ + imageBytes);
    put32(10, pixelsAt_);
    put32(14, kInfoHeader);
    put32(18, static_cast<unsigned long>(width_));
    put32(22, static_cast<unsigned long>(height_));
    put16(26, 1);  // planes
    put16(28, mono_ ? 1 : 24);
    put32(30, 0);  // no compression
    put32(34, imageBytes);
    put32(38, static_cast<unsigned long>(dotsPerMetre(dpiX)));
    put32(42, static_cast<unsigned long>(dotsPerMetre(dpiY)));
    put32(46, static_cast<unsigned long>(colours));
    put32(50, static_cast<unsigned long>(colours));
    for (int i = 0; i < colours; ++i) {
      const std::size_t at = kFileHeader + kInfoHeader + static_cast<std::size_t>(i) * 4;
      out_[at] = static_cast<std::uint8_t>(qBlue(kMonoPalette[i]));
      out_[at + 1] = static_cast<std::uint8_t>(qGreen(kMonoPalette[i]));
      out_[at + 2] = static_cast<std::uint8_t>(qRed(kMonoPalette[i]));
    }
    return true;
  }
  void row(int y, const uchar* painted) {
    std::uint8_t* to = out_.data() + pixelsAt_ + static_cast<std::size_t>(height_ - 1 - y) * stride_;
    if (mono_)
      packMonoRow(painted, width_, to, stride_);
    else
      packColourRow(painted, width_, to, true);
  }

 private:
  void put16(std::size_t at, unsigned v) {
    out_[at] = static_cast<std::uint8_t>(v);
    out_[at + 1] = static_cast<std::uint8_t>(v >> 8);
  }
  void put32(std::size_t at, unsigned long v) {
    for (std::size_t i = 0; i < 4; ++i) out_[at + i] = static_cast<std::uint8_t>(v >> (8 * i));
  }

  std::vector<std::uint8_t>& out_;
  int width_, height_;
  bool mono_;
  std::size_t stride_;
  std::size_t pixelsAt_ = 0;
};

}  // namespace

bool ensureGuiApp() {
  if (QCoreApplication::instance() != nullptr) return qobject_cast<QGuiApplication*>(QCoreApplication::instance());
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM") && qEnvironmentVariableIsEmpty("DISPLAY") &&
      qEnvironmentVariableIsEmpty("WAYLAND_DISPLAY"))
    qputenv("QT_QPA_PLATFORM", "offscreen");
  static int argc = 1;
  static char name[] = "stripix";
  static char* argv[] = {name, nullptr};
  // Lives until the process ends: fonts and the platform stay usable for
  // every later call, and nothing is torn down in static destruction.
  static QGuiApplication* app = new QGuiApplication(argc, argv);
  // Qt adopts the user's locale; numbers in files and commands are read and
  // written with the C library's, which must stay "C".
  std::setlocale(LC_NUMERIC, "C");
  return app != nullptr;
}

std::vector<std::uint8_t> encodeRaster(const render::Picture& picture, app::PictureFileKind kind, int dpiX, int dpiY) {
  return encodeRasterInBands(picture, kind, dpiX, dpiY, kRasterBandBytes);
}

std::vector<std::uint8_t> encodeRasterInBands(const render::Picture& picture, app::PictureFileKind kind, int dpiX,
                                              int dpiY, std::size_t bandBytes) {
  const bool png = kind == app::PictureFileKind::Png;
  if (!png && kind != app::PictureFileKind::Bmp) return {};
  if (dpiX <= 0 || dpiY <= 0 || !ensureGuiApp()) return {};
  const int width = pixelsFor(picture.extentX, dpiX);
  const int height = pixelsFor(picture.extentY, dpiY);
  if (width <= 0 || height <= 0) return {};

  const render::ResolvedPicture resolved = render::resolve(picture);
  const bool mono = isBlackAndWhite(resolved);
  // Black and white is painted on one byte per pixel, colour on four.
  if (static_cast<long long>(width) * height * (mono ? 1 : 4) > kMaxSurfaceBytes) return {};
  const QImage::Format paintFormat = mono ? QImage::Format_Grayscale8 : QImage::Format_RGB32;
  const long long stride = rowBytes(width, mono ? 8 : 32);
  const Surface surface(static_cast<std::size_t>(stride) * static_cast<std::size_t>(height));
  if (surface.data() == nullptr) return {};
  // Each band is an image of its own rows, painted with the picture moved up
  // by the band's top: the image's edges clip it as they clip a whole image,
  // so every pixel comes out as on the whole image (a clip rectangle would
  // move anti-aliased glyph edges by a level).
  PaintOptions options;
  options.antialiasText = !mono;
  FontCache fonts(options);  // measured once for every band

  std::vector<std::uint8_t> out;
  PngEncoder pngOut(out, width, mono);
  BmpEncoder bmpOut(out, width, height, mono);
  if (png ? !pngOut.start(height, dpiX, dpiY) : !bmpOut.start(dpiX, dpiY)) return {};
  const int bandRows = static_cast<int>(std::clamp<long long>(static_cast<long long>(bandBytes) / stride, 1, height));
  for (int top = 0; top < height; top += bandRows) {
    const int rows = std::min(bandRows, height - top);
    const std::size_t from = static_cast<std::size_t>(top) * static_cast<std::size_t>(stride);
    const std::size_t to = from + static_cast<std::size_t>(rows) * static_cast<std::size_t>(stride);
    std::memset(surface.data() + from, 0xFF, to - from);  // white, in either format
    QImage band(surface.data() + from, width, rows, static_cast<qsizetype>(stride), paintFormat);
    {
      QPainter bandPainter(&band);
      if (!bandPainter.isActive()) return {};
      bandPainter.translate(0, -top);
      paintPicture(bandPainter, resolved, QRectF(0, 0, width, height), fonts);
    }
    for (int y = top; y < top + rows; ++y) {
      const uchar* painted = surface.data() + static_cast<std::size_t>(y) * static_cast<std::size_t>(stride);
      if (!png)
        bmpOut.row(y, painted);
      else if (!pngOut.row(painted))
        return {};
    }
    surface.release(from, to);
  }
  if (png && !pngOut.finish()) return {};
  return out;
}

std::vector<std::uint8_t> QtRasterService::encode(const render::Picture& picture, app::PictureFileKind kind, int dpiX,
                                                  int dpiY) {
  return encodeRaster(picture, kind, dpiX, dpiY);
}

}  // namespace platform
