// Helpers shared by the linear tests: one build through the pattern tables,
// element strings turned into module strings, and the peer references.
#pragma once

#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "core/settings.h"
#include "linear/pattern.h"

namespace lineartest {

inline core::BarCodeSettings settingsFor(core::Symbology symbology) {
  core::BarCodeSettings s;
  s.Symbology = symbology;
  return s;
}

inline linear::EncodeResult encodeWith(core::BarCodeSettings s, const std::string& message) {
  linear::PatternTables tables;
  linear::buildPatternTables(s.Symbology, tables);
  return linear::encodeMessage(tables, s, message);
}

inline linear::EncodeResult encodeAs(core::Symbology symbology, const std::string& message) {
  return encodeWith(settingsFor(symbology), message);
}

// Module string (1 dark, 0 light) of a linear pattern with wide elements of
// `ratio` modules; the 13ths of the UPC/EAN sets count as their whole modules.
inline std::string modules(const std::string& pattern, int ratio) {
  std::string out;
  for (char c : pattern) {
    const bool bar = linear::isBarElement(c);
    const int width = linear::isWideElement(c) ? ratio : linear::elementModules(c);
    out.append(static_cast<std::size_t>(width), bar ? '1' : '0');
  }
  return out;
}

inline std::string trimZeros(const std::string& bits) {
  const auto first = bits.find('1');
  if (first == std::string::npos) return {};
  return bits.substr(first, bits.rfind('1') - first + 1);
}

struct PeerRow {
  std::string message;
  std::vector<std::string> rows;  // zint --dump rows as 0/1 strings
};

// A fixture written by data/make_zint_fixtures.sh.
inline std::vector<PeerRow> readPeerRows(const std::string& file) {
  std::ifstream in(std::string(STRIPIX_LINEAR_DATA_DIR) + "/" + file);
  std::vector<PeerRow> out;
  std::string line;
  while (std::getline(in, line)) {
    const auto tab = line.find('\t');
    if (tab == std::string::npos) continue;
    PeerRow row{line.substr(0, tab), {}};
    std::istringstream rows(line.substr(tab + 1));
    std::string bits;
    while (rows >> bits) row.rows.push_back(bits);
    out.push_back(std::move(row));
  }
  return out;
}

}  // namespace lineartest
