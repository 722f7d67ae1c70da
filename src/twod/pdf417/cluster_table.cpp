#include "twod/pdf417/cluster_table.h"

#include <filesystem>
#include <fstream>
#include <sstream>

namespace twod::pdf417 {

namespace {

bool isPattern(const std::string& field) {
  if (field.size() != 8) return false;
  int sum = 0;
  for (char c : field) {
    if (c < '1' || c > '6') return false;
    sum += c - '0';
  }
  return sum == 17;
}

}  // namespace

ClusterTableLoad parseClusterTable(std::string_view text) {
  ClusterTableLoad load;
  auto table = std::make_shared<ClusterTable>();
  std::size_t pos = 0;
  const int total = kClusters * kCodewordValues;
  for (int i = 0; i < total; ++i) {
    // Skip separators, then take the field up to the next one.
    while (pos < text.size() &&
           (text[pos] == ',' || text[pos] == '\n' || text[pos] == '\r' || text[pos] == ' ' || text[pos] == '\t'))
      ++pos;
    std::string field;
    while (pos < text.size() && text[pos] != ',' && text[pos] != '\n' && text[pos] != '\r') {
      if (text[pos] != ' ' && text[pos] != '\t') field.push_back(text[pos]);
      ++pos;
    }
    if (field.empty()) {
      load.error = "the file ends after " + std::to_string(i) + " of " + std::to_string(total) + " patterns";
      return load;
    }
    // Every pattern must be one a symbol can carry, or the rows come out wrong.
    if (!isPattern(field)) {
      load.error = "field " + std::to_string(i + 1) + " is not a pattern: " + field;
      return load;
    }
    table->patterns[static_cast<std::size_t>(i / kCodewordValues)][static_cast<std::size_t>(i % kCodewordValues)] =
        std::move(field);
  }
  load.table = std::move(table);
  return load;
}

ClusterTableLoad loadClusterTable(const std::string& path) {
  std::filesystem::path file(path);
  if (file.is_relative()) {
    const std::string dir = programDirectory();
    if (!dir.empty()) file = std::filesystem::path(dir) / file;
  }
  std::ifstream in(file, std::ios::binary);
  if (!in) {
    ClusterTableLoad load;
    load.path = file.string();
    load.error = "cannot open " + load.path;
    return load;
  }
  std::ostringstream text;
  text << in.rdbuf();
  ClusterTableLoad load = parseClusterTable(text.str());
  load.path = file.string();
  return load;
}

std::string programDirectory() {
  std::error_code ec;
  const std::filesystem::path exe = std::filesystem::read_symlink("/proc/self/exe", ec);
  if (ec) return {};
  return exe.parent_path().string();
}

std::string defaultClusterTablePath() {
  const std::string dir = programDirectory();
  if (dir.empty()) return kClusterFileName;
  // Beside the program in the build tree; an installed program (PREFIX/bin)
  // has it in PREFIX/share/stripix.
  const std::filesystem::path beside = std::filesystem::path(dir) / kClusterFileName;
  const std::filesystem::path installed = std::filesystem::path(dir) / ".." / "share" / "stripix" / kClusterFileName;
  std::error_code ec;
  if (!std::filesystem::exists(beside, ec) && std::filesystem::is_regular_file(installed, ec))
    return installed.lexically_normal().string();
  return beside.string();
}

}  // namespace twod::pdf417
