#include "linear/pattern.h"

#include "linear/upc_ean.h"

namespace linear {

void buildPatternTables(core::BarCodeSettings& settings, PatternTables& tables) {
  if (settings.Symbology == 0) settings.Symbology = 1;
  for (auto& p : tables.charPatterns) p.clear();
  fillEvenSetPatterns(tables);
  codecFor(settings.Symbology).fillTables(settings.Symbology, tables);
}

EncodeResult encodeMessage(const PatternTables& tables, const core::BarCodeSettings& settings,
                           const std::string& message) {
  return codecFor(settings.Symbology).encode(settings.Symbology, tables, settings, message);
}

bool isBarElement(char code) {
  switch (code) {
    case '3': case '4': case '5': case '6': case '7':
    case 'C': case 'D': case 'E': case 'F':
    case 'W': case 'X': case 'Y': case 'Z':
      return true;
    default:
      return false;
  }
}

int elementModules(char code) {
  switch (code) {
    case '1': case '3': case 'C': case 'G': return 1;
    case '5': case '8': case 'D': case 'E': case 'H': case 'I': return 2;
    case '6': case '9': case 'F': case 'J': return 3;
    case '7': case 'A': return 4;
    case 'B': return 9;
    default: return 0;
  }
}

bool isWideElement(char code) { return code == '2' || code == '4'; }

}  // namespace linear
