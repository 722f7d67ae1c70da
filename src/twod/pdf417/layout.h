// PDF417 symbol layout (ISO/IEC 15438, symbol structure): rows x data columns,
// the codeword sequence (length descriptor, data, pads, check words), and
// each row as a string of element widths in modules, bar first:
//   start, left row indicator, data codewords, right row indicator, stop
// or, in a truncated symbol, start, left indicator, data, one-module bar.
// Row r uses cluster r mod 3 (clusters 0, 3, 6).
#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

#include "twod/pdf417/cluster_table.h"
#include "twod/pdf417/compaction.h"

namespace twod::pdf417 {

inline constexpr char kStartPattern[] = "81111113";
inline constexpr char kStopPattern[] = "711311121";
inline constexpr char kTruncatedStop[] = "1";
inline constexpr int kMinRows = 3;
inline constexpr int kMaxRows = 90;
inline constexpr int kMaxColumns = 30;

enum class SizeMode : int { AspectRatio = 0, MaximumRows = 1, MaximumColumns = 2 };

struct SizeRequest {
  int total = 0;  // T: data codewords with the descriptor, plus the check words
  SizeMode mode = SizeMode::AspectRatio;
  double aspectRatio = 0.5;  // height : width
  int maxRows = kMaxRows;
  int maxColumns = kMaxColumns;
  bool truncated = false;
  int moduleWidth = 26;   // MW, 0.001 cm
  int moduleHeight = 77;  // MH, 0.001 cm
};

struct SizeChoice {
  int rows = 0;
  int columns = 0;
  int errorCode = 0;                          // 24, 25, 26, or 20 for a padded layout over 928 codewords
  std::vector<std::string> aspectCandidates;  // aspect ratio mode: "#0.000" per row count tried
  bool ok() const { return errorCode == 0; }
};

SizeChoice chooseSize(const SizeRequest& request);

// Descriptor, data, pads 900 and check words: rows x columns codewords.
Codewords assembleCodewords(const Codewords& data, int rows, int columns, int level);

// The left and right row indicators of row r.
int leftRowIndicator(int r, int rows, int columns, int level);
int rightRowIndicator(int r, int rows, int columns, int level);

// The width strings row r is made of, in order: start, left indicator, the
// row's data codewords, then right indicator and stop (or the one-module bar
// of a truncated symbol). pieces has room for columns + 4; returns how many.
std::size_t rowPieces(const Codewords& sequence, int r, int rows, int columns, int level, bool truncated,
                      const ClusterTable& table, std::string_view* pieces);

// One width string per row: the row's pieces joined.
std::vector<std::string> rowPatterns(const Codewords& sequence, int rows, int columns, int level, bool truncated,
                                     const ClusterTable& table);

// The codeword display: each codeword followed by a comma.
std::string codewordDisplay(const Codewords& sequence);

}  // namespace twod::pdf417
