// The symbology catalogue: ids 1..19 in menu order, their captions, command
// keywords and families, and which options apply to each. The numbering is
// persisted and compared by range, so it never changes.
#pragma once

#include <optional>
#include <span>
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

enum class Family { Linear, UpcEan, Pdf417, Aztec, DataMatrix, Postal };

struct SymbologyInfo {
  Symbology id;
  std::string_view menuCaption;  // with its "&" accelerator
  std::string_view keyword;      // command keyword, e.g. "[CODE39]"
  Family family;
};

std::span<const SymbologyInfo> symbologyCatalogue();
// Ids outside 1..19 (a stored 0, say) are treated as Code 39.
const SymbologyInfo& symbologyInfo(int id);
// The caption without its first "&", as the status bar shows it.
std::string symbologyName(int id);

inline bool isUpcEan(int id) { return id >= 3 && id <= 7; }
inline bool isPostal(int id) { return id >= static_cast<int>(Symbology::Postnet); }
inline bool isTwoDimensional(int id) { return id >= 14 && id <= 16; }
inline bool isLinearOrPostal(int id) { return !isTwoDimensional(id); }
// Linear symbologies that draw human-readable text and react to font changes.
inline bool isBelowPdf417(int id) { return id < static_cast<int>(Symbology::Pdf417); }

// Which options the front ends show for a symbology.
struct OptionApplicability {
  bool includeText = false;     // include text, text above, automatic font scaling
  bool commentAndFont = false;  // comment above/alignment, font, bar width adjust, units
  bool quietZones = false;
  bool bearerBars = false;
  bool checkDigit = false;
  bool pdf417Options = false;   // PDF417 options and its symbol character set
  bool aztecOptions = false;
  bool dataMatrixOptions = false;
  bool widthField = false;      // narrow bar width / module width / module size
  bool heightField = false;     // bar height / module height
  bool characterChart = false;  // the character list of the message box
  bool textEditor = false;      // the Editor button
};

OptionApplicability optionApplicability(int id);

}  // namespace core
