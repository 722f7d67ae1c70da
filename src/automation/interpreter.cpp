#include "automation/interpreter.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <cmath>

#include "core/numeric.h"
#include "core/symbology.h"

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
      {"MAROON", 0x000080}, {"GREEN", 0x008000}, {"OLIVE", 0x008080}, {"NAVY", 0x800000},
      {"PURPLE", 0x800080}, {"TEAL", 0x808000}, {"GRAY", 0x808080}, {"SILVER", 0xC0C0C0},
      {"RED", 0x0000FF}, {"LIME", 0x00FF00}, {"YELLOW", 0x00FFFF}, {"BLUE", 0xFF0000},
      {"FUSCHIA", 0xFF00FF}, {"AQUA", 0xFFFF00}, {"WHITE", 0xFFFFFF},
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
  c_.state().ConfigDirty = false;
  return true;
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
        const std::string name = n >= start + 2 ? withoutBlanks(std::string_view(command).substr(start, n - 2 - start)) : "";
        if (e.action(name)) refused = true;
        handled = true;
        break;
      }
    }
    if (!handled) refused = true;
  }
  return refused;
}

void Interpreter::registerSpineCommands() {
  app::Controller& c = c_;
  auto& s = c.settings();
  const auto sep = [&c] { return c.state().DecimalSeparator.empty() ? '.' : c.state().DecimalSeparator[0]; };
  const auto number = [sep](const std::string& v) { return core::localeNumber(v, sep()); };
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
    c.savePictureTo(c.ImageFileName);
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

  // Options that are set directly, and those that act as the menu.
  sets("[TEXTABOVE=ON]", [&s] { s.TextAbove = true; });
  sets("[TEXTABOVE=OFF]", [&s] { s.TextAbove = false; });
  sets("[COMMENTABOVE=ON]", [&s] { s.CommentAbove = true; });
  sets("[COMMENTABOVE=OFF]", [&s] { s.CommentAbove = false; });
  sets("[TEXT=ON]", [&c] { if (!c.settings().IncludeText) c.toggleIncludeText(); });
  sets("[TEXT=OFF]", [&c] { if (c.settings().IncludeText) c.toggleIncludeText(); });
  sets("[BEARERBARS=ON]", [&c] { if (!c.settings().BearerBars) c.toggleBearerBars(); });
  sets("[BEARERBARS=OFF]", [&c] { if (c.settings().BearerBars) c.toggleBearerBars(); });
  sets("[QUIETZONES=ON]", [&s] { s.QuietZones = true; });
  sets("[QUIETZONES=OFF]", [&s] { s.QuietZones = false; });
  for (const char* k : {"[CODE39CHECK=ON]", "[I2OF5CHECK=ON]"}) sets(k, [&s] { s.CheckDigit = true; });
  for (const char* k : {"[CODE39CHECK=OFF]", "[I2OF5CHECK=OFF]"}) sets(k, [&s] { s.CheckDigit = false; });
  sets("[MESSAGEWARNINGS=ON]", [&s] { s.MessageWarnings = true; });
  sets("[MESSAGEWARNINGS=OFF]", [&s] { s.MessageWarnings = false; });
  sets("[PRINTWARNINGS=ON]", [&s] { s.PrinterWarnings = 1; });
  sets("[PRINTWARNINGS=OFF]", [&s] { s.PrinterWarnings = 0; });
  sets("[FIXDRIVER=ON]", [&s] { s.FixDriver = true; });
  sets("[FIXDRIVER=OFF]", [&s] { s.FixDriver = false; });
  sets("[SAVEMODEMETA]", [&s] { s.ImageSaveMode = 0; });
  sets("[SAVEMODEBMP]", [&s] { s.ImageSaveMode = 1; });
  sets("[UNDERLINE=ON]", [&s] { s.FontUnderline = true; });
  sets("[UNDERLINE=OFF]", [&s] { s.FontUnderline = false; });
  sets("[STRIKEOUT=ON]", [&s] { s.FontStrikeout = true; });
  sets("[STRIKEOUT=OFF]", [&s] { s.FontStrikeout = false; });
  sets("[FONTSCALING=ON]", [&s] { s.AutoFontScaling = true; });
  sets("[FONTSCALING=OFF]", [&s] { s.AutoFontScaling = false; });
  sets("[FONTREGULAR]", [&s] { s.FontBold = false; s.FontItalic = false; });
  sets("[FONTBOLD]", [&s] { s.FontBold = true; s.FontItalic = false; });
  sets("[FONTITALIC]", [&s] { s.FontBold = false; s.FontItalic = true; });
  sets("[FONTBOLDITALIC]", [&s] { s.FontBold = true; s.FontItalic = true; });
  sets("[TRANSPARENT]", [&s] { s.Transparent = true; });
  sets("[AZTECMENU=ON]", [&s] { s.AztecMenuSymbol = 1; });
  sets("[AZTECMENU=OFF]", [&s] { s.AztecMenuSymbol = 0; });
  sets("[DMSTANDARD=ON]", [&s] { s.DmTilde = 1; });
  sets("[DMSTANDARD=OFF]", [&s] { s.DmTilde = 0; });
  sets("[PDFSECURITY=AUTO]", [&s] { s.PdfSecurityLevel = 9; });
  {
    const std::array<const char*, 5> modes{"[PDFMODE=AUTOEBN]", "[PDFMODE=AUTOEB]", "[PDFMODE=EXC]", "[PDFMODE=BIN]",
                                           "[PDFMODE=NUM]"};
    for (int i = 0; i < 5; ++i) sets(modes[static_cast<std::size_t>(i)], [&s, i] { s.PdfCompaction = i; });
  }
  sets("[PDFCODEWORDS=ON]", [&c] { c.settings().PdfShowCodewords = 1; c.refreshFields(); });
  sets("[PDFCODEWORDS=OFF]", [&c] { c.settings().PdfShowCodewords = 0; c.refreshFields(); });
  sets("[TRUNCATEDPDF=ON]", [&s] { s.PdfTruncated = 1; });
  sets("[TRUNCATEDPDF=OFF]", [&s] { s.PdfTruncated = 0; });
  sets("[PDFSET=DISPLAYSET]", [&s] { s.PdfCharacterSet = 0; });
  sets("[PDFSET=ASCII]", [&s] { s.PdfCharacterSet = 1; });
  sets("[PDFSET=ANSI]", [&s] { s.PdfCharacterSet = 2; });
  sets("[DISPLAYASCII]", [&s] { s.CharacterSet = 0; });
  sets("[DISPLAYANSI]", [&s] { s.CharacterSet = 1; });
  sets("[HORIZONTAL]", [&c] { c.setOrientation(core::Orientation::Horizontal); });
  sets("[VERTDOWN]", [&c] { c.setOrientation(core::Orientation::Vertical90); });
  sets("[VERTUP]", [&c] { c.setOrientation(core::Orientation::Vertical270); });
  sets("[INCHES]", [&c] { c.setUnits(core::MeasurementUnits::Mils); });
  sets("[METRIC]", [&c] { c.setUnits(core::MeasurementUnits::Metric); });
  sets("[DOTS]", [&c] { c.setUnits(core::MeasurementUnits::PrinterDots); });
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
    c.leftMargin = core::plainNumber(v);
    return false;
  });
  val("[TOPPRINTMARGIN=", 16, [&c](const std::string& v, const std::string&) {
    c.topMargin = core::plainNumber(v);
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
  val("[AZTECECP=", 11, [&s](const std::string& v, const std::string&) {
    const long long n = core::roundHalfEven(core::plainNumber(v));
    const bool ok = (n >= 0 && n <= 99) || (n >= 101 && n <= 104) || (n >= 201 && n <= 232);
    if (!ok) return true;
    s.AztecErrorCorrection = static_cast<int>(n);
    return false;
  });
  const auto moduleSize = [&c, number, sep](core::Symbology family) {
    return [&c, number, sep, family](const std::string& v, const std::string&) {
      const std::string text = core::formatNumber(number(v), "##0.0#", sep());
      c.settings().MatrixModuleSize = core::localeNumber(text, sep());
      if (c.settings().Symbology == family) c.setWidthFieldText(text, true);
      return false;
    };
  };
  val("[AZTECMODULESIZE=", 18, moduleSize(core::Symbology::Aztec));
  val("[DMMODULESIZE=", 15, moduleSize(core::Symbology::DataMatrix));
  val("[DMFORMAT=", 11, [&s](const std::string& v, const std::string&) {
    const double n = std::trunc(core::plainNumber(v));
    if (n < 1 || n > 6) return true;
    s.DmFormat = static_cast<int>(n);
    return false;
  });
  val("[DMECC=", 8, [&s](const std::string& v, const std::string&) {
    const double n = std::trunc(core::plainNumber(v));
    const std::array<std::pair<int, int>, 6> codes{{{0, 0}, {50, 3}, {80, 6}, {100, 8}, {140, 12}, {200, 26}}};
    for (auto [value, code] : codes)
      if (n == value) {
        s.DmEcc = code;
        return false;
      }
    return true;
  });
  const auto ranged = [](int& field, double lo, bool loInclusive, double hi) {
    return [&field, lo, loInclusive, hi](const std::string& v, const std::string&) {
      const double n = core::plainNumber(v);
      if (!((loInclusive ? n >= lo : n > lo) && n < hi)) return true;
      field = static_cast<int>(core::roundHalfEven(n));
      return false;
    };
  };
  val("[PDFOVERHEAD=", 14, ranged(s.PdfOverheadPercent, 0, true, 100));
  val("[PDFSECURITY=", 14, ranged(s.PdfSecurityLevel, 0, true, 9));
  val("[PDFMAXCOLS=", 13, ranged(s.PdfMaxColumns, 0, false, 31));
  val("[PDFMAXROWS=", 13, ranged(s.PdfMaxRows, 2, false, 91));
  val("[PDFASPECT=", 12, [&c, number](const std::string& v, const std::string&) {
    c.settings().PdfAspectRatio = number(v);
    return false;
  });
  val("[PDFMODULEWIDTH=", 17, [&c, number, sep](const std::string& v, const std::string&) {
    const std::string text = core::formatNumber(number(v), "##0.0#", sep());
    c.settings().PdfModuleWidth = core::localeNumber(text, sep());
    if (c.settings().Symbology == core::Symbology::Pdf417) c.setWidthFieldText(text, true);
    return false;
  });
  val("[BARREDUCTION=", 15, [&s](const std::string& v, const std::string&) {
    const long long rounded = core::roundHalfEven(core::plainNumber(v));
    const long long k = rounded / 5;  // toward zero
    if (std::llabs(k) >= 16) return true;
    s.BarWidthAdjust = static_cast<int>(std::llabs(k)) + (k < 0 ? core::kBarWidthGainBit : 0);
    return false;
  });
  val("[PDFMODULEHEIGHT=", 18, [&c, number, sep](const std::string& v, const std::string&) {
    const std::string text = core::formatNumber(number(v), "#0.0#", sep());
    c.settings().PdfModuleHeight = core::localeNumber(text, sep());
    if (c.settings().Symbology == core::Symbology::Pdf417) c.setHeightFieldText(text);
    return false;
  });
  val("[BARWIDTH=", 11, [&c, number, sep](const std::string& v, const std::string&) {
    c.setWidthFieldText(core::formatNumber(number(v), "##0.0#", sep()), true);
    return false;
  });
  val("[BARHEIGHT=", 12, [&c, number, sep](const std::string& v, const std::string&) {
    if (c.settings().Symbology == core::Symbology::Pdf417) return true;
    c.setHeightFieldText(core::formatNumber(number(v), "##0.0#", sep()));
    return false;
  });
  val("[SUPPLEMENT=", 14, [&c](const std::string& v, const std::string&) {
    if (c.settings().Symbology == core::Symbology::Pdf417) return true;
    // A value made only of digits is those digits; quotes and codes are code notation.
    const std::string t = std::string(trimBlanks(v));
    const bool digitsOnly = !t.empty() && std::all_of(t.begin(), t.end(), [](unsigned char ch) { return std::isdigit(ch); });
    const std::string decoded = digitsOnly ? t : DecodeCodeNotation(v);
    if (!std::all_of(decoded.begin(), decoded.end(), [](unsigned char ch) { return std::isdigit(ch); })) return true;
    c.setSupplement(decoded);
    return false;
  });
  val("[MAGNIFY=", 10, [&c, sep](const std::string& v, const std::string&) {
    if (!core::isUpcEan(c.settings().Symbology)) return true;
    c.setMagnifyFieldText(core::formatNumber(core::plainNumber(v), "###", sep()), true);
    return false;
  });
  val("[RATIO=", 8, [&c, number, sep](const std::string& v, const std::string&) {
    const std::string text = core::formatNumber(number(v), "0.0", sep());
    for (int i = 0; i < core::kRatioCount; ++i)
      if (core::formatNumber(core::ratioForIndex(i), "0.0", sep()) == text) {
        c.setRatioIndex(i);
        return false;
      }
    return true;
  });
  val("[FONTNAME=", 12, [&s](const std::string& v, const std::string&) {
    s.FontName = v;
    return false;
  });
  val("[FONTSIZE=", 11, [&s](const std::string& v, const std::string&) {
    const double n = std::trunc(core::plainNumber(v));
    // Sizes beyond the drawing range would overflow a picture's coordinates.
    s.FontSize = static_cast<int>(std::clamp(n, -32768.0, 32767.0));
    return false;
  });
  const auto named = [](core::Colour& field) {
    return [&field](const std::string&, const std::string& key) {
      field = ColourByName(trimBlanks(key));
      return false;
    };
  };
  val("[FONTCOLOR=", 13, named(s.TextColor));
  val("[FORECOLOR=", 13, named(s.BarColor));
  val("[BACKCOLOR=", 13, named(s.BackColor));
  const auto rgb = [](core::Colour& field) {
    return [&field](const std::string&, const std::string& key) {
      field = colourFromCodes(DecodeCodeNotation(trimBlanks(key)));
      return false;
    };
  };
  val("[FONTCOLORRGB=", 15, rgb(s.TextColor));
  val("[FORECOLORRGB=", 15, rgb(s.BarColor));
  val("[BACKCOLORRGB=", 15, rgb(s.BackColor));

  // File commands.
  addFileCommand("[SAVEBARCODE(", 15, [&c](const std::string& name) {
    c.ImageFileName = name;
    if (!c.saveAvailable()) return true;
    c.savePictureTo(name);
    return false;
  });
}

}  // namespace automation
