// The Data Matrix options dialog without its window: what it shows for the
// current settings, the rule that hides the data formats for ECC 200 (which
// has none) and the tilde box for the others (which take tildes literally),
// and what OK stores. The window binds its controls to these fields.
#pragma once

#include <array>

#include "core/settings.h"

namespace twod::datamatrix {

struct DmOptionsModel {
  static constexpr const char* kCaption = "Data Matrix Symbology Options";
  static constexpr const char* kFormatFrameCaption = "Data Format";
  static constexpr const char* kTildeCaption = "Use standard ASCII interpretation of all input data.";
  // Option1: index to the encoder's ECC code.
  static constexpr std::array<int, 6> kEccCodes{0, 3, 6, 8, 12, 26};
  static constexpr std::array<const char*, 6> kEccCaptions{"ECC 0",   "ECC 50",  "ECC 80",
                                                           "ECC 100", "ECC 140", "ECC 200"};
  // Option2: index + 1 is DmFormat.
  static constexpr std::array<const char*, 6> kFormatCaptions{
      "Numeric (0-9)", "A-Z, Space", "A-Z, 0-9, Space", "A-Z, 0-9, Space, (.,-/)", "ASCII", "Binary"};
  static constexpr int kEcc200Index = 5;

  int eccIndex = kEcc200Index;      // Option1
  int formatIndex = 5;              // Option2; -1 when DmFormat is out of range
  bool translateTildes = true;      // TranslateTildes: checked is DmTilde 1
  bool formatFrameVisible = false;  // Frame2
  bool tildeBoxVisible = true;      // TranslateTildes

  // Load: an ECC code not in the list selects ECC 0.
  static DmOptionsModel load(const core::BarCodeSettings& settings);

  // A click on an Option1 entry; also run by load().
  void selectEcc(int index);

  // OK: DmEcc, DmFormat (unchanged while no format is selected) and DmTilde.
  void store(core::BarCodeSettings& settings) const;
};

}  // namespace twod::datamatrix
