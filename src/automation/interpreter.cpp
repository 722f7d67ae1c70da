#include "automation/interpreter.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <cmath>

#include "core/numeric.h"
#include "core/symbology.h"
#include "output/file_replacement.h"

namespace automation {
namespace {

std::string upper(std::string_view text) {
  std::string out(text);
  for (char& c : out) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  return out;
}

std::string_view trimBlanks(std::string_view text) {
  while (!text.empty() && (text.front() == ' ' || text.front() == '\t' || text.front() == '\r' || text.front() == '\n'))
    text.remove_prefix(1);
  while (!text.empty() && (text.back() == ' ' || text.back() == '\t' || text.back() == '\r' || text.back() == '\n'))
    text.remove_suffix(1);
  return text;
}

std::string withoutBlanks(std::string_view text) { return std::string(trimBlanks(text)); }

}  // namespace

std::string invalidFileNameText(std::string_view name) {
  return "Invalid File Name: " + output::shownName(name) + "\r\nA file name cannot hold a NUL character.";
}

namespace {

// Three character codes (red, green, blue) to a colour; a shorter text is
// padded at the front with NULs.
core::Colour colourFromCodes(const std::string& decoded) {
  std::string rgb = decoded;
  if (rgb.size() < 3) rgb.insert(0, 3 - rgb.size(), '\0');
  const auto r = static_cast<unsigned char>(rgb[0]);
  const auto g = static_cast<unsigned char>(rgb[1]);
  const auto b = static_cast<unsigned char>(rgb[2]);
  return static_cast<core::Colour>(r | (g << 8) | (b << 16));
}

}  // namespace

std::string DecodeCodeNotation(std::string_view value) {
  std::string out;
  std::string digits;
  bool quoted = false;
  auto flush = [&] {
    if (digits.empty()) return;
    unsigned long n = 0;
    for (char d : digits) n = (n * 10 + static_cast<unsigned long>(d - '0')) & 0xFFFFFFFFUL;
    // Keep the low eight bits of large numbers (exact for any length: only
    // the value modulo 256 matters, and 2^32 is a multiple of 256).
    out += static_cast<char>(n & 0xFF);
    digits.clear();
  };
  for (char c : value) {
    if (c == '\'') {
      if (!quoted) flush();
      quoted = !quoted;
    } else if (quoted) {
      out += c;
    } else if (c >= '0' && c <= '9') {
      digits += c;
    } else {
      flush();
    }
  }
  flush();
  return out;
}

core::Colour ColourByName(std::string_view name) {
  static constexpr std::array<std::pair<std::string_view, core::Colour>, 15> kNames{{
      {"MAROON", 0x000080},
      {"GREEN", 0x008000},
      {"OLIVE", 0x008080},
      {"NAVY", 0x800000},
      {"PURPLE", 0x800080},
      {"TEAL", 0x808000},
      {"GRAY", 0x808080},
      {"SILVER", 0xC0C0C0},
      {"RED", 0x0000FF},
      {"LIME", 0x00FF00},
      {"YELLOW", 0x00FFFF},
      {"BLUE", 0xFF0000},
      {"FUSCHIA", 0xFF00FF},
      {"AQUA", 0xFFFF00},
      {"WHITE", 0xFFFFFF},
  }};
  const std::string key = upper(name);
  for (const auto& [n, v] : kNames)
    if (n == key) return v;
  return 0;
}

Interpreter::Interpreter(app::Controller& controller) : c_(controller) { registerSpineCommands(); }

void Interpreter::addKeyword(std::string keyword, KeywordAction action) {
  if (const auto it = keywordIndex_.find(keyword); it != keywordIndex_.end()) {
    keywords_[it->second].second = std::move(action);
    return;
  }
  keywordIndex_.emplace(keyword, keywords_.size());
  keywords_.emplace_back(std::move(keyword), std::move(action));
}

void Interpreter::addValueCommand(std::string prefix, std::size_t minLength, ValueAction action) {
  for (auto& e : values_)
    if (e.prefix == prefix) {
      e.action = std::move(action);
      return;
    }
  values_.push_back({std::move(prefix), minLength, std::move(action)});
}

void Interpreter::addFileCommand(std::string prefix, std::size_t minLength, FileAction action) {
  for (auto& e : files_)
    if (e.prefix == prefix) {
      e.action = std::move(action);
      return;
    }
  files_.push_back({std::move(prefix), minLength, std::move(action)});
}

bool Interpreter::conversationEnded() {
  if (!exitRequested_) return false;
  c_.clearConfigDirty();
  return true;
}

bool Interpreter::isFileCommand(std::string_view command) const {
  const std::string key = upper(command);
  const std::size_t n = command.size();
  if (keywordIndex_.count(key) != 0) return false;
  for (const auto& e : values_)
    if (n > e.minLength && key.compare(0, e.prefix.size(), e.prefix) == 0) return false;
  for (const auto& e : files_)
    if (n > e.minLength && key.compare(0, e.prefix.size(), e.prefix) == 0) return true;
  return false;
}

std::vector<std::string> Interpreter::valueCommandPrefixes() const {
  std::vector<std::string> out;
  for (const auto& e : values_) out.push_back(e.prefix);
  return out;
}

std::vector<std::string> Interpreter::keywords() const {
  std::vector<std::string> out;
  for (const auto& k : keywords_) out.push_back(k.first);
  return out;
}

std::vector<std::string> Interpreter::fileCommandPrefixes() const {
  std::vector<std::string> out;
  for (const auto& e : files_) out.push_back(e.prefix);
  return out;
}

const std::vector<std::string>& Interpreter::windowOnlyKeywords() {
  static const std::vector<std::string> kWindowOnly{"[APPNORMAL]", "[APPMINIMIZE]"};
  return kWindowOnly;
}

bool Interpreter::ExecuteCommands(std::string_view request) {
  bool refused = false;
  std::string_view rest = trimBlanks(request);
  while (!rest.empty()) {
    const auto close = rest.find(']');
    if (close == std::string_view::npos) break;
    const std::string command(rest.substr(0, close + 1));
    rest = trimBlanks(rest.substr(close + 1));
    const std::string key = upper(command);
    const std::size_t n = command.size();

    if (const auto it = keywordIndex_.find(key); it != keywordIndex_.end()) {
      if (keywords_[it->second].second()) refused = true;
      continue;
    }
    bool handled = false;
    for (const auto& e : values_) {
      if (n > e.minLength && key.compare(0, e.prefix.size(), e.prefix) == 0) {
        // The value runs from the prefix to the final "]", letter case kept.
        const std::string value = command.substr(e.prefix.size(), n - e.prefix.size() - 1);
        if (e.action(value, key.substr(e.prefix.size(), n - e.prefix.size() - 1))) refused = true;
        handled = true;
        break;
      }
    }
    if (handled) continue;
    for (const auto& e : files_) {
      if (n > e.minLength && key.compare(0, e.prefix.size(), e.prefix) == 0) {
        // Between "(" and the last two characters; file names keep their case.
        const std::size_t start = e.prefix.size();
        const std::string name =
            n >= start + 2 ? withoutBlanks(std::string_view(command).substr(start, n - 2 - start)) : "";
        // The system would take a NUL for the end of the name and use
        // another file: such a name is refused before anything is done.
        if (output::holdsNul(name)) {
          c_.ask({invalidFileNameText(name), "Stripix", app::MessageIcon::Exclamation, app::MessageButtons::Ok});
          refused = true;
        } else if (e.action(name)) {
          refused = true;
        }
        handled = true;
        break;
      }
    }
    if (!handled) refused = true;
  }
  return refused;
}

void Interpreter::registerSpineCommands() {
  using app::Option;
  app::Controller& c = c_;
  const auto sep = [&c] { return c.decimalSeparator(); };
  // Nothing for a number too large to keep (core::kRequestNumberLimit): the command refuses.
  const auto number = [sep](const std::string& v) { return core::requestNumber(v, sep()); };
  const auto sets = [this](std::string keyword, std::function<void()> f) {
    addKeyword(std::move(keyword), [f] {
      f();
      return false;
    });
  };

  // Build and picture.
  sets("[BUILD/COPY]", [&c] { c.BuildSymbol(); });
  sets("[BUILDCOPY]", [&c] { c.BuildSymbol(); });
  sets("[PRINT]", [&c] { c.print(); });
  addKeyword("[SAVEBARCODE]", [&c] {
    if (!c.saveAvailable()) return true;
    c.savePictureTo(c.imageFileName());
    return false;
  });
  sets("[CLIPFORMAT=WMF]", [&c] { c.setClipFormat(app::ClipFormat::Metafile); });
  sets("[CLIPFORMAT=BMP]", [&c] { c.setClipFormat(app::ClipFormat::Bitmap); });
  sets("[CLIPFORMAT=DIB]", [&c] { c.setClipFormat(app::ClipFormat::DeviceIndependentBitmap); });
  sets("[CLIPFORMAT=ALL]", [&c] { c.setClipFormat(app::ClipFormat::All); });

  // Clipboard text.
  auto clipText = [&c]() -> std::optional<std::string> {
    if (!c.services().clipboard) return std::nullopt;
    return c.services().clipboard->text();
  };
  const auto pasteMessage = [&c, clipText] {
    auto t = clipText();
    if (!t) return true;
    c.setMessage(*t);
    return false;
  };
  addKeyword("[PASTE]", pasteMessage);
  addKeyword("[PASTEMESSAGE]", pasteMessage);
  addKeyword("[PASTE/BUILD/COPY]", [&c, clipText] {
    auto t = clipText();
    if (!t) return true;
    c.setMessage(*t);
    c.BuildSymbol();
    return false;
  });
  addKeyword("[PASTEDATA]", pasteMessage);  // the comment field never has the focus here
  addKeyword("[PASTECOMMENT]", [&c, clipText] {
    auto t = clipText();
    if (!t) return true;
    c.setComment(*t);
    return false;
  });
  sets("[COPYMESSAGE]", [&c] {
    if (c.services().clipboard)
      c.services().clipboard->setText(c.settings().Message.empty() ? c.ShowMessageText() : c.settings().Message);
  });
  sets("[COPYCOMMENT]", [&c] {
    if (c.services().clipboard) c.services().clipboard->setText(c.settings().Comment);
  });

  // Options. What each does beyond storing its value (ConfigDirty, rebuild,
  // notices) is the controller's table for commands: most only store, some
  // act as the menu.
  struct OptionCommand {
    const char* keyword;
    std::vector<std::pair<Option, app::OptionValue>> values;
  };
  const OptionCommand optionCommands[] = {
      {"[TEXTABOVE=ON]", {{Option::TextAbove, true}}},
      {"[TEXTABOVE=OFF]", {{Option::TextAbove, false}}},
      {"[COMMENTABOVE=ON]", {{Option::CommentAbove, true}}},
      {"[COMMENTABOVE=OFF]", {{Option::CommentAbove, false}}},
      {"[TEXT=ON]", {{Option::IncludeText, true}}},
      {"[TEXT=OFF]", {{Option::IncludeText, false}}},
      {"[BEARERBARS=ON]", {{Option::BearerBars, true}}},
      {"[BEARERBARS=OFF]", {{Option::BearerBars, false}}},
      {"[QUIETZONES=ON]", {{Option::QuietZones, true}}},
      {"[QUIETZONES=OFF]", {{Option::QuietZones, false}}},
      {"[CODE39CHECK=ON]", {{Option::CheckDigit, true}}},
      {"[I2OF5CHECK=ON]", {{Option::CheckDigit, true}}},
      {"[CODE39CHECK=OFF]", {{Option::CheckDigit, false}}},
      {"[I2OF5CHECK=OFF]", {{Option::CheckDigit, false}}},
      {"[MESSAGEWARNINGS=ON]", {{Option::MessageWarnings, true}}},
      {"[MESSAGEWARNINGS=OFF]", {{Option::MessageWarnings, false}}},
      {"[PRINTWARNINGS=ON]", {{Option::PrinterWarnings, 1}}},
      {"[PRINTWARNINGS=OFF]", {{Option::PrinterWarnings, 0}}},
      {"[FIXDRIVER=ON]", {{Option::FixDriver, true}}},
      {"[FIXDRIVER=OFF]", {{Option::FixDriver, false}}},
      {"[SAVEMODEMETA]", {{Option::ImageSaveMode, 0}}},
      {"[SAVEMODEBMP]", {{Option::ImageSaveMode, 1}}},
      {"[UNDERLINE=ON]", {{Option::FontUnderline, true}}},
      {"[UNDERLINE=OFF]", {{Option::FontUnderline, false}}},
      {"[STRIKEOUT=ON]", {{Option::FontStrikeout, true}}},
      {"[STRIKEOUT=OFF]", {{Option::FontStrikeout, false}}},
      {"[FONTSCALING=ON]", {{Option::AutoFontScaling, true}}},
      {"[FONTSCALING=OFF]", {{Option::AutoFontScaling, false}}},
      {"[FONTREGULAR]", {{Option::FontBold, false}, {Option::FontItalic, false}}},
      {"[FONTBOLD]", {{Option::FontBold, true}, {Option::FontItalic, false}}},
      {"[FONTITALIC]", {{Option::FontBold, false}, {Option::FontItalic, true}}},
      {"[FONTBOLDITALIC]", {{Option::FontBold, true}, {Option::FontItalic, true}}},
      {"[TRANSPARENT]", {{Option::Transparent, true}}},
      {"[AZTECMENU=ON]", {{Option::AztecMenuSymbol, 1}}},
      {"[AZTECMENU=OFF]", {{Option::AztecMenuSymbol, 0}}},
      {"[DMSTANDARD=ON]", {{Option::DmTilde, 1}}},
      {"[DMSTANDARD=OFF]", {{Option::DmTilde, 0}}},
      {"[PDFSECURITY=AUTO]", {{Option::PdfSecurityLevel, 9}}},
      {"[PDFMODE=AUTOEBN]", {{Option::PdfCompaction, 0}}},
      {"[PDFMODE=AUTOEB]", {{Option::PdfCompaction, 1}}},
      {"[PDFMODE=EXC]", {{Option::PdfCompaction, 2}}},
      {"[PDFMODE=BIN]", {{Option::PdfCompaction, 3}}},
      {"[PDFMODE=NUM]", {{Option::PdfCompaction, 4}}},
      {"[PDFCODEWORDS=ON]", {{Option::PdfShowCodewords, 1}}},
      {"[PDFCODEWORDS=OFF]", {{Option::PdfShowCodewords, 0}}},
      {"[TRUNCATEDPDF=ON]", {{Option::PdfTruncated, 1}}},
      {"[TRUNCATEDPDF=OFF]", {{Option::PdfTruncated, 0}}},
      {"[PDFSET=DISPLAYSET]", {{Option::PdfCharacterSet, 0}}},
      {"[PDFSET=ASCII]", {{Option::PdfCharacterSet, 1}}},
      {"[PDFSET=ANSI]", {{Option::PdfCharacterSet, 2}}},
      {"[DISPLAYASCII]", {{Option::CharacterSet, 0}}},
      {"[DISPLAYANSI]", {{Option::CharacterSet, 1}}},
      {"[HORIZONTAL]", {{Option::Orientation, core::Orientation::Horizontal}}},
      {"[VERTDOWN]", {{Option::Orientation, core::Orientation::Vertical90}}},
      {"[VERTUP]", {{Option::Orientation, core::Orientation::Vertical270}}},
      {"[INCHES]", {{Option::Units, core::MeasurementUnits::Mils}}},
      {"[METRIC]", {{Option::Units, core::MeasurementUnits::Metric}}},
      {"[DOTS]", {{Option::Units, core::MeasurementUnits::PrinterDots}}},
  };
  for (const auto& command : optionCommands)
    sets(command.keyword, [&c, values = command.values] {
      for (const auto& [option, value] : values) c.set(option, value, app::Via::Command);
    });
  sets("[BEEP]", [&c] { c.beep(); });
  sets("[NEW]", [&c] { c.newConfiguration(false); });
  sets("[APPEXIT]", [this] { exitRequested_ = true; });
  for (const auto& k : windowOnlyKeywords()) sets(k, [] {});

  // Symbologies.
  for (const auto& info : core::symbologyCatalogue()) {
    const core::Symbology id = info.id;
    sets(std::string(info.keyword), [&c, id] { c.SelectSymbology(id); });
    if (!info.alias.empty()) sets(std::string(info.alias), [&c, id] { c.SelectSymbology(id); });
  }

  // Value commands, tried in this order.
  const auto val = [this](std::string prefix, std::size_t min, ValueAction a) {
    addValueCommand(std::move(prefix), min, std::move(a));
  };
  val("[MESSAGE=", 9, [&c](const std::string& v, const std::string&) {
    c.setMessage(DecodeCodeNotation(v));
    return false;
  });
  val("[BARCODE=", 9, [&c](const std::string& v, const std::string&) {
    c.setMessage(v);
    c.BuildSymbol();
    return false;
  });
  val("[LEFTPRINTMARGIN=", 17, [&c](const std::string& v, const std::string&) {
    const double n = core::plainNumber(v);
    if (!core::inRequestRange(n)) return true;
    c.setPrintMargins(n, c.topMargin());
    return false;
  });
  val("[TOPPRINTMARGIN=", 16, [&c](const std::string& v, const std::string&) {
    const double n = core::plainNumber(v);
    if (!core::inRequestRange(n)) return true;
    c.setPrintMargins(c.leftMargin(), n);
    return false;
  });
  val("[MSGTEXT=", 9, [&c](const std::string& v, const std::string&) {
    c.setMessage(v);
    return false;
  });
  val("[COMMENT=", 9, [&c](const std::string& v, const std::string&) {
    c.setComment(v);
    return false;
  });
  val("[HORIZONTALDPI=", 16, [&c](const std::string& v, const std::string&) {
    const double n = core::plainNumber(v);
    if (!(n > 0 && n < 100000)) return true;
    c.setPrinterResolution(static_cast<int>(core::roundHalfEven(n)), c.settings().PrinterDpiY);
    return false;
  });
  val("[VERTICALDPI=", 14, [&c](const std::string& v, const std::string&) {
    const double n = core::plainNumber(v);
    if (!(n > 0 && n < 100000)) return true;
    c.setPrinterResolution(c.settings().PrinterDpiX, static_cast<int>(core::roundHalfEven(n)));
    return false;
  });
  // Set as a command: stored, and nothing else.
  const auto store = [&c](Option option, app::OptionValue value) {
    c.set(option, std::move(value), app::Via::Command);
  };
  val("[AZTECECP=", 11, [store](const std::string& v, const std::string&) {
    const long long n = core::roundHalfEven(core::plainNumber(v));
    const bool ok = (n >= 0 && n <= 99) || (n >= 101 && n <= 104) || (n >= 201 && n <= 232);
    if (!ok) return true;
    store(Option::AztecErrorCorrection, static_cast<int>(n));
    return false;
  });
  // A module width or size is stored as shown (two decimals at most); the
  // width field shows it as typed only while the symbology it is given for
  // is selected.
  const auto moduleSize = [&c, store, number, sep](Option option, core::Symbology shownFor) {
    return [&c, store, number, sep, option, shownFor](const std::string& v, const std::string&) {
      const auto n = number(v);
      if (!n) return true;
      const std::string text = core::formatNumber(*n, "##0.0#", sep());
      store(option, core::localeNumber(text, sep()));
      if (c.settings().Symbology == shownFor) c.setWidthFieldText(text, true);
      return false;
    };
  };
  val("[AZTECMODULESIZE=", 18, moduleSize(Option::MatrixModuleSize, core::Symbology::Aztec));
  val("[DMMODULESIZE=", 15, moduleSize(Option::MatrixModuleSize, core::Symbology::DataMatrix));
  val("[DMFORMAT=", 11, [store](const std::string& v, const std::string&) {
    const double n = std::trunc(core::plainNumber(v));
    if (n < 1 || n > 6) return true;
    store(Option::DmFormat, static_cast<int>(n));
    return false;
  });
  val("[DMECC=", 8, [store](const std::string& v, const std::string&) {
    const double n = std::trunc(core::plainNumber(v));
    const std::array<std::pair<int, int>, 6> codes{{{0, 0}, {50, 3}, {80, 6}, {100, 8}, {140, 12}, {200, 26}}};
    for (auto [value, code] : codes)
      if (n == value) {
        store(Option::DmEcc, code);
        return false;
      }
    return true;
  });
  const auto ranged = [store](Option option, double lo, bool loInclusive, double hi) {
    return [store, option, lo, loInclusive, hi](const std::string& v, const std::string&) {
      const double n = core::plainNumber(v);
      if (!((loInclusive ? n >= lo : n > lo) && n < hi)) return true;
      store(option, static_cast<int>(core::roundHalfEven(n)));
      return false;
    };
  };
  val("[PDFOVERHEAD=", 14, ranged(Option::PdfOverheadPercent, 0, true, 100));
  val("[PDFSECURITY=", 14, ranged(Option::PdfSecurityLevel, 0, true, 9));
  val("[PDFMAXCOLS=", 13, ranged(Option::PdfMaxColumns, 0, false, 31));
  val("[PDFMAXROWS=", 13, ranged(Option::PdfMaxRows, 2, false, 91));
  val("[PDFASPECT=", 12, [&c, store, number](const std::string& v, const std::string&) {
    const auto n = number(v);
    if (!n) return true;
    store(Option::PdfAspectRatio, *n);
    c.showAspectRatio();
    return false;
  });
  val("[PDFMODULEWIDTH=", 17, moduleSize(Option::PdfModuleWidth, core::Symbology::Pdf417));
  val("[BARREDUCTION=", 15, [store](const std::string& v, const std::string&) {
    const long long rounded = core::roundHalfEven(core::plainNumber(v));
    const long long k = rounded / 5;  // toward zero
    if (std::llabs(k) >= 16) return true;
    store(Option::BarWidthAdjust, static_cast<int>(std::llabs(k)) + (k < 0 ? core::kBarWidthGainBit : 0));
    return false;
  });
  val("[PDFMODULEHEIGHT=", 18, [&c, store, number, sep](const std::string& v, const std::string&) {
    const auto n = number(v);
    if (!n) return true;
    const std::string text = core::formatNumber(*n, "#0.0#", sep());
    store(Option::PdfModuleHeight, core::localeNumber(text, sep()));
    if (c.settings().Symbology == core::Symbology::Pdf417) c.setHeightFieldText(text);
    return false;
  });
  val("[BARWIDTH=", 11, [&c, number, sep](const std::string& v, const std::string&) {
    const auto n = number(v);
    if (!n) return true;
    c.setWidthFieldText(core::formatNumber(*n, "##0.0#", sep()), true);
    return false;
  });
  val("[BARHEIGHT=", 12, [&c, number, sep](const std::string& v, const std::string&) {
    if (c.settings().Symbology == core::Symbology::Pdf417) return true;
    const auto n = number(v);
    if (!n) return true;
    c.setHeightFieldText(core::formatNumber(*n, "##0.0#", sep()));
    return false;
  });
  val("[SUPPLEMENT=", 14, [&c](const std::string& v, const std::string&) {
    if (c.settings().Symbology == core::Symbology::Pdf417) return true;
    // A value made only of digits is those digits; quotes and codes are code notation.
    const std::string t = std::string(trimBlanks(v));
    const bool digitsOnly =
        !t.empty() && std::all_of(t.begin(), t.end(), [](unsigned char ch) { return std::isdigit(ch); });
    const std::string decoded = digitsOnly ? t : DecodeCodeNotation(v);
    if (!std::all_of(decoded.begin(), decoded.end(), [](unsigned char ch) { return std::isdigit(ch); })) return true;
    c.setSupplement(decoded);
    return false;
  });
  val("[MAGNIFY=", 10, [&c, sep](const std::string& v, const std::string&) {
    if (!core::isUpcEan(c.settings().Symbology)) return true;
    const double n = core::plainNumber(v);
    if (!core::inRequestRange(n)) return true;
    c.setMagnifyFieldText(core::formatNumber(n, "###", sep()), true);
    return false;
  });
  val("[RATIO=", 8, [&c, number, sep](const std::string& v, const std::string&) {
    const auto n = number(v);
    if (!n) return true;
    const std::string text = core::formatNumber(*n, "0.0", sep());
    for (int i = 0; i < core::kRatioCount; ++i)
      if (core::formatNumber(core::ratioForIndex(i), "0.0", sep()) == text) {
        c.setRatioIndex(i);
        return false;
      }
    return true;
  });
  val("[FONTNAME=", 12, [store](const std::string& v, const std::string&) {
    store(Option::FontName, v);
    return false;
  });
  val("[FONTSIZE=", 11, [store](const std::string& v, const std::string&) {
    const double n = std::trunc(core::plainNumber(v));
    // A negative size has no text height (a configuration refuses it); sizes
    // beyond the drawing range would overflow a picture's coordinates.
    if (n < 0) return true;
    store(Option::FontSize, static_cast<int>(std::min(n, 32767.0)));
    return false;
  });
  const auto named = [store](Option option) {
    return [store, option](const std::string&, const std::string& key) {
      store(option, ColourByName(trimBlanks(key)));
      return false;
    };
  };
  val("[FONTCOLOR=", 13, named(Option::TextColor));
  val("[FORECOLOR=", 13, named(Option::BarColor));
  val("[BACKCOLOR=", 13, named(Option::BackColor));
  const auto rgb = [store](Option option) {
    return [store, option](const std::string&, const std::string& key) {
      store(option, colourFromCodes(DecodeCodeNotation(trimBlanks(key))));
      return false;
    };
  };
  val("[FONTCOLORRGB=", 15, rgb(Option::TextColor));
  val("[FORECOLORRGB=", 15, rgb(Option::BarColor));
  val("[BACKCOLORRGB=", 15, rgb(Option::BackColor));

  // File commands.
  addFileCommand("[SAVEBARCODE(", 15, [&c](const std::string& name) {
    c.setImageFileName(name);
    if (!c.saveAvailable()) return true;
    c.savePictureTo(name);
    return false;
  });
}

}  // namespace automation
