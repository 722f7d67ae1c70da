// The platform services of the desktop: Qt message boxes, the system
// clipboard, the printer and file dialogs.
#pragma once

#include "app/services.h"

#include <QString>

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

// The symbol goes on the clipboard as SVG and WMF (the metafile format), as
// an image (the bitmap formats), or all of them.
class QtClipboard : public app::ClipboardService {
 public:
  void setPicture(std::shared_ptr<const render::Picture> shared, app::ClipFormat format) override;
  void setText(const std::string& text) override;
  std::optional<std::string> text() override;
  void clear() override;
};

class QtPrinter : public app::PrinterService {
 public:
  explicit QtPrinter(QWidget* parent) : parent_(parent) {}
  std::optional<app::PrinterResolution> defaultResolution() override;
  bool print(const render::Picture& picture, double leftMarginInches, double topMarginInches) override;
  std::optional<app::PrinterResolution> setupDialog() override;

 private:
  QWidget* parent_;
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

// Message texts are Windows-1252 bytes; Qt wants Unicode.
QString fromAnsi(const std::string& bytes);
std::string toAnsi(const QString& text);

}  // namespace platform
