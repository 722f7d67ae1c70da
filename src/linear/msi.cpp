// MSI Plessey: each digit is its four-bit binary value, most significant bit
// first, a 0 bit a narrow bar and wide space, a 1 bit a wide bar and narrow
// space. Start is a single 1 bit, stop a 0 bit and a closing narrow bar.
#include "linear/msi.h"

#include "core/errors.h"

namespace linear {
namespace {

bool isDigit(char c) { return c >= '0' && c <= '9'; }

void fillTables(core::Symbology, PatternTables& t) {
  for (int d = 0; d < 10; ++d) {
    std::string p;
    for (int bit = 3; bit >= 0; --bit) p += (d >> bit) & 1 ? "41" : "32";
    t.charPatterns[static_cast<std::size_t>('0' + d)] = p;
  }
  t.startPattern = "41";
  t.stopPattern = "323";
}

EncodeResult encode(core::Symbology, const PatternTables& t, const core::BarCodeSettings& settings,
                    const std::string& input) {
  EncodeResult r;
  r.pattern = t.startPattern;
  for (std::size_t i = 0; i < input.size(); ++i) {
    if (!isDigit(input[i])) return EncodeResult::fail(core::kErrMsi, static_cast<int>(i));
    r.pattern += t.charPatterns[static_cast<unsigned char>(input[i])];
  }
  const char first = static_cast<char>('0' + msiCheckDigit(input));
  r.pattern += t.charPatterns[static_cast<unsigned char>(first)];
  r.checkText = std::string(1, first);
  r.text = input;
  if (settings.CheckDigit) {
    r.text += first;
    const char second = static_cast<char>('0' + msiCheckDigit(r.text));
    r.pattern += t.charPatterns[static_cast<unsigned char>(second)];
    r.checkText = std::string(1, second);
  }
  r.pattern += t.stopPattern;
  return r;
}

}  // namespace

int msiCheckDigit(const std::string& digits) {
  // Odd places from the right, in message order.
  std::string odd;
  int sum = 0;
  const std::size_t n = digits.size();
  for (std::size_t i = 0; i < n; ++i) {
    const bool oddPlace = (n - i) % 2 == 1;
    if (oddPlace)
      odd += digits[i];
    else
      sum += digits[i] - '0';
  }
  // Double the decimal string; only the digit sum of the product is needed.
  int carry = 0;
  for (auto it = odd.rbegin(); it != odd.rend(); ++it) {
    const int v = (*it - '0') * 2 + carry;
    sum += v % 10;
    carry = v / 10;
  }
  sum += carry;
  return (10 - sum % 10) % 10;
}

const FamilyCodec kMsiCodec{fillTables, encode};

}  // namespace linear
