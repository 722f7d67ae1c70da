// The model of the "Aztec Symbology Options" dialog: its controls' state and
// what each action does to it and to the settings. The window that shows it
// binds these fields to its widgets and shows the returned messages.
#pragma once

#include <array>
#include <string>

#include "core/settings.h"

namespace twod::aztec {

inline constexpr const char* kOptionsCaption = "Aztec Symbology Options";
inline constexpr const char* kMenuSymbolCaption = "Create Aztec Menu Symbol ";
inline constexpr std::array<const char*, 4> kOptionCaptions = {
    "Use Default Error Correction (approx 23% of symbol area)",
    "Specify Error Correction By Percent Symbol Area:",
    "Create 1-4 Layer Compact Symbol",
    "Create 1-32 Layer Full Range Symbol",
};
inline constexpr const char* kLayersPrompt = "Specify Total Number of Symbol Data Layers:";
inline constexpr const char* kPercentUnit = "%";
inline constexpr const char* kLayersUnit = "Layers";

enum class AztecOption : int { Default = 0, Percent = 1, CompactLayers = 2, FullRangeLayers = 3 };

class AztecOptionsModel {
 public:
  // Opens the dialog on the settings; a stored code outside the valid ranges
  // is reset to 0 there and the default option is selected.
  explicit AztecOptionsModel(core::BarCodeSettings& settings);

  // The controls, as the window shows them.
  bool menuSymbol = false;                    // Check1
  AztecOption option = AztecOption::Default;  // Option1
  std::string percentText;                    // Text1
  std::string layersText;                     // Text2
  bool percentEnabled = false;
  bool layersEnabled = false;
  bool percentUnitVisible = false;
  bool layersUnitVisible = false;

  void select(AztecOption chosen);

  // The text boxes take the digits and backspace; false: beep and drop the key.
  static bool acceptsKey(char key);

  struct OkOutcome {
    bool close = false;    // false: the dialog stays open, settings unchanged
    std::string message;   // shown in a plain message box when not empty
    bool changed = false;  // the settings took a new value
  };
  // Stores the menu flag and the new code when they are valid.
  OkOutcome ok();

 private:
  core::BarCodeSettings& settings_;
};

}  // namespace twod::aztec
