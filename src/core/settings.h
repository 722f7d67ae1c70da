// The one record that describes the bar code being made.
//
// Lengths are float thousandths of a centimetre (0.001 cm, the unit every
// picture is drawn in), except BarHeight, which is held in centimetres and
// converted when a build starts. Colours are 0x00BBGGRR values. Booleans are
// plain bool here; configuration files write them as -1 and 0. The fields
// that hold 1 or 0 (PrinterWarnings, the Pdf and Aztec flags, DmTilde) stay int.
#pragma once

#include <cstdint>
#include <string>

#include "core/symbology.h"

namespace core {

using Colour = std::uint32_t;

enum class MeasurementUnits : int { PrinterDots = 0, Mils = 1000, Metric = 2540 };

enum class Orientation : int { Horizontal = 0, Vertical90 = 1, Vertical270 = 2 };

enum class CommentAlignment : int { Left = 0, Center = 1, Right = 2 };

// BarWidthAdjust: bits 0..3 a step of 5 % of the narrow width, bit 5 gain.
inline constexpr int kBarWidthGainBit = 32;
inline constexpr int kBarWidthStepMask = 15;

// The eleven wide-to-narrow ratios 2.0 .. 3.0 offered in the ratio list.
inline constexpr int kRatioCount = 11;
inline double ratioForIndex(int index) { return 2.0 + 0.1 * index; }

struct BarCodeSettings {
  // Message and text fields. Messages are byte strings (codes 0..255);
  // codes 128..131 carry FNC1..FNC4 for Code 128.
  std::string Message;
  std::string Supplement;
  std::string Comment;
  int CharacterSet = 0;  // 0 ASCII (OEM), 1 ANSI

  // Symbology and dimensions.
  core::Symbology Symbology = core::Symbology::Code39;
  double NarrowBarWidth = 33.02;
  double BarHeight = 2.54;    // cm
  int WideToNarrowRatio = 5;  // list index 0..10 (2.0 .. 3.0)
  double Magnification = 100;
  core::MeasurementUnits Units = core::MeasurementUnits::Mils;
  core::Orientation Orientation = core::Orientation::Horizontal;
  double PdfModuleWidth = 25.4;
  double PdfModuleHeight = 76.2;
  double MatrixModuleSize = 50.8;

  // Options and appearance.
  bool QuietZones = false;
  bool BearerBars = false;
  bool IncludeText = true;
  bool TextAbove = false;
  bool CommentAbove = true;
  core::CommentAlignment CommentAlign = core::CommentAlignment::Left;
  bool AutoFontScaling = false;
  std::string FontName = "Arial";
  int FontSize = 10;
  bool FontBold = false;
  bool FontItalic = false;
  bool FontUnderline = false;
  bool FontStrikeout = false;
  Colour TextColor = 0;
  Colour BarColor = 0;
  Colour BackColor = 0xFFFFFF;
  bool Transparent = false;
  int BarWidthAdjust = 0;
  bool CheckDigit = false;
  bool DisableAutoCheck = false;
  bool MessageWarnings = true;
  int PrinterWarnings = 1;
  bool FixDriver = false;
  int ImageSaveMode = 0;  // 0 metafile, 1 bitmap

  // Target printer.
  int PrinterDpiX = 300;
  int PrinterDpiY = 300;
  int DpiAcross = 300;
  int DpiAlong = 300;

  // Two-dimensional options.
  int PdfSecurityLevel = 9;  // 0..8, 9 automatic
  int PdfCompaction = 0;
  int PdfOverheadPercent = 11;
  int PdfSizeMode = 0;  // 0 aspect ratio, 1 maximum rows, 2 maximum columns
  double PdfAspectRatio = 0.5;
  int PdfMaxRows = 90;
  int PdfMaxColumns = 30;
  int PdfShowCodewords = 0;
  int PdfTruncated = 0;
  int PdfCharacterSet = 0;  // 0 display set, 1 ASCII, 2 ANSI
  int AztecErrorCorrection = 0;
  int AztecMenuSymbol = 0;
  int DmFormat = 6;
  int DmEcc = 26;
  int DmTilde = 1;

  double wideToNarrowRatio() const { return ratioForIndex(WideToNarrowRatio); }
  bool operator==(const BarCodeSettings&) const = default;
};

// State kept beside the settings for the length of a run; never persisted.
struct RunState {
  bool SymbolValid = false;
  bool ConfigDirty = false;
  bool Reinitialising = false;
  std::string DecimalSeparator = ".";
  int SymbolWidth = 0;
  int SymbolHeight = 0;
};

// DpiAcross / DpiAlong follow the orientation: across the bars is the
// printer's x axis when horizontal, its y axis when turned.
void updateDerivedResolution(BarCodeSettings& settings);

}  // namespace core
