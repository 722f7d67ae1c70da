// The platform services of the desktop: Qt message boxes, the system
// clipboard and file dialogs (the printer is print_service.h's).
#pragma once

#include "app/services.h"

#include <QString>
#include <QStringList>

#include "platform/qt/print_service.h"

class QMimeData;
class QWidget;

namespace platform {

class QtMessages : public app::MessageService {
 public:
  explicit QtMessages(QWidget* parent) : parent_(parent) {}
  app::MessageAnswer show(const app::MessageBoxRequest& request) override;
  void beep() override;
  std::optional<std::string> askText(const std::string& title, const std::string& prompt,
                                     const std::string& proposed) override;

 private:
  QWidget* parent_;
};

// The clipboard forms of the symbol, by the format chosen:
//   metafile: the placeable WMF under kOfficeWmfMime (the name office suites
//             look for) and SVG under image/svg+xml in the form drawing
//             programs paste at true size (clipboardSvg);
//   bitmap:   PNG (image/png), device-independent bitmap: BMP (image/bmp),
//             both at the target printer's resolution, recorded in the file;
//   all:      every one of them.
// Nothing else is offered. Each form is made when a program first asks for
// it, so a build costs nothing for the forms no one pastes.
inline constexpr const char* kOfficeWmfMime = "application/x-openoffice-wmf;windows_formatname=\"Image WMF\"";
inline constexpr const char* kSvgMime = "image/svg+xml";
inline constexpr const char* kPngMime = "image/png";
inline constexpr const char* kBmpMime = "image/bmp";

// The MIME types offered for a format, in the order offered.
QStringList clipboardFormats(app::ClipFormat format);
// The clipboard content for the picture (owned by the caller until it is
// handed to the clipboard).
QMimeData* makeClipboardData(std::shared_ptr<const render::Picture> picture, app::ClipFormat format,
                             app::PrinterResolution resolution);
// The SVG file form rewritten for pasting: drawing programs take the user
// unit of pasted SVG as a pixel of 1/96 inch, whatever its width and height
// say, so the view box is given in those pixels and the drawing scaled into
// it by a group; the width and height stay in millimetres.
std::string clipboardSvg(const std::string& fileSvg);

class QtClipboard : public app::ClipboardService {
 public:
  void setPicture(std::shared_ptr<const render::Picture> shared, app::ClipFormat format,
                  app::PrinterResolution resolution) override;
  void setText(const std::string& text) override;
  std::optional<std::string> text() override;
  void clear() override;
};

class QtFileDialogs : public app::FileDialogService {
 public:
  explicit QtFileDialogs(QWidget* parent) : parent_(parent) {}
  std::optional<std::string> chooseFile(const app::FileRequest& request) override;
  std::optional<std::string> openFile(const std::string& title, const std::vector<app::FileFilter>& filters) override;
  std::optional<std::string> saveFile(const std::string& title, const std::vector<app::FileFilter>& filters,
                                      const std::string& suggestedName) override;

 private:
  QWidget* parent_;
};

// The name a save dialog returns, with the extension of the chosen filter
// (its pattern "*.ext") added unless it already ends with the extension of
// one of the filters, in any letter case. Filters without one ("*") add nothing.
std::string withFilterExtension(const std::string& name, const std::vector<app::FileFilter>& filters,
                                std::size_t chosen);

// Message texts are Windows-1252 bytes; Qt wants Unicode.
QString fromAnsi(const std::string& bytes);
std::string toAnsi(const QString& text);

}  // namespace platform
