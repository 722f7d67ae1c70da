// UPC/EAN: seven-module digits from three number sets, A (odd parity, left
// half), B (even parity, left half) and C (right half). EAN-13 carries its
// first digit in the A/B parity of digits 2 to 7, UPC-E its check digit in
// the parity of its six digits, and the add-ons their checksum likewise.
//
// The digits 1, 2, 7 and 8 are printed with every element 1/13 module off
// nominal (bars of 1 and 2 thinner in set A, of 7 and 8 thicker, reversed in
// sets B and C). 1 and 7, 2 and 8 share their similar-edge distances and
// differ only in bar widths; the correction pushes those widths apart while
// every bar-plus-space pair stays a whole number of modules.
//
// The pattern always begins and ends with a 9-module light margin ("B"); the
// renderer finds guard bars and the add-on by module position.
#include "linear/upc_ean.h"

#include <array>
#include <cctype>
#include <string_view>

#include "core/errors.h"

namespace linear {
namespace {

// ISO/IEC 15420 (GS1 General Specifications): number sets A, B and C with the
// 1/13-module corrections, in element codes of the pattern alphabet.
constexpr std::array<std::string_view, 10> kSetA{"9513", "IDIC", "ICID", "1713", "1395",
                                                 "1593", "1317", "GFGE", "GEGF", "9315"};
constexpr std::array<std::string_view, 10> kSetB{"1386", "GEHE", "HEGE", "13A3", "8613",
                                                 "1683", "A313", "ICJC", "JCIC", "8316"};
constexpr std::array<std::string_view, 10> kSetC{"6831", "EHEG", "EGEH", "3A31", "3168",
                                                 "3861", "313A", "CJCI", "CICJ", "6138"};

constexpr std::string_view kLightMargin = "B";
constexpr std::string_view kNormalGuard = "313";
constexpr std::string_view kCentreGuard = "13131";
constexpr std::string_view kUpcEEndGuard = "131313";
constexpr std::string_view kAddOnStart = "315";
constexpr std::string_view kAddOnDelineator = "13";

// EAN-13 parity of digits 2..7 by the first digit (O set A, E set B).
constexpr std::array<std::string_view, 10> kEan13Parity{"OOOOOO", "OOEOEE", "OOEEOE", "OOEEEO", "OEOOEE",
                                                        "OEEOOE", "OEEEOO", "OEOEOE", "OEOEEO", "OEEOEO"};
// UPC-E number system 0 parity of the six digits by the check digit.
constexpr std::array<std::string_view, 10> kUpcEParity{"EEEOOO", "EEOEOO", "EEOOEO", "EEOOOE", "EOEEOO",
                                                       "EOOEEO", "EOOOEE", "EOEOEO", "EOEOOE", "EOOEOE"};
// Add-on parities: 2 digits by value modulo 4, 5 digits by their checksum.
constexpr std::array<std::string_view, 4> kAddOn2Parity{"OO", "OE", "EO", "EE"};
constexpr std::array<std::string_view, 10> kAddOn5Parity{"EEOOO", "EOEOO", "EOOEO", "EOOOE", "OEEOO",
                                                         "OOEEO", "OOOEE", "OEOEO", "OEOOE", "OOEOE"};

constexpr auto kUpcA = core::Symbology::UpcA, kUpcE = core::Symbology::UpcE, kEan8 = core::Symbology::Ean8,
               kBookLan = core::Symbology::BookLan;

bool isDigit(char c) { return c >= '0' && c <= '9'; }
int digitValue(char c) { return c - '0'; }

void fillTables(core::Symbology symbology, PatternTables& t) {
  fillEvenSetPatterns(t);
  if (!core::isUpcEan(symbology)) return;
  for (int d = 0; d < 10; ++d) {
    t.charPatterns[static_cast<std::size_t>('0' + d)] = kSetA[static_cast<std::size_t>(d)];
    t.rightSetPatterns[static_cast<std::size_t>(d)] = kSetC[static_cast<std::size_t>(d)];
  }
  t.charPatterns[128] = kNormalGuard;
  t.charPatterns[0] = kCentreGuard;
}

struct Rules {
  std::size_t length;  // n: data digits without the check digit
  int error;
};

Rules rulesFor(core::Symbology symbology) {
  switch (symbology) {
    case kUpcA: return {11, core::kErrUpcA};
    case kUpcE: return {6, core::kErrUpcE};
    case kEan8: return {7, core::kErrEan8};
    default: return {12, core::kErrEan13};
  }
}

// The left-hand digit of digit character c from set A or B by parity letter.
std::string_view leftDigit(const PatternTables& t, char c, char parity) {
  const auto d = static_cast<std::size_t>(digitValue(c));
  return parity == 'E' ? std::string_view(t.evenSetPatterns[d])
                       : std::string_view(t.charPatterns[static_cast<unsigned char>(c)]);
}

std::string_view rightDigit(const PatternTables& t, char c) {
  return t.rightSetPatterns[static_cast<std::size_t>(digitValue(c))];
}

struct BookLanResult {
  int error = 0;
  int detail = -1;
  std::string message;
  std::string supplement;
};

// BookLan: the ISBN (without its check character) behind the "978" Bookland
// prefix, the price as a "5" currency add-on (US dollars).
BookLanResult convertBookLan(const std::string& isbn, const std::string& price) {
  BookLanResult r;
  std::string digits;
  const std::size_t body = isbn.empty() ? 0 : isbn.size() - 1;
  for (std::size_t i = 0; i < body; ++i) {
    const char c = static_cast<char>(std::toupper(static_cast<unsigned char>(isbn[i])));
    if (c == '-') continue;
    if (!isDigit(c)) return {core::kErrIsbn, static_cast<int>(i), {}, {}};
    digits += c;
  }
  if (digits.size() != 9) return {core::kErrIsbn, static_cast<int>(digits.size()), {}, {}};
  r.message = "978" + digits;

  std::string priceDigits;
  for (std::size_t i = 0; i < price.size(); ++i) {
    if (price[i] == '.') continue;
    if (!isDigit(price[i])) return {core::kErrBookLanPrice, static_cast<int>(i), {}, {}};
    priceDigits += price[i];
  }
  if (price == "90000") {
    r.supplement = price;
  } else if (priceDigits.size() > 4) {
    return {core::kErrBookLanPrice, static_cast<int>(priceDigits.size()), {}, {}};
  } else if (priceDigits.size() >= 3) {
    r.supplement = "5" + std::string(4 - priceDigits.size(), '0') + priceDigits;
  } else {
    r.supplement = price;  // one or two digits go on unchanged, as typed
  }
  return r;
}

// The add-on after the main symbol's right light margin.
void appendAddOn(const PatternTables& t, const std::string& supplement, EncodeResult& r) {
  for (std::size_t i = 0; i < supplement.size(); ++i)
    if (!isDigit(supplement[i])) return r.setFailure(core::kErrSupplement, static_cast<int>(i));
  std::string_view parity;
  if (supplement.size() == 2) {
    const int value = digitValue(supplement[0]) * 10 + digitValue(supplement[1]);
    parity = kAddOn2Parity[static_cast<std::size_t>(value % 4)];
  } else if (supplement.size() == 5) {
    const auto d = [&](std::size_t i) { return digitValue(supplement[i]); };
    const int sum = 3 * (d(0) + d(2) + d(4)) + 9 * (d(1) + d(3));
    parity = kAddOn5Parity[static_cast<std::size_t>(sum % 10)];
  } else if (!supplement.empty()) {
    return r.setFailure(core::kErrSupplement, static_cast<int>(supplement.size()));
  }
  r.supplement = supplement;
  if (supplement.empty()) return;
  r.pattern += kAddOnStart;
  for (std::size_t i = 0; i < supplement.size(); ++i) {
    if (i > 0) r.pattern += kAddOnDelineator;
    r.pattern += leftDigit(t, supplement[i], parity[i]);
  }
  r.pattern += kLightMargin;
}

void encodeInto(core::Symbology symbology, const PatternTables& t, const core::BarCodeSettings& settings,
                const std::string& input, EncodeResult& r) {
  std::string message = input;
  std::string supplement = settings.Supplement;
  if (symbology == kBookLan) {
    const BookLanResult b = convertBookLan(input, settings.Supplement);
    if (b.error != 0) return r.setFailure(b.error, b.detail);
    message = b.message;
    supplement = b.supplement;
  }

  const Rules rules = rulesFor(symbology);
  const std::size_t n = rules.length;
  for (std::size_t i = 0; i < message.size(); ++i)
    if (!isDigit(message[i])) return r.setFailure(rules.error, static_cast<int>(i));
  if (settings.MessageWarnings && message.size() != (settings.DisableAutoCheck ? n + 1 : n))
    return r.setFailure(rules.error, static_cast<int>(message.size()));

  // With warnings off: zero-fill short data, take a surplus digit as the
  // user's check digit and drop anything beyond it.
  char userCheck = 0;
  if (message.size() < n) message.insert(0, n - message.size(), '0');
  if (message.size() > n) {
    userCheck = message[n];
    message.resize(n);
  }

  const std::string expanded = symbology == kUpcE ? expandUpcE(message) : std::string();
  const std::string& checked = symbology == kUpcE ? expanded : message;
  char check = static_cast<char>('0' + upcEanCheckDigit(checked));
  if (settings.DisableAutoCheck) {
    if (userCheck != 0)
      check = userCheck;
    else if (symbology == kUpcA)
      return r.setFailure(core::kErrUpcA, static_cast<int>(input.size()));
  }

  r.pattern.reserve(128);  // the longest symbol with its light margins, before an add-on
  r.pattern.append(kLightMargin).append(t.charPatterns[128]);
  const auto& m = message;
  const std::string_view mv = m;
  switch (symbology) {
    case kUpcA:
      for (std::size_t i = 0; i < 6; ++i) r.pattern += t.charPatterns[static_cast<unsigned char>(m[i])];
      r.pattern += t.charPatterns[0];
      for (std::size_t i = 6; i < 11; ++i) r.pattern += rightDigit(t, m[i]);
      r.pattern += rightDigit(t, check);
      r.pattern += t.charPatterns[128];
      r.text = m.substr(0, 1) + "  " + m.substr(1, 5) + " " + m.substr(6, 5) + "  " + check;
      break;
    case kUpcE: {
      const std::string_view parity = kUpcEParity[static_cast<std::size_t>(digitValue(check))];
      for (std::size_t i = 0; i < 6; ++i) r.pattern += leftDigit(t, m[i], parity[i]);
      r.pattern += kUpcEEndGuard;
      r.text = "0 " + m + " " + check;
      break;
    }
    case kEan8:
      for (std::size_t i = 0; i < 4; ++i) r.pattern += t.charPatterns[static_cast<unsigned char>(m[i])];
      r.pattern += t.charPatterns[0];
      for (std::size_t i = 4; i < 7; ++i) r.pattern += rightDigit(t, m[i]);
      r.pattern += rightDigit(t, check);
      r.pattern += t.charPatterns[128];
      r.text = "  " + m.substr(0, 4) + " " + m.substr(4, 3) + check + "  ";
      break;
    default: {  // EAN-13, BookLan
      const std::string_view parity = kEan13Parity[static_cast<std::size_t>(digitValue(m[0]))];
      for (std::size_t i = 1; i < 7; ++i) r.pattern += leftDigit(t, m[i], parity[i - 1]);
      r.pattern += t.charPatterns[0];
      for (std::size_t i = 7; i < 12; ++i) r.pattern += rightDigit(t, m[i]);
      r.pattern += rightDigit(t, check);
      r.pattern += t.charPatterns[128];
      r.text.reserve(16);
      r.text.append(mv.substr(0, 1)).append(" ").append(mv.substr(1, 6)).append(" ").append(mv.substr(7, 5));
      r.text.append(1, check).append("  ");
      break;
    }
  }
  r.pattern += kLightMargin;
  appendAddOn(t, supplement, r);
}

EncodeResult encode(core::Symbology symbology, const PatternTables& t, const core::BarCodeSettings& settings,
                    const std::string& input) {
  EncodeResult r;
  encodeInto(symbology, t, settings, input, r);
  return r;
}

}  // namespace

void fillEvenSetPatterns(PatternTables& t) {
  for (std::size_t d = 0; d < 10; ++d) t.evenSetPatterns[d] = kSetB[d];
}

int upcEanCheckDigit(const std::string& digits) {
  int sum = 0;
  int weight = 3;
  for (auto it = digits.rbegin(); it != digits.rend(); ++it) {
    sum += (isDigit(*it) ? digitValue(*it) : 0) * weight;
    weight = 4 - weight;
  }
  return (10 - sum % 10) % 10;
}

std::string expandUpcE(const std::string& d) {
  const auto s = [&](std::size_t from, std::size_t count) { return d.substr(from, count); };
  switch (d[5]) {
    case '0':
    case '1':
    case '2': return "0" + s(0, 2) + d[5] + "0000" + s(2, 3);
    case '3': return "0" + s(0, 3) + "00000" + s(3, 2);
    case '4': return "0" + s(0, 4) + "00000" + d[4];
    default: return "0" + s(0, 5) + "0000" + d[5];
  }
}

const FamilyCodec kUpcEanCodec{fillTables, encode, encodeInto};

}  // namespace linear
