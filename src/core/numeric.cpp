#include "core/numeric.h"

#include <array>
#include <charconv>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

namespace core {

namespace {

constexpr double kExactWhole = 9007199254740992.0;  // 2^53: every whole number below is exact
// Exact as doubles, as pow(10, n) gives them.
constexpr std::array<double, 23> kPowersOfTen{1e0,  1e1,  1e2,  1e3,  1e4,  1e5,  1e6,  1e7,  1e8,  1e9,  1e10, 1e11,
                                              1e12, 1e13, 1e14, 1e15, 1e16, 1e17, 1e18, 1e19, 1e20, 1e21, 1e22};

// The 15 significant digits of v > 0 rounded at fraction digit maxFrac (half
// away from zero) and written without the point: v x 10^maxFrac as a whole number.
std::string scaledDigits(double v, int maxFrac) {
  char buf[64];
  std::snprintf(buf, sizeof buf, "%.14e", v);  // d.dddddddddddddde+XX
  std::string mantissa;
  for (const char* p = buf; *p != 'e'; ++p)
    if (*p != '.') mantissa += *p;
  const int pointAt = std::atoi(std::strchr(buf, 'e') + 1) + 1;  // digits before the point
  std::string whole;
  std::string frac;
  if (pointAt >= static_cast<int>(mantissa.size())) {
    whole = mantissa + std::string(static_cast<std::size_t>(pointAt) - mantissa.size(), '0');
  } else if (pointAt > 0) {
    whole = mantissa.substr(0, static_cast<std::size_t>(pointAt));
    frac = mantissa.substr(static_cast<std::size_t>(pointAt));
  } else {
    whole = "0";
    frac = std::string(static_cast<std::size_t>(-pointAt), '0') + mantissa;
  }
  const auto keep = static_cast<std::size_t>(maxFrac);
  bool up = false;
  if (frac.size() > keep) {
    up = frac[keep] >= '5';
    frac.resize(keep);
  }
  frac.append(keep - frac.size(), '0');
  std::string digits = whole + frac;
  for (std::size_t i = digits.size(); up && i-- > 0;) {
    if (digits[i] == '9') {
      digits[i] = '0';
    } else {
      ++digits[i];
      up = false;
    }
  }
  if (up) digits.insert(0, 1, '1');
  return digits;
}

bool isDigit(char c) { return c >= '0' && c <= '9'; }

// A decimal number and nothing else: an optional sign, digits with an
// optional point, an optional exponent. strtod would also take hexadecimal
// forms, "inf" and "nan", which a request never means.
bool isDecimalText(std::string_view t) {
  std::size_t i = 0;
  // The blanks strtod itself passes over.
  while (i < t.size() && (t[i] == ' ' || (t[i] >= '\t' && t[i] <= '\r'))) ++i;
  if (i < t.size() && (t[i] == '+' || t[i] == '-')) ++i;
  bool digits = false;
  while (i < t.size() && isDigit(t[i])) {
    ++i;
    digits = true;
  }
  if (i < t.size() && t[i] == '.') {
    ++i;
    while (i < t.size() && isDigit(t[i])) {
      ++i;
      digits = true;
    }
  }
  if (!digits) return false;
  if (i < t.size() && (t[i] == 'e' || t[i] == 'E')) {
    ++i;
    if (i < t.size() && (t[i] == '+' || t[i] == '-')) ++i;
    bool exponent = false;
    while (i < t.size() && isDigit(t[i])) {
      ++i;
      exponent = true;
    }
    if (!exponent) return false;
  }
  return i == t.size();
}

}  // namespace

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
  // (to_chars and from_chars round exactly as printf's %.15g and strtod do,
  // at a fraction of the cost: the fields are formatted at every start.)
  if (!std::isfinite(value)) value = 0;
  char buf[64];
  double clean = 0;
  std::from_chars(buf, std::to_chars(buf, buf + sizeof buf, value, std::chars_format::general, 15).ptr, clean);
  const double scale = maxFrac < static_cast<int>(kPowersOfTen.size()) ? kPowersOfTen[static_cast<std::size_t>(maxFrac)]
                                                                       : std::pow(10.0, maxFrac);
  const double product = std::fabs(clean) * scale;
  // The value scaled to a whole number of its last shown digit, as decimal digits.
  std::string digits;
  bool negative = false;
  if (product < kExactWhole) {
    const double scaled = std::round(product);  // half away from zero
    negative = clean < 0 && scaled > 0;
    digits.assign(buf, std::to_chars(buf, buf + sizeof buf, static_cast<std::uint64_t>(scaled)).ptr);
  } else {
    // Past 2^53 the product is no longer exact and its binary digits would
    // show as noise: round the 15 digits themselves.
    digits = scaledDigits(std::fabs(clean), maxFrac);
    negative = clean < 0;
  }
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
  while (i < text.size() && text[i] >= '0' && text[i] <= '9') {
    num += text[i++];
    digits = true;
  }
  if (i < text.size() && text[i] == '.') {
    num += text[i++];
    while (i < text.size() && text[i] >= '0' && text[i] <= '9') {
      num += text[i++];
      digits = true;
    }
  }
  if (!digits) return 0;
  return std::strtod(num.c_str(), nullptr);
}

namespace {

// The decimal number a text is, if it is one; *huge when it is one too large
// for a double.
std::optional<double> decimalValue(std::string_view text, char decimalSeparator, bool* huge) {
  *huge = false;
  std::string t(text);
  while (!t.empty() && (t.back() == ' ' || t.back() == '\t')) t.pop_back();
  std::size_t start = t.find_first_not_of(" \t");
  if (start == std::string::npos) return std::nullopt;
  t = t.substr(start);
  for (char& c : t) {
    if (c == decimalSeparator)
      c = '.';
    else if (c == '.' && decimalSeparator != '.')
      return std::nullopt;
  }
  if (!isDecimalText(t)) return std::nullopt;
  char* end = nullptr;
  const double v = std::strtod(t.c_str(), &end);
  if (end == t.c_str() || *end != '\0') return std::nullopt;
  if (!std::isfinite(v)) {
    *huge = true;
    return std::nullopt;
  }
  return v;
}

}  // namespace

double localeNumber(std::string_view text, char decimalSeparator) {
  bool huge = false;
  return decimalValue(text, decimalSeparator, &huge).value_or(0);
}

std::optional<double> requestNumber(std::string_view text, char decimalSeparator) {
  bool huge = false;
  const auto v = decimalValue(text, decimalSeparator, &huge);
  if (huge || (v && !inRequestRange(*v))) return std::nullopt;
  return v.value_or(0);
}

}  // namespace core
