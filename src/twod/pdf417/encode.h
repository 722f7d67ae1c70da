// PDF417: compaction, error correction and layout into rows of element
// widths, with the read-outs the build shows. The rows are drawn by
// render/matrix_drawer.h.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "core/settings.h"
#include "render/matrix_drawer.h"
#include "twod/pdf417/cluster_table.h"
#include "twod/pdf417/compaction.h"
#include "twod/pdf417/layout.h"

namespace twod::pdf417 {

// What the PDF417 encoder reads of the settings.
struct Pdf417Options {
  Compaction compaction = Compaction::AutoNumeric;  // PdfCompaction
  int characterSet = 0;                             // PdfCharacterSet: 0 display set, 1 ASCII, 2 ANSI
  int displayCharacterSet = 0;                      // CharacterSet: 0 ASCII (OEM), 1 ANSI
  int securityLevel = 9;                            // 0..8, 9 automatic
  int overheadPercent = 11;                         // the automatic level's share of check words
  SizeMode sizeMode = SizeMode::AspectRatio;
  double aspectRatio = 0.5;
  int maxRows = kMaxRows;
  int maxColumns = kMaxColumns;
  bool truncated = false;
  bool showCodewords = false;
  double moduleWidth = 25.4;   // 0.001 cm
  double moduleHeight = 76.2;  // 0.001 cm, the row height
  // For the height read-out: its unit, and the comment band the picture adds.
  core::MeasurementUnits units = core::MeasurementUnits::Mils;
  int commentBand = 0;
};

Pdf417Options pdf417Options(const core::BarCodeSettings& settings);

struct Pdf417Encoding {
  int errorCode = 0;     // a code of core/errors.h, 0 when encoded
  int errorDetail = -1;  // position or value at fault
  render::ElementRows rows;
  std::string heightText;                     // the height read-out, rows and comment band: "0.30 \"" or "0.77 cm"
  std::string codewordText;                   // the codeword display, with showCodewords only
  std::vector<std::string> aspectCandidates;  // aspect ratio mode: the ratios offered, "#0.000"
  bool ok() const { return errorCode == 0; }
};

// Validates the options and the message, compacts, protects and lays the
// symbol out with the patterns of table. The aspect candidates come back on
// a failed size choice too.
Pdf417Encoding encodePdf417(const Pdf417Options& options, std::string_view message, const ClusterTable& table);

// Module width and row height in whole 0.001 cm: value + 0.5, rounded half to even.
long long moduleUnits(double value);

}  // namespace twod::pdf417
