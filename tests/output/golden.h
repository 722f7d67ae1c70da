// Golden files of the writers: small outputs checked once with independent
// readers (wmf2svg, xmllint, ZXingReader) and kept under tests/data/output.
// Set STRIPIX_WRITE_GOLDEN to a folder to get the current outputs written
// there for such a check.
#pragma once

#include <cstdlib>
#include <fstream>
#include <iterator>
#include <string>

namespace golden {

inline std::string path(const std::string& name) { return std::string(STRIPIX_TEST_DATA_DIR) + "/output/" + name; }

inline std::string read(const std::string& name) {
  std::ifstream in(path(name), std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

template <typename Bytes>
void offer(const std::string& name, const Bytes& bytes) {
  const char* dir = std::getenv("STRIPIX_WRITE_GOLDEN");
  if (dir == nullptr || *dir == '\0') return;
  std::ofstream out(std::string(dir) + "/" + name, std::ios::binary);
  out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
}

}  // namespace golden
