/*
 * Runs text requests made of bracketed commands, such as [TEXT=ON] or [FONTSIZE=12], against the
 * controller. ExecuteCommands cuts a request at its "]" characters, makes an upper-cased key of
 * the command and offers it in a fixed order to the registered keywords, the built-in keyword
 * table, the symbology catalogue, the value commands and the file commands. A handler returns true
 * to refuse; refusals are gathered into one result while the remaining commands still run.
 * Keywords and value prefixes registered at run time win over built-in ones of the same spelling.
 * [APPEXIT] raises a flag that conversationEnded reads later.
 */
#include "automation/interpreter.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <cmath>
#include <optional>
#include <span>

#include "core/numeric.h"
#include "core/symbology.h"
#include "output/file_replacement.h"

namespace automation {
namespace {

// Works byte by byte, so the result has the length of the input. runValueCommand depends on this:
// an offset found in the key also fits the command in its original case. The cast to unsigned char
// is needed because toupper is undefined for negative values.
std::string upper(std::string_view text) {
  std::string out(text);
  for (char& c : out) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  return out;
}

// The result is a view into the argument's characters and holds only while they live;
// withoutBlanks gives a copy instead. A text of nothing but blanks ends up empty.
std::string_view trimBlanks(std::string_view text) {
  while (!text.empty() && (text.front() == ' ' || text.front() == '\t' || text.front() == '\r' || text.front() == '\n'))
    text.remove_prefix(1);
  while (!text.empty() && (text.back() == ' ' || text.back() == '\t' || text.back() == '\r' || text.back() == '\n'))
    text.remove_suffix(1);
  return text;
}

std::string withoutBlanks(std::string_view text) { return std::string(trimBlanks(text)); }

}  // namespace

// Stands outside the unnamed namespaces, so other sources can word the same refusal;
// runFileCommand shows it before an action sees the name.
std::string invalidFileNameText(std::string_view name) {
  return "Invalid File Name: " + output::shownName(name) + "\r\nA file name cannot hold a NUL character.";
}

namespace {

// Three character codes (red, green, blue) to a colour; a shorter text is
// padded at the front with NULs.
core::Colour colourFromCodes(const std::string& decoded) {
  // Works on a copy because padding changes it. Characters past the third are ignored.
  std::string rgb = decoded;
  // Padding in front puts a single code in the blue place: "255" becomes 0, 0, 255 and gives
  // 0xFF0000, while "255,0,0" gives 0x0000FF, the value ColourByName has for RED.
  if (rgb.size() < 3) rgb.insert(0, 3 - rgb.size(), '\0');
  const auto r = static_cast<unsigned char>(rgb[0]);
  const auto g = static_cast<unsigned char>(rgb[1]);
  const auto b = static_cast<unsigned char>(rgb[2]);
  return static_cast<core::Colour>(r | (g << 8) | (b << 16));
}

}  // namespace

// Digits outside quotes form decimal character codes, text inside single quotes is taken
// literally, and other characters outside quotes only separate codes. So 65,66 gives "AB" and
// 'AB'13,10 gives AB, CR, LF. A quote left open makes the rest literal. Two quotes in a row close
// and reopen the literal, so a quote character itself has to be given as code 39.
std::string DecodeCodeNotation(std::string_view value) {
  std::string out;
  std::string digits;
  bool quoted = false;
  // Ends the code being collected. With no digits pending it adds nothing, so runs of separators
  // produce no NUL characters; an explicit 0 does produce one.
  auto flush = [&] {
    if (digits.empty()) return;
    unsigned long n = 0;
    // Masking at each digit keeps the running value bounded however many digits come: 321 ends as
    // 65, the letter A.
    for (char d : digits) n = (n * 10 + static_cast<unsigned long>(d - '0')) & 0xFFFFFFFFUL;
    // Keep the low eight bits of large numbers (exact for any length: only
    // the value modulo 256 matters, and 2^32 is a multiple of 256).
    out += static_cast<char>(n & 0xFF);
    digits.clear();
  };
  for (char c : value) {
    if (c == '\'') {
      // An opening quote also ends a code, so 65'B' gives "AB" with no separator between them. At
      // a closing quote no digits can be pending.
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
  // A code that ends the value has no separator after it and would otherwise be lost.
  flush();
  return out;
}

// Colours keep red in the low byte and blue in the third, so RED is 0x0000FF. Letter case is
// ignored. A name that is not listed gives 0, black, which is how BLACK works without an entry;
// callers cannot tell an unknown name from black.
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

// ---------------------------------------------------------------- the program's commands
//
// Made at compile time: a run of one label neither builds nor frees some two
// hundred actions. Each action gets the interpreter; keywords are sorted for
// a binary search, value commands keep the order they are tried in.

struct Interpreter::Spine {
  using Keyword = bool (*)(Interpreter&);
  // The value as received, and the upper-cased key after the prefix.
  using Value = bool (*)(Interpreter&, const std::string& value, const std::string& key);
  // The keyword is the whole command with its brackets, in upper case, since it is compared with
  // an upper-cased key. Plain function pointers let the table be constexpr, so its lambdas may
  // capture nothing.
  struct KeywordCommand {
    std::string_view keyword;
    Keyword run;
  };
  // minLength is compared with the length of the whole command, brackets included, which must
  // exceed it. [MESSAGE=] has 10 characters against 9 and sets an empty message; [HORIZONTALDPI=]
  // has 16 against 16, so it does not match and ends as an unknown command.
  struct ValueCommand {
    std::string_view prefix;
    std::size_t minLength;
    Value run;
  };

  // Options set as commands: stored, and what the controller's table for
  // commands adds (ConfigDirty, rebuild, notices).
  template <app::Option O, auto V>
  static bool store(Interpreter& i) {
    // The option and value are template arguments, so each pair used in the table becomes its own
    // function with the plain Keyword signature. Returning false means accepted.
    i.c_.set(O, V, app::Via::Command);
    return false;
  }
  template <app::Option O1, auto V1, app::Option O2, auto V2>
  static bool store2(Interpreter& i) {
    // Used for the font styles, where bold and italic are both set on each command, so [FONTBOLD]
    // also switches italic off.
    i.c_.set(O1, V1, app::Via::Command);
    i.c_.set(O2, V2, app::Via::Command);
    return false;
  }
  template <void (app::Controller::*F)()>
  static bool call(Interpreter& i) {
    (i.c_.*F)();
    return false;
  }

  // Without a clipboard service there is no text, which the paste commands turn into a refusal;
  // the message or comment then stays as it was instead of being emptied.
  static std::optional<std::string> clipText(Interpreter& i) {
    if (!i.c_.services().clipboard) return std::nullopt;
    return i.c_.services().clipboard->text();
  }
  static bool pasteMessage(Interpreter& i) {
    auto t = clipText(i);
    if (!t) return true;
    i.c_.setMessage(*t);
    return false;
  }

  // Nothing for a number too large to keep (core::kRequestNumberLimit): the command refuses.
  static std::optional<double> number(Interpreter& i, const std::string& v) {
    // Reads the number with the controller's decimal separator, unlike core::plainNumber, which is
    // given none. Callers must test the optional before using it.
    return core::requestNumber(v, i.c_.decimalSeparator());
  }
  static void storeValue(Interpreter& i, app::Option option, app::OptionValue value) {
    i.c_.set(option, std::move(value), app::Via::Command);
  }
  // A module width or size is stored as shown (two decimals at most); the
  // width field shows it as typed only while the symbology it is given for
  // is selected.
  template <app::Option O, core::Symbology ShownFor>
  static bool moduleSize(Interpreter& i, const std::string& v, const std::string&) {
    // The number is formatted first and the text is read back, so the stored value equals what the
    // field can show: 12.346 becomes the text 12.35 and is stored as 12.35. The same separator has
    // to serve both steps.
    const auto n = number(i, v);
    if (!n) return true;
    const char sep = i.c_.decimalSeparator();
    const std::string text = core::formatNumber(*n, "##0.0#", sep);
    storeValue(i, O, core::localeNumber(text, sep));
    // O can be shared: MatrixModuleSize serves both Aztec and Data Matrix. The option is therefore
    // stored in either case, and only the field depends on the selected symbology.
    if (i.c_.settings().Symbology == ShownFor) i.c_.setWidthFieldText(text, true);
    return false;
  }
  template <app::Option O, int Lo, bool LoInclusive, int Hi>
  static bool ranged(Interpreter& i, const std::string& v, const std::string&) {
    // Hi is exclusive, and Lo is inclusive only when LoInclusive is set: PDFMAXCOLS, with 0,
    // false, 31, takes 30 and refuses 0 and 31. Writing the test as a negation also refuses a NaN.
    // Halves round to even, so an overhead of 12.5 is stored as 12.
    const double n = core::plainNumber(v);
    if (!((LoInclusive ? n >= Lo : n > Lo) && n < Hi)) return true;
    storeValue(i, O, static_cast<int>(core::roundHalfEven(n)));
    return false;
  }
  template <app::Option O>
  static bool named(Interpreter& i, const std::string&, const std::string& key) {
    // The key is already upper-cased and trimmed here, so "[FORECOLOR= red ]" works. An unknown
    // name is stored as black and is not refused.
    storeValue(i, O, ColourByName(trimBlanks(key)));
    return false;
  }
  template <app::Option O>
  static bool rgb(Interpreter& i, const std::string&, const std::string& key) {
    // The value is decoded into characters first, and their codes then become the colour parts:
    // 255,128,0 gives 0x0080FF.
    storeValue(i, O, colourFromCodes(DecodeCodeNotation(trimBlanks(key))));
    return false;
  }

  // The controller takes both margins in one call, so the one not named is read back and passed
  // unchanged. A number outside the request range leaves both as they were.
  static bool printMargin(Interpreter& i, const std::string& v, bool left) {
    const double n = core::plainNumber(v);
    if (!core::inRequestRange(n)) return true;
    if (left)
      i.c_.setPrintMargins(n, i.c_.topMargin());
    else
      i.c_.setPrintMargins(i.c_.leftMargin(), n);
    return false;
  }
  // Sets one axis and passes the current setting for the other. The upper bound keeps the rounded
  // number well within an int.
  static bool resolution(Interpreter& i, const std::string& v, bool horizontal) {
    const double n = core::plainNumber(v);
    if (!(n > 0 && n < 100000)) return true;
    const int dpi = static_cast<int>(core::roundHalfEven(n));
    const core::BarCodeSettings& s = i.c_.settings();
    i.c_.setPrinterResolution(horizontal ? dpi : s.PrinterDpiX, horizontal ? s.PrinterDpiY : dpi);
    return false;
  }

  // Its return type is deduced from the body, so it can be called only after its definition;
  // keywordsInOrder and findKeyword have to stay below it.
  static constexpr auto keywordTable();
  static std::span<const KeywordCommand> keywordsInOrder();
  static const KeywordCommand* findKeyword(std::string_view key);
  static std::span<const ValueCommand> values();
};

namespace {

// The symbology a keyword (or its alias) selects, from the catalogue itself.
const core::SymbologyInfo* symbologyByKeyword(std::string_view key) {
  // Expects an upper-cased key with its brackets. The test for an empty alias keeps an empty key
  // from matching an entry that has none. The result points into the catalogue and is null when
  // nothing matches.
  for (const core::SymbologyInfo& info : core::symbologyCatalogue())
    if (info.keyword == key || (!info.alias.empty() && info.alias == key)) return &info;
  return nullptr;
}

// Takes the array by value and returns the sorted copy, so the listing order of the table survives
// for keywords(). The comparison must agree with the one findKeyword gives to lower_bound.
template <typename Entry, std::size_t N>
constexpr std::array<Entry, N> sortedByKeyword(std::array<Entry, N> entries) {
  std::sort(entries.begin(), entries.end(), [](const Entry& a, const Entry& b) { return a.keyword < b.keyword; });
  return entries;
}

// Compares neighbours only, so it is right only for a sorted array, where equal keywords lie side
// by side.
template <typename Entry, std::size_t N>
constexpr bool keywordsUnique(const std::array<Entry, N>& sorted) {
  for (std::size_t k = 1; k < N; ++k)
    if (sorted[k - 1].keyword == sorted[k].keyword) return false;
  return true;
}

}  // namespace

// The program's keywords in the order the help and the menus list them.
constexpr auto Interpreter::Spine::keywordTable() {
  using app::Option;
  using core::MeasurementUnits;
  using core::Orientation;
  // to_array counts the entries, so one can be added without touching a size. Keywords must be in
  // upper case to be found, and a repeated one stops the build at the static_assert in
  // findKeyword. The order here is the order keywords() reports.
  return std::to_array<KeywordCommand>({
      // Build and picture.
      {"[BUILD/COPY]", &call<&app::Controller::BuildSymbol>},
      {"[BUILDCOPY]", &call<&app::Controller::BuildSymbol>},
      {"[PRINT]",
       [](Interpreter& i) {
         i.c_.print();
         return false;
       }},
      {"[SAVEBARCODE]",
       [](Interpreter& i) {
         // With no picture to save the command is refused before any file is touched. The name is
         // the controller's current image file name, since this form carries none.
         if (!i.c_.saveAvailable()) return true;
         i.c_.savePictureTo(i.c_.imageFileName());
         return false;
       }},
      {"[CLIPFORMAT=WMF]",
       [](Interpreter& i) {
         i.c_.setClipFormat(app::ClipFormat::Metafile);
         return false;
       }},
      {"[CLIPFORMAT=BMP]",
       [](Interpreter& i) {
         i.c_.setClipFormat(app::ClipFormat::Bitmap);
         return false;
       }},
      {"[CLIPFORMAT=DIB]",
       [](Interpreter& i) {
         i.c_.setClipFormat(app::ClipFormat::DeviceIndependentBitmap);
         return false;
       }},
      {"[CLIPFORMAT=ALL]",
       [](Interpreter& i) {
         i.c_.setClipFormat(app::ClipFormat::All);
         return false;
       }},

      // Clipboard text.
      {"[PASTE]", &pasteMessage},
      {"[PASTEMESSAGE]", &pasteMessage},
      {"[PASTE/BUILD/COPY]",
       [](Interpreter& i) {
         auto t = clipText(i);
         if (!t) return true;
         // The message must be in place before the build, which takes no text of its own.
         i.c_.setMessage(*t);
         i.c_.BuildSymbol();
         return false;
       }},
      {"[PASTEDATA]", &pasteMessage},  // the comment field never has the focus here
      {"[PASTECOMMENT]",
       [](Interpreter& i) {
         auto t = clipText(i);
         if (!t) return true;
         i.c_.setComment(*t);
         return false;
       }},
      {"[COPYMESSAGE]",
       [](Interpreter& i) {
         app::Controller& c = i.c_;
         // An empty message falls back to the text ShowMessageText gives. A missing clipboard is
         // passed over here without a refusal, unlike in the paste commands.
         if (c.services().clipboard)
           c.services().clipboard->setText(c.settings().Message.empty() ? c.ShowMessageText() : c.settings().Message);
         return false;
       }},
      {"[COPYCOMMENT]",
       [](Interpreter& i) {
         if (i.c_.services().clipboard) i.c_.services().clipboard->setText(i.c_.settings().Comment);
         return false;
       }},

      // Options.
      {"[TEXTABOVE=ON]", &store<Option::TextAbove, true>},
      {"[TEXTABOVE=OFF]", &store<Option::TextAbove, false>},
      {"[COMMENTABOVE=ON]", &store<Option::CommentAbove, true>},
      {"[COMMENTABOVE=OFF]", &store<Option::CommentAbove, false>},
      {"[TEXT=ON]", &store<Option::IncludeText, true>},
      {"[TEXT=OFF]", &store<Option::IncludeText, false>},
      {"[BEARERBARS=ON]", &store<Option::BearerBars, true>},
      {"[BEARERBARS=OFF]", &store<Option::BearerBars, false>},
      {"[QUIETZONES=ON]", &store<Option::QuietZones, true>},
      {"[QUIETZONES=OFF]", &store<Option::QuietZones, false>},
      {"[CODE39CHECK=ON]", &store<Option::CheckDigit, true>},
      {"[I2OF5CHECK=ON]", &store<Option::CheckDigit, true>},
      {"[CODE39CHECK=OFF]", &store<Option::CheckDigit, false>},
      {"[I2OF5CHECK=OFF]", &store<Option::CheckDigit, false>},
      {"[MESSAGEWARNINGS=ON]", &store<Option::MessageWarnings, true>},
      {"[MESSAGEWARNINGS=OFF]", &store<Option::MessageWarnings, false>},
      {"[PRINTWARNINGS=ON]", &store<Option::PrinterWarnings, 1>},
      {"[PRINTWARNINGS=OFF]", &store<Option::PrinterWarnings, 0>},
      {"[FIXDRIVER=ON]", &store<Option::FixDriver, true>},
      {"[FIXDRIVER=OFF]", &store<Option::FixDriver, false>},
      {"[SAVEMODEMETA]", &store<Option::ImageSaveMode, 0>},
      {"[SAVEMODEBMP]", &store<Option::ImageSaveMode, 1>},
      {"[UNDERLINE=ON]", &store<Option::FontUnderline, true>},
      {"[UNDERLINE=OFF]", &store<Option::FontUnderline, false>},
      {"[STRIKEOUT=ON]", &store<Option::FontStrikeout, true>},
      {"[STRIKEOUT=OFF]", &store<Option::FontStrikeout, false>},
      {"[FONTSCALING=ON]", &store<Option::AutoFontScaling, true>},
      {"[FONTSCALING=OFF]", &store<Option::AutoFontScaling, false>},
      {"[FONTREGULAR]", &store2<Option::FontBold, false, Option::FontItalic, false>},
      {"[FONTBOLD]", &store2<Option::FontBold, true, Option::FontItalic, false>},
      {"[FONTITALIC]", &store2<Option::FontBold, false, Option::FontItalic, true>},
      {"[FONTBOLDITALIC]", &store2<Option::FontBold, true, Option::FontItalic, true>},
      {"[TRANSPARENT]", &store<Option::Transparent, true>},
      {"[AZTECMENU=ON]", &store<Option::AztecMenuSymbol, 1>},
      {"[AZTECMENU=OFF]", &store<Option::AztecMenuSymbol, 0>},
      {"[DMSTANDARD=ON]", &store<Option::DmTilde, 1>},
      {"[DMSTANDARD=OFF]", &store<Option::DmTilde, 0>},
      {"[PDFSECURITY=AUTO]", &store<Option::PdfSecurityLevel, 9>},
      {"[PDFMODE=AUTOEBN]", &store<Option::PdfCompaction, 0>},
      {"[PDFMODE=AUTOEB]", &store<Option::PdfCompaction, 1>},
      {"[PDFMODE=EXC]", &store<Option::PdfCompaction, 2>},
      {"[PDFMODE=BIN]", &store<Option::PdfCompaction, 3>},
      {"[PDFMODE=NUM]", &store<Option::PdfCompaction, 4>},
      {"[PDFCODEWORDS=ON]", &store<Option::PdfShowCodewords, 1>},
      {"[PDFCODEWORDS=OFF]", &store<Option::PdfShowCodewords, 0>},
      {"[TRUNCATEDPDF=ON]", &store<Option::PdfTruncated, 1>},
      {"[TRUNCATEDPDF=OFF]", &store<Option::PdfTruncated, 0>},
      {"[PDFSET=DISPLAYSET]", &store<Option::PdfCharacterSet, 0>},
      {"[PDFSET=ASCII]", &store<Option::PdfCharacterSet, 1>},
      {"[PDFSET=ANSI]", &store<Option::PdfCharacterSet, 2>},
      {"[DISPLAYASCII]", &store<Option::CharacterSet, 0>},
      {"[DISPLAYANSI]", &store<Option::CharacterSet, 1>},
      {"[HORIZONTAL]", &store<Option::Orientation, Orientation::Horizontal>},
      {"[VERTDOWN]", &store<Option::Orientation, Orientation::Vertical90>},
      {"[VERTUP]", &store<Option::Orientation, Orientation::Vertical270>},
      {"[INCHES]", &store<Option::Units, MeasurementUnits::Mils>},
      {"[METRIC]", &store<Option::Units, MeasurementUnits::Metric>},
      {"[DOTS]", &store<Option::Units, MeasurementUnits::PrinterDots>},
      {"[BEEP]", &call<&app::Controller::beep>},
      {"[NEW]",
       [](Interpreter& i) {
         i.c_.newConfiguration(false);
         return false;
       }},
      {"[APPEXIT]",
       [](Interpreter& i) {
         // Only raises the flag: commands after [APPEXIT] in the same request still run, because
         // ExecuteCommands does not look at it.
         i.exitRequested_ = true;
         return false;
       }},
      // Accepted, and nothing to do without a window (windowOnlyKeywords).
      {"[APPNORMAL]", [](Interpreter&) { return false; }},
      {"[APPMINIMIZE]", [](Interpreter&) { return false; }},
  });
}

std::span<const Interpreter::Spine::KeywordCommand> Interpreter::Spine::keywordsInOrder() {
  // Static storage keeps the array alive after the return; the span only points at it.
  static constexpr auto kInOrder = keywordTable();
  return kInOrder;
}

const Interpreter::Spine::KeywordCommand* Interpreter::Spine::findKeyword(std::string_view key) {
  // A second, sorted copy made at compile time for the binary search.
  static constexpr auto kKeywords = sortedByKeyword(keywordTable());
  static_assert(keywordsUnique(kKeywords));
  const auto it = std::lower_bound(kKeywords.begin(), kKeywords.end(), key,
                                   [](const KeywordCommand& e, std::string_view k) { return e.keyword < k; });
  // lower_bound gives the first entry not less than the key, which need not be equal to it. For
  // [FONTBOLDX] it stops at [FONTBOLD], since "]" sorts after "X", so the equality test is what
  // rejects the key.
  return it != kKeywords.end() && it->keyword == key ? &*it : nullptr;
}

// Each prefix ends in "=", so none is the beginning of another: [FONTCOLOR= cannot catch
// [FONTCOLORRGB=. An entry's position is also its identity for valueOverrides_, which stores
// indexes into this table.
std::span<const Interpreter::Spine::ValueCommand> Interpreter::Spine::values() {
  using app::Option;
  using core::Symbology;
  // Tried in this order.
  static constexpr ValueCommand kValues[] = {
      {"[MESSAGE=", 9,
       [](Interpreter& i, const std::string& v, const std::string&) {
         // Only this message command decodes code notation: [MESSAGE='AB'13] gives AB and a CR,
         // while [MSGTEXT='AB'13] keeps the six characters as written. A "]" in a message has to
         // come this way, as code 93, because a literal one ends the command.
         i.c_.setMessage(DecodeCodeNotation(v));
         return false;
       }},
      {"[BARCODE=", 9,
       [](Interpreter& i, const std::string& v, const std::string&) {
         i.c_.setMessage(v);
         i.c_.BuildSymbol();
         return false;
       }},
      {"[LEFTPRINTMARGIN=", 17,
       [](Interpreter& i, const std::string& v, const std::string&) { return printMargin(i, v, true); }},
      {"[TOPPRINTMARGIN=", 16,
       [](Interpreter& i, const std::string& v, const std::string&) { return printMargin(i, v, false); }},
      {"[MSGTEXT=", 9,
       [](Interpreter& i, const std::string& v, const std::string&) {
         i.c_.setMessage(v);
         return false;
       }},
      {"[COMMENT=", 9,
       [](Interpreter& i, const std::string& v, const std::string&) {
         i.c_.setComment(v);
         return false;
       }},
      {"[HORIZONTALDPI=", 16,
       [](Interpreter& i, const std::string& v, const std::string&) { return resolution(i, v, true); }},
      {"[VERTICALDPI=", 14,
       [](Interpreter& i, const std::string& v, const std::string&) { return resolution(i, v, false); }},
      {"[AZTECECP=", 11,
       [](Interpreter& i, const std::string& v, const std::string&) {
         // Rounding comes before the range test, so 99.6 becomes 100 and falls in the gap between
         // 99 and 101, which is refused.
         const long long n = core::roundHalfEven(core::plainNumber(v));
         const bool ok = (n >= 0 && n <= 99) || (n >= 101 && n <= 104) || (n >= 201 && n <= 232);
         if (!ok) return true;
         storeValue(i, Option::AztecErrorCorrection, static_cast<int>(n));
         return false;
       }},
      {"[AZTECMODULESIZE=", 18, &moduleSize<Option::MatrixModuleSize, Symbology::Aztec>},
      {"[DMMODULESIZE=", 15, &moduleSize<Option::MatrixModuleSize, Symbology::DataMatrix>},
      {"[DMFORMAT=", 11,
       [](Interpreter& i, const std::string& v, const std::string&) {
         // Fractions are cut off before the test: 6.9 is taken as 6, and 0.9 becomes 0 and is
         // refused.
         const double n = std::trunc(core::plainNumber(v));
         if (n < 1 || n > 6) return true;
         storeValue(i, Option::DmFormat, static_cast<int>(n));
         return false;
       }},
      {"[DMECC=", 8,
       [](Interpreter& i, const std::string& v, const std::string&) {
         const double n = std::trunc(core::plainNumber(v));
         // Pairs the number given in the command with the code stored in the option: 140 is stored
         // as 12. A number outside the list, such as 90, is refused; 80.7 is cut to 80 first and
         // accepted as 6.
         const std::array<std::pair<int, int>, 6> codes{{{0, 0}, {50, 3}, {80, 6}, {100, 8}, {140, 12}, {200, 26}}};
         for (auto [value, code] : codes)
           if (n == value) {
             storeValue(i, Option::DmEcc, code);
             return false;
           }
         return true;
       }},
      {"[PDFOVERHEAD=", 14, &ranged<Option::PdfOverheadPercent, 0, true, 100>},
      {"[PDFSECURITY=", 14, &ranged<Option::PdfSecurityLevel, 0, true, 9>},
      {"[PDFMAXCOLS=", 13, &ranged<Option::PdfMaxColumns, 0, false, 31>},
      {"[PDFMAXROWS=", 13, &ranged<Option::PdfMaxRows, 2, false, 91>},
      {"[PDFASPECT=", 12,
       [](Interpreter& i, const std::string& v, const std::string&) {
         const auto n = number(i, v);
         if (!n) return true;
         storeValue(i, Option::PdfAspectRatio, *n);
         // Called after storing, so the display works from the new ratio.
         i.c_.showAspectRatio();
         return false;
       }},
      {"[PDFMODULEWIDTH=", 17, &moduleSize<Option::PdfModuleWidth, Symbology::Pdf417>},
      {"[BARREDUCTION=", 15,
       [](Interpreter& i, const std::string& v, const std::string&) {
         const long long rounded = core::roundHalfEven(core::plainNumber(v));
         // The reduction is kept in steps of five: 12 gives 2 and 79 gives 15, while 80 gives 16
         // and is refused.
         const long long k = rounded / 5;  // toward zero
         if (std::llabs(k) >= 16) return true;
         // The sign is not stored as such: the magnitude is kept, and a negative step adds the
         // gain bit. So -12 becomes 2 plus the bit, while -4 comes to step 0 and carries no bit.
         storeValue(i, Option::BarWidthAdjust, static_cast<int>(std::llabs(k)) + (k < 0 ? core::kBarWidthGainBit : 0));
         return false;
       }},
      {"[PDFMODULEHEIGHT=", 18,
       [](Interpreter& i, const std::string& v, const std::string&) {
         const auto n = number(i, v);
         if (!n) return true;
         const char sep = i.c_.decimalSeparator();
         const std::string text = core::formatNumber(*n, "#0.0#", sep);
         storeValue(i, Option::PdfModuleHeight, core::localeNumber(text, sep));
         // The option is stored for any symbology, but the height field belongs to the selected
         // one and changes only for PDF417.
         if (i.c_.settings().Symbology == Symbology::Pdf417) i.c_.setHeightFieldText(text);
         return false;
       }},
      {"[BARWIDTH=", 11,
       [](Interpreter& i, const std::string& v, const std::string&) {
         const auto n = number(i, v);
         if (!n) return true;
         // Goes through the width field's text and sets no option directly, unlike the module size
         // commands.
         i.c_.setWidthFieldText(core::formatNumber(*n, "##0.0#", i.c_.decimalSeparator()), true);
         return false;
       }},
      {"[BARHEIGHT=", 12,
       [](Interpreter& i, const std::string& v, const std::string&) {
         // PDF417 is refused here; its height is given with [PDFMODULEHEIGHT=.
         if (i.c_.settings().Symbology == Symbology::Pdf417) return true;
         const auto n = number(i, v);
         if (!n) return true;
         i.c_.setHeightFieldText(core::formatNumber(*n, "##0.0#", i.c_.decimalSeparator()));
         return false;
       }},
      {"[SUPPLEMENT=", 14,
       [](Interpreter& i, const std::string& v, const std::string&) {
         if (i.c_.settings().Symbology == Symbology::Pdf417) return true;
         // A value made only of digits is those digits; quotes and codes are code notation.
         const std::string t = std::string(trimBlanks(v));
         // Bare digits need this case because code notation would read 12 as the single character
         // with code 12.
         const bool digitsOnly =
             !t.empty() && std::all_of(t.begin(), t.end(), [](unsigned char ch) { return std::isdigit(ch); });
         // Three spellings give the same supplement: 12 directly, '12' as quoted text, and 49,50
         // as character codes.
         const std::string decoded = digitsOnly ? t : DecodeCodeNotation(v);
         // all_of is true for an empty text, so a value of two quotes passes and sets an empty
         // supplement.
         if (!std::all_of(decoded.begin(), decoded.end(), [](unsigned char ch) { return std::isdigit(ch); }))
           return true;
         i.c_.setSupplement(decoded);
         return false;
       }},
      {"[MAGNIFY=", 10,
       [](Interpreter& i, const std::string& v, const std::string&) {
         // Magnification applies to the UPC and EAN symbologies only; for others the command is
         // refused and the field stays unchanged.
         if (!core::isUpcEan(i.c_.settings().Symbology)) return true;
         const double n = core::plainNumber(v);
         if (!core::inRequestRange(n)) return true;
         i.c_.setMagnifyFieldText(core::formatNumber(n, "###", i.c_.decimalSeparator()), true);
         return false;
       }},
      {"[RATIO=", 8,
       [](Interpreter& i, const std::string& v, const std::string&) {
         const auto n = number(i, v);
         if (!n) return true;
         const char sep = i.c_.decimalSeparator();
         const std::string text = core::formatNumber(*n, "0.0", sep);
         // Ratios are compared as text with one decimal, which avoids testing floating-point
         // values for equality: 2.52 becomes 2.5 and selects the ratio shown that way. What is
         // stored is the index, and a ratio not in the list is refused.
         for (int k = 0; k < core::kRatioCount; ++k)
           if (core::formatNumber(core::ratioForIndex(k), "0.0", sep) == text) {
             i.c_.setRatioIndex(k);
             return false;
           }
         return true;
       }},
      {"[FONTNAME=", 12,
       [](Interpreter& i, const std::string& v, const std::string&) {
         storeValue(i, Option::FontName, v);
         return false;
       }},
      {"[FONTSIZE=", 11,
       [](Interpreter& i, const std::string& v, const std::string&) {
         const double n = std::trunc(core::plainNumber(v));
         // A negative size has no text height (a configuration refuses it); sizes
         // beyond the drawing range would overflow a picture's coordinates.
         if (n < 0) return true;
         // The limit is applied while the value is still a double, since converting one too large
         // for an int is undefined. A size of 40000 is stored as 32767, not refused.
         storeValue(i, Option::FontSize, static_cast<int>(std::min(n, 32767.0)));
         return false;
       }},
      {"[FONTCOLOR=", 13, &named<Option::TextColor>},
      {"[FORECOLOR=", 13, &named<Option::BarColor>},
      {"[BACKCOLOR=", 13, &named<Option::BackColor>},
      {"[FONTCOLORRGB=", 15, &rgb<Option::TextColor>},
      {"[FORECOLORRGB=", 15, &rgb<Option::BarColor>},
      {"[BACKCOLORRGB=", 15, &rgb<Option::BackColor>},
  };
  return kValues;
}

// Registers the file command that needs nothing but the controller; others come through
// addFileCommand. The action holds the controller by reference, so the controller must live as
// long as the action can run.
Interpreter::Interpreter(app::Controller& controller) : c_(controller) {
  // File commands.
  addFileCommand("[SAVEBARCODE(", 15, [&c = c_](const std::string& name) {
    // The name is recorded before the check, so it stays the image file name even when there is
    // nothing to save and the command is refused.
    c.setImageFileName(name);
    if (!c.saveAvailable()) return true;
    c.savePictureTo(name);
    return false;
  });
}

// The keyword must be given in upper case with its brackets, as it is compared with the
// upper-cased command. Registering it again replaces the action and leaves one entry. Built-in
// keywords are not looked up here; ExecuteCommands simply tries this list first.
void Interpreter::addKeyword(std::string keyword, KeywordAction action) {
  for (auto& [k, a] : keywords_)
    if (k == keyword) {
      a = std::move(action);
      return;
    }
  keywords_.emplace_back(std::move(keyword), std::move(action));
}

// A prefix from the built-in table gets an override tied to its index, so it keeps its place in
// the order and its own minLength; the minLength passed in is then not used. Other prefixes go to
// values_, tried after the table. Registering one again changes only its action.
void Interpreter::addValueCommand(std::string prefix, std::size_t minLength, ValueAction action) {
  const auto table = Spine::values();
  for (std::size_t k = 0; k < table.size(); ++k)
    if (table[k].prefix == prefix) {
      for (auto& o : valueOverrides_)
        if (o.index == k) {
          o.action = std::move(action);
          return;
        }
      valueOverrides_.push_back({k, std::move(action)});
      return;
    }
  for (auto& e : values_)
    if (e.prefix == prefix) {
      e.action = std::move(action);
      return;
    }
  values_.push_back({std::move(prefix), minLength, std::move(action)});
}

// Prefixes end in "(" and must be in upper case. The first registration fixes the place in the
// order and the minimum length; a later one with the same prefix changes only the action.
void Interpreter::addFileCommand(std::string prefix, std::size_t minLength, FileAction action) {
  for (auto& e : files_)
    if (e.prefix == prefix) {
      e.action = std::move(action);
      return;
    }
  files_.push_back({std::move(prefix), minLength, std::move(action)});
}

// Asked after a request has run. On exit it also clears the changed mark, so the configuration no
// longer counts as having unsaved changes. The flag is not reset here, so later calls answer true
// again.
bool Interpreter::conversationEnded() {
  if (!exitRequested_) return false;
  c_.clearConfigDirty();
  return true;
}

// Tells what ExecuteCommands would do with one complete command without running it. The tests must
// stay in the same order as there: a command taken as a keyword, a symbology or a value command
// never reaches the file commands. Blanks around the command are not trimmed here.
bool Interpreter::isFileCommand(std::string_view command) const {
  const std::string key = upper(command);
  const std::size_t n = command.size();
  if (std::any_of(keywords_.begin(), keywords_.end(), [&](const auto& e) { return e.first == key; }) ||
      Spine::findKeyword(key) != nullptr || symbologyByKeyword(key) != nullptr)
    return false;
  for (const auto& e : Spine::values())
    if (n > e.minLength && key.compare(0, e.prefix.size(), e.prefix) == 0) return false;
  for (const auto& e : values_)
    if (n > e.minLength && key.compare(0, e.prefix.size(), e.prefix) == 0) return false;
  for (const auto& e : files_)
    if (n > e.minLength && key.compare(0, e.prefix.size(), e.prefix) == 0) return true;
  return false;
}

// Overrides need no listing of their own, because they reuse a prefix the built-in table already
// gives.
std::vector<std::string> Interpreter::valueCommandPrefixes() const {
  std::vector<std::string> out;
  for (const auto& e : Spine::values()) out.emplace_back(e.prefix);
  for (const auto& e : values_) out.push_back(e.prefix);
  return out;
}

// Reads the table in its listing order, not the sorted copy used for lookup. A registered keyword
// that replaces a built-in one appears once, at the built-in place.
std::vector<std::string> Interpreter::keywords() const {
  // The table's, the symbologies' (keyword, then alias), then those
  // registered at run time that are not one of them.
  std::vector<std::string> out;
  for (const auto& e : Spine::keywordsInOrder()) out.emplace_back(e.keyword);
  for (const core::SymbologyInfo& info : core::symbologyCatalogue()) {
    out.emplace_back(info.keyword);
    if (!info.alias.empty()) out.emplace_back(info.alias);
  }
  for (const auto& k : keywords_)
    if (Spine::findKeyword(k.first) == nullptr && symbologyByKeyword(k.first) == nullptr) out.push_back(k.first);
  return out;
}

std::vector<std::string> Interpreter::fileCommandPrefixes() const {
  std::vector<std::string> out;
  for (const auto& e : files_) out.push_back(e.prefix);
  return out;
}

// These two are accepted and do nothing in the keyword table; the list has to be kept in step with
// those entries by hand. It is built on the first call and lives until the program ends, so the
// reference stays valid.
const std::vector<std::string>& Interpreter::windowOnlyKeywords() {
  static const std::vector<std::string> kWindowOnly{"[APPNORMAL]", "[APPMINIMIZE]"};
  return kWindowOnly;
}

// The return value tells whether a command matched, not whether it succeeded. A refusal goes into
// refused, which is only ever set to true, so one from an earlier command in the request is kept.
bool Interpreter::runValueCommand(const std::string& command, const std::string& key, bool& refused) {
  const std::size_t n = command.size();
  // The value runs from the prefix to the final "]", letter case kept.
  const auto matches = [&](std::string_view prefix, std::size_t minLength) {
    return n > minLength && key.compare(0, prefix.size(), prefix) == 0;
  };
  // For [FONTSIZE=12], n is 13 and the prefix has 10 characters, so 2 characters from offset 10
  // give "12". Handlers get this text in its original case and the same stretch of the key in
  // upper case.
  const auto valueAfter = [&](std::size_t p) { return command.substr(p, n - p - 1); };
  const auto keyAfter = [&](std::size_t p) { return key.substr(p, n - p - 1); };
  const auto table = Spine::values();
  for (std::size_t k = 0; k < table.size(); ++k) {
    const Spine::ValueCommand& e = table[k];
    if (!matches(e.prefix, e.minLength)) continue;
    const std::size_t p = e.prefix.size();
    bool r = false;
    // An override is found by table index, after the built-in prefix and length have matched; it
    // replaces only what is run.
    const auto o = std::find_if(valueOverrides_.begin(), valueOverrides_.end(),
                                [k](const ValueOverride& v) { return v.index == k; });
    if (o != valueOverrides_.end())
      r = o->action(valueAfter(p), keyAfter(p));
    else
      r = e.run(*this, valueAfter(p), keyAfter(p));
    if (r) refused = true;
    // The first match ends the search even when its handler refused, so no later entry gets the
    // same command.
    return true;
  }
  for (const auto& e : values_) {
    if (!matches(e.prefix, e.minLength)) continue;
    if (e.action(valueAfter(e.prefix.size()), keyAfter(e.prefix.size()))) refused = true;
    return true;
  }
  return false;
}

// Returns true once a prefix matches, whether the action ran, failed or was never called because
// of the name. That stops ExecuteCommands from also counting the command as unknown; the outcome
// itself is in refused.
bool Interpreter::runFileCommand(const std::string& command, const std::string& key, bool& refused) {
  const std::size_t n = command.size();
  for (const auto& e : files_) {
    if (n > e.minLength && key.compare(0, e.prefix.size(), e.prefix) == 0) {
      // Between "(" and the last two characters; file names keep their case.
      const std::size_t start = e.prefix.size();
      // For [SAVEBARCODE(a.bmp)], n is 20 and start is 13, leaving 5 characters: "a.bmp". The
      // length test keeps the unsigned subtraction from wrapping when a short minLength was
      // registered; the name is then empty.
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
      return true;
    }
  }
  return false;
}

// Returns true when at least one command was refused or unknown. A refusal does not stop the run:
// [TEXT=ON][NOSUCH][BEEP] sets the text, beeps and returns true. Nothing already done is undone,
// and an empty request returns false.
bool Interpreter::ExecuteCommands(std::string_view request) {
  bool refused = false;
  std::string_view rest = trimBlanks(request);
  while (!rest.empty()) {
    // The first "]" ends the command whatever comes before it, quotes included. Text in front of a
    // "[" becomes part of the command, so x[BEEP] matches nothing and is refused.
    const auto close = rest.find(']');
    // A remainder without a "]" is dropped and does not count as a refusal.
    if (close == std::string_view::npos) break;
    const std::string command(rest.substr(0, close + 1));
    // Moved on before the command runs, so each continue below goes straight to the next command.
    rest = trimBlanks(rest.substr(close + 1));
    const std::string key = upper(command);

    // A keyword registered at run time replaces the table's.
    const auto added = std::find_if(keywords_.begin(), keywords_.end(), [&](const auto& e) { return e.first == key; });
    if (added != keywords_.end()) {
      if (added->second()) refused = true;
      continue;
    }
    // Whole keywords come before value prefixes, which is how [PDFSECURITY=AUTO] reaches its own
    // entry and is not read as a number by [PDFSECURITY=.
    if (const Spine::KeywordCommand* k = Spine::findKeyword(key)) {
      if (k->run(*this)) refused = true;
      continue;
    }
    if (const core::SymbologyInfo* symbology = symbologyByKeyword(key)) {
      // Selecting a symbology has no refusal of its own. Later commands in the request see the new
      // one, which matters for those that depend on it, such as [BARHEIGHT= and [MAGNIFY=.
      c_.SelectSymbology(symbology->id);
      continue;
    }
    if (runValueCommand(command, key, refused)) continue;
    if (runFileCommand(command, key, refused)) continue;
    // Reached only when none of the tables knows the command, including one too short for its
    // minLength.
    refused = true;
  }
  return refused;
}

}  // namespace automation
