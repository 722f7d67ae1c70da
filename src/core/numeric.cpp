#include "core/numeric.h"

#include <cstdio>
#include <cstdlib>
#include <string>

namespace core {

std::string formatNumber(double value, std::string_view picture, char decimalSeparator) {
  const auto point = picture.find('.');
  const std::string_view intPart = picture.substr(0, point);
  const std::string_view fracPart = point == std::string_view::npos ? std::string_view{} : picture.substr(point + 1);
  int minInt = 0;
  for (char c : intPart) minInt += c == '0';
  int minFrac = 0;
  int maxFrac = 0;
  for (char c : fracPart) {
    if (c == '0') ++minFrac;
    if (c == '0' || c == '#') ++maxFrac;
  }

  // Take the value to 15 significant digits, then round the decimal text.
  char buf[64];
  std::snprintf(buf, sizeof buf, "%.15g", value);
  const double clean = std::strtod(buf, nullptr);
  const double scale = std::pow(10.0, maxFrac);
  double scaled = std::round(std::fabs(clean) * scale);  // half away from zero
  const bool negative = clean < 0 && scaled > 0;

  std::snprintf(buf, sizeof buf, "%.0f", scaled);
  std::string digits = buf;
  if (static_cast<int>(digits.size()) <= maxFrac) digits.insert(0, maxFrac + 1 - digits.size(), '0');
  std::string whole = digits.substr(0, digits.size() - maxFrac);
  std::string frac = digits.substr(digits.size() - maxFrac);
  while (static_cast<int>(frac.size()) > minFrac && frac.back() == '0') frac.pop_back();
  // Strip leading zeros down to the required integer digits.
  while (whole.size() > 1 && whole.front() == '0') whole.erase(0, 1);
  if (whole == "0" && minInt == 0) whole.clear();
  while (static_cast<int>(whole.size()) < minInt) whole.insert(0, 1, '0');

  std::string out = negative ? "-" : "";
  out += whole;
  if (!frac.empty()) {
    out += decimalSeparator;
    out += frac;
  }
  if (out.empty() || out == "-") out += '0';
  return out;
}

double plainNumber(std::string_view text) {
  std::size_t i = 0;
  while (i < text.size() && (text[i] == ' ' || text[i] == '\t')) ++i;
  std::string num;
  if (i < text.size() && (text[i] == '-' || text[i] == '+')) num += text[i++];
  bool digits = false;
  while (i < text.size() && text[i] >= '0' && text[i] <= '9') { num += text[i++]; digits = true; }
  if (i < text.size() && text[i] == '.') {
    num += text[i++];
    while (i < text.size() && text[i] >= '0' && text[i] <= '9') { num += text[i++]; digits = true; }
  }
  if (!digits) return 0;
  return std::strtod(num.c_str(), nullptr);
}

double localeNumber(std::string_view text, char decimalSeparator) {
  std::string t(text);
  while (!t.empty() && (t.back() == ' ' || t.back() == '\t')) t.pop_back();
  std::size_t start = t.find_first_not_of(" \t");
  if (start == std::string::npos) return 0;
  t = t.substr(start);
  for (char& c : t) {
    if (c == decimalSeparator) c = '.';
    else if (c == '.' && decimalSeparator != '.') return 0;
  }
  char* end = nullptr;
  const double v = std::strtod(t.c_str(), &end);
  if (end == t.c_str() || *end != '\0') return 0;
  if (!std::isfinite(v)) return 0;
  return v;
}

}  // namespace core
