// Shared by the PDF417 tests: the installed cluster table and a round trip
// through the real picture, a raster and zxing-cpp.
#pragma once

#include <gtest/gtest.h>

#include <string>

#include "app/build_driver.h"
#include "support/raster_oracle.h"
#include "twod/pdf417/cluster_table.h"
#include "twod/pdf417/encode.h"

namespace pdf417test {

// Cluster.Dat as copied beside the test binary by the build.
inline const twod::pdf417::ClusterTable& installedTable() {
  static const twod::pdf417::ClusterTableLoad load =
      twod::pdf417::loadClusterTable(twod::pdf417::defaultClusterTablePath());
  if (!load.ok()) ADD_FAILURE() << load.error;
  static const twod::pdf417::ClusterTable empty{};
  return load.ok() ? *load.table : empty;
}

inline testsupport::Decoded readBack(const render::Picture& picture, int dpi = 300) {
  return testsupport::decode(testsupport::rasterise(picture, dpi, dpi), "PDF417");
}

}  // namespace pdf417test
