// The PDF417 codeword patterns (ISO/IEC 15438 Annex A): for each of the
// clusters 0, 3 and 6 (stored at index 0, 1 and 2) and each codeword value
// 0..928, eight element widths in modules, bar first, adding up to 17.
//
// They are read from the data file "Cluster.Dat" (defaultClusterTablePath
// says where): 3 x 929 decimal fields (cluster 0 codewords 0..928, then
// cluster 3, then cluster 6) separated by commas and/or line ends, blanks
// ignored.
#pragma once

#include <array>
#include <memory>
#include <string>
#include <string_view>

#include "twod/pdf417/compaction.h"

namespace twod::pdf417 {

inline constexpr int kCodewordValues = 929;
inline constexpr int kClusters = 3;
inline constexpr char kClusterFileName[] = "Cluster.Dat";

struct ClusterTable {
  // The eight width digits of each pattern.
  std::array<std::array<std::string, kCodewordValues>, kClusters> patterns;
  const std::string& pattern(int cluster, Codeword value) const {
    return patterns[static_cast<std::size_t>(cluster)][value];
  }
};

struct ClusterTableLoad {
  std::shared_ptr<const ClusterTable> table;  // null on failure
  std::string path;                           // the file tried, made absolute
  std::string error;                          // why it failed: cannot be opened, too few fields, a bad field
  bool ok() const { return table != nullptr; }
};

// Reads the table; a relative path is taken from the program's directory.
ClusterTableLoad loadClusterTable(const std::string& path);
// The same from text already read.
ClusterTableLoad parseClusterTable(std::string_view text);

// The directory of the running program (from /proc/self/exe), "" if unknown.
std::string programDirectory();
// "Cluster.Dat" in the program's directory, or for an installed program in
// ../share/stripix from it when only that one exists.
std::string defaultClusterTablePath();

// The prompt shown when the file is missing, and its title.
inline constexpr char kClusterPromptTitle[] = "Stripix File I/O Error!";
inline constexpr char kClusterPromptText[] =
    "Cannot Find Stripix Initialization File: CLUSTER.DAT        Please Enter New Path.";

}  // namespace twod::pdf417
