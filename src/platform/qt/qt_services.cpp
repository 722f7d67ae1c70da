#include "platform/qt/qt_services.h"

#include <QApplication>
#include <QClipboard>
#include <QFileDialog>
#include <QImage>
#include <QInputDialog>
#include <QLineEdit>
#include <QMessageBox>
#include <QMimeData>
#include <QPageLayout>
#include <QPainter>
#include <QPrintDialog>
#include <QPrinter>
#include <QPrinterInfo>

#include "core/codepage.h"
#include "output/svg_writer.h"
#include "output/wmf_writer.h"
#include "platform/qt/picture_painter.h"
#include "platform/qt/raster_writer.h"

namespace platform {

QString fromAnsi(const std::string& bytes) {
  QString out;
  out.reserve(static_cast<qsizetype>(bytes.size()));
  for (unsigned char c : bytes) out += QChar(static_cast<char16_t>(core::windows1252ToUnicode(c)));
  return out;
}

std::string toAnsi(const QString& text) {
  std::string out;
  out.reserve(static_cast<std::size_t>(text.size()));
  for (QChar ch : text) {
    const int b = core::unicodeToWindows1252(ch.unicode());
    out += b < 0 ? '?' : static_cast<char>(b);
  }
  return out;
}

app::MessageAnswer QtMessages::show(const app::MessageBoxRequest& r) {
  QMessageBox box(parent_);
  box.setWindowTitle(fromAnsi(r.title));
  QString text = fromAnsi(r.text);
  text.replace(QStringLiteral("\r\n"), QStringLiteral("\n")).replace(QChar('\r'), QChar('\n'));
  box.setText(text);
  switch (r.icon) {
    case app::MessageIcon::Exclamation: box.setIcon(QMessageBox::Warning); break;
    case app::MessageIcon::Information: box.setIcon(QMessageBox::Information); break;
    case app::MessageIcon::Stop: box.setIcon(QMessageBox::Critical); break;
    case app::MessageIcon::Question: box.setIcon(QMessageBox::Question); break;
    case app::MessageIcon::None: break;
  }
  switch (r.buttons) {
    case app::MessageButtons::Ok: box.setStandardButtons(QMessageBox::Ok); break;
    case app::MessageButtons::OkCancel: box.setStandardButtons(QMessageBox::Ok | QMessageBox::Cancel); break;
    case app::MessageButtons::YesNo: box.setStandardButtons(QMessageBox::Yes | QMessageBox::No); break;
    case app::MessageButtons::YesNoCancel:
      box.setStandardButtons(QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel);
      break;
  }
  if (r.defaultAnswer) {
    switch (*r.defaultAnswer) {
      case app::MessageAnswer::Ok: box.setDefaultButton(QMessageBox::Ok); break;
      case app::MessageAnswer::Cancel: box.setDefaultButton(QMessageBox::Cancel); break;
      case app::MessageAnswer::Yes: box.setDefaultButton(QMessageBox::Yes); break;
      case app::MessageAnswer::No: box.setDefaultButton(QMessageBox::No); break;
    }
  }
  switch (box.exec()) {
    case QMessageBox::Ok: return app::MessageAnswer::Ok;
    case QMessageBox::Yes: return app::MessageAnswer::Yes;
    case QMessageBox::No: return app::MessageAnswer::No;
    default: return app::MessageAnswer::Cancel;
  }
}

void QtMessages::beep() { QApplication::beep(); }

std::optional<std::string> QtMessages::askText(const std::string& title, const std::string& prompt,
                                               const std::string& proposed) {
  bool ok = false;
  const QString answer = QInputDialog::getText(parent_, fromAnsi(title), fromAnsi(prompt), QLineEdit::Normal,
                                               QString::fromStdString(proposed), &ok);
  if (!ok) return std::nullopt;
  return answer.toStdString();
}

void QtClipboard::setPicture(std::shared_ptr<const render::Picture> shared, app::ClipFormat format) {
  if (!shared) return;
  const render::Picture& picture = *shared;
  auto* data = new QMimeData;
  const bool vector = format == app::ClipFormat::Metafile || format == app::ClipFormat::All;
  const bool bitmap = format != app::ClipFormat::Metafile;
  if (vector) {
    const std::string svg = output::writeSvg(picture);
    data->setData(QStringLiteral("image/svg+xml"), QByteArray(svg.data(), static_cast<qsizetype>(svg.size())));
    const auto wmf = output::writeWmf(picture);
    data->setData(QStringLiteral("image/x-wmf"),
                  QByteArray(reinterpret_cast<const char*>(wmf.data()), static_cast<qsizetype>(wmf.size())));
  }
  if (bitmap) {
    const auto png = encodeRaster(picture, app::PictureFileKind::Png, 300, 300);
    QImage image;
    if (image.loadFromData(png.data(), static_cast<int>(png.size()), "PNG")) data->setImageData(image);
  }
  QGuiApplication::clipboard()->setMimeData(data);
}

void QtClipboard::setText(const std::string& text) { QGuiApplication::clipboard()->setText(fromAnsi(text)); }

std::optional<std::string> QtClipboard::text() {
  const QMimeData* data = QGuiApplication::clipboard()->mimeData();
  if (!data || !data->hasText()) return std::nullopt;
  return toAnsi(data->text());
}

void QtClipboard::clear() { QGuiApplication::clipboard()->clear(); }

std::optional<app::PrinterResolution> QtPrinter::defaultResolution() {
  const QPrinterInfo info = QPrinterInfo::defaultPrinter();
  if (info.isNull()) return std::nullopt;
  QPrinter printer(info, QPrinter::HighResolution);
  const int x = printer.logicalDpiX(), y = printer.logicalDpiY();
  if (x <= 0 || y <= 0) return std::nullopt;
  return app::PrinterResolution{x, y};
}

bool QtPrinter::print(const render::Picture& picture, double left, double top) {
  QPrinter printer(QPrinter::HighResolution);
  if (!printer.isValid()) return false;
  QPainter painter;
  if (!painter.begin(&printer)) return false;
  const double dpiX = printer.logicalDpiX(), dpiY = printer.logicalDpiY();
  const QRectF target(left * dpiX, top * dpiY, picture.extentX / 2540.0 * dpiX, picture.extentY / 2540.0 * dpiY);
  paintPicture(painter, picture, target);
  return painter.end();
}

std::optional<app::PrinterResolution> QtPrinter::setupDialog() {
  QPrinter printer(QPrinter::HighResolution);
  QPrintDialog dialog(&printer, parent_);
  if (dialog.exec() != QDialog::Accepted) return std::nullopt;
  return app::PrinterResolution{printer.logicalDpiX(), printer.logicalDpiY()};
}

namespace {

QString filterText(const std::vector<app::FileFilter>& filters) {
  QStringList parts;
  for (const auto& f : filters) parts << QString::fromStdString(f.description);
  return parts.join(QStringLiteral(";;"));
}

}  // namespace

std::optional<std::string> QtFileDialogs::openFile(const std::string& title,
                                                   const std::vector<app::FileFilter>& filters) {
  const QString name = QFileDialog::getOpenFileName(parent_, QString::fromStdString(title), {}, filterText(filters));
  if (name.isEmpty()) return std::nullopt;
  return name.toStdString();
}

std::optional<std::string> QtFileDialogs::saveFile(const std::string& title,
                                                   const std::vector<app::FileFilter>& filters,
                                                   const std::string& suggestedName) {
  const QString name = QFileDialog::getSaveFileName(parent_, QString::fromStdString(title),
                                                    QString::fromStdString(suggestedName), filterText(filters));
  if (name.isEmpty()) return std::nullopt;
  return name.toStdString();
}

std::optional<std::string> QtFileDialogs::chooseFile(const app::FileRequest& r) {
  QFileDialog::Options options;
  if (!r.confirmOverwrite) options |= QFileDialog::DontConfirmOverwrite;
  const QString title = QString::fromStdString(r.title), initial = QString::fromStdString(r.initialName);
  const QString name =
      r.forSaving ? QFileDialog::getSaveFileName(parent_, title, initial, filterText(r.filters), nullptr, options)
                  : QFileDialog::getOpenFileName(parent_, title, initial, filterText(r.filters), nullptr, options);
  if (name.isEmpty()) return std::nullopt;
  return name.toStdString();
}

}  // namespace platform
