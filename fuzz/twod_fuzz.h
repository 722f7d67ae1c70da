// The common body of the 2-D builder targets: settings and message from the
// input, one build, and the picture written out when it was built.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

#include "fuzz_support.h"
#include "output/svg_writer.h"
#include "output/wmf_writer.h"
#include "render/outcome.h"

namespace fuzzsupport {

template <typename Build>
int runBuilder(const std::uint8_t* data, std::size_t size, core::Symbology symbology, Build build) {
  FuzzedDataProvider in(data, size);
  core::BarCodeSettings s = drawSettings(in, symbology);
  s.Message = in.ConsumeRemainingBytesAsString();
  const render::BuildOutcome outcome = build(s);
  if (outcome.built()) {
    (void)render::resolve(outcome.picture);
    (void)output::writeWmf(outcome.picture);
    (void)output::writeSvg(outcome.picture);
  }
  return 0;
}

}  // namespace fuzzsupport
