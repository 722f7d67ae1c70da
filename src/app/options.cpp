#include "app/options.h"

#include <array>
#include <cstddef>
#include <stdexcept>
#include <type_traits>

#include "core/symbology.h"

namespace app {
namespace {

using S = core::BarCodeSettings;

// Conditions on the settings as they are after the change.
enum class When : unsigned char {
  Never,
  Always,
  UnlessPdf417,  // PDF417 draws no text and no bearer bars
  TextIncluded,
  CheckDigitDrawn,  // the check digit option changes the symbol (Code 39)
  TextDrawn,        // a symbology whose text follows the font, its text included
  Pdf417,
  PrinterDots,  // fields shown in printer dots follow the resolution
};

// Whether ConfigDirty is set. WhenTurned: a flag held as a number counts as
// changed only when it goes on or off (-1 and 1 are both on).
enum class Dirty : unsigned char { No, Yes, WhenChanged, WhenTurned };

// In the order they happen once the value is stored.
struct Effects {
  bool skipSame = false;  // nothing at all when the option holds the value already
  Dirty dirty = Dirty::No;
  bool derive = false;         // DpiAcross / DpiAlong
  When refresh = When::Never;  // refreshFields()
  bool settings = false;       // Change::Settings
  bool readouts = false;       // Change::Readouts
  When rebuild = When::Never;  // a shown symbol
};

// Stored and nothing else.
constexpr Effects kPlain{};
// A check mark or choice of the Preferences menu.
constexpr Effects menuChoice(When rebuild) { return {.dirty = Dirty::Yes, .settings = true, .rebuild = rebuild}; }
// The command form of a menu toggle: the toggle itself when the value differs.
constexpr Effects whenDifferent(Effects e) {
  e.skipSame = true;
  return e;
}
// The check digit shows in the read-out too.
constexpr Effects kCheckDigit{
    .dirty = Dirty::Yes, .settings = true, .readouts = true, .rebuild = When::CheckDigitDrawn};
// The printer warnings are not what the save prompt guards, except in the
// target printer dialog.
constexpr Effects kWarningsMenu{.settings = true};
constexpr Effects kWarningsDialog{.dirty = Dirty::WhenTurned, .settings = true};
// The bar colour alone does not mark the configuration modified.
constexpr Effects kBarColour{.settings = true, .rebuild = When::Always};
// The display character set redraws the fields and the chart; it is not
// what the save prompt guards.
constexpr Effects kCharacterSet{.settings = true};
// The code words take the supplement field's place: the labels change.
constexpr Effects kCodewordsCommand{.refresh = When::Always};
constexpr Effects kTurn{.dirty = Dirty::Yes, .refresh = When::Always, .settings = true, .rebuild = When::Always};
constexpr Effects kUnits{.skipSame = true, .dirty = Dirty::Yes, .refresh = When::Always, .settings = true};
constexpr Effects kResolution{.derive = true, .refresh = When::PrinterDots};
constexpr Effects kTargetPrinter{
    .dirty = Dirty::WhenChanged, .derive = true, .refresh = When::PrinterDots, .settings = true};
// The PDF417 dialog: modified when a value changed; on OK and Cancel alike a
// shown PDF417 symbol gets its labels again and is rebuilt.
constexpr Effects kPdf417Dialog{.dirty = Dirty::WhenChanged, .refresh = When::Pdf417, .rebuild = When::Pdf417};
constexpr Effects kAztecDialog{.dirty = Dirty::WhenChanged};
constexpr Effects kDataMatrixDialog{.dirty = Dirty::Yes};  // OK marks it modified, changed or not

using Field = std::variant<bool S::*, int S::*, core::Colour S::*, double S::*, std::string S::*,
                           core::Orientation S::*, core::MeasurementUnits S::*, core::CommentAlignment S::*>;

struct Row {
  Option option;
  Field field;
  Effects menu = kPlain;
  Effects command = kPlain;
  Effects dialog = kPlain;

  const Effects& by(Via via) const {
    switch (via) {
      case Via::Menu: return menu;
      case Via::Command: return command;
      case Via::Dialog: return dialog;
    }
    return menu;
  }
};

// Menus and commands differ on purpose: most commands only store, while
// [TEXT=..] and [BEARERBARS=..] act as the menu, and the orientation and
// units commands are the menu's choices.
constexpr std::array kRows{
    Row{Option::IncludeText, &S::IncludeText, menuChoice(When::UnlessPdf417),
        whenDifferent(menuChoice(When::UnlessPdf417))},
    Row{Option::TextAbove, &S::TextAbove, menuChoice(When::UnlessPdf417)},
    Row{Option::CommentAbove, &S::CommentAbove, menuChoice(When::UnlessPdf417)},
    Row{Option::AutoFontScaling, &S::AutoFontScaling, menuChoice(When::TextIncluded)},
    Row{Option::QuietZones, &S::QuietZones, menuChoice(When::Always)},
    Row{Option::BearerBars, &S::BearerBars, menuChoice(When::UnlessPdf417),
        whenDifferent(menuChoice(When::UnlessPdf417))},
    Row{Option::CheckDigit, &S::CheckDigit, kCheckDigit},
    Row{Option::MessageWarnings, &S::MessageWarnings, menuChoice(When::Never)},
    Row{Option::PrinterWarnings, &S::PrinterWarnings, kWarningsMenu, kPlain, kWarningsDialog},
    Row{Option::FixDriver, &S::FixDriver, menuChoice(When::Never)},
    Row{Option::ImageSaveMode, &S::ImageSaveMode},
    Row{Option::CharacterSet, &S::CharacterSet, kCharacterSet, kCharacterSet, kCharacterSet},
    Row{Option::CommentAlign, &S::CommentAlign, menuChoice(When::Never)},
    Row{Option::Orientation, &S::Orientation, kTurn, kTurn},
    Row{Option::Units, &S::Units, kUnits, kUnits},
    Row{Option::BarWidthAdjust, &S::BarWidthAdjust, menuChoice(When::Never)},
    Row{Option::FontName, &S::FontName, menuChoice(When::TextDrawn)},
    Row{Option::FontSize, &S::FontSize, menuChoice(When::TextDrawn)},
    Row{Option::FontBold, &S::FontBold, menuChoice(When::TextDrawn)},
    Row{Option::FontItalic, &S::FontItalic, menuChoice(When::TextDrawn)},
    Row{Option::FontUnderline, &S::FontUnderline, menuChoice(When::TextDrawn)},
    Row{Option::FontStrikeout, &S::FontStrikeout, menuChoice(When::TextDrawn)},
    Row{Option::TextColor, &S::TextColor, menuChoice(When::TextDrawn)},
    Row{Option::BarColor, &S::BarColor, kBarColour},
    Row{Option::BackColor, &S::BackColor, menuChoice(When::Always)},
    Row{Option::Transparent, &S::Transparent, menuChoice(When::Always)},
    Row{Option::PrinterDpiX, &S::PrinterDpiX, kResolution, kResolution, kTargetPrinter},
    Row{Option::PrinterDpiY, &S::PrinterDpiY, kResolution, kResolution, kTargetPrinter},
    Row{Option::PdfSecurityLevel, &S::PdfSecurityLevel, kPlain, kPlain, kPdf417Dialog},
    Row{Option::PdfCompaction, &S::PdfCompaction, kPlain, kPlain, kPdf417Dialog},
    Row{Option::PdfOverheadPercent, &S::PdfOverheadPercent, kPlain, kPlain, kPdf417Dialog},
    Row{Option::PdfMaxRows, &S::PdfMaxRows, kPlain, kPlain, kPdf417Dialog},
    Row{Option::PdfMaxColumns, &S::PdfMaxColumns, kPlain, kPlain, kPdf417Dialog},
    Row{Option::PdfShowCodewords, &S::PdfShowCodewords, kPlain, kCodewordsCommand, kPdf417Dialog},
    Row{Option::PdfTruncated, &S::PdfTruncated, kPlain, kPlain, kPdf417Dialog},
    Row{Option::PdfCharacterSet, &S::PdfCharacterSet, menuChoice(When::Never)},
    Row{Option::PdfAspectRatio, &S::PdfAspectRatio},
    Row{Option::PdfModuleWidth, &S::PdfModuleWidth},
    Row{Option::PdfModuleHeight, &S::PdfModuleHeight},
    Row{Option::MatrixModuleSize, &S::MatrixModuleSize},
    Row{Option::AztecErrorCorrection, &S::AztecErrorCorrection, kPlain, kPlain, kAztecDialog},
    Row{Option::AztecMenuSymbol, &S::AztecMenuSymbol, kPlain, kPlain, kAztecDialog},
    Row{Option::DmFormat, &S::DmFormat, kPlain, kPlain, kDataMatrixDialog},
    Row{Option::DmEcc, &S::DmEcc, kPlain, kPlain, kDataMatrixDialog},
    Row{Option::DmTilde, &S::DmTilde, kPlain, kPlain, kDataMatrixDialog},
};

constexpr bool rowsInOptionOrder() {
  for (std::size_t i = 0; i < kRows.size(); ++i)
    if (kRows[i].option != static_cast<Option>(i)) return false;
  return kRows.back().option == Option::DmTilde;
}
static_assert(rowsInOptionOrder(), "one row per option, in the order of the enumeration");

const Row& rowOf(Option option) { return kRows[static_cast<std::size_t>(option)]; }

bool holds(When when, const S& s) {
  const core::SymbologyInfo& info = core::symbologyInfo(s.Symbology);
  switch (when) {
    case When::Never: return false;
    case When::Always: return true;
    case When::UnlessPdf417: return s.Symbology != core::Symbology::Pdf417;
    case When::TextIncluded: return s.IncludeText;
    case When::CheckDigitDrawn: return info.checkReadout == core::CheckReadout::CheckDigitIfChosen;
    case When::TextDrawn: return info.has(core::kRebuildsOnFont) && s.IncludeText;
    case When::Pdf417: return s.Symbology == core::Symbology::Pdf417;
    case When::PrinterDots: return s.Units == core::MeasurementUnits::PrinterDots;
  }
  return false;
}

template <class T>
constexpr bool kArithmetic = std::is_arithmetic_v<T>;  // bool, int, colour and double

// The value as the field's type: exact, or among numbers and flags.
template <class F>
F as(const OptionValue& value) {
  return std::visit(
      [](const auto& v) -> F {
        using V = std::decay_t<decltype(v)>;
        if constexpr (std::is_same_v<V, F>) {
          return v;
        } else if constexpr (std::is_same_v<F, bool> && kArithmetic<V>) {
          return v != 0;
        } else if constexpr (kArithmetic<F> && kArithmetic<V>) {
          return static_cast<F>(v);
        } else {
          throw std::invalid_argument("option value of another kind than the option");
        }
      },
      value);
}

struct Stored {
  bool changed = false;
  bool turned = false;  // a number or flag went from zero to not or back
};

template <class F>
Stored store(F& field, F next) {
  Stored stored;
  stored.changed = !(field == next);
  if constexpr (kArithmetic<F>)
    stored.turned = (field != 0) != (next != 0);
  else
    stored.turned = stored.changed;
  if (stored.changed) field = std::move(next);
  return stored;
}

// Collects the effects of the rows a change went through; the conditions are
// decided on the settings once all values are stored.
class Collector {
 public:
  explicit Collector(Via via) : via_(via) {}
  void add(const Row& row, const Stored& change) {
    const Effects& e = row.by(via_);
    if (e.skipSame && !change.changed) return;
    due_.dirty |= e.dirty == Dirty::Yes || (e.dirty == Dirty::WhenChanged && change.changed) ||
                  (e.dirty == Dirty::WhenTurned && change.turned);
    due_.derive |= e.derive;
    due_.settings |= e.settings;
    due_.readouts |= e.readouts;
    refresh_ |= bit(e.refresh);
    rebuild_ |= bit(e.rebuild);
  }
  EffectsDue finish(const S& s) {
    for (When w : {When::Always, When::UnlessPdf417, When::TextIncluded, When::CheckDigitDrawn, When::TextDrawn,
                   When::Pdf417, When::PrinterDots}) {
      if (!holds(w, s)) continue;
      due_.refresh |= (refresh_ & bit(w)) != 0;
      due_.rebuild |= (rebuild_ & bit(w)) != 0;
    }
    return due_;
  }

 private:
  static unsigned bit(When w) { return 1u << static_cast<unsigned>(w); }
  Via via_;
  EffectsDue due_;
  unsigned refresh_ = 0;  // the conditions met by any row, one bit each
  unsigned rebuild_ = 0;
};

}  // namespace

EffectsDue setOption(S& settings, Option option, const OptionValue& value, Via via) {
  const Row& row = rowOf(option);
  const Stored change = std::visit(
      [&](auto member) {
        using F = std::remove_reference_t<decltype(settings.*member)>;
        return store(settings.*member, as<F>(value));
      },
      row.field);
  Collector c(via);
  c.add(row, change);
  return c.finish(settings);
}

EffectsDue toggleOption(S& settings, Option option) {
  const Row& row = rowOf(option);
  std::visit(
      [&](auto member) {
        using F = std::remove_reference_t<decltype(settings.*member)>;
        if constexpr (std::is_same_v<F, bool>)
          settings.*member = !(settings.*member);
        else if constexpr (std::is_same_v<F, int>)
          settings.*member = settings.*member ? 0 : 1;
        else
          throw std::invalid_argument("only a two-state option turns over");
      },
      row.field);
  Collector c(Via::Menu);
  c.add(row, {true, true});
  return c.finish(settings);
}

EffectsDue copyOptions(S& settings, const S& draft, std::initializer_list<Option> options, Via via) {
  Collector c(via);
  for (const Option option : options) {
    const Row& row = rowOf(option);
    const Stored change = std::visit([&](auto member) { return store(settings.*member, draft.*member); }, row.field);
    c.add(row, change);
  }
  return c.finish(settings);
}

}  // namespace app
