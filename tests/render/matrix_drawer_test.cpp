// The matrix drawer on small grids and rows written as 'X' (dark) and '.'
// (light): what it draws of them in each orientation, where quiet zones and
// the comment band go, what reduction and gain move, and its 16-bit limit.
#include "render/matrix_drawer.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <climits>
#include <string>
#include <string_view>
#include <vector>

#include "core/errors.h"
#include "core/numeric.h"
#include "render/picture.h"

namespace {

using render::ModuleShapes;
using render::Rect;

constexpr core::Colour kBar = 0x2000A0;

render::ModuleGrid gridOf(const std::vector<std::string_view>& rows) {
  render::ModuleGrid g;
  g.rows = static_cast<int>(rows.size());
  g.cols = static_cast<int>(rows.front().size());
  for (std::string_view row : rows)
    for (char c : row) g.cells.push_back(c == 'X' ? 1 : 0);
  return g;
}

render::GridSymbol symbolOf(const std::vector<std::string_view>& rows, double module, ModuleShapes shapes,
                            bool quietZones = true) {
  render::GridSymbol s;
  s.grid = gridOf(rows);
  s.moduleSize = module;
  s.style.shapes = shapes;
  s.style.quietZones = quietZones;
  return s;
}

core::BarCodeSettings settings() {
  core::BarCodeSettings s;
  s.BarColor = kBar;
  return s;
}

// The dark rectangles, normalised, in drawing order.
std::vector<Rect> bars(const render::BuildOutcome& o) {
  std::vector<Rect> out;
  for (const render::DrawnRect& r : render::resolve(o.picture).rects())
    if (r.fill == kBar) out.push_back(r.rect);
  return out;
}

Rect boundsOf(const std::vector<Rect>& rects) {
  Rect b{INT_MAX, INT_MIN, INT_MIN, INT_MAX};
  for (const Rect& r : rects) {
    b.left = std::min(b.left, r.left);
    b.top = std::max(b.top, r.top);
    b.right = std::max(b.right, r.right);
    b.bottom = std::min(b.bottom, r.bottom);
  }
  return b;
}

// The modules read back from the picture as it lies: cells of w x h units
// from the top left of the dark area, dark when a bar covers the centre.
std::vector<std::string> readBack(const std::vector<Rect>& rects, int w, int h) {
  const Rect b = boundsOf(rects);
  std::vector<std::string> rows;
  for (int y = b.top; y > b.bottom; y -= h) {
    std::string row;
    for (int x = b.left; x < b.right; x += w) {
      const double cx = x + w / 2.0, cy = y - h / 2.0;
      const bool dark = std::any_of(rects.begin(), rects.end(), [&](const Rect& r) {
        return cx > r.left && cx < r.right && cy < r.top && cy > r.bottom;
      });
      row.push_back(dark ? 'X' : '.');
    }
    rows.push_back(row);
  }
  return rows;
}

// A picture's extents as it lies on the page.
struct Extents {
  int x, y;
  bool operator==(const Extents&) const = default;
};
Extents extentsOf(const render::BuildOutcome& o) { return {o.picture.extentX, o.picture.extentY}; }

// ---------------------------------------------------------------- orientation

// One asymmetric symbol, its dark area touching every edge, so that the
// read-back frame is the symbol's.
const std::vector<std::string> kUpright{"XX.X", "X...", "XXXX"};
const std::vector<std::string> kClockwise{"XXX", "X.X", "X..", "X.X"};  // turned 90 degrees: top to the right
const std::vector<std::string> kAnticlockwise{"X.X", "..X", "X.X", "XXX"};

TEST(MatrixDrawer, EachOrientationTurnsTheModulesAndPutsTheBandOnTheTopsSide) {
  // Where the band lies on the page: the symbol's top (comment above) or
  // bottom (below) as turned.
  enum Side { Top, Bottom, Left, Right };
  const struct {
    core::Orientation orientation;
    bool above;
    const std::vector<std::string>& modules;
    Side band;
  } cases[] = {
      {core::Orientation::Horizontal, true, kUpright, Top},
      {core::Orientation::Horizontal, false, kUpright, Bottom},
      {core::Orientation::Vertical90, true, kClockwise, Right},
      {core::Orientation::Vertical90, false, kClockwise, Left},
      {core::Orientation::Vertical270, true, kAnticlockwise, Left},
      {core::Orientation::Vertical270, false, kAnticlockwise, Right},
  };
  for (ModuleShapes shapes : {ModuleShapes::EachModule, ModuleShapes::Runs}) {
    for (const auto& c : cases) {
      SCOPED_TRACE(testing::Message() << (shapes == ModuleShapes::Runs ? "runs" : "modules") << ", orientation "
                                      << static_cast<int>(c.orientation) << (c.above ? ", above" : ", below"));
      core::BarCodeSettings s = settings();
      s.Orientation = c.orientation;
      s.CommentAbove = c.above;
      s.Comment = "c";
      s.FontSize = 2;  // a band of 70
      const render::BuildOutcome o = render::drawGrid(s, symbolOf({"XX.X", "X...", "XXXX"}, 10, shapes));
      ASSERT_TRUE(o.built());
      // The size as drawn before the turn; the picture as it lies.
      EXPECT_EQ(o.symbolWidth, 40);
      EXPECT_EQ(o.symbolHeight, 30 + 70);
      const bool turned = c.orientation != core::Orientation::Horizontal;
      EXPECT_EQ(extentsOf(o), turned ? (Extents{100, 40}) : (Extents{40, 100}));
      const std::vector<Rect> dark = bars(o);
      EXPECT_EQ(readBack(dark, 10, 10), c.modules);
      // The band is the 70 units on one side the modules leave free.
      const Rect b = boundsOf(dark);
      const Rect expected = c.band == Top      ? Rect{0, -70, 40, -100}
                            : c.band == Bottom ? Rect{0, 0, 40, -30}
                            : c.band == Left   ? Rect{70, 0, 100, -40}
                                               : Rect{0, 0, 30, -40};
      EXPECT_EQ(b, expected);
      ASSERT_EQ(render::resolve(o.picture).texts().size(), 1U);
    }
  }
}

TEST(MatrixDrawer, RowsTurnLikeGrids) {
  render::ElementRows rows;
  rows.moduleWidth = 10;
  rows.rowHeight = 10;
  rows.addRow("211");  // XX.X
  rows.addRow("13");   // X...
  rows.addRow("4");    // XXXX
  for (const auto& [orientation, modules] :
       {std::pair{core::Orientation::Horizontal, kUpright}, std::pair{core::Orientation::Vertical90, kClockwise},
        std::pair{core::Orientation::Vertical270, kAnticlockwise}}) {
    SCOPED_TRACE(static_cast<int>(orientation));
    core::BarCodeSettings s = settings();
    s.Orientation = orientation;
    const render::BuildOutcome o = render::drawRows(s, rows);
    ASSERT_TRUE(o.built());
    EXPECT_EQ(readBack(bars(o), 10, 10), modules);
  }
}

// ---------------------------------------------------------------- quiet zones

TEST(MatrixDrawer, QuietZonesWhereTheStyleTakesThem) {
  const struct {
    const char* label;
    ModuleShapes shapes;
    bool styleQuiet;
    int margin;  // light modules round the symbol
  } cases[] = {
      {"modules with quiet zones", ModuleShapes::EachModule, true, 2},
      {"runs with quiet zones", ModuleShapes::Runs, true, 2},
      {"a style without them ignores the setting", ModuleShapes::Runs, false, 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.label);
    core::BarCodeSettings s = settings();
    s.QuietZones = true;
    const render::BuildOutcome o = render::drawGrid(s, symbolOf({"X.", ".X"}, 10, c.shapes, c.styleQuiet));
    ASSERT_TRUE(o.built());
    const int m = 10 * c.margin;
    EXPECT_EQ(o.symbolWidth, 20 + 2 * m);
    EXPECT_EQ(o.symbolHeight, 20 + 2 * m);
    EXPECT_EQ(bars(o), (std::vector<Rect>{{m, -m, m + 10, -m - 10}, {m + 10, -m - 10, m + 20, -m - 20}}));
  }
  // PDF417 rows: two modules left and right only, the comment indented by them.
  render::ElementRows rows;
  rows.moduleWidth = 10;
  rows.rowHeight = 30;
  rows.addRow("11");
  core::BarCodeSettings s = settings();
  s.QuietZones = true;
  s.Comment = "c";
  s.CommentAbove = false;
  s.FontSize = 2;
  const render::BuildOutcome o = render::drawRows(s, rows);
  ASSERT_TRUE(o.built());
  EXPECT_EQ(o.symbolWidth, 20 + 40);
  EXPECT_EQ(o.symbolHeight, 30 + 70);
  EXPECT_EQ(bars(o), (std::vector<Rect>{{20, 0, 30, -30}}));
  EXPECT_EQ(render::resolve(o.picture).texts()[0].at.x, 20);
}

// ---------------------------------------------------------------- reduction and gain

TEST(MatrixDrawer, ReductionAndGainMoveTheEdgesEachShapeMoves) {
  // Module 20, 10 %: d = 2.
  const int reduce = 2, gain = 2 | core::kBarWidthGainBit;
  const struct {
    const char* label;
    std::vector<std::string_view> rows;
    ModuleShapes shapes;
    int adjust;
    std::vector<Rect> bars;
    int width, height;
  } cases[] = {
      // A module's right edge moves unless a dark module follows over a light
      // one below; one that follows two dark modules reaches back over the
      // gap; the bottom edge rises over a light module. The extent shrinks.
      {"modules, reduction",
       {"XX.", "X.X"},
       ModuleShapes::EachModule,
       reduce,
       {{0, 0, 18, -20}, {18, 0, 38, -18}, {0, -20, 18, -38}, {40, -20, 58, -38}},
       58,
       38},
      // Every module grows right and down, and so does the extent.
      {"modules, gain",
       {"XX.", "X.X"},
       ModuleShapes::EachModule,
       gain,
       {{0, 0, 22, -22}, {20, 0, 42, -22}, {0, -20, 22, -42}, {40, -20, 62, -42}},
       62,
       42},
      // A run ends where the module below changes; its right end moves
      // unless a dark module follows, its bottom where the row below is
      // light. The extent stays.
      {"runs, reduction",
       {"XXX.", "XX.X"},
       ModuleShapes::Runs,
       reduce,
       {{0, 0, 40, -20}, {40, 0, 58, -18}, {0, -20, 38, -38}, {60, -20, 78, -38}},
       80,
       40},
      {"runs, gain",
       {"XXX.", "XX.X"},
       ModuleShapes::Runs,
       gain,
       {{0, 0, 40, -20}, {40, 0, 62, -22}, {0, -20, 42, -42}, {60, -20, 82, -42}},
       80,
       40},
      {"runs, none",
       {"XXX.", "XX.X"},
       ModuleShapes::Runs,
       0,
       {{0, 0, 40, -20}, {40, 0, 60, -20}, {0, -20, 40, -40}, {60, -20, 80, -40}},
       80,
       40},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.label);
    core::BarCodeSettings s = settings();
    s.BarWidthAdjust = c.adjust;
    const render::BuildOutcome o = render::drawGrid(s, symbolOf(c.rows, 20, c.shapes));
    ASSERT_TRUE(o.built());
    EXPECT_EQ(bars(o), c.bars);
    EXPECT_EQ(o.symbolWidth, c.width);
    EXPECT_EQ(o.symbolHeight, c.height);
  }
}

TEST(MatrixDrawer, ReductionAndGainOnRowsMoveEachBarsRightEdge) {
  // XX.X.XX.X.XX, nine elements (eight taken as four bars, then one): module
  // 20; 15 % is 3 off (or on) the right edge of every bar.
  render::ElementRows rows;
  rows.moduleWidth = 20;
  rows.rowHeight = 50;
  rows.addRow("211121112");
  for (const auto& [adjust, off] : {std::pair{0, 0}, std::pair{3, 3}, std::pair{3 | core::kBarWidthGainBit, -3}}) {
    SCOPED_TRACE(adjust);
    core::BarCodeSettings s = settings();
    s.BarWidthAdjust = adjust;
    const render::BuildOutcome o = render::drawRows(s, rows);
    ASSERT_TRUE(o.built());
    EXPECT_EQ(o.symbolWidth, 240);
    EXPECT_EQ(bars(o), (std::vector<Rect>{{0, 0, 40 - off, -50},
                                          {60, 0, 80 - off, -50},
                                          {100, 0, 140 - off, -50},
                                          {160, 0, 180 - off, -50},
                                          {200, 0, 240 - off, -50}}));
  }
}

// ---------------------------------------------------------------- module runs

// What the drawer says of its module records as runs (render::ModuleRuns)
// holds of the records themselves: every module record in exactly one run,
// in order; a run's modules each with a width and height, of the first one's
// extent across, each beginning where the one before ends, the last ending
// at the run's end; and a run stops only where the next record does not go
// on from it. Where the bar width is adjusted there are no runs.
TEST(MatrixDrawer, ModuleRunsDescribeTheirRecords) {
  const std::vector<std::string_view> grid = {"XX.XXX.X", "XXXXXXXX", "........", ".X.XX..X", "X......X"};
  for (double module : {10.0, 7.5, 33.3}) {
    for (auto turn : {core::Orientation::Horizontal, core::Orientation::Vertical90, core::Orientation::Vertical270}) {
      SCOPED_TRACE(std::to_string(module) + " turn " + std::to_string(static_cast<int>(turn)));
      core::BarCodeSettings s = settings();
      s.Orientation = turn;
      s.Comment = "c";
      const render::BuildOutcome o = render::drawGrid(s, symbolOf(grid, module, ModuleShapes::EachModule));
      const render::ModuleRuns& runs = o.picture.moduleRuns;
      ASSERT_FALSE(runs.empty());
      EXPECT_EQ(runs.alongY, turn != core::Orientation::Horizontal);
      EXPECT_EQ(runs.records, bars(o).size());
      std::size_t at = runs.firstRecord;
      std::vector<Rect> rects;  // every module of every run, as recorded
      for (const render::ModuleRun& run : runs.runs) {
        ASSERT_GE(run.count, 1u);
        for (std::uint32_t k = 0; k < run.count; ++k, ++at) {
          ASSERT_LT(at, o.picture.records.size());
          const auto* r = std::get_if<render::rec::Rectangle>(&o.picture.records[at]);
          ASSERT_NE(r, nullptr);
          const Rect m = r->rect;
          EXPECT_NE(m.left, m.right);
          EXPECT_NE(m.top, m.bottom);
          if (k == 0) {
            EXPECT_EQ(m, run.first);
          } else {
            const Rect& before = rects.back();
            if (runs.alongY) {
              EXPECT_EQ(std::make_pair(m.left, m.right), std::make_pair(run.first.left, run.first.right));
              EXPECT_EQ(m.bottom, before.top);  // turned, a module's far edge is its top
            } else {
              EXPECT_EQ(std::make_pair(m.top, m.bottom), std::make_pair(run.first.top, run.first.bottom));
              EXPECT_EQ(m.left, before.right);
            }
          }
          rects.push_back(m);
        }
        EXPECT_EQ(runs.alongY ? rects.back().top : rects.back().right, run.end);
      }
      EXPECT_EQ(at, runs.firstRecord + runs.records);
      EXPECT_EQ(rects.size(), bars(o).size());
      // Runs as long as they go: 3 + 1 + 0 + 3 + 2 over the rows above.
      EXPECT_EQ(runs.runs.size(), 9u);
    }
  }
  core::BarCodeSettings reduced = settings();
  reduced.BarWidthAdjust = 2;
  EXPECT_TRUE(render::drawGrid(reduced, symbolOf(grid, 10, ModuleShapes::EachModule)).picture.moduleRuns.empty());
  EXPECT_TRUE(render::drawGrid(settings(), symbolOf(grid, 10, ModuleShapes::Runs)).picture.moduleRuns.empty());
}

// ---------------------------------------------------------------- module edges

// A module's near edges advance by whole modules (S rounded); its far edges
// are x + S and y - S rounded half to even, x and y where its column and row
// begin: record by record, for module sizes far from a half (the drawer
// adds S rounded), at one and within a hair of one (it rounds each edge),
// with and without quiet zones.
TEST(MatrixDrawer, FarEdgesAreTheNearOnesPlusTheModuleSizeRounded) {
  const std::vector<std::string_view> grid{"XXXXX", "XXXXX", "XXXXX", "XXXXX"};
  const double sizes[] = {50.8,        33.87,        20,           7.25,           7.75,
                          1.4,         101.49999,    12.5,         13.5,           12.5 + 1e-7,
                          12.5 - 1e-7, 12.5 + 1e-13, 12.5 - 1e-13, 12.5 + 0x1p-20, 12.5 - 0x1p-21,
                          3 + 1e-13,   3 - 1e-13,    2.5,          1234.5};
  // A row wide enough that a sum near 32767 loses the hair: x + S then
  // rounds as a half, which x plus S rounded would not.
  const std::string wide(2500, 'X');
  const auto check = [](const std::vector<std::string_view>& rows, double S, bool quiet) {
    SCOPED_TRACE(std::to_string(rows.front().size()) + " wide, " + std::to_string(S) +
                 (quiet ? " with quiet zones" : ""));
    core::BarCodeSettings s = settings();
    s.QuietZones = quiet;
    const render::BuildOutcome o = render::drawGrid(s, symbolOf(rows, S, ModuleShapes::EachModule));
    ASSERT_TRUE(o.built());
    const std::vector<Rect> drawn = bars(o);
    const auto cols = static_cast<long long>(rows.front().size());
    ASSERT_EQ(static_cast<long long>(drawn.size()), cols * static_cast<long long>(rows.size()));
    const long long sz = core::roundHalfEven(S), Q = quiet ? 2 * sz : 0;
    for (std::size_t k = 0; k < drawn.size(); ++k) {
      const Rect& r = drawn[k];
      const long long x = static_cast<long long>(k) % cols * sz, y = -Q - static_cast<long long>(k) / cols * sz;
      ASSERT_EQ(r.left, x + Q) << k;
      ASSERT_EQ(r.top, y) << k;
      ASSERT_EQ(r.right, core::roundHalfEven(static_cast<double>(x) + S + static_cast<double>(Q))) << k;
      ASSERT_EQ(r.bottom, core::roundHalfEven(static_cast<double>(y) - S)) << k;
    }
  };
  for (double S : sizes)
    for (bool quiet : {false, true}) check(grid, S, quiet);
  for (double S : {12.5 + 1e-12, 12.5 - 1e-12, 12.5 + 2e-12, 12.5})
    for (bool quiet : {false, true}) check({wide}, S, quiet);
}

// ---------------------------------------------------------------- limits

TEST(MatrixDrawer, SixteenBitLimit) {
  const auto gridError = [](double module, ModuleShapes shapes, int fontSize) {
    core::BarCodeSettings s = settings();
    s.Comment = "c";
    s.FontSize = fontSize;
    return render::drawGrid(s, symbolOf({"X.X", ".X.", "X.X"}, module, shapes)).errorCode;
  };
  for (ModuleShapes shapes : {ModuleShapes::EachModule, ModuleShapes::Runs}) {
    SCOPED_TRACE(shapes == ModuleShapes::Runs ? "runs" : "modules");
    EXPECT_EQ(gridError(10922, shapes, 0), 0);  // 32766 across
    EXPECT_EQ(gridError(10923, shapes, 0), core::kErrDrawingLimits);
    EXPECT_EQ(gridError(40000, shapes, 0), core::kErrDrawingLimits);
    EXPECT_EQ(gridError(0, shapes, 0), core::kErrDrawingLimits);
    // The comment band counts into the height.
    EXPECT_EQ(gridError(10000, shapes, 78), 0);                        // 30000 + 2742
    EXPECT_EQ(gridError(10000, shapes, 79), core::kErrDrawingLimits);  // 30000 + 2777
  }
  render::ElementRows rows;
  rows.moduleWidth = 1000;
  rows.rowHeight = 10;
  EXPECT_EQ(render::drawRows(settings(), rows).errorCode, core::kErrDrawingLimits);  // no row
  // 36 modules of 1000 across.
  rows.addRow("9999");
  const render::BuildOutcome wide = render::drawRows(settings(), rows);
  EXPECT_EQ(wide.errorCode, core::kErrDrawingLimits);
  EXPECT_EQ(wide.errorDetail, 36000);
}

}  // namespace
