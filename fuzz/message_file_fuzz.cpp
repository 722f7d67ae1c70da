// Message files and numbering: the entry parser on any bytes, each entry made
// a message for any symbology, and the sequence stepped through the entries
// with numbering drawn from the input.
#include <cstddef>
#include <cstdint>
#include <string>

#include <fuzzer/FuzzedDataProvider.h>

#include "automation/message_file.h"
#include "automation/numbering.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  FuzzedDataProvider in(data, size);
  const core::Symbology symbology = core::symbologyFromNumber(in.ConsumeIntegralInRange<int>(1, 19)).value();
  automation::MessageSequence sequence;
  sequence.numbering.NumberingEnabled = in.ConsumeIntegralInRange<int>(0, 1);
  sequence.numbering.NumberMessage = in.ConsumeBool();
  sequence.numbering.NumberingCounter =
      in.ConsumeBool() ? in.ConsumeFloatingPoint<double>() : in.ConsumeIntegralInRange<int>(-100000, 100000);
  sequence.numbering.NumberingStep =
      in.ConsumeBool() ? in.ConsumeFloatingPoint<double>() : in.ConsumeIntegralInRange<int>(-1000, 1000);
  sequence.numbering.NumberingWidth =
      in.ConsumeBool() ? in.ConsumeFloatingPoint<double>() : in.ConsumeIntegralInRange<int>(0, 40);
  sequence.numbering.NumberingPreamble = in.ConsumeRandomLengthString(16);
  sequence.numbering.NumberingPostamble = in.ConsumeRandomLengthString(16);
  const int steps = in.ConsumeIntegralInRange<int>(0, 64);
  std::string steering;
  for (int i = 0; i < steps; ++i) steering.push_back(static_cast<char>(in.ConsumeIntegralInRange<int>(-1, 1)));

  const std::size_t cap = in.ConsumeIntegralInRange<std::size_t>(0, 64);
  const std::string text = in.ConsumeRemainingBytesAsString();
  automation::MessageEntries entries = automation::parseMessageEntries(text);
  // A cap on the entries refuses exactly the files with more, and changes
  // nothing of the others.
  automation::MessageEntries capped;
  if (capped.parseInPlace(text, cap) != (entries.size() <= cap)) std::abort();
  if (entries.size() <= cap && capped.list() != entries.list()) std::abort();
  for (std::size_t i = 0; i < entries.size(); ++i) {
    (void)automation::messageForEntry(entries[i], symbology);
    (void)automation::splitUpcEanEntry(entries[i], symbology);
  }
  (void)sequence.openFile(std::move(entries), symbology);
  for (char step : steering) (void)sequence.advance(step, symbology);
  return 0;
}
