// Postal codes. POSTNET: each digit five bars, two of them tall, framed by a
// tall bar at each end, with a modulo-10 check digit. BPO 4-state: each
// character four bars from the tracker, ascender, descender and full bar,
// with a start (ascender) and stop (full bar) and the row/column checksum of
// the 4-state customer code. Bar positions only; the renderer spaces them.
#include "linear/postal.h"

#include <array>
#include <cctype>
#include <string_view>

#include "core/errors.h"

namespace linear {
namespace {

// The USPS POSTNET digit table: tall ("4") and short ("3") bars of 0..9, two tall.
constexpr std::array<std::string_view, 10> kPostnetDigits{"44333", "33344", "33434", "33443", "34334",
                                                          "34343", "34433", "43334", "43343", "43433"};

bool isDigit(char c) { return c >= '0' && c <= '9'; }

void fillPostnet(core::Symbology, PatternTables& t) {
  for (std::size_t d = 0; d < 10; ++d) t.charPatterns['0' + d] = kPostnetDigits[d];
  t.startPattern = "4";
  t.stopPattern = "4";
}

// The ZIP code collected from the end of an address line, read backwards.
std::string collectZip(const std::string& input) {
  std::string s = input;
  for (auto it = s.rbegin(); it != s.rend() && !isDigit(*it); ++it) *it = ' ';
  const auto first = s.find_first_not_of(' ');
  if (first == std::string::npos) return {};
  s = s.substr(first, s.find_last_not_of(' ') - first + 1);

  std::string zip;
  bool hyphen = false;
  for (auto it = s.rbegin(); it != s.rend(); ++it) {
    const char c = *it;
    if (isDigit(c)) {
      zip.insert(zip.begin(), c);
    } else if (c == '-') {
      if (!hyphen) zip.insert(zip.begin(), c);
      hyphen = true;
    } else if (c != ' ' && zip.size() > 12) {
      break;
    }
  }
  if (zip.size() >= 6 && zip[5] == '-' && zip.size() < 10) zip.resize(5);  // incomplete ZIP+4
  return zip;
}

EncodeResult encodePostnet(core::Symbology, const PatternTables& t, const core::BarCodeSettings&,
                           const std::string& input) {
  std::string digits;
  for (char c : collectZip(input))
    if (isDigit(c)) digits += c;
  const std::size_t n = digits.size();
  if (n != 5 && n != 9 && n != 11 && n != 12) return EncodeResult::fail(core::kErrPostnet, static_cast<int>(n));

  EncodeResult r;
  r.messageRewritten = true;
  r.rewrittenMessage = n == 5 ? digits : digits.substr(0, 5) + "-" + digits.substr(5, n == 9 ? 4 : 6);
  if (n == 12) digits.resize(11);
  int sum = 0;
  r.pattern = t.startPattern;
  for (char c : digits) {
    sum += c - '0';
    r.pattern += t.charPatterns[static_cast<unsigned char>(c)];
  }
  r.pattern += t.charPatterns[static_cast<unsigned char>('0' + (10 - sum % 10) % 10)];
  r.pattern += t.stopPattern;
  return r;
}

// Royal Mail 4-state customer code: the 36 characters form a 6 x 6 grid, the
// row giving the ascender halves and the column the descender halves of the
// four bars, each half set being one of the six 2-of-4 combinations.
constexpr std::string_view kBpoChars = "0123456789ABCDEFGHIJKLMNOPQRSTUVWXYZ";
constexpr std::array<std::string_view, 6> kHalves{"0011", "0101", "0110", "1001", "1010", "1100"};

void fillBpo(core::Symbology, PatternTables& t) {
  for (std::size_t q = 0; q < kBpoChars.size(); ++q) {
    const std::string_view upper = kHalves[q / 6], lower = kHalves[q % 6];
    std::string p;
    for (std::size_t k = 0; k < 4; ++k) {
      const bool up = upper[k] == '1', down = lower[k] == '1';
      p += up ? (down ? 'Z' : 'X') : (down ? 'Y' : 'W');
    }
    t.charPatterns[static_cast<unsigned char>(kBpoChars[q])] = p;
  }
  t.startPattern = "X";
  t.stopPattern = "Z";
}

// UK postcode forms (outward A9, A9A, AA9, AA99, AA9A; inward 9AA), with an
// optional delivery point 9A and an optional three-digit prefix. L: letters
// that may not be C, I, K, M, O or V; G: the delivery-point digit (not 0).
struct BpoFormat {
  std::string_view classes;
  std::array<int, 3> letters;  // 1-based, 0 unused
  int digit;                   // 1-based, 0 none
};
constexpr std::array<BpoFormat, 20> kBpoFormats{{
    {"NNNANANAANA", {8, 9, 11}, 10},   {"NNNAANNAANA", {8, 9, 11}, 10}, {"NNNAANNNAANA", {9, 10, 12}, 11},
    {"NNNAANANAANA", {9, 10, 12}, 11}, {"NNNANNAANA", {7, 8, 10}, 9},   {"NNNANANAA", {8, 9, 0}, 0},
    {"NNNAANNAA", {8, 9, 0}, 0},       {"NNNAANNNAA", {9, 10, 0}, 0},   {"NNNAANANAA", {9, 10, 0}, 0},
    {"NNNANNAA", {7, 8, 0}, 0},        {"ANANAANA", {5, 6, 8}, 7},      {"AANNAANA", {5, 6, 8}, 7},
    {"AANNNAANA", {6, 7, 9}, 8},       {"AANANAANA", {6, 7, 9}, 8},     {"ANNAANA", {4, 5, 7}, 6},
    {"ANANAA", {5, 6, 0}, 0},          {"AANNAA", {5, 6, 0}, 0},        {"AANNNAA", {6, 7, 0}, 0},
    {"AANANAA", {6, 7, 0}, 0},         {"ANNAA", {4, 5, 0}, 0},
}};

EncodeResult encodeBpo(core::Symbology, const PatternTables& t, const core::BarCodeSettings&,
                       const std::string& input) {
  std::string message;
  for (char c : input) {
    const char u = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    if (u != '\0' && kBpoChars.find(u) != std::string_view::npos) message += u;
  }
  if (message.size() < 5 || message.size() > 12)
    return EncodeResult::fail(core::kErrBpo4State, static_cast<int>(message.size()));

  EncodeResult r;
  r.text = message;  // the filtered postcode (postal symbols print no text)
  r.pattern = t.startPattern;
  std::string classes;
  int rows = 0, columns = 0;
  for (char c : message) {
    classes += isDigit(c) ? 'N' : 'A';
    r.pattern += t.charPatterns[static_cast<unsigned char>(c)];
    const int q = static_cast<int>(kBpoChars.find(c));  // 0-based
    rows += q / 6 + 1;
    columns += q % 6 + 1;
  }

  const BpoFormat* format = nullptr;
  for (const auto& f : kBpoFormats)
    if (f.classes == classes) format = &f;
  if (format == nullptr) return EncodeResult::fail(core::kErrBpo4State, -1);
  if (format->digit > 0 && message[static_cast<std::size_t>(format->digit - 1)] == '0')
    return EncodeResult::fail(core::kErrBpo4State, format->digit - 1);
  for (int l : format->letters) {
    if (l == 0) continue;
    if (std::string_view("CIKMOV").find(message[static_cast<std::size_t>(l - 1)]) != std::string_view::npos)
      return EncodeResult::fail(core::kErrBpo4State, l - 1);
  }

  const int row = rows % 6 == 0 ? 6 : rows % 6;
  const int column = columns % 6 == 0 ? 6 : columns % 6;
  r.pattern +=
      t.charPatterns[static_cast<unsigned char>(kBpoChars[static_cast<std::size_t>((row - 1) * 6 + column - 1)])];
  r.pattern += t.stopPattern;
  return r;
}

}  // namespace

const FamilyCodec kPostnetCodec{fillPostnet, encodePostnet};
const FamilyCodec kBpo4StateCodec{fillBpo, encodeBpo};

}  // namespace linear
