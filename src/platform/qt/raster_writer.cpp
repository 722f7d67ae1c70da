#include "platform/qt/raster_writer.h"

#include <clocale>

#include <QBuffer>
#include <QByteArray>
#include <QGuiApplication>
#include <QImage>
#include <QPainter>

#include <cmath>
#include <cstdlib>

#include "core/numeric.h"
#include "platform/qt/picture_painter.h"

namespace platform {

namespace {

// The largest painting surface, in bytes; bigger images are refused rather
// than exhausting memory.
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

std::vector<std::uint8_t> encodeRaster(const render::Picture& picture, app::PictureFileKind kind, int dpiX,
                                       int dpiY) {
  const char* format = nullptr;
  switch (kind) {
    case app::PictureFileKind::Png: format = "PNG"; break;
    case app::PictureFileKind::Bmp: format = "BMP"; break;
    default: return {};
  }
  if (dpiX <= 0 || dpiY <= 0 || !ensureGuiApp()) return {};
  const int width = pixelsFor(picture.extentX, dpiX);
  const int height = pixelsFor(picture.extentY, dpiY);
  if (width <= 0 || height <= 0) return {};

  const render::ResolvedPicture resolved = render::resolve(picture);
  const bool mono = isBlackAndWhite(resolved);
  // Black and white is painted on one byte per pixel, colour on four.
  if (static_cast<long long>(width) * height * (mono ? 1 : 4) > kMaxSurfaceBytes) return {};
  QImage image(width, height, mono ? QImage::Format_Grayscale8 : QImage::Format_RGB32);
  if (image.isNull()) return {};
  image.fill(Qt::white);
  {
    QPainter painter(&image);
    if (!painter.isActive()) return {};
    PaintOptions options;
    options.antialiasText = !mono;
    paintPicture(painter, resolved, QRectF(0, 0, width, height), options);
  }
  if (mono)
    image = image.convertToFormat(QImage::Format_Mono, Qt::ThresholdDither | Qt::AvoidDither);
  else
    image = image.convertToFormat(QImage::Format_RGB888);
  image.setDotsPerMeterX(dotsPerMetre(dpiX));
  image.setDotsPerMeterY(dotsPerMetre(dpiY));

  QByteArray bytes;
  QBuffer buffer(&bytes);
  if (!buffer.open(QIODevice::WriteOnly) || !image.save(&buffer, format)) return {};
  return {bytes.begin(), bytes.end()};
}

std::vector<std::uint8_t> QtRasterService::encode(const render::Picture& picture, app::PictureFileKind kind,
                                                  int dpiX, int dpiY) {
  return encodeRaster(picture, kind, dpiX, dpiY);
}

}  // namespace platform
