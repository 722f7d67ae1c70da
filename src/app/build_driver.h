// The build: settings in, picture (or refusal) out. Picks the symbology's
// encoder from the catalogue family, encodes, then hands the result to the
// family's drawer. Reads the settings, never writes them; what a build gives
// back for the settings (a rewritten message, PDF417 codewords) travels in
// the outcome for the controller to apply.
#pragma once

#include <optional>

#include "core/settings.h"
#include "core/symbology.h"
#include "linear/pattern.h"
#include "render/outcome.h"
#include "render/picture.h"
#include "twod/aztec/scratch.h"

namespace app {

// Memory a build reuses from the last one; owned by the controller and
// passed down, so nothing is kept in the encoders themselves.
struct BuildScratch {
  linear::PatternTables tables;
  std::optional<core::Symbology> tablesFor;  // the symbology tables was filled for
  render::Picture spare;  // a picture no one holds any more, recorded over by the next linear build
  twod::aztec::Scratch aztec;
};

// The narrow bar width and bar height in whole 0.001 cm, as every build and
// dimension check derives them (the width capped at 1000, the height at 20000).
int narrowBarUnits(const core::BarCodeSettings& settings);
int barHeightUnits(const core::BarCodeSettings& settings);

// The message is the settings' own (checked non-empty by the caller).
render::BuildOutcome buildSymbol(const core::BarCodeSettings& settings, BuildScratch& scratch);

}  // namespace app
