// Rounding and number formatting shared by every stage.
#pragma once

#include <cmath>
#include <limits>
#include <optional>
#include <string>
#include <string_view>

namespace core {

// Float to integer conversions round to nearest, halves to even. Values
// beyond the range of long long saturate and NaN gives 0: a huge typed
// dimension must reach the range checks, not undefined behaviour.
inline long long roundHalfEven(double v) {
  constexpr double kTwo63 = 9223372036854775808.0;
  if (std::isnan(v)) return 0;
  if (v >= kTwo63) return std::numeric_limits<long long>::max();
  if (v < -kTwo63) return std::numeric_limits<long long>::min();
  const double f = std::floor(v);
  const double diff = v - f;
  if (diff > 0.5) return static_cast<long long>(f) + 1;
  if (diff < 0.5) return static_cast<long long>(f);
  const auto i = static_cast<long long>(f);
  return (i % 2 == 0) ? i : i + 1;
}

// Formats with a numeric picture of "0" (required digit) and "#" (optional
// digit) around an optional ".", e.g. "#0.00#", "##0", "0.0", "00".
// The shown digits round half away from zero, as a printed figure does, after
// the value is taken to 15 significant digits (so 2.55 shows as 2.6 with "0.0").
std::string formatNumber(double value, std::string_view picture, char decimalSeparator = '.');

// Numbers are kept to 15 significant digits, so from 1E15 on (either sign) a
// number can no longer be shown as typed: commands that take a dimension, a
// magnification, a margin or a numbering value refuse it.
inline constexpr double kRequestNumberLimit = 1e15;
inline bool inRequestRange(double v) { return std::fabs(v) < kRequestNumberLimit; }

// Leading decimal number of a text ("." separator), 0 when there is none.
double plainNumber(std::string_view text);

// A number as the user types it: the system decimal separator, surrounding
// blanks allowed, an optional exponent ("1.5E3"); text that is not a decimal
// number (a hexadecimal form, "inf", "nan", a word) counts as 0.
double localeNumber(std::string_view text, char decimalSeparator = '.');

// A number of a request's dimension, magnification, margin or numbering
// value: as localeNumber, but nothing when the text is a decimal number of
// magnitude kRequestNumberLimit or more, which the command refuses.
std::optional<double> requestNumber(std::string_view text, char decimalSeparator = '.');

}  // namespace core
