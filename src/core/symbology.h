// The symbology catalogue: one row per symbology in menu order, with its
// caption, command keywords, family and the properties the front ends and
// the build read from it (which options apply, which read-out it shows). The
// numbers of the enum are what configuration files and message files store,
// so they never change; code outside the catalogue and those tables names
// symbologies by the enum and asks the row, never compares numbers.
#pragma once

#include <cstddef>
#include <optional>
#include <span>
#include <string>
#include <string_view>

namespace core {

enum class Symbology : int {
  Code39 = 1,
  Code39FullAscii = 2,
  UpcA = 3,
  UpcE = 4,
  Ean8 = 5,
  Ean13 = 6,
  BookLan = 7,
  Interleaved2of5 = 8,
  Discrete2of5 = 9,
  Codabar = 10,
  Code93 = 11,
  Code128 = 12,
  EanUcc128 = 13,
  Pdf417 = 14,
  Aztec = 15,
  DataMatrix = 16,
  MsiPlessey = 17,
  Postnet = 18,
  Bpo4State = 19,
};

// How a symbol is made: the linear families share one pattern drawer, the
// two-dimensional ones one matrix drawer.
enum class Family { Linear, UpcEan, Pdf417, Aztec, DataMatrix, Postal };

// The check value the status bar shows after a build.
enum class CheckReadout {
  None,
  CheckDigit,          // "Check Digit Value ="
  CheckDigits,         // "Check Digit Values =" (two of them)
  CheckDigitIfChosen,  // "Check Digit Value =" only with the check digit option on
};

// Per-row properties beyond the family.
enum SymbologyFlag : unsigned {
  kCheckDigitOption = 1,      // the optional check digit applies
  kCharacterChart = 2,        // the message box offers the character list
  kNoBearerBars = 4,          // a linear symbology without bearer bars
  kRebuildsOnFont = 8,        // a font change redraws a shown symbol with text
  kTrimsFileEntries = 16,     // message file entries lose their surrounding blanks
  kNoDimensionWarnings = 32,  // fixed dimensions: no minimum or printer dot warnings
  kLineBreaks = 64,           // Enter in the message box adds a carriage return and line feed
  kChartFnc1 = 128,           // the character chart offers FNC1 (character 128)
  kChartFnc2To4 = 256,        // ... and FNC2 to FNC4 (characters 129 to 131)
  kChartHighHalf = 512,       // ... and every character from 128 to 255
};

struct SymbologyInfo {
  Symbology id;
  std::string_view menuCaption;  // with its "&" accelerator
  std::string_view keyword;      // command keyword, e.g. "[CODE39]"
  std::string_view alias;        // a second keyword, or empty
  Family family;
  unsigned flags = 0;
  CheckReadout checkReadout = CheckReadout::None;
  std::size_t entryDigits = 0;  // UPC/EAN: digits of a message file entry before its supplement

  bool has(SymbologyFlag flag) const { return (flags & flag) != 0; }
};

std::span<const SymbologyInfo> symbologyCatalogue();
const SymbologyInfo& symbologyInfo(Symbology id);
// The stored number of a symbology, and back; nullopt outside 1..19.
int symbologyNumber(Symbology id);
std::optional<Symbology> symbologyFromNumber(long long number);
// The caption without its first "&", as the status bar shows it.
std::string symbologyName(Symbology id);

inline Family familyOf(Symbology id) { return symbologyInfo(id).family; }
inline bool isUpcEan(Symbology id) { return familyOf(id) == Family::UpcEan; }
inline bool isPostal(Symbology id) { return familyOf(id) == Family::Postal; }
inline bool isTwoDimensional(Symbology id) {
  const Family f = familyOf(id);
  return f == Family::Pdf417 || f == Family::Aztec || f == Family::DataMatrix;
}
// Module size (one square module) rather than PDF417's width and height.
inline bool hasSquareModules(Symbology id) {
  const Family f = familyOf(id);
  return f == Family::Aztec || f == Family::DataMatrix;
}

// Which options the front ends show for a symbology.
struct OptionApplicability {
  bool includeText = false;     // include text, text above, automatic font scaling
  bool commentAndFont = false;  // comment above/alignment, font, bar width adjust, units
  bool quietZones = false;
  bool bearerBars = false;
  bool checkDigit = false;
  bool pdf417Options = false;  // PDF417 options and its symbol character set
  bool aztecOptions = false;
  bool dataMatrixOptions = false;
  bool widthField = false;      // narrow bar width / module width / module size
  bool heightField = false;     // bar height / module height
  bool magnification = false;   // the magnification field (PDF417: its aspect ratio)
  bool ratio = false;           // the wide-to-narrow ratio list (bars of two widths)
  bool characterChart = false;  // the character list of the message box
  bool textEditor = false;      // the Editor button
};

OptionApplicability optionApplicability(Symbology id);

}  // namespace core
