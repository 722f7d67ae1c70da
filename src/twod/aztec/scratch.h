// What the Aztec encoder keeps from one symbol to the next: memory and
// generators that would otherwise be made afresh for every build. The caller
// that builds symbols one after another owns one and hands it to each build;
// nothing in it is part of a result.
#pragma once

#include "twod/aztec/high_level.h"
#include "twod/aztec/reed_solomon.h"

namespace twod::aztec {

struct Scratch {
  SearchNodes search;
  Generators generators;
};

}  // namespace twod::aztec
