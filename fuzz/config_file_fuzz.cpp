// The configuration reader on any bytes. A file it accepts must come back
// the same through the writer: what was read is written out and read again,
// and the second reading must accept it and give the same file.
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "automation/config_file.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view bytes(reinterpret_cast<const char*>(data), size);
  const automation::ConfigParseResult first = automation::parseConfiguration(bytes);
  if (first.status != automation::ConfigParseStatus::Ok) return 0;
  const std::string written = automation::serializeConfiguration(first.data);
  const automation::ConfigParseResult second = automation::parseConfiguration(written);
  if (second.status != automation::ConfigParseStatus::Ok) std::abort();
  if (automation::serializeConfiguration(second.data) != written) std::abort();
  return 0;
}
