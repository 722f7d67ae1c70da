// Code 128: 107 symbol characters of 11 modules (three bars and three
// spaces, 1 to 4 modules each) read in one of three code sets: A (controls
// and upper case), B (printable ASCII) and C (digit pairs). A fixed
// look-ahead picks the start set and the switches; it is not an optimiser,
// and its choices set the check character and the width, so they are kept
// exactly. The check character is the modulo 103 sum of the start value and
// every following value times its position.
//
// Positions below are 1-based, as the look-ahead rules are stated.
#include "linear/code128.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <cstring>
#include <string_view>

#include "core/errors.h"

namespace linear {
namespace {

// ISO/IEC 15417 table 1: bar/space widths by symbol value, 0..105.
constexpr std::array<std::string_view, 106> kWidths{
    "212222", "222122", "222221", "121223", "121322", "131222", "122213", "122312", "132212", "221213", "221312",
    "231212", "112232", "122132", "122231", "113222", "123122", "123221", "223211", "221132", "221231", "213212",
    "223112", "312131", "311222", "321122", "321221", "312212", "322112", "322211", "212123", "212321", "232121",
    "111323", "131123", "131321", "112313", "132113", "132311", "211313", "231113", "231311", "112133", "112331",
    "132131", "113123", "113321", "133121", "313121", "211331", "231131", "213113", "213311", "213131", "311123",
    "311321", "331121", "312113", "312311", "332111", "314111", "221411", "431111", "111224", "111422", "121124",
    "121421", "141122", "141221", "112214", "112412", "122114", "122411", "142112", "142211", "241211", "221114",
    "413111", "241112", "134111", "111242", "121142", "121241", "114212", "124112", "124211", "411212", "421112",
    "421211", "212141", "214121", "412121", "111143", "111341", "131141", "114113", "114311", "411113", "411311",
    "113141", "114131", "311141", "411131", "211412", "211214", "211232"};
constexpr std::string_view kStopWidths = "2331112";

constexpr int kShift = 98, kCodeC = 99, kCodeB = 100, kCodeA = 101, kFnc1Value = 102;
constexpr int kStartA = 103, kStartB = 104, kStartC = 105;

// A width string as element codes: bars 1-4 modules are 3567, spaces 189A.
template <std::size_t N>
constexpr std::array<char, N> elements(std::string_view widths) {
  constexpr std::string_view kBars = "3567", kSpaces = "189A";
  std::array<char, N> out{};
  for (std::size_t i = 0; i < N; ++i)
    out[i] = (i % 2 == 0 ? kBars : kSpaces)[static_cast<std::size_t>(widths[i] - '1')];
  return out;
}

// Worked out at compile time: the tables are filled at every start.
constexpr auto kElements = [] {
  std::array<std::array<char, 6>, kWidths.size()> out{};
  for (std::size_t v = 0; v < kWidths.size(); ++v) out[v] = elements<6>(kWidths[v]);
  return out;
}();
constexpr auto kStopElements = elements<7>(kStopWidths);

void fillTables(core::Symbology, PatternTables& t) {
  for (std::size_t v = 0; v < kElements.size(); ++v) t.charPatterns[v].assign(kElements[v].data(), kElements[v].size());
  t.stopPattern.assign(kStopElements.data(), kStopElements.size());
}

enum class Set { A, B, C };

// The look-ahead over one message.
class Message {
 public:
  explicit Message(const std::string& m)
      : m_(reinterpret_cast<const unsigned char*>(m.data())), n_(static_cast<int>(m.size())) {
    while (leadingFnc1_ < n_ && at(leadingFnc1_ + 1) == kFnc1) ++leadingFnc1_;
  }
  int size() const { return n_; }
  // The code at p, or -1 past either end (one unsigned test for both).
  int at(int p) const {
    return static_cast<unsigned>(p - 1) < static_cast<unsigned>(n_) ? m_[static_cast<std::size_t>(p - 1)] : -1;
  }
  static bool isDigit(int c) { return c >= '0' && c <= '9'; }

  int digitRun(int p) const {
    int run = 0;
    while (isDigit(at(p + run))) ++run;
    return run;
  }
  // digitRun(p) >= 2, without running to the end of the digits.
  bool twoDigits(int p) const { return isDigit(at(p)) && isDigit(at(p + 1)); }
  bool allDigits() const { return n_ >= 2 && digitRun(1) == n_; }
  int setChooser(int p) const {
    int control = n_ + 1, lower = n_ + 1;
    for (int q = std::max(p, 1); q <= n_; ++q) {
      const int c = at(q);
      if (c < 32 && control > n_) control = q;
      if (c >= 'a' && c <= 'z' && lower > n_) lower = q;
    }
    return control < lower ? -1 : (lower < control ? 1 : 0);
  }
  bool setCAhead(int p) const {
    const int d = digitRun(p + leadingFnc1_);
    int r = 0;
    while (isDigit(at(p + r)) || at(p + r) == kFnc1) ++r;
    return r >= 4 && d >= 2 && (p == 1 || d % 2 == 0);
  }
  // setCAhead, except where set C would be entered at a lone digit before an
  // FNC1 (possible when the message starts with several FNC1, which shift the
  // digit count): that digit stays in set A or B and set C can follow it.
  // Nor right after FNC4: the digit it extends has to be read in set A or B,
  // as a digit pair would drop the extension.
  bool enterSetC(int p) const {
    if (at(p - 1) == kFnc4 && isDigit(at(p))) return false;
    return setCAhead(p) && !(isDigit(at(p)) && digitRun(p) == 1);
  }

 private:
  const unsigned char* m_;
  int n_;
  int leadingFnc1_ = 0;
};

bool isSetBOnly(int c) { return c >= 96 && c <= 127; }

int valueInA(int c) {
  switch (c) {
    case kFnc1: return kFnc1Value;
    case kFnc2: return 97;
    case kFnc3: return 96;
    case kFnc4: return 101;
    default: return c < 32 ? c + 64 : c - 32;
  }
}

int valueInB(int c) {
  switch (c) {
    case kFnc1: return kFnc1Value;
    case kFnc2: return 97;
    case kFnc3: return 96;
    case kFnc4: return 100;
    default: return c - 32;
  }
}

}  // namespace

namespace {

// code128Symbols into out, whose value list keeps its buffer between builds.
void symbolsInto(const std::string& text, bool eanUcc, Code128Symbols& out) {
  const Message m(text);
  out.error = 0;
  out.errorDetail = -1;
  out.check = 0;
  auto& v = out.values;
  v.clear();
  v.reserve(text.size() + 4);  // a start, data and a few switches
  Set set;
  if (m.setCAhead(1) || m.allDigits()) {
    set = Set::C;
    v.push_back(kStartC);
  } else if (m.setChooser(1) == -1) {
    set = Set::A;
    v.push_back(kStartA);
  } else {
    set = Set::B;
    v.push_back(kStartB);
  }
  if (eanUcc) v.push_back(kFnc1Value);

  const int n = m.size();
  int i = 1;
  while (i <= n) {
    const int c = m.at(i);
    if (c > kFnc4) {
      out.error = core::kErrCode128;
      out.errorDetail = i - 1;
      return;
    }
    const int next = m.at(i + 1);
    if (set == Set::A) {
      if (isSetBOnly(c)) {
        // A set-B-only character while set A is current: shift for it when
        // a control character comes before any lower-case letter, else
        // latch to set B and take it there.
        if (m.setChooser(i + 1) != -1) {
          v.push_back(kCodeB);
          set = Set::B;
          continue;
        }
        v.push_back(kShift);
        v.push_back(valueInB(c));
      } else {
        v.push_back(valueInA(c));
      }
      if (i < n) {
        if (m.enterSetC(i + 1)) {
          v.push_back(kCodeC);
          set = Set::C;
        } else if (isSetBOnly(next)) {
          if (m.setChooser(i + 2) == -1) {
            v.push_back(kShift);
            v.push_back(valueInB(next));
            ++i;
          } else {
            v.push_back(kCodeB);
            set = Set::B;
          }
        }
      }
    } else if (set == Set::B) {
      if (c < 32) {  // unreachable by the rules above; latch rather than misencode
        v.push_back(kCodeA);
        set = Set::A;
        continue;
      }
      v.push_back(valueInB(c));
      if (i < n) {
        if (m.enterSetC(i + 1)) {
          v.push_back(kCodeC);
          set = Set::C;
        } else if (next < 32) {
          if (m.setChooser(i + 2) == 1) {
            v.push_back(kShift);
            v.push_back(valueInA(next));
            ++i;
          } else {
            v.push_back(kCodeA);
            set = Set::A;
          }
        }
      }
    } else {
      if (c == kFnc1) {
        v.push_back(kFnc1Value);
      } else if (Message::isDigit(c) && Message::isDigit(next)) {
        v.push_back((c - '0') * 10 + (next - '0'));
        ++i;
      } else {  // a lone digit or a non-digit: leave set C before it
        const bool toA = m.setChooser(i) == -1;
        v.push_back(toA ? kCodeA : kCodeB);
        set = toA ? Set::A : Set::B;
        continue;
      }
      if (i < n) {
        const int after = m.at(i + 1);
        if (after != kFnc1 && !m.twoDigits(i + 1)) {
          const bool toA = m.setChooser(i + 1) == -1;
          v.push_back(toA ? kCodeA : kCodeB);
          set = toA ? Set::A : Set::B;
        }
      }
    }
    ++i;
  }

  // One division at the end: the sum of a message of any length fits.
  long long sum = v.front();
  for (std::size_t p = 1; p < v.size(); ++p) sum += static_cast<long long>(p) * v[p];
  out.check = static_cast<int>(sum % 103);
}

// Appends a table entry at p; the symbol characters are six elements each.
char* put(char* p, const std::string& e) {
  if (e.size() == 6) {
    std::memcpy(p, e.data(), 6);
    return p + 6;
  }
  std::memcpy(p, e.data(), e.size());
  return p + e.size();
}

void encodeInto(core::Symbology symbology, const PatternTables& t, const core::BarCodeSettings&,
                const std::string& message, EncodeResult& r) {
  Code128Symbols s;
  symbolsInto(message, symbology == core::Symbology::EanUcc128, s);
  if (s.error != 0) {
    r.setFailure(s.error, s.errorDetail);
    return;
  }
  const auto entry = [&t](int v) -> const std::string& { return t.charPatterns[static_cast<std::size_t>(v)]; };
  std::size_t length = entry(s.check).size() + t.stopPattern.size();
  for (int v : s.values) length += entry(v).size();
  r.pattern.resize(length);
  char* p = r.pattern.data();
  for (int v : s.values) p = put(p, entry(v));
  p = put(p, entry(s.check));
  put(p, t.stopPattern);
  char digits[4];
  const auto [end, ec] = std::to_chars(digits, digits + sizeof digits, s.check);
  (void)ec;  // 0..102 always fits
  r.checkText.assign(digits, end);
  // The function characters are shown as the marks the font has for them.
  r.text.assign(message);
  for (char& ch : r.text) {
    switch (static_cast<unsigned char>(ch)) {
      case kFnc1: ch = static_cast<char>(185); break;
      case kFnc2: ch = static_cast<char>(178); break;
      case kFnc3: ch = static_cast<char>(179); break;
      case kFnc4: ch = static_cast<char>(128); break;
      default: break;
    }
  }
}

EncodeResult encode(core::Symbology symbology, const PatternTables& t, const core::BarCodeSettings& settings,
                    const std::string& message) {
  EncodeResult r;
  encodeInto(symbology, t, settings, message, r);
  return r;
}

}  // namespace

Code128Symbols code128Symbols(const std::string& text, bool eanUcc) {
  Code128Symbols out;
  symbolsInto(text, eanUcc, out);
  return out;
}

const FamilyCodec kCode128Codec{fillTables, encode, encodeInto};

}  // namespace linear
