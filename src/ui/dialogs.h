// The modal dialogs of the desktop window. Each fills its controls from the
// settings (or its model), and on OK hands the values to the controller.
#pragma once

#include <optional>

#include <QString>

#include "core/settings.h"

class QWidget;

namespace app {
class Controller;
}

namespace ui {

void runTargetPrinterDialog(QWidget* parent, app::Controller& controller);
// "Print Margins": true when the user chose to print.
bool runPrintMarginsDialog(QWidget* parent, app::Controller& controller);
void runPdf417OptionsDialog(QWidget* parent, app::Controller& controller);
void runDataMatrixOptionsDialog(QWidget* parent, app::Controller& controller);
void runAztecOptionsDialog(QWidget* parent, app::Controller& controller);
// The font dialog: face, size, styles and the text colour.
void runFontDialog(QWidget* parent, app::Controller& controller);
// A colour dialog opened on current; nullopt on Cancel.
std::optional<core::Colour> runColourDialog(QWidget* parent, core::Colour current, const QString& title);

}  // namespace ui
