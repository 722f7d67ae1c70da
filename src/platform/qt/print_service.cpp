#include "platform/qt/print_service.h"

#include <QMarginsF>
#include <QMessageBox>
#include <QPageLayout>
#include <QPainter>
#include <QPrintDialog>
#include <QPrinter>
#include <QPrinterInfo>

#include <cmath>
#include <cstdio>

#include "platform/qt/picture_painter.h"
#include "platform/qt/qt_services.h"

namespace platform {

namespace {

constexpr double kUnitsPerInch = 2540.0;  // the picture's 0.001 cm

// Without any printer Qt falls back to a PDF file, but names none.
bool hasNoPrinter(const QPrinter& printer) {
  if (printer.outputFormat() == QPrinter::PdfFormat) return printer.outputFileName().isEmpty();
  return printer.printerName().isEmpty();
}

std::string inches(double points) {
  char text[32];
  std::snprintf(text, sizeof text, "%.2f\"", points / 72.0);
  return text;
}

std::string printerLabel(const QPrinter& printer) {
  if (printer.outputFormat() == QPrinter::PdfFormat) return "the file " + printer.outputFileName().toStdString();
  return "the printer " + printer.printerName().toStdString();
}

}  // namespace

void prepareTruePage(QPrinter& printer) {
  // Full page first: in the standard mode Qt raises margins to the printer's
  // minimum, and the origin would be the printable area's corner.
  printer.setFullPage(true);
  printer.setPageMargins(QMarginsF(0, 0, 0, 0), QPageLayout::Point);
}

std::optional<std::string> unprintableWarning(const QPrinter& printer, const render::Picture& picture,
                                              double leftInches, double topInches) {
  QPageLayout layout = printer.pageLayout();
  layout.setUnits(QPageLayout::Point);
  const QMarginsF least = layout.minimumMargins();
  const QRectF paper = layout.fullRectPoints();
  const double left = leftInches * 72.0, top = topInches * 72.0;
  const double right = left + std::abs(picture.extentX) / kUnitsPerInch * 72.0;
  const double bottom = top + std::abs(picture.extentY) / kUnitsPerInch * 72.0;
  // Within a hundredth of a point counts as inside: the printer's margins are
  // given in points, the picture in 0.001 cm.
  constexpr double kSlack = 0.01;
  if (left + kSlack >= least.left() && top + kSlack >= least.top() && right - kSlack <= paper.width() - least.right() &&
      bottom - kSlack <= paper.height() - least.bottom())
    return std::nullopt;
  return "At these margins the symbol reaches into the edge of the paper that " + printerLabel(printer) +
         " cannot print, and part of it may be missing. The printable area starts " + inches(least.left()) +
         " from the left and " + inches(least.top()) + " from the top, and ends " + inches(least.right()) +
         " from the right and " + inches(least.bottom()) + " from the bottom.";
}

PrintResult printPicture(QPrinter& printer, const render::Picture& picture, double leftInches, double topInches,
                         const std::string& title) {
  if (hasNoPrinter(printer))
    return {false,
            "There is no printer to print on. Add one in the system's printer settings, or choose \"Print to "
            "File (PDF)\" in the print dialog."};
  prepareTruePage(printer);
  printer.setDocName(fromAnsi(title));
  printer.setCreator(QStringLiteral("Stripix"));
  QPainter painter;
  if (!painter.begin(&printer))
    return {false, "The symbol could not be printed: " + printerLabel(printer) + " could not be opened."};
  const double dpiX = printer.logicalDpiX(), dpiY = printer.logicalDpiY();
  const QRectF target(leftInches * dpiX, topInches * dpiY, std::abs(picture.extentX) / kUnitsPerInch * dpiX,
                      std::abs(picture.extentY) / kUnitsPerInch * dpiY);
  paintPicture(painter, picture, target);
  if (!painter.end()) return {false, "The symbol could not be printed: " + printerLabel(printer) + " failed."};
  return {true, {}};
}

QtPrinter::QtPrinter(QWidget* parent) : parent_(parent) {}
QtPrinter::~QtPrinter() = default;

QPrinter& QtPrinter::printer() {
  if (!printer_) printer_ = std::make_unique<QPrinter>(QPrinter::HighResolution);
  return *printer_;
}

void QtPrinter::warn(const std::string& text) {
  QMessageBox::warning(parent_, QStringLiteral("Stripix"), QString::fromStdString(text));
}

std::optional<app::PrinterResolution> QtPrinter::defaultResolution() {
  const QPrinterInfo info = QPrinterInfo::defaultPrinter();
  if (info.isNull()) return std::nullopt;
  QPrinter probe(info, QPrinter::HighResolution);
  const int x = probe.logicalDpiX(), y = probe.logicalDpiY();
  if (x <= 0 || y <= 0) return std::nullopt;
  return app::PrinterResolution{x, y};
}

bool QtPrinter::print(const render::Picture& picture, const app::PrintJob& job) {
  QPrinter& p = printer();
  if (job.askUser) {
    QPrintDialog dialog(&p, parent_);
    dialog.setOption(QAbstractPrintDialog::PrintToFile, true);
    dialog.setOption(QAbstractPrintDialog::PrintShowPageSize, true);
    dialog.setOption(QAbstractPrintDialog::PrintSelection, false);
    dialog.setOption(QAbstractPrintDialog::PrintPageRange, false);
    dialog.setOption(QAbstractPrintDialog::PrintCurrentPage, false);
    dialog.setMinMax(1, 1);
    if (dialog.exec() != QDialog::Accepted) return false;
  }
  if (!hasNoPrinter(p)) {
    prepareTruePage(p);
    if (const auto warning = unprintableWarning(p, picture, job.leftMarginInches, job.topMarginInches)) {
      const auto answer = QMessageBox::warning(parent_, QStringLiteral("Stripix"),
                                               QString::fromStdString(*warning + "\n\nPrint all the same?"),
                                               QMessageBox::Ok | QMessageBox::Cancel);
      if (answer != QMessageBox::Ok) return false;
    }
  }
  const PrintResult result = printPicture(p, picture, job.leftMarginInches, job.topMarginInches, job.title);
  if (!result.ok) warn(result.error);
  return result.ok;
}

std::optional<app::PrinterResolution> QtPrinter::setupDialog() {
  QPrinter& p = printer();
  QPrintDialog dialog(&p, parent_);
  dialog.setWindowTitle(QStringLiteral("Printer Setup"));
  dialog.setOption(QAbstractPrintDialog::PrintToFile, true);
  dialog.setOption(QAbstractPrintDialog::PrintShowPageSize, true);
  dialog.setOption(QAbstractPrintDialog::PrintPageRange, false);
  if (dialog.exec() != QDialog::Accepted) return std::nullopt;
  return app::PrinterResolution{p.logicalDpiX(), p.logicalDpiY()};
}

}  // namespace platform
