#include "core/symbology.h"

#include <array>
#include <string>

namespace core {
namespace {

constexpr std::array<SymbologyInfo, 19> kCatalogue{{
    {Symbology::Code39, "Code &39 (Normal)", "[CODE39]", Family::Linear},
    {Symbology::Code39FullAscii, "Code 39 (&Full ASCII)", "[CODE39FULLASCII]", Family::Linear},
    {Symbology::UpcA, "&UPC-A    (12 digit)", "[UPCA]", Family::UpcEan},
    {Symbology::UpcE, "U&PC-E    (6 digit)", "[UPCE]", Family::UpcEan},
    {Symbology::Ean8, "&EAN-8", "[EAN8]", Family::UpcEan},
    {Symbology::Ean13, "E&AN-13", "[EAN13]", Family::UpcEan},
    {Symbology::BookLan, "&BookLan", "[BOOKLAN]", Family::UpcEan},
    {Symbology::Interleaved2of5, "&Interleaved 2 of 5", "[I2OF5]", Family::Linear},
    {Symbology::Discrete2of5, "&Discrete 2 of 5", "[D2OF5]", Family::Linear},
    {Symbology::Codabar, "&CodaBar", "[CODABAR]", Family::Linear},
    {Symbology::Code93, "Code &93", "[CODE93]", Family::Linear},
    {Symbology::Code128, "Code &128", "[CODE128]", Family::Linear},
    {Symbology::EanUcc128, "EAN/UCC 1&28", "[EAN/UCC128]", Family::Linear},
    {Symbology::Pdf417, "&PDF417", "[PDF417]", Family::Pdf417},
    {Symbology::Aztec, "A&ztec Code", "[AZTEC]", Family::Aztec},
    {Symbology::DataMatrix, "Data Matri&x", "[DATAMATRIX]", Family::DataMatrix},
    {Symbology::MsiPlessey, "&MSI Plessey", "[MSI]", Family::Linear},
    {Symbology::Postnet, "POST&NET", "[POSTNET]", Family::Postal},
    {Symbology::Bpo4State, "BPO &4 State Code", "[BPO4SC]", Family::Postal},
}};

}  // namespace

std::span<const SymbologyInfo> symbologyCatalogue() { return kCatalogue; }

const SymbologyInfo& symbologyInfo(int id) {
  if (id < 1 || id > static_cast<int>(kCatalogue.size())) id = 1;
  return kCatalogue[static_cast<std::size_t>(id - 1)];
}

std::string symbologyName(int id) {
  std::string caption(symbologyInfo(id).menuCaption);
  if (auto amp = caption.find('&'); amp != std::string::npos) caption.erase(amp, 1);
  return caption;
}

OptionApplicability optionApplicability(int id) {
  OptionApplicability a;
  const Family family = symbologyInfo(id).family;
  const bool linear = family == Family::Linear || family == Family::UpcEan;
  a.includeText = linear;
  a.commentAndFont = family != Family::Postal;
  a.quietZones = linear || family == Family::Pdf417;
  a.bearerBars = family == Family::Linear && id != static_cast<int>(Symbology::MsiPlessey);
  a.checkDigit = id == 1 || id == 2 || id == 8 || id == 17;
  a.pdf417Options = family == Family::Pdf417;
  a.aztecOptions = family == Family::Aztec;
  a.dataMatrixOptions = family == Family::DataMatrix;
  a.widthField = family != Family::Postal;
  a.heightField = linear || family == Family::Pdf417;
  a.characterChart = id == 2 || id == 11 || id == 12 || id == 13 || isTwoDimensional(id);
  a.textEditor = family == Family::Pdf417 || family == Family::Aztec;
  return a;
}

}  // namespace core
