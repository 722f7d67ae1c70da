// The drawing of the two-dimensional symbols: an encoder's module grid
// (Aztec, Data Matrix) or element rows (PDF417), with the settings, become
// the picture. Quiet zones, bar width reduction and gain, the comment, the
// orientation turn, the frame and the 16-bit limit of every coordinate are
// worked out here, the same way for all three.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "core/settings.h"
#include "render/frame.h"
#include "render/outcome.h"

namespace render {

// A symbol's modules row by row from the top left: 1 dark, 0 light.
struct ModuleGrid {
  int rows = 0;
  int cols = 0;
  std::vector<std::uint8_t> cells;
};

// How the dark modules become rectangles, and so which edges the bar width
// adjustment moves. Each symbology keeps the one its pictures have always had.
enum class ModuleShapes {
  // One rectangle a module, its far edges placed from the exact module size.
  // A reduction trims each dark run at its right end and bottom edge (and
  // where the module below is dark too, between modules); a gain grows every
  // module right and down. The symbol's extent moves by the adjustment.
  EachModule,
  // One rectangle a run of dark modules alike in what lies below. The
  // adjustment moves the right end of a run unless a dark module follows,
  // and its bottom edge where the row below is light; the extent stays.
  Runs,
};

struct GridStyle {
  ModuleShapes shapes = ModuleShapes::EachModule;
  bool quietZones = true;  // QuietZones gives two light modules on every side
  FrameStyle frame;
};

// What an encoder hands over for a grid symbol.
struct GridSymbol {
  ModuleGrid grid;
  double moduleSize = 0;  // 0.001 cm; whole modules advance by it rounded
  GridStyle style;
};

// PDF417's rows: each a string of element widths in modules, bar first,
// all of them one after another in widths, row r ending at rowEnds[r].
struct ElementRows {
  std::string widths;
  std::vector<std::size_t> rowEnds;
  long long moduleWidth = 0;  // 0.001 cm
  long long rowHeight = 0;    // 0.001 cm

  void addRow(std::string_view row) {
    widths += row;
    rowEnds.push_back(widths.size());
  }
  std::size_t rowCount() const { return rowEnds.size(); }
  std::string_view row(std::size_t r) const {
    const std::size_t begin = r == 0 ? 0 : rowEnds[r - 1];
    return std::string_view(widths).substr(begin, rowEnds[r] - begin);
  }
};

// Memory the drawing of a module grid reuses from one symbol to the next,
// for a caller that draws one after another; nothing in it is part of a
// picture.
struct GridMemory {
  std::vector<std::uint64_t> dark;    // the dark modules, 64 columns a word
  std::vector<long> left, right;      // each column's edges
  std::vector<int> across0, across1;  // the same once turned, as records take them
  std::vector<std::uint64_t> joins;   // bit c: column c ends where column c + 1 begins
};

// The comment band for these settings: FontSize x 35.15 rounded, or 0
// without a comment.
int commentBand(const core::BarCodeSettings& settings);

// The picture of a grid symbol, its size (symbolWidth x symbolHeight, quiet
// zones and comment band included, before the turn), or error 23 when the
// module size or a coordinate leaves the 16-bit range. Both drawers record
// over `reuse`, a picture nobody holds any more; a grid is drawn with the
// buffers of `memory` where one is given.
BuildOutcome drawGrid(const core::BarCodeSettings& settings, const GridSymbol& symbol, Picture&& reuse = {},
                      GridMemory* memory = nullptr);

// The picture of PDF417 rows: quiet zones of two modules left and right, each
// bar one rectangle narrowed (or widened) at its right edge. Error 23 when a
// coordinate leaves the 16-bit range or there is no row.
BuildOutcome drawRows(const core::BarCodeSettings& settings, const ElementRows& rows, Picture&& reuse = {});

}  // namespace render
