#include "platform/qt/qt_services.h"

#include <algorithm>

#include <QApplication>
#include <QClipboard>
#include <QFileDialog>
#include <QFileInfo>
#include <QHash>
#include <QInputDialog>
#include <QLineEdit>
#include <QMessageBox>
#include <QMimeData>

#include <functional>
#include <locale>
#include <sstream>

#include "core/codepage.h"
#include "output/svg_writer.h"
#include "output/wmf_writer.h"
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

namespace {

// The picture's clipboard forms, each made the first time a program asks
// for it and kept for the next paste.
class PictureMimeData : public QMimeData {
 public:
  PictureMimeData(std::shared_ptr<const render::Picture> picture, app::ClipFormat format,
                  app::PrinterResolution resolution)
      : picture_(std::move(picture)), formats_(clipboardFormats(format)), resolution_(resolution) {}

  QStringList formats() const override { return formats_; }
  bool hasFormat(const QString& mimeType) const override { return formats_.contains(mimeType); }

 protected:
  QVariant retrieveData(const QString& mimeType, QMetaType) const override {
    if (!formats_.contains(mimeType)) return {};
    auto& bytes = made_[mimeType];
    if (bytes.isEmpty()) bytes = make(mimeType);
    return bytes;
  }

 private:
  QByteArray make(const QString& mimeType) const {
    const render::Picture& picture = *picture_;
    const auto fromVector = [](const std::vector<std::uint8_t>& v) {
      return QByteArray(reinterpret_cast<const char*>(v.data()), static_cast<qsizetype>(v.size()));
    };
    if (mimeType == QLatin1String(kOfficeWmfMime)) return fromVector(output::writeWmf(picture));
    if (mimeType == QLatin1String(kSvgMime)) {
      const std::string svg = clipboardSvg(output::writeSvg(picture));
      return QByteArray(svg.data(), static_cast<qsizetype>(svg.size()));
    }
    const auto kind = mimeType == QLatin1String(kPngMime) ? app::PictureFileKind::Png : app::PictureFileKind::Bmp;
    return fromVector(encodeRaster(picture, kind, resolution_.dpiX, resolution_.dpiY));
  }

  std::shared_ptr<const render::Picture> picture_;
  QStringList formats_;
  app::PrinterResolution resolution_;
  mutable QHash<QString, QByteArray> made_;
};

// A number of the view box: up to six decimals, without trailing zeros.
std::string shortNumber(double v) {
  std::string text = QString::number(v, 'f', 6).toStdString();
  if (text.find('.') != std::string::npos) {
    text.erase(text.find_last_not_of('0') + 1);
    if (text.back() == '.') text.pop_back();
  }
  return text == "-0" ? "0" : text;
}

}  // namespace

QStringList clipboardFormats(app::ClipFormat format) {
  QStringList out;
  const bool all = format == app::ClipFormat::All;
  if (format == app::ClipFormat::Metafile || all) out << QLatin1String(kOfficeWmfMime) << QLatin1String(kSvgMime);
  if (format == app::ClipFormat::Bitmap || all) out << QLatin1String(kPngMime);
  if (format == app::ClipFormat::DeviceIndependentBitmap || all) out << QLatin1String(kBmpMime);
  return out;
}

QMimeData* makeClipboardData(std::shared_ptr<const render::Picture> picture, app::ClipFormat format,
                             app::PrinterResolution resolution) {
  return new PictureMimeData(std::move(picture), format, resolution);
}

std::string clipboardSvg(const std::string& fileSvg) {
  // The picture's units are 0.001 cm; a pixel is 2540 / 96 of them.
  constexpr double kPixelsPerUnit = 96.0 / 2540.0;
  const std::size_t root = fileSvg.find("<svg");
  const std::size_t rootEnd = root == std::string::npos ? root : fileSvg.find('>', root);
  const std::size_t close = fileSvg.rfind("</svg>");
  const std::string key = "viewBox=\"";
  const std::size_t box = root == std::string::npos ? root : fileSvg.find(key, root);
  if (rootEnd == std::string::npos || close == std::string::npos || box == std::string::npos || box > rootEnd)
    return fileSvg;
  const std::size_t boxStart = box + key.size();
  const std::size_t boxEnd = fileSvg.find('"', boxStart);
  std::istringstream numbers(fileSvg.substr(boxStart, boxEnd - boxStart));
  numbers.imbue(std::locale::classic());
  double v[4];
  if (!(numbers >> v[0] >> v[1] >> v[2] >> v[3])) return fileSvg;
  std::string viewBox;
  for (double n : v) viewBox += (viewBox.empty() ? "" : " ") + shortNumber(n * kPixelsPerUnit);
  std::string out = fileSvg.substr(0, boxStart) + viewBox + fileSvg.substr(boxEnd, rootEnd + 1 - boxEnd);
  out += "\n<g transform=\"scale(" + QString::number(kPixelsPerUnit, 'g', 15).toStdString() + ")\">";
  out += fileSvg.substr(rootEnd + 1, close - rootEnd - 1);
  out += "</g>\n" + fileSvg.substr(close);
  return out;
}

void QtClipboard::setPicture(std::shared_ptr<const render::Picture> shared, app::ClipFormat format,
                             app::PrinterResolution resolution) {
  if (!shared) return;
  QGuiApplication::clipboard()->setMimeData(makeClipboardData(std::move(shared), format, resolution));
}

void QtClipboard::setText(const std::string& text) { QGuiApplication::clipboard()->setText(fromAnsi(text)); }

std::optional<std::string> QtClipboard::text() {
  const QMimeData* data = QGuiApplication::clipboard()->mimeData();
  if (!data || !data->hasText()) return std::nullopt;
  return toAnsi(data->text());
}

void QtClipboard::clear() { QGuiApplication::clipboard()->clear(); }

namespace {

// The save dialog gives a bare name the chosen filter's extension itself, so
// its replace prompt asks about the name that is saved.
class SaveDialog : public QFileDialog {
 public:
  using QFileDialog::QFileDialog;
  std::function<QString()> suffix;

 protected:
  void accept() override {
    if (suffix) setDefaultSuffix(suffix());
    QFileDialog::accept();
  }
};

// ".ext" of a filter whose pattern is "*.ext"; empty for "*", "*.*" and the like.
std::string filterExtension(const app::FileFilter& f) {
  const std::string& p = f.pattern;
  return p.rfind("*.", 0) == 0 && p.size() > 2 && p.find_first_of("*?[ ", 2) == std::string::npos ? p.substr(1)
                                                                                                  : std::string();
}

QString filterText(const std::vector<app::FileFilter>& filters) {
  QStringList parts;
  for (const auto& f : filters) parts << QString::fromStdString(f.description);
  return parts.join(QStringLiteral(";;"));
}

// An open dialog's "*.*" filter lists every file, names without a dot too
// (common here); its caption stays as given, the patterns hidden.
bool listsAll(const std::vector<app::FileFilter>& filters) {
  return std::any_of(filters.begin(), filters.end(), [](const app::FileFilter& f) { return f.pattern == "*.*"; });
}

QString openFilterText(const std::vector<app::FileFilter>& filters) {
  QStringList parts;
  for (const auto& f : filters)
    parts << QString::fromStdString(f.pattern == "*.*" ? f.description + " (*)" : f.description);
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
  return chooseFile({title, filters, suggestedName, true, true});
}

std::string withFilterExtension(const std::string& name, const std::vector<app::FileFilter>& filters,
                                std::size_t chosen) {
  const auto endsWith = [&](const std::string& extension) {
    if (extension.empty() || name.size() <= extension.size()) return false;
    const std::string tail = name.substr(name.size() - extension.size());
    if (name[name.size() - extension.size() - 1] == '/') return false;  // ".wmf" alone is a hidden file's name
    return QString::fromStdString(tail).compare(QString::fromStdString(extension), Qt::CaseInsensitive) == 0;
  };
  if (chosen >= filters.size()) return name;
  const std::string wanted = filterExtension(filters[chosen]);
  if (wanted.empty() || name.empty() || name.back() == '/') return name;
  // A name that ends with the extension of another listed kind keeps it: the kind follows the name.
  for (const auto& f : filters)
    if (endsWith(filterExtension(f))) return name;
  return name + wanted;
}

std::optional<std::string> QtFileDialogs::chooseFile(const app::FileRequest& r) {
  QFileDialog::Options options;
  if (!r.confirmOverwrite) options |= QFileDialog::DontConfirmOverwrite;
  const QString title = QString::fromStdString(r.title), initial = QString::fromStdString(r.initialName);
  if (!r.forSaving) {
    if (listsAll(r.filters)) options |= QFileDialog::HideNameFilterDetails;
    const QString name =
        QFileDialog::getOpenFileName(parent_, title, initial, openFilterText(r.filters), nullptr, options);
    if (name.isEmpty()) return std::nullopt;
    return name.toStdString();
  }
  SaveDialog dialog(parent_, title, initial, filterText(r.filters));
  dialog.setAcceptMode(QFileDialog::AcceptSave);
  dialog.setFileMode(QFileDialog::AnyFile);
  dialog.setOptions(options);
  const auto chosenIndex = [&] {
    const std::string chosen = dialog.selectedNameFilter().toStdString();
    for (std::size_t i = 0; i < r.filters.size(); ++i)
      if (r.filters[i].description == chosen) return i;
    return std::size_t{0};
  };
  dialog.suffix = [&] {
    if (r.filters.empty()) return QString();
    const std::string extension = filterExtension(r.filters[chosenIndex()]);
    return extension.empty() ? QString() : QString::fromStdString(extension.substr(1));
  };
  if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty()) return std::nullopt;
  const std::string picked = dialog.selectedFiles().constFirst().toStdString();
  if (picked.empty()) return std::nullopt;
  // A native dialog may hand the name back as typed.
  const std::string name = withFilterExtension(picked, r.filters, chosenIndex());
  if (r.confirmOverwrite && name != picked && QFileInfo::exists(QString::fromStdString(name))) {
    const auto answer = QMessageBox::question(
        parent_, title,
        QStringLiteral("%1 already exists.\nDo you want to replace it?").arg(QString::fromStdString(name)));
    if (answer != QMessageBox::Yes) return std::nullopt;
  }
  return name;
}

}  // namespace platform
