/*
 * Turns the stored error correction code into the state of an options form and back again. The
 * constructor splits the code into a choice and its text, and select() derives which boxes are
 * enabled from that choice. ok() reads the text of the chosen option, checks its range and writes
 * to the settings it holds by reference; a rejected entry returns before either setting is
 * touched.
 */
#include "twod/aztec/options.h"

#include "twod/aztec/symbol.h"

namespace twod::aztec {

namespace {

// The number in a text box: its leading digits, 0 when there are none. A
// number too large for any range stops growing, so it stays out of range.
int boxNumber(const std::string& text) {
  long value = 0;
  for (char c : text) {
    if (c < '0' || c > '9') break;
    value = value * 10 + (c - '0');
    // Checked after each digit, so value stays far below overflow: "1234567" stops at 123456,
    // which every range check in ok() rejects.
    if (value > 100000) break;
  }
  return static_cast<int>(value);
}

constexpr int kMaxCompactLayers = 4;

}  // namespace

AztecOptionsModel::AztecOptionsModel(core::BarCodeSettings& settings) : settings_(settings) {
  menuSymbol = settings.AztecMenuSymbol != 0;
  const int code = settings.AztecErrorCorrection;
  if (!validEcCode(code)) settings.AztecErrorCorrection = 0;
  if (code >= 1 && code <= 99) {
    percentText = std::to_string(code);
    select(AztecOption::Percent);
  } else if (code >= 101 && code <= 104) {
    layersText = std::to_string(code - 100);
    // The text must be set before this call, since select() reads layersText to cap it.
    select(AztecOption::CompactLayers);
  } else if (code >= 201 && code <= 232) {
    layersText = std::to_string(code - 200);
    select(AztecOption::FullRangeLayers);
  } else {
    select(AztecOption::Default);
  }
}

void AztecOptionsModel::select(AztecOption chosen) {
  option = chosen;
  percentEnabled = chosen == AztecOption::Percent;
  layersEnabled = chosen == AztecOption::CompactLayers || chosen == AztecOption::FullRangeLayers;
  percentUnitVisible = percentEnabled;
  layersUnitVisible = layersEnabled;
  // Going from 12 full range layers to compact leaves 4; an empty box or 0 is kept for ok() to
  // reject.
  if (chosen == AztecOption::CompactLayers && boxNumber(layersText) > kMaxCompactLayers) layersText = "4";
}

bool AztecOptionsModel::acceptsKey(char key) { return (key >= '0' && key <= '9') || key == '\b'; }

AztecOptionsModel::OkOutcome AztecOptionsModel::ok() {
  int code = 0;
  switch (option) {
    case AztecOption::Default: break;
    case AztecOption::Percent:
      code = boxNumber(percentText);
      if (code < 1 || code > 99) return {false, "Error Correction Percent must be between 1 and 99%"};
      break;
    case AztecOption::CompactLayers:
      // An empty box gives 0 + 100 = 100, just below the range, so it is refused.
      code = boxNumber(layersText) + 100;
      if (code < 101 || code > 104) return {false, "Number of layers for a compact symbol must be between 1 and 4"};
      break;
    case AztecOption::FullRangeLayers:
      code = boxNumber(layersText) + 200;
      if (code < 201 || code > 232) return {false, "Number of layers for a full range symbol must be between 1 and 32"};
      break;
  }
  const int menu = menuSymbol ? 1 : 0;
  // Compared before the assignments below, which would otherwise make it false every time.
  const bool changed = settings_.AztecMenuSymbol != menu || settings_.AztecErrorCorrection != code;
  settings_.AztecMenuSymbol = menu;
  settings_.AztecErrorCorrection = code;
  return {true, {}, changed};
}

}  // namespace twod::aztec
