#include "twod/pdf417/compaction.h"

#include <array>

#include "core/codepage.h"
#include "core/errors.h"

namespace twod::pdf417 {

namespace {

using namespace std::string_view_literals;

// ISO/IEC 15438, text compaction sub-modes: a character's value is its index.
// Mixed ends in "& " so that space is 26; the second '&' (25, the value of the
// punctuation latch) is never found because the first one matches.
constexpr std::string_view kAlpha = "ABCDEFGHIJKLMNOPQRSTUVWXYZ "sv;
constexpr std::string_view kLower = "abcdefghijklmnopqrstuvwxyz "sv;
constexpr std::string_view kMixed = "0123456789&\r\t,:#-.$/+%*=^& "sv;
constexpr std::string_view kPunctuation = ";<>@[\\]_`~!\r\t,:\n-.$/\"|*()?{}'"sv;

enum class SubMode { Alpha, Lower, Mixed, Punctuation, ByteShift };

// Lower first, so that space (in Alpha, Lower and Mixed alike) is found there.
constexpr std::array<std::pair<SubMode, std::string_view>, 4> kLookupOrder = {{{SubMode::Lower, kLower},
                                                                               {SubMode::Alpha, kAlpha},
                                                                               {SubMode::Mixed, kMixed},
                                                                               {SubMode::Punctuation, kPunctuation}}};

// Each byte's sub-mode and value, found in kLookupOrder once and for all.
struct TextEntry {
  SubMode mode = SubMode::ByteShift;
  std::uint8_t value = 0;
};

constexpr std::array<TextEntry, 256> kTextEntries = [] {
  std::array<TextEntry, 256> entries{};
  for (int c = 0; c < 256; ++c) {
    for (const auto& [mode, table] : kLookupOrder) {
      const std::size_t at = table.find(static_cast<char>(c));
      if (at != std::string_view::npos) {
        entries[static_cast<std::size_t>(c)] = {mode, static_cast<std::uint8_t>(at)};
        break;
      }
    }
  }
  return entries;
}();

constexpr int kLatchLower = 27;        // also the alpha shift from Lower
constexpr int kLatchMixed = 28;        // also the alpha latch from Mixed
constexpr int kShiftPunctuation = 29;  // also the pad value

bool isDigit(unsigned char c) { return c >= '0' && c <= '9'; }
// isTextCharacter, inlined into the scanners.
inline bool isText(unsigned char c) { return (c >= 32 && c <= 126) || c == 9 || c == 10 || c == 13; }

// Decimal digits of a non-negative number in base 900, most significant first.
Codewords toBase900(std::string decimal) {
  Codewords out;
  while (!decimal.empty()) {
    auto [quotient, remainder] = divideBy900(decimal);
    out.insert(out.begin(), static_cast<Codeword>(remainder));
    decimal = std::move(quotient);
  }
  return out;
}

}  // namespace

bool isTextCharacter(unsigned char c) { return isText(c); }

bool isNonPrintable(unsigned char c) { return c < 32 || c > 126; }

std::string convertCharacterSet(std::string_view message, int pdfCharacterSet, int displayCharacterSet) {
  if (pdfCharacterSet == 1 && displayCharacterSet == 1) return core::ansiToOem(message);
  if (pdfCharacterSet == 2 && displayCharacterSet == 0) return core::oemToAnsi(message);
  return std::string(message);
}

CompactionResult compact(std::string_view message, Compaction mode) {
  switch (mode) {
    case Compaction::Auto: return compactAuto(message, false);
    case Compaction::Text: return compactText(message, false);
    case Compaction::Binary: return {compactBytes(message)};
    case Compaction::Numeric: {
      CompactionResult r = compactNumeric(message);
      if (r.ok()) r.codewords.insert(r.codewords.begin(), kNumericLatch);
      return r;
    }
    case Compaction::AutoNumeric:
    default: return compactAuto(message, true);
  }
}

namespace {

// Text compaction with byte shifts, appended to out. Sub-mode values pair up
// into codewords as they come; an odd one left at a byte shift or at the end
// is padded with 29.
void appendText(std::string_view text, Codewords& out) {
  int pending = -1;  // a value waiting for its partner
  auto put = [&](int v) {
    if (pending < 0) {
      pending = v;
    } else {
      out.push_back(static_cast<Codeword>(30 * pending + v));
      pending = -1;
    }
  };
  auto flush = [&] {
    if (pending >= 0) out.push_back(static_cast<Codeword>(30 * pending + kShiftPunctuation));
    pending = -1;
  };
  SubMode current = SubMode::Alpha;
  for (const char c : text) {
    const TextEntry entry = kTextEntries[static_cast<unsigned char>(c)];
    SubMode target = entry.mode;
    if (target == SubMode::ByteShift) {
      flush();
      out.push_back(kByteShift);
      out.push_back(static_cast<unsigned char>(c));
      continue;
    }
    if (c == ' ') target = current;  // space is 26 in Alpha, Lower and Mixed alike
    if (target == SubMode::Punctuation) {
      put(kShiftPunctuation);
    } else if (target != current) {
      switch (current) {
        case SubMode::Alpha:
          put(target == SubMode::Lower ? kLatchLower : kLatchMixed);
          current = target;
          break;
        case SubMode::Lower:
          if (target == SubMode::Alpha) {
            put(kLatchLower);  // alpha shift: one character, Lower stays
          } else {
            put(kLatchMixed);
            current = target;
          }
          break;
        case SubMode::Mixed:
          put(target == SubMode::Alpha ? kLatchMixed : kLatchLower);
          current = target;
          break;
        default: break;
      }
    }
    put(entry.value);
  }
  flush();
}

// Byte compaction without its latch, appended to out.
void appendBytes(std::string_view bytes, Codewords& out) {
  std::size_t i = 0;
  for (; i + 6 <= bytes.size(); i += 6) {
    std::uint64_t n = 0;
    for (std::size_t j = i; j < i + 6; ++j) n = n * 256 + static_cast<unsigned char>(bytes[j]);
    Codeword group[5];
    for (int g = 4; g >= 0; --g) {
      group[g] = static_cast<Codeword>(n % 900);
      n /= 900;
    }
    out.insert(out.end(), group, group + 5);
  }
  for (; i < bytes.size(); ++i) out.push_back(static_cast<unsigned char>(bytes[i]));
}

// "1" + digits (at most 44, all digits) in base 900, appended to out: the
// number in limbs of nine decimal digits, divided by 900 limb by limb.
void appendDigitGroup(std::string_view digits, Codewords& out) {
  constexpr std::uint64_t kLimb = 1000000000;
  std::array<std::uint64_t, 6> limbs{};  // least significant first
  std::size_t count = 0;
  std::size_t end = digits.size();
  while (end > 0) {
    const std::size_t begin = end >= 9 ? end - 9 : 0;
    std::uint64_t v = 0;
    for (std::size_t i = begin; i < end; ++i) v = v * 10 + static_cast<std::uint64_t>(digits[i] - '0');
    limbs[count++] = v;
    end = begin;
  }
  // The leading 1 sits just above the last digit.
  const std::size_t top = digits.size() % 9;
  std::uint64_t one = 1;
  for (std::size_t i = 0; i < top; ++i) one *= 10;
  if (top == 0) {
    limbs[count++] = 1;
  } else {
    limbs[count - 1] += one;
  }
  Codeword base900[16];
  std::size_t n = 0;
  while (count > 0) {
    std::uint64_t rest = 0;
    for (std::size_t i = count; i-- > 0;) {
      const std::uint64_t cur = rest * kLimb + limbs[i];
      limbs[i] = cur / 900;
      rest = cur % 900;
    }
    base900[n++] = static_cast<Codeword>(rest);
    while (count > 0 && limbs[count - 1] == 0) --count;
  }
  while (n > 0) out.push_back(base900[--n]);
}

// Numeric compaction without its latch, appended to out; nothing when a
// character is not a digit.
void appendNumeric(std::string_view digits, Codewords& out) {
  for (const char c : digits)
    if (!isDigit(static_cast<unsigned char>(c))) return;
  for (std::size_t i = 0; i < digits.size(); i += 44) appendDigitGroup(digits.substr(i, 44), out);
}

}  // namespace

CompactionResult compactText(std::string_view text, bool byteShiftAllowed) {
  CompactionResult result;
  if (!byteShiftAllowed) {
    for (std::size_t i = 0; i < text.size(); ++i) {
      if (kTextEntries[static_cast<unsigned char>(text[i])].mode == SubMode::ByteShift) {
        result.errorCode = core::kErrPdfInvalidCharacters;
        result.errorDetail = static_cast<int>(i);
        return result;
      }
    }
  }
  result.codewords.reserve(text.size() / 2 + 2);
  appendText(text, result.codewords);
  return result;
}

Codewords encodeSixBytes(std::string_view six) {
  std::uint64_t n = 0;
  for (unsigned char b : six.substr(0, 6)) n = n * 256 + b;
  Codewords out(5);
  for (int i = 4; i >= 0; --i) {
    out[static_cast<std::size_t>(i)] = static_cast<Codeword>(n % 900);
    n /= 900;
  }
  return out;
}

Codewords compactBytes(std::string_view bytes) {
  Codewords out;
  out.reserve(bytes.size() + 1);
  out.push_back(bytes.size() % 6 == 0 ? kByteLatchSix : kByteLatch);
  appendBytes(bytes, out);
  return out;
}

std::pair<std::string, int> divideBy900(std::string_view decimal) {
  std::string quotient;
  int remainder = 0;
  for (char d : decimal) {
    remainder = remainder * 10 + (d - '0');
    const int q = remainder / 900;
    remainder %= 900;
    if (q != 0 || !quotient.empty()) quotient.push_back(static_cast<char>('0' + q));
  }
  return {quotient, remainder};
}

Codewords encodeDigitGroup(std::string_view digits) { return toBase900("1" + std::string(digits)); }

CompactionResult compactNumeric(std::string_view digits) {
  CompactionResult result;
  for (std::size_t i = 0; i < digits.size(); ++i) {
    if (!isDigit(static_cast<unsigned char>(digits[i]))) {
      result.errorCode = core::kErrPdfInvalidCharacters;
      result.errorDetail = static_cast<int>(i);
      return result;
    }
  }
  for (std::size_t i = 0; i < digits.size(); i += 44) appendDigitGroup(digits.substr(i, 44), result.codewords);
  return result;
}

std::size_t findDigitRun(std::string_view m, std::size_t p, bool numericRuns) {
  if (!numericRuns || p >= m.size() || m.size() - p < 14) return kNone;
  std::size_t run = 0;
  for (std::size_t q = p; q < m.size(); ++q) {
    run = isDigit(static_cast<unsigned char>(m[q])) ? run + 1 : 0;
    if (run == 14) return q - 13;
  }
  return kNone;
}

std::size_t findDigitRunEnd(std::string_view m, std::size_t p) {
  // p starts a run of digits; scanning from p itself keeps the result inside
  // the message even for a shorter run.
  std::size_t end = p;
  while (end + 1 < m.size() && isDigit(static_cast<unsigned char>(m[end + 1]))) ++end;
  return end;
}

std::size_t findTextRun(std::string_view m, std::size_t p) {
  std::size_t run = 0;
  for (std::size_t q = p; q < m.size(); ++q) {
    run = isText(static_cast<unsigned char>(m[q])) ? run + 1 : 0;
    if (run == 6) return q - 5;
  }
  return kNone;
}

bool preferBytes(std::string_view m, std::size_t q) {
  if (m.size() - q >= 6) {
    int nonPrintable = 0;
    for (std::size_t i = q; i < q + 6; ++i) nonPrintable += isNonPrintable(static_cast<unsigned char>(m[i]));
    return nonPrintable >= 3;
  }
  const std::string_view tail = m.substr(q);
  return compactBytes(tail).size() <= compactText(tail, true).codewords.size();
}

std::size_t findByteStart(std::string_view m, std::size_t p) {
  // A lone character at the very end is left to the text byte shift.
  if (p + 1 >= m.size()) return kNone;
  for (std::size_t q = p; q < m.size(); ++q)
    if (!isText(static_cast<unsigned char>(m[q])) && preferBytes(m, q)) return q;
  return kNone;
}

CompactionResult compactAuto(std::string_view m, bool numericRuns) {
  enum class State { Text, Byte, Numeric };
  CompactionResult result;
  Codewords& out = result.codewords;
  const std::size_t n = m.size();
  out.reserve(n / 2 + 16);
  auto textOf = [&](std::size_t from, std::size_t to) { appendText(m.substr(from, to - from), out); };
  auto bytesOf = [&](std::string_view bytes) {
    out.push_back(bytes.size() % 6 == 0 ? kByteLatchSix : kByteLatch);
    appendBytes(bytes, out);
  };
  State state = State::Text;
  State previous = State::Text;
  std::size_t p = 0;
  while (p < n) {
    switch (state) {
      case State::Text: {
        if (previous != State::Text) out.push_back(kTextLatch);
        previous = State::Text;
        const std::size_t b = findByteStart(m, p);
        const std::size_t d = findDigitRun(m, p, numericRuns);
        if (b == kNone && d == kNone) {
          textOf(p, n);
          p = n;
        } else if (d != kNone && (b == kNone || d < b)) {
          textOf(p, d);
          p = d;
          state = State::Numeric;
        } else {
          textOf(p, b);
          p = b;
          state = State::Byte;
        }
        break;
      }
      case State::Byte: {
        previous = State::Byte;
        const std::size_t d = findDigitRun(m, p, numericRuns);
        const std::size_t t = findTextRun(m, p);
        if (d == kNone && t == kNone) {
          bytesOf(m.substr(p));
          p = n;
        } else if (d != kNone && (t == kNone || d <= t)) {
          bytesOf(m.substr(p, d - p));
          p = d;
          state = State::Numeric;
        } else {
          bytesOf(m.substr(p, t - p));
          p = t;
          state = State::Text;
        }
        break;
      }
      case State::Numeric: {
        if (previous != State::Numeric) out.push_back(kNumericLatch);
        previous = State::Numeric;
        const std::size_t e = findDigitRunEnd(m, p) + 1;
        appendNumeric(m.substr(p, e - p), out);
        if (e >= n) {
          p = e;
          break;
        }
        const std::size_t d = findDigitRun(m, e, numericRuns);
        if (d == kNone || d - e > 2) {
          state = preferBytes(m, e) ? State::Byte : State::Text;
          p = e;
          break;
        }
        // One or two characters between two digit runs: a short excursion.
        const std::string_view between = m.substr(e, 2);
        if (kAlpha.find(between[0]) != std::string_view::npos && kAlpha.find(between[1]) != std::string_view::npos) {
          out.push_back(kTextLatch);
          appendText(between, out);
        } else {
          bytesOf(between);
        }
        out.push_back(kNumericLatch);
        p = e + 2;
        break;
      }
    }
  }
  return result;
}

}  // namespace twod::pdf417
