// What a Data Matrix build keeps from one symbol to the next: memory of the
// encoder and of the drawing that would otherwise be taken afresh for every
// build. The caller that
// builds symbols one after another owns one and hands it to each build;
// nothing in it is part of a result.
#pragma once

#include <cstdint>
#include <vector>

#include "render/matrix_drawer.h"
#include "twod/datamatrix/encodation.h"
#include "twod/datamatrix/tilde.h"

namespace twod::datamatrix {

struct Scratch {
  ParsedData parsed;
  PlannerMemory planner;
  std::vector<std::uint8_t> codewords;  // data, then check codewords
  std::vector<std::uint8_t> mapping;    // the mapping matrix of module placement
  // The module cells of the symbol, handed back by the caller once drawn.
  std::vector<std::uint8_t> cells;
  render::GridMemory drawing;  // for render::drawGrid
};

}  // namespace twod::datamatrix
