// PDF417: compaction, error correction, layout and drawing.
#pragma once

#include <string>
#include <vector>

#include "core/settings.h"
#include "render/outcome.h"
#include "twod/pdf417/cluster_table.h"

namespace twod::pdf417 {

// Validates the PDF417 settings and the message, compacts, protects, lays out
// and draws the symbol. The outcome carries the picture, its size, the height
// read-out (checkText), the codeword display (supplement, only with
// PdfShowCodewords) and, in aspect ratio mode, the candidate ratios. Uses the
// process-wide cluster table; without one it returns the file prompt as its
// own message.
render::BuildOutcome BuildPdf417(const core::BarCodeSettings& settings, const std::string& message);
render::BuildOutcome BuildPdf417(const core::BarCodeSettings& settings, const std::string& message,
                                 const ClusterTable& table);

// Module width and row height in whole 0.001 cm: value + 0.5, rounded half to even.
long long moduleUnits(double value);

// Draws width strings (one per row, bar first) with modules of mw x mh,
// quiet zones, bar width adjustment, comment and orientation from the
// settings. Error 23 when a coordinate leaves the 16-bit range.
render::BuildOutcome drawRows(const core::BarCodeSettings& settings, const std::vector<std::string>& rows, long long mw,
                              long long mh);

}  // namespace twod::pdf417
