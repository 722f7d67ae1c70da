// PDF417: the build with every option drawn from the input, and its stages
// on their own: each compaction mode, the size choice with the codeword
// assembly and row patterns, and the reader of the cluster table file.
#include <string>

#include "app/build_driver.h"
#include "twod/pdf417/cluster_table.h"
#include "twod/pdf417/compaction.h"
#include "twod/pdf417/error_correction.h"
#include "twod/pdf417/layout.h"
#include "twod_fuzz.h"

namespace {

const twod::pdf417::ClusterTable& clusterTable() {
  static const std::shared_ptr<const twod::pdf417::ClusterTable> table = [] {
    auto load = twod::pdf417::loadClusterTable(std::string(STRIPIX_DATA_DIR) + "/" + twod::pdf417::kClusterFileName);
    if (!load.ok()) std::abort();
    return load.table;
  }();
  return *table;
}

void layoutStage(FuzzedDataProvider& in) {
  using namespace twod::pdf417;
  const int level = in.ConsumeIntegralInRange<int>(0, 8);
  Codewords data;
  const std::size_t n = in.ConsumeIntegralInRange<std::size_t>(0, kMaxCodewords);
  for (std::size_t i = 0; i < n && in.remaining_bytes() > 0; ++i)
    data.push_back(in.ConsumeIntegralInRange<Codeword>(0, kCodewordValues - 1));
  SizeRequest request;
  request.total = static_cast<int>(data.size()) + 1 + checkWordCount(level);
  request.mode = static_cast<SizeMode>(in.ConsumeIntegralInRange<int>(0, 2));
  request.aspectRatio = fuzzsupport::drawLength(in, 0.5);
  request.maxRows = in.ConsumeIntegralInRange<int>(-1, 100);
  request.maxColumns = in.ConsumeIntegralInRange<int>(-1, 40);
  request.truncated = in.ConsumeBool();
  request.moduleWidth = in.ConsumeIntegralInRange<int>(-10, 40000);
  request.moduleHeight = in.ConsumeIntegralInRange<int>(-10, 40000);
  const SizeChoice size = chooseSize(request);
  if (!size.ok()) return;
  if (size.rows < kMinRows || size.rows > kMaxRows || size.columns < 1 || size.columns > kMaxColumns) std::abort();
  const Codewords sequence = assembleCodewords(data, size.rows, size.columns, level);
  if (sequence.size() != static_cast<std::size_t>(size.rows) * static_cast<std::size_t>(size.columns)) std::abort();
  (void)rowPatterns(sequence, size.rows, size.columns, level, request.truncated, clusterTable());
  (void)codewordDisplay(sequence);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size == 0) return 0;
  const std::uint8_t mode = data[0] % 6;
  ++data;
  --size;
  if (mode < 2) {
    return fuzzsupport::runBuilder(data, size, core::Symbology::Pdf417, [](const core::BarCodeSettings& s) {
      return app::buildPdf417(s, s.Message, clusterTable());
    });
  }
  FuzzedDataProvider in(data, size);
  switch (mode) {
    case 2: {
      const auto compaction = static_cast<twod::pdf417::Compaction>(in.ConsumeIntegralInRange<int>(0, 4));
      const std::string message = in.ConsumeRemainingBytesAsString();
      const auto r = twod::pdf417::compact(message, compaction);
      for (auto cw : r.codewords)
        if (cw >= twod::pdf417::kCodewordValues) std::abort();
      break;
    }
    case 3: {
      const int pdfSet = in.ConsumeIntegralInRange<int>(0, 2);
      const int displaySet = in.ConsumeIntegralInRange<int>(0, 1);
      (void)twod::pdf417::convertCharacterSet(in.ConsumeRemainingBytesAsString(), pdfSet, displaySet);
      break;
    }
    case 4: layoutStage(in); break;
    default: (void)twod::pdf417::parseClusterTable(in.ConsumeRemainingBytesAsString()); break;
  }
  return 0;
}
