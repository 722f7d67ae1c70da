// Printing the symbol with Qt's print support.
//
// The picture is printed at true size with its top left corner at the
// margins measured from the paper's top left corner: the printer works at
// its own resolution (QPrinter::HighResolution) on the whole page with no
// page margins of its own, so nothing but the margins moves the symbol. The
// printer chosen in the print or set-up dialog is kept for later prints.
#pragma once

#include <memory>
#include <optional>
#include <string>

#include "app/services.h"
#include "render/picture.h"

class QPrinter;
class QWidget;

namespace platform {

// What printPicture found; error is empty when the job went out.
struct PrintResult {
  bool ok = false;
  std::string error;
};

// Sets the printer up for a true-size print: its full page, no page margins.
void prepareTruePage(QPrinter& printer);

// A warning when the picture at these margins (inches) reaches into the part
// of the paper the printer cannot print; nullopt when it fits.
std::optional<std::string> unprintableWarning(const QPrinter& printer, const render::Picture& picture,
                                              double leftInches, double topInches);

// Prints one page: the picture at true size at the margins, the job named
// title. The printer is prepared with prepareTruePage first.
PrintResult printPicture(QPrinter& printer, const render::Picture& picture, double leftInches, double topInches,
                         const std::string& title);

class QtPrinter : public app::PrinterService {
 public:
  explicit QtPrinter(QWidget* parent);
  ~QtPrinter() override;
  std::optional<app::PrinterResolution> defaultResolution() override;
  bool print(const render::Picture& picture, const app::PrintJob& job) override;
  std::optional<app::PrinterResolution> setupDialog() override;

 private:
  QPrinter& printer();
  void warn(const std::string& text);

  QWidget* parent_;
  std::unique_ptr<QPrinter> printer_;
};

}  // namespace platform
