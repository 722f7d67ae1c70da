#include "linear/pattern.h"

#include "linear/upc_ean.h"

namespace linear {

void buildPatternTables(core::Symbology symbology, PatternTables& tables) {
  for (auto& p : tables.charPatterns) p.clear();
  fillEvenSetPatterns(tables);
  codecFor(symbology).fillTables(symbology, tables);
}

EncodeResult encodeMessage(const PatternTables& tables, const core::BarCodeSettings& settings,
                           const std::string& message) {
  return codecFor(settings.Symbology).encode(settings.Symbology, tables, settings, message);
}

void encodeMessageInto(const PatternTables& tables, const core::BarCodeSettings& settings, const std::string& message,
                       EncodeResult& out) {
  const FamilyCodec& codec = codecFor(settings.Symbology);
  if (codec.encodeInto != nullptr) {
    out.reset();
    codec.encodeInto(settings.Symbology, tables, settings, message, out);
  } else {
    out = codec.encode(settings.Symbology, tables, settings, message);
  }
}

}  // namespace linear
