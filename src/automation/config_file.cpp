#include "automation/config_file.h"

#include <charconv>
#include <cmath>
#include <cstddef>
#include <cstdio>
#include <cstdlib>
#include <limits>
#include <utility>

#include "automation/input_file.h"
#include "core/numeric.h"
#include "core/symbology.h"
#include "output/file_replacement.h"

namespace automation {

namespace {

constexpr std::string_view kPastEnd = "Input past end of file";
constexpr std::string_view kBadValue = "Bad value in field ";

int boolValue(bool b) { return b ? -1 : 0; }

class Writer {
 public:
  void text(std::string_view s) {
    out_ += '"';
    for (char c : s) {
      if (c == '"') out_ += '"';  // a quote inside is doubled
      out_ += c;
    }
    out_ += "\"\r\n";
  }
  void integer(long long v) {
    out_ += std::to_string(v);
    out_ += "\r\n";
  }
  void flag(bool b) { integer(boolValue(b)); }
  void number(double v) { text(numberString(v)); }
  void raw(std::string_view s) { out_ += s; }
  void reserve(std::size_t n) { out_.reserve(n); }
  std::string take() { return std::move(out_); }

 private:
  std::string out_;
};

bool isBlank(char c) { return c == ' ' || c == '\t'; }

std::string_view trimBlanks(std::string_view s) {
  while (!s.empty() && isBlank(s.front())) s.remove_prefix(1);
  while (!s.empty() && isBlank(s.back())) s.remove_suffix(1);
  return s;
}

// Parses a decimal number in the standard text form: blanks around it, an
// optional sign, digits with an optional "." (".5" included), an optional
// exponent. Nothing else may follow.
std::optional<double> parseNumberText(std::string_view s) {
  s = trimBlanks(s);
  std::size_t i = 0;
  std::string clean;
  if (i < s.size() && (s[i] == '+' || s[i] == '-')) clean += s[i++];
  bool digits = false;
  while (i < s.size() && s[i] >= '0' && s[i] <= '9') {
    clean += s[i++];
    digits = true;
  }
  if (i < s.size() && s[i] == '.') {
    clean += s[i++];
    while (i < s.size() && s[i] >= '0' && s[i] <= '9') {
      clean += s[i++];
      digits = true;
    }
  }
  if (!digits) return std::nullopt;
  if (i < s.size() && (s[i] == 'E' || s[i] == 'e' || s[i] == 'D' || s[i] == 'd')) {
    clean += 'e';
    ++i;
    if (i < s.size() && (s[i] == '+' || s[i] == '-')) clean += s[i++];
    bool expDigits = false;
    while (i < s.size() && s[i] >= '0' && s[i] <= '9') {
      clean += s[i++];
      expDigits = true;
    }
    if (!expDigits) return std::nullopt;
  }
  if (i != s.size()) return std::nullopt;
  const double v = std::strtod(clean.c_str(), nullptr);
  if (!std::isfinite(v)) return std::nullopt;
  return v;
}

struct Damage {
  int field;
  std::string reason;
};

// Reads the fields of a file image in order; every read either gives the
// value or throws Damage naming the field.
class Reader {
 public:
  explicit Reader(std::string_view bytes) : in_(bytes) {}

  void setField(int field) { field_ = field; }
  [[noreturn]] void pastEnd() const { throw Damage{field_, std::string(kPastEnd)}; }
  [[noreturn]] void bad() const { throw Damage{field_, std::string(kBadValue) + std::to_string(field_)}; }

  // The rest of the current line, the line end consumed (CR LF or LF).
  std::string_view line() {
    if (pos_ >= in_.size()) pastEnd();
    const std::size_t end = in_.find('\n', pos_);
    std::string_view l = in_.substr(pos_, end == std::string_view::npos ? std::string_view::npos : end - pos_);
    pos_ = end == std::string_view::npos ? in_.size() : end + 1;
    if (!l.empty() && l.back() == '\r') l.remove_suffix(1);
    return l;
  }

  // A quoted string. Inside, "" stands for one quote and line ends are part
  // of the text; the closing quote is the one followed by the line end. A
  // line whose quotes do not pair that way (a quote written bare) is taken
  // from its first to its last quote.
  //
  // lineEnded: the field may be the last of the file, and a file that ends
  // right after a quote may have been cut between the two quotes of a pair
  // (`"say "` of `"say ""hi"""`); such a field must have its line end.
  std::string text(bool lineEnded = false) {
    while (pos_ < in_.size() && isBlank(in_[pos_])) ++pos_;
    if (pos_ >= in_.size()) pastEnd();
    if (in_[pos_] != '"') bad();
    const std::size_t open = pos_;
    // Found first, then copied into a text of its own size: a text may be
    // most of the file.
    std::size_t i = open + 1;
    std::size_t length = 0;
    while (i < in_.size()) {
      if (in_[i] != '"') {
        ++length;
        ++i;
        continue;
      }
      if (i + 1 < in_.size() && in_[i + 1] == '"') {
        ++length;
        i += 2;
        continue;
      }
      // Closing quote: only blanks may follow on its line.
      std::size_t j = i + 1;
      while (j < in_.size() && isBlank(in_[j])) ++j;
      if (j >= in_.size() || in_[j] == '\n' || (in_[j] == '\r' && j + 1 < in_.size() && in_[j + 1] == '\n') ||
          (in_[j] == '\r' && j + 1 == in_.size())) {
        if (lineEnded && j >= in_.size()) pastEnd();
        std::string out;
        out.reserve(length);
        for (std::size_t k = open + 1; k < i; ++k) {
          out += in_[k];
          if (in_[k] == '"') ++k;  // the second of a pair
        }
        pos_ = i + 1;
        if (pos_ < in_.size()) line();  // the line end; the last line may have none
        return out;
      }
      break;
    }
    // Bare quotes: the line from its first to its last quote.
    const bool ranOut = i >= in_.size();
    const bool hasLineEnd = in_.find('\n', open) != std::string_view::npos || in_.back() == '\r';
    pos_ = open;
    const std::string_view l = line();
    const std::size_t last = l.rfind('"');
    // The file ended inside the text: a field cut short, unless its line is
    // a whole field of an older writer, closed by its last quote.
    if (ranOut && (last == 0 || !trimBlanks(l.substr(last + 1)).empty())) pastEnd();
    if (lineEnded && !hasLineEnd) pastEnd();
    if (last == 0) bad();
    return std::string(l.substr(1, last - 1));
  }

  long long integer(long long lo, long long hi) {
    const std::string_view l = trimBlanks(line());
    long long v = 0;
    const char* first = l.data();
    if (!l.empty() && l.front() == '+') ++first;
    const auto [end, ec] = std::from_chars(first, l.data() + l.size(), v);
    if (l.empty() || ec != std::errc{} || end != l.data() + l.size() || v < lo || v > hi) bad();
    return v;
  }
  long long integer() {
    return integer(std::numeric_limits<std::int32_t>::min(), std::numeric_limits<std::int32_t>::max());
  }
  bool flag() { return integer(-32768, 32767) != 0; }

  double number() {
    const auto v = parseNumberText(text());
    if (!v) bad();
    return *v;
  }
  int numberAsInt(int lo, int hi) {
    const long long v = core::roundHalfEven(number());
    if (v < lo || v > hi) bad();
    return static_cast<int>(v);
  }

  std::string raw(long long count) {
    const std::size_t at = skipRaw(count);
    return std::string(in_.substr(at, static_cast<std::size_t>(count)));
  }
  // Passes over count raw bytes; where they start.
  std::size_t skipRaw(long long count) {
    if (count < 0) bad();
    if (static_cast<unsigned long long>(count) > in_.size() - pos_) pastEnd();
    const std::size_t at = pos_;
    pos_ += static_cast<std::size_t>(count);
    return at;
  }

  // Only line ends, blanks or an end-of-file mark remain.
  bool atEnd() const {
    for (std::size_t i = pos_; i < in_.size(); ++i) {
      const char c = in_[i];
      if (c != '\r' && c != '\n' && !isBlank(c) && c != '\x1a') return false;
    }
    return true;
  }

 private:
  std::string_view in_;
  std::size_t pos_ = 0;
  int field_ = 1;
};

// Whether bytes are the signature line, or the start of it, and nothing else.
bool couldBeCutSignature(std::string_view bytes) {
  while (!bytes.empty() && isBlank(bytes.front())) bytes.remove_prefix(1);
  const std::string line = "\"" + std::string(kConfigSignature) + "\"\r\n";
  return bytes.size() < line.size() && std::string_view(line).substr(0, bytes.size()) == bytes;
}

constexpr int kIntMax = std::numeric_limits<std::int32_t>::max();
constexpr int kIntMin = std::numeric_limits<std::int32_t>::min();

}  // namespace

std::string numberString(double value) {
  if (!std::isfinite(value)) return " 0";
  if (value == 0) return " 0";
  char buf[40];
  // The standard form has 15 significant digits; a value it cannot carry
  // exactly (a computed width, say) is written with 17 so it reads back the same.
  std::snprintf(buf, sizeof buf, "%.15G", value);
  if (std::strtod(buf, nullptr) != value) std::snprintf(buf, sizeof buf, "%.17G", value);
  std::string s = buf;
  if (s.rfind("0.", 0) == 0)
    s.erase(0, 1);
  else if (s.rfind("-0.", 0) == 0)
    s.erase(1, 1);
  if (s.front() != '-') s.insert(0, 1, ' ');
  return s;
}

std::string serializeConfiguration(const ConfigData& d) {
  const core::BarCodeSettings& s = d.settings;
  const std::string& message = s.Message;
  Writer w;
  // Room for the whole file at once: a large message is not copied over and
  // over as the file grows.
  std::size_t size = 4096 + message.size() + d.NumberingPreamble.size() + d.NumberingPostamble.size();
  for (const std::string* t : {&d.MessageFileName, &d.ImageFileName, &s.FontName, &d.MagnifyText, &d.WidthText,
                               &d.HeightText, &s.Supplement, &s.Comment})
    size += 2 * t->size();
  w.reserve(size);
  w.text(kConfigSignature);                                        // 1
  w.text(d.MessageFileName);                                       // 2
  w.text(d.ImageFileName);                                         // 3
  w.integer(s.PdfCharacterSet);                                    // 4
  w.flag(d.MessageFileOpen);                                       // 5
  w.integer(core::symbologyNumber(s.Symbology));                   // 6
  w.flag(s.Transparent);                                           // 7
  w.flag(s.FixDriver);                                             // 8
  w.integer(static_cast<int>(s.Units));                            // 9
  w.flag(s.IncludeText);                                           // 10
  w.integer((s.TextAbove ? 1 : 0) + (s.CommentAbove ? 2 : 0));     // 11
  w.integer(static_cast<int>(s.Units));                            // 12
  w.flag(s.BearerBars);                                            // 13
  w.text(s.FontName);                                              // 14
  w.integer(s.FontSize);                                           // 15
  w.flag(s.FontBold);                                              // 16
  w.flag(s.FontItalic);                                            // 17
  w.flag(s.FontUnderline);                                         // 18
  w.flag(s.FontStrikeout);                                         // 19
  w.flag(s.AutoFontScaling);                                       // 20
  w.flag(s.QuietZones);                                            // 21
  w.flag(s.BearerBars);                                            // 22
  w.integer(static_cast<int>(s.Orientation));                      // 23
  w.integer(s.ImageSaveMode);                                      // 24
  w.flag(s.CheckDigit);                                            // 25
  w.integer(0);                                                    // 26 reserved
  w.integer(d.RatioIndex);                                         // 27
  w.text(d.MagnifyText);                                           // 28
  w.text(d.WidthText);                                             // 29
  w.text(d.HeightText);                                            // 30
  w.text(s.Supplement);                                            // 31
  w.integer(s.PdfSecurityLevel);                                   // 32
  w.integer(s.PdfSizeMode);                                        // 33
  w.integer(s.PdfCompaction);                                      // 34
  w.integer(s.PdfOverheadPercent);                                 // 35
  w.integer(s.PdfShowCodewords);                                   // 36
  w.integer(s.PrinterDpiX);                                        // 37
  w.integer(s.PrinterDpiY);                                        // 38
  w.integer(s.PrinterWarnings);                                    // 39
  w.flag(s.MessageWarnings);                                       // 40
  w.integer(s.TextColor);                                          // 41
  w.integer(s.BarColor);                                           // 42
  w.integer(s.BackColor);                                          // 43
  w.integer(s.PdfMaxRows);                                         // 44
  w.integer(s.PdfMaxColumns);                                      // 45
  w.integer(s.PdfTruncated);                                       // 46
  w.integer(d.Reserved47);                                         // 47
  w.integer(s.CharacterSet);                                       // 48
  w.integer(s.BarWidthAdjust);                                     // 49
  w.integer(d.NumberingEnabled);                                   // 50
  w.number(s.PdfModuleWidth);                                      // 51
  w.number(s.PdfModuleHeight);                                     // 52
  w.number(s.Magnification);                                       // 53
  w.number(s.NarrowBarWidth);                                      // 54
  w.number(s.BarHeight);                                           // 55
  w.number(s.PdfAspectRatio);                                      // 56
  w.number(d.NumberingCounter);                                    // 57
  w.number(d.NumberingStep);                                       // 58
  w.number(d.NumberingWidth);                                      // 59
  w.integer(static_cast<long long>(d.NumberingPreamble.size()));   // 60
  w.integer(static_cast<long long>(d.NumberingPostamble.size()));  // 61
  w.integer(static_cast<long long>(message.size()));               // 62
  w.raw(d.NumberingPreamble);                                      // 63
  w.raw(d.NumberingPostamble);                                     // 64
  w.raw(message);                                                  // 65
  w.text(s.Comment);                                               // 66
  w.number(static_cast<int>(s.CommentAlign));                      // 67
  w.number(s.AztecErrorCorrection);                                // 68
  w.number(s.MatrixModuleSize);                                    // 69
  w.number(s.AztecMenuSymbol);                                     // 70
  w.number(s.DmEcc);                                               // 71
  w.number(s.DmFormat);                                            // 72
  w.number(s.DmTilde);                                             // 73
  return w.take();
}

namespace {

struct Span {
  std::size_t at = 0;
  std::size_t length = 0;
};

// message: when given, the message is not copied but its place in bytes is
// kept there, for a caller that owns the bytes to take it from them.
ConfigParseResult parse(std::string_view bytes, const ConfigData& base, Span* message) {
  ConfigParseResult result;
  result.data = base;
  ConfigData& d = result.data;
  core::BarCodeSettings& s = d.settings;
  Reader r(bytes);
  try {
    r.setField(1);
    // A file that does not begin with the signature is no configuration at
    // all (a picture, a text); only the signature line cut short is damage.
    std::string signature;
    try {
      signature = r.text();
    } catch (const Damage&) {
      if (couldBeCutSignature(bytes)) throw;
    }
    if (signature != kConfigSignature) {
      result.status = ConfigParseStatus::BadSignature;
      result.data = base;
      return result;
    }
    auto field = [&r](int n) -> Reader& {
      r.setField(n);
      return r;
    };
    auto units = [&](int n) {
      const auto u = field(n).integer();
      if (u != 0 && u != 1000 && u != 2540) r.bad();
      return static_cast<core::MeasurementUnits>(u);
    };
    // A name with a NUL in it names no file; this program never writes one.
    const auto fileName = [&](int n) {
      std::string name = field(n).text();
      if (output::holdsNul(name)) r.bad();
      return name;
    };
    d.MessageFileName = fileName(2);
    d.ImageFileName = fileName(3);
    s.PdfCharacterSet = static_cast<int>(field(4).integer(0, 2));
    d.MessageFileOpen = field(5).flag();
    // A stored 0 (files of early versions) is Code 39.
    s.Symbology = core::symbologyFromNumber(field(6).integer(0, 19)).value_or(core::Symbology::Code39);
    s.Transparent = field(7).flag();
    s.FixDriver = field(8).flag();
    s.Units = units(9);
    s.IncludeText = field(10).flag();
    const auto above = field(11).integer(0, 3);
    s.TextAbove = (above & 1) != 0;
    s.CommentAbove = (above & 2) != 0;
    s.Units = units(12);
    s.BearerBars = field(13).flag();
    s.FontName = field(14).text();
    s.FontSize = static_cast<int>(field(15).integer(0, 32767));
    s.FontBold = field(16).flag();
    s.FontItalic = field(17).flag();
    s.FontUnderline = field(18).flag();
    s.FontStrikeout = field(19).flag();
    s.AutoFontScaling = field(20).flag();
    s.QuietZones = field(21).flag();
    s.BearerBars = field(22).flag();
    s.Orientation = static_cast<core::Orientation>(field(23).integer(0, 2));
    s.ImageSaveMode = static_cast<int>(field(24).integer(0, 1));
    s.CheckDigit = field(25).flag();
    field(26).integer();
    d.RatioIndex = static_cast<int>(field(27).integer(-1, core::kRatioCount - 1));
    if (d.RatioIndex >= 0) s.WideToNarrowRatio = d.RatioIndex;
    d.MagnifyText = field(28).text();
    d.WidthText = field(29).text();
    d.HeightText = field(30).text();
    s.Supplement = field(31).text();
    s.PdfSecurityLevel = static_cast<int>(field(32).integer(0, 9));
    s.PdfSizeMode = static_cast<int>(field(33).integer(0, 2));
    s.PdfCompaction = static_cast<int>(field(34).integer(0, 4));
    s.PdfOverheadPercent = static_cast<int>(field(35).integer());
    s.PdfShowCodewords = static_cast<int>(field(36).integer());
    s.PrinterDpiX = static_cast<int>(field(37).integer(1, kIntMax));
    s.PrinterDpiY = static_cast<int>(field(38).integer(1, kIntMax));
    s.PrinterWarnings = static_cast<int>(field(39).integer());
    s.MessageWarnings = field(40).flag();
    s.TextColor = static_cast<core::Colour>(field(41).integer(kIntMin, 0xFFFFFFFFLL));
    s.BarColor = static_cast<core::Colour>(field(42).integer(kIntMin, 0xFFFFFFFFLL));
    s.BackColor = static_cast<core::Colour>(field(43).integer(kIntMin, 0xFFFFFFFFLL));
    s.PdfMaxRows = static_cast<int>(field(44).integer());
    s.PdfMaxColumns = static_cast<int>(field(45).integer());
    s.PdfTruncated = static_cast<int>(field(46).integer());
    d.Reserved47 = static_cast<int>(field(47).integer());
    s.CharacterSet = static_cast<int>(field(48).integer(0, 1));
    s.BarWidthAdjust = static_cast<int>(field(49).integer(0, 63));
    d.NumberingEnabled = field(50).integer() != 0 ? 1 : 0;
    s.PdfModuleWidth = field(51).number();
    s.PdfModuleHeight = field(52).number();
    s.Magnification = field(53).number();
    s.NarrowBarWidth = field(54).number();
    s.BarHeight = field(55).number();
    s.PdfAspectRatio = field(56).number();
    d.NumberingCounter = field(57).number();
    d.NumberingStep = field(58).number();
    d.NumberingWidth = field(59).number();
    const long long p = field(60).integer(0, kIntMax);
    const long long q = field(61).integer(0, kIntMax);
    const long long m = field(62).integer(0, kIntMax);
    d.NumberingPreamble = field(63).raw(p);
    d.NumberingPostamble = field(64).raw(q);
    if (message) {
      message->at = field(65).skipRaw(m);
      message->length = static_cast<std::size_t>(m);
      s.Message.clear();
    } else {
      s.Message = field(65).raw(m);
    }
    if (!r.atEnd()) {
      s.Comment = field(66).text(true);
      result.parts.comment = true;
    }
    if (!r.atEnd()) {
      s.CommentAlign = static_cast<core::CommentAlignment>(field(67).numberAsInt(0, 2));
      s.AztecErrorCorrection = field(68).numberAsInt(kIntMin, kIntMax);
      s.MatrixModuleSize = field(69).number();
      s.AztecMenuSymbol = field(70).numberAsInt(kIntMin, kIntMax);
      result.parts.groupA = true;
    }
    if (!r.atEnd()) {
      s.DmEcc = field(71).numberAsInt(kIntMin, kIntMax);
      s.DmFormat = field(72).numberAsInt(kIntMin, kIntMax);
      s.DmTilde = field(73).numberAsInt(kIntMin, kIntMax);
      result.parts.groupB = true;
    }
  } catch (const Damage& damage) {
    result.status = ConfigParseStatus::Damaged;
    result.badField = damage.field;
    result.reason = damage.reason;
    result.data = base;
    result.parts = {};
  }
  return result;
}

}  // namespace

ConfigParseResult parseConfiguration(std::string_view bytes, const ConfigData& base) {
  return parse(bytes, base, nullptr);
}

ConfigReadResult readConfigurationFile(const std::string& path, const ConfigData& base) {
  ConfigReadResult result;
  InputFileRead file = readInputFile(path, kMaxConfigFileBytes);
  if (!file.ok && !file.tooLarge) {
    result.error = file.error;
    return result;
  }
  result.opened = true;
  if (file.tooLarge) {
    result.parse.status = ConfigParseStatus::Damaged;
    result.parse.data = base;
    result.parse.reason = kFileTooLarge;
    return result;
  }
  Span message;
  result.parse = parse(file.bytes, base, &message);
  if (result.parse.status == ConfigParseStatus::Ok) {
    // When the message is most of the file, the file's bytes become it in
    // place rather than being copied; a smaller one is copied out.
    std::string& bytes = file.bytes;
    if (message.length >= bytes.size() / 2) {
      bytes.resize(message.at + message.length);
      bytes.erase(0, message.at);
      result.parse.data.settings.Message = std::move(bytes);
    } else {
      result.parse.data.settings.Message = bytes.substr(message.at, message.length);
    }
  }
  return result;
}

std::optional<std::string> writeFileReplacing(const std::string& path, std::string_view bytes) {
  // Flushed: a configuration is not made again, as a picture can be.
  if (auto failure = output::saveFile(path, bytes.data(), bytes.size(), output::Durability::Flushed))
    return std::move(failure->reason);
  return std::nullopt;
}

std::string configTitleName(std::string_view path) {
  const auto cut = path.find_last_of("/\\");
  return std::string(cut == std::string_view::npos ? path : path.substr(cut + 1));
}

std::string windowTitle(std::string_view titleName) {
  return "Stripix (" + std::string(titleName.empty() ? "Untitled" : titleName) + ")";
}

std::string badSignatureText(std::string_view path) {
  return "File: " + std::string(path) + " is not a valid STRIPIX configuration file!";
}

std::string openErrorText(std::string_view path, std::string_view reason) {
  return "Error Opening File: " + std::string(path) + " - " + std::string(reason);
}

std::string saveErrorText(std::string_view path, std::string_view reason) {
  return "Error Saving File: " + std::string(path) + " - " + std::string(reason);
}

std::string saveChangesPrompt(std::string_view configFileName, std::string_view titleName) {
  if (configFileName.empty()) return "Save current configuration?";
  return "Configuration file: " + std::string(titleName) + " has changed. Save changes?";
}

}  // namespace automation
