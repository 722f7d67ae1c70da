#include "core/symbology.h"

#include <array>
#include <string>

namespace core {
namespace {

using F = Family;
using C = CheckReadout;

constexpr unsigned kTextFont = kRebuildsOnFont;
// The character chart and what it offers beyond the codes 0 to 127.
constexpr unsigned kFnc1To4Chart = kCharacterChart | kChartFnc1 | kChartFnc2To4;
constexpr unsigned kFnc1Chart = kCharacterChart | kChartFnc1;
constexpr unsigned kFullChart = kCharacterChart | kChartHighHalf;

constexpr std::array<SymbologyInfo, 19> kCatalogue{{
    {Symbology::Code39,
     "Code &39 (Normal)",
     "[CODE39]",
     {},
     F::Linear,
     kCheckDigitOption | kTextFont,
     C::CheckDigitIfChosen},
    {Symbology::Code39FullAscii,
     "Code 39 (&Full ASCII)",
     "[CODE39FULLASCII]",
     {},
     F::Linear,
     kCheckDigitOption | kCharacterChart | kLineBreaks | kTextFont,
     C::CheckDigitIfChosen},
    {Symbology::UpcA, "&UPC-A    (12 digit)", "[UPCA]", {}, F::UpcEan, kTextFont, C::None, 12},
    {Symbology::UpcE, "U&PC-E    (6 digit)", "[UPCE]", {}, F::UpcEan, kTextFont, C::None, 7},
    {Symbology::Ean8, "&EAN-8", "[EAN8]", {}, F::UpcEan, kTextFont, C::None, 8},
    {Symbology::Ean13, "E&AN-13", "[EAN13]", {}, F::UpcEan, kTextFont, C::None, 13},
    {Symbology::BookLan, "&BookLan", "[BOOKLAN]", {}, F::UpcEan, kTextFont, C::None, 13},
    {Symbology::Interleaved2of5,
     "&Interleaved 2 of 5",
     "[I2OF5]",
     {},
     F::Linear,
     kCheckDigitOption | kTextFont | kTrimsFileEntries},
    {Symbology::Discrete2of5, "&Discrete 2 of 5", "[D2OF5]", {}, F::Linear, kTextFont | kTrimsFileEntries},
    {Symbology::Codabar, "&CodaBar", "[CODABAR]", {}, F::Linear, kTextFont | kTrimsFileEntries},
    {Symbology::Code93,
     "Code &93",
     "[CODE93]",
     {},
     F::Linear,
     kCharacterChart | kLineBreaks | kTextFont,
     C::CheckDigits},
    {Symbology::Code128,
     "Code &128",
     "[CODE128]",
     {},
     F::Linear,
     kFnc1To4Chart | kLineBreaks | kTextFont,
     C::CheckDigit},
    {Symbology::EanUcc128,
     "EAN/UCC 1&28",
     "[EAN/UCC128]",
     {},
     F::Linear,
     kFnc1Chart | kLineBreaks | kTextFont,
     C::CheckDigit},
    {Symbology::Pdf417, "&PDF417", "[PDF417]", {}, F::Pdf417, kFullChart | kLineBreaks},
    {Symbology::Aztec, "A&ztec Code", "[AZTEC]", {}, F::Aztec, kFullChart},
    {Symbology::DataMatrix, "Data Matri&x", "[DATAMATRIX]", {}, F::DataMatrix, kFullChart},
    // MSI draws text but, unlike the others, is not redrawn on a font change.
    {Symbology::MsiPlessey, "&MSI Plessey", "[MSI]", {}, F::Linear, kCheckDigitOption | kNoBearerBars, C::CheckDigit},
    {Symbology::Postnet, "POST&NET", "[POSTNET]", "[ZIP]", F::Postal, kTrimsFileEntries | kNoDimensionWarnings},
    {Symbology::Bpo4State, "BPO &4 State Code", "[BPO4SC]", "[BPO]", F::Postal},
}};

constexpr bool catalogueInStoredOrder() {
  for (std::size_t i = 0; i < kCatalogue.size(); ++i)
    if (static_cast<std::size_t>(kCatalogue[i].id) != i + 1) return false;
  return true;
}
static_assert(catalogueInStoredOrder(), "rows are indexed by their stored number");

}  // namespace

std::span<const SymbologyInfo> symbologyCatalogue() { return kCatalogue; }

int symbologyNumber(Symbology id) { return static_cast<int>(id); }

std::optional<Symbology> symbologyFromNumber(long long number) {
  if (number < 1 || number > static_cast<long long>(kCatalogue.size())) return std::nullopt;
  return static_cast<Symbology>(number);
}

const SymbologyInfo& symbologyInfo(Symbology id) {
  const auto n = static_cast<std::size_t>(id);
  return kCatalogue[n >= 1 && n <= kCatalogue.size() ? n - 1 : 0];
}

std::string symbologyName(Symbology id) {
  std::string caption(symbologyInfo(id).menuCaption);
  if (auto amp = caption.find('&'); amp != std::string::npos) caption.erase(amp, 1);
  return caption;
}

OptionApplicability optionApplicability(Symbology id) {
  const SymbologyInfo& info = symbologyInfo(id);
  const Family family = info.family;
  const bool linear = family == Family::Linear || family == Family::UpcEan;
  OptionApplicability a;
  a.includeText = linear;
  a.commentAndFont = family != Family::Postal;
  a.quietZones = linear || family == Family::Pdf417;
  a.bearerBars = family == Family::Linear && !info.has(kNoBearerBars);
  a.checkDigit = info.has(kCheckDigitOption);
  a.pdf417Options = family == Family::Pdf417;
  a.aztecOptions = family == Family::Aztec;
  a.dataMatrixOptions = family == Family::DataMatrix;
  a.widthField = family != Family::Postal;
  a.heightField = linear || family == Family::Pdf417;
  a.magnification = family == Family::UpcEan || family == Family::Pdf417;
  a.ratio = family == Family::Linear;  // the matrix and postal symbols have one bar width
  a.characterChart = info.has(kCharacterChart);
  a.textEditor = family == Family::Pdf417 || family == Family::Aztec;
  return a;
}

}  // namespace core
