// The options of the settings record that menus, commands and dialogs change
// one by one, and who changes them. An option changed from the menu may mark
// the configuration modified, rewrite the fields, tell the window and rebuild
// a shown symbol; the same option set by a command or a dialog often does
// less. Which of these happen is data: one row per option in options.cpp.
#pragma once

#include <initializer_list>
#include <string>
#include <variant>

#include "core/settings.h"

namespace app {

enum class Option {
  IncludeText,
  TextAbove,
  CommentAbove,
  AutoFontScaling,
  QuietZones,
  BearerBars,
  CheckDigit,
  MessageWarnings,
  PrinterWarnings,
  FixDriver,
  ImageSaveMode,
  CharacterSet,
  CommentAlign,
  Orientation,
  Units,
  BarWidthAdjust,
  FontName,
  FontSize,
  FontBold,
  FontItalic,
  FontUnderline,
  FontStrikeout,
  TextColor,
  BarColor,
  BackColor,
  Transparent,
  PrinterDpiX,
  PrinterDpiY,
  PdfSecurityLevel,
  PdfCompaction,
  PdfOverheadPercent,
  PdfMaxRows,
  PdfMaxColumns,
  PdfShowCodewords,
  PdfTruncated,
  PdfCharacterSet,
  PdfAspectRatio,
  PdfModuleWidth,
  PdfModuleHeight,
  MatrixModuleSize,
  AztecErrorCorrection,
  AztecMenuSymbol,
  DmFormat,
  DmEcc,
  DmTilde,
};

// Who changes an option: the window's menus, the command language, or an
// options dialog closing.
enum class Via { Menu, Command, Dialog };

// A value of the option's own type. Numbers and flags convert among
// themselves (true is 1 in an int flag); any other mismatch is refused.
using OptionValue = std::variant<bool, int, core::Colour, double, std::string, core::Orientation,
                                 core::MeasurementUnits, core::CommentAlignment>;

// What a change asks of the controller once the new values are stored.
struct EffectsDue {
  bool dirty = false;     // ConfigDirty set
  bool derive = false;    // DpiAcross / DpiAlong follow the printer
  bool refresh = false;   // field texts and labels rewritten
  bool settings = false;  // Change::Settings told
  bool readouts = false;  // Change::Readouts told
  bool rebuild = false;   // a shown symbol built again
};

// Store into settings and say what is due; the controller alone calls these.
EffectsDue setOption(core::BarCodeSettings& settings, Option option, const OptionValue& value, Via via);
// A two-state option turned over, as its menu entry does.
EffectsDue toggleOption(core::BarCodeSettings& settings, Option option);
// The options' values taken from draft, the effects of all of them together.
EffectsDue copyOptions(core::BarCodeSettings& settings, const core::BarCodeSettings& draft,
                       std::initializer_list<Option> options, Via via);

}  // namespace app
