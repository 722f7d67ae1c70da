// Bar patterns of the linear and postal symbologies.
//
// A bar pattern is a string with one element code per bar or space:
//   "1" narrow space   "2" wide space    "3" narrow bar    "4" wide bar
//   "5".."7" bars of 2..4 modules        "8", "9", "A" spaces of 2..4 modules
//   "B" light margin of 9 modules
//   "C".."F" bars of 12, 25, 27, 40 thirteenths of a module (UPC/EAN sets)
//   "G".."J" spaces of the same widths
//   "W" tracker, "X" ascender, "Y" descender, "Z" full bar (4-state)
// POSTNET uses "4" for a tall bar and "3" for a short one. Patterns carry
// widths only; heights and guard bars are the renderer's business.
//
// buildPatternTables fills the tables of a symbology (the build keeps them
// while the symbology stays); encodeMessage validates the message and
// concatenates table entries. Each family is one module with a FamilyCodec
// (linear/families.cpp names the codec of each symbology).
#pragma once

#include <array>
#include <string>

#include "core/settings.h"

namespace linear {

struct PatternTables {
  std::array<std::string, 136> charPatterns;     // by character code, or by symbol value
  std::array<std::string, 10> evenSetPatterns;   // EAN number set B by digit value
  std::array<std::string, 10> rightSetPatterns;  // UPC/EAN number set C by digit value
  std::string startPattern;
  std::string stopPattern;
};

struct EncodeResult {
  int error = 0;         // a code of core/errors.h; 0 on success
  int errorDetail = -1;  // 0-based position of the offending character, or the value at fault
  std::string pattern;
  std::string text;               // the human-readable text to print
  std::string supplement;         // the supplement as encoded (UPC/EAN)
  std::string checkText;          // check value read-out, where the symbology has one
  bool messageRewritten = false;  // the encoder rewrote Message (POSTNET)
  std::string rewrittenMessage;

  bool failed() const { return error != 0; }
  static EncodeResult fail(int code, int detail = -1) {
    EncodeResult r;
    r.error = code;
    r.errorDetail = detail;
    return r;
  }
  // Back to a fresh result, the strings keeping their buffers.
  void reset() {
    error = 0;
    errorDetail = -1;
    pattern.clear();
    text.clear();
    supplement.clear();
    checkText.clear();
    messageRewritten = false;
    rewrittenMessage.clear();
  }
  // What fail gives, in place.
  void setFailure(int code, int detail = -1) {
    reset();
    error = code;
    errorDetail = detail;
  }
};

struct FamilyCodec {
  void (*fillTables)(core::Symbology symbology, PatternTables& tables);
  // The message is the build's copy of Message; the supplement field is read
  // from settings.Supplement.
  EncodeResult (*encode)(core::Symbology symbology, const PatternTables& tables, const core::BarCodeSettings& settings,
                         const std::string& message);
  // The same into a reset result whose strings keep their buffers from one
  // build to the next; null where encode alone is written.
  void (*encodeInto)(core::Symbology symbology, const PatternTables& tables, const core::BarCodeSettings& settings,
                     const std::string& message, EncodeResult& out) = nullptr;
};

// The codec of a symbology; ids without one of their own get Code 39's.
const FamilyCodec& codecFor(core::Symbology symbology);

// The longest message any linear or postal symbology takes.
inline constexpr std::size_t kMaxMessageLength = 100;

// Empties charPatterns, fills evenSetPatterns and the tables of symbology.
void buildPatternTables(core::Symbology symbology, PatternTables& tables);

EncodeResult encodeMessage(const PatternTables& tables, const core::BarCodeSettings& settings,
                           const std::string& message);
// encodeMessage into out, which a caller keeps from one build to the next.
void encodeMessageInto(const PatternTables& tables, const core::BarCodeSettings& settings, const std::string& message,
                       EncodeResult& out);

// Element properties used by every consumer of a pattern, read from one
// table by code (the renderer asks them for every element).
namespace detail {
struct ElementInfo {
  signed char modules;  // see elementModules
  bool bar;
};
inline constexpr std::array<ElementInfo, 128> kElementInfo = [] {
  std::array<ElementInfo, 128> t{};
  for (char c : {'1', '3', 'C', 'G'}) t[static_cast<std::size_t>(c)].modules = 1;
  for (char c : {'5', '8', 'D', 'E', 'H', 'I'}) t[static_cast<std::size_t>(c)].modules = 2;
  for (char c : {'6', '9', 'F', 'J'}) t[static_cast<std::size_t>(c)].modules = 3;
  for (char c : {'7', 'A'}) t[static_cast<std::size_t>(c)].modules = 4;
  t['B'].modules = 9;
  for (char c : {'3', '4', '5', '6', '7', 'C', 'D', 'E', 'F', 'W', 'X', 'Y', 'Z'})
    t[static_cast<std::size_t>(c)].bar = true;
  return t;
}();
inline ElementInfo elementInfo(char code) {
  const auto u = static_cast<unsigned char>(code);
  return u < kElementInfo.size() ? kElementInfo[u] : ElementInfo{0, false};
}
}  // namespace detail

inline bool isBarElement(char code) { return detail::elementInfo(code).bar; }
// Modules counted for guard positions and total width ("2"/"4" count 0: their
// width is added separately).
inline int elementModules(char code) { return detail::elementInfo(code).modules; }
inline bool isWideElement(char code) { return code == '2' || code == '4'; }  // "2" or "4"

}  // namespace linear
