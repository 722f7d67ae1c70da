// The cluster table file: its format, its failures, and proof of every one
// of the 3 x 929 patterns with a real decoder.
//
// Proof: symbols at error correction level 0 (two check words, so zxing-cpp
// can correct a single codeword only) in which every (cluster, value) pair
// occurs at least twice. A wrong pattern then costs at least two codewords
// and the symbol no longer reads back to its bytes. Values 0..899 travel as
// byte compaction data; 900..928 occur only as check words, so symbols are
// made whose two check words are both the value, by solving for two data
// codewords (the check words are linear in the data over GF(929)).
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <deque>
#include <filesystem>
#include <fstream>
#include <set>

#include "twod/pdf417/error_correction.h"
#include "twod/pdf417/layout.h"
#include "twod/pdf417/pdf417_support.h"

namespace {

using namespace twod::pdf417;

std::string tableText(const ClusterTable& table, const char* separator) {
  std::string text;
  for (const auto& cluster : table.patterns)
    for (const std::string& p : cluster) text += p + separator;
  return text;
}

TEST(Pdf417ClusterTable, ReadsFieldsSeparatedByCommasLineEndsAndBlanks) {
  const ClusterTable& table = pdf417test::installedTable();
  for (const char* separator : {",", "\r\n", " , \n", "\n\n"}) {
    const ClusterTableLoad load = parseClusterTable(tableText(table, separator));
    ASSERT_TRUE(load.ok()) << load.error;
    EXPECT_EQ(load.table->patterns, table.patterns);
  }
  // Blanks inside a field are dropped.
  std::string spaced = tableText(table, ",");
  spaced.insert(3, "  ");
  ASSERT_TRUE(parseClusterTable(spaced).ok());
}

TEST(Pdf417ClusterTable, RefusesShortOrMalformedFiles) {
  const ClusterTable& table = pdf417test::installedTable();
  std::string text = tableText(table, ",");
  const std::string shortText = text.substr(0, text.size() - 9);  // 2786 fields
  EXPECT_FALSE(parseClusterTable(shortText).ok());
  EXPECT_FALSE(parseClusterTable("").ok());
  std::string bad = text;
  bad.replace(0, 8, "31111137");  // adds up to 18
  EXPECT_FALSE(parseClusterTable(bad).ok());
  bad.replace(0, 8, "3111113x");
  EXPECT_FALSE(parseClusterTable(bad).ok());

  const ClusterTableLoad missing = loadClusterTable("/nonexistent/Cluster.Dat");
  EXPECT_FALSE(missing.ok());
  EXPECT_FALSE(missing.error.empty());
}

TEST(Pdf417ClusterTable, IsFoundBesideTheProgram) {
  const std::filesystem::path path = defaultClusterTablePath();
  EXPECT_EQ(path.filename(), "Cluster.Dat");
  EXPECT_EQ(path.parent_path(), std::filesystem::path(programDirectory()));
  // A relative name is taken from the program's directory.
  EXPECT_TRUE(loadClusterTable("Cluster.Dat").ok());
  // Within a cluster every codeword has its own pattern.
  for (const auto& cluster : pdf417test::installedTable().patterns)
    EXPECT_EQ(std::set<std::string>(cluster.begin(), cluster.end()).size(), cluster.size());
}

TEST(Pdf417ClusterTable, BuildsUseTheTableTheyAreGiven) {
  core::BarCodeSettings s;
  s.Symbology = core::Symbology::Pdf417;
  s.Message = "ABC";
  const auto reference = app::buildPdf417(s, "ABC", pdf417test::installedTable()).picture.records;
  // A build without a table reads the one beside the program, once.
  app::BuildScratch scratch;
  EXPECT_EQ(app::buildSymbol(s, scratch).picture.records, reference);
  ASSERT_TRUE(scratch.clusterTable);
  auto reversed = std::make_shared<ClusterTable>(pdf417test::installedTable());
  std::reverse(reversed->patterns[0].begin(), reversed->patterns[0].end());
  scratch.clusterTable = reversed;  // as the controller keeps one read from a path the user gave
  EXPECT_NE(app::buildSymbol(s, scratch).picture.records, reference);
  const render::BuildOutcome none = app::buildPdf417(s, "ABC", nullptr);
  EXPECT_EQ(none.status, render::BuildOutcome::Status::Message);
  EXPECT_EQ(none.message.text, kClusterPromptText);
}

// Byte compaction: 5 codewords are one 48-bit number, 6 bytes.
std::string groupBytes(const Codeword* group) {
  std::uint64_t v = 0;
  for (int i = 0; i < 5; ++i) v = v * 900 + group[i];
  std::string bytes(6, '\0');
  for (int i = 5; i >= 0; --i, v >>= 8) bytes[static_cast<std::size_t>(i)] = static_cast<char>(v & 0xFF);
  return bytes;
}

struct Symbol {
  Codewords sequence;
  int rows = 0;
  int columns = 0;
  std::string bytes;  // what the symbol must read back as
};

testsupport::Decoded readSymbol(const Symbol& symbol, const ClusterTable& table) {
  core::BarCodeSettings s;
  render::ElementRows rows;
  rows.moduleWidth = 26;
  rows.rowHeight = 77;
  for (const std::string& row : rowPatterns(symbol.sequence, symbol.rows, symbol.columns, 0, false, table))
    rows.addRow(row);
  const render::BuildOutcome out = render::drawRows(s, rows);
  EXPECT_TRUE(out.built());
  return pdf417test::readBack(out.picture);
}

// Data symbols of 90 rows x 10 columns: descriptor, 924, 179 groups of five,
// one pad, two check words. A group's first codeword stays at or below 428
// so that the group is below 2^48.
std::vector<Symbol> dataSymbols() {
  constexpr int kRows = 90, kColumns = 10, kGroups = 179;
  // Per cluster: values still to place, low ones (<= 428) apart.
  std::array<std::deque<Codeword>, 3> low, high;
  for (int c = 0; c < 3; ++c)
    for (int copy = 0; copy < 2; ++copy)
      for (int v = 0; v < 900; ++v) (v <= 428 ? low : high)[c].push_back(static_cast<Codeword>(v));
  auto remaining = [&] {
    std::size_t n = 0;
    for (int c = 0; c < 3; ++c) n += low[c].size() + high[c].size();
    return n;
  };
  std::vector<Symbol> symbols;
  while (remaining() > 0) {
    Codewords data{kByteLatchSix};
    for (int i = 0; i < 5 * kGroups; ++i) {
      const int position = 2 + i;  // after descriptor and latch
      const int cluster = (position / kColumns) % 3;
      auto take = [](std::deque<Codeword>& q) {
        const Codeword v = q.front();
        q.pop_front();
        return v;
      };
      Codeword v = 0;
      if (i % 5 == 0) {
        if (!low[cluster].empty()) v = take(low[cluster]);
      } else if (!high[cluster].empty()) {
        v = take(high[cluster]);
      } else if (!low[cluster].empty()) {
        v = take(low[cluster]);
      }
      data.push_back(v);
    }
    Symbol symbol{assembleCodewords(data, kRows, kColumns, 0), kRows, kColumns, {}};
    for (int g = 0; g < kGroups; ++g) symbol.bytes += groupBytes(&symbol.sequence[static_cast<std::size_t>(2 + 5 * g)]);
    symbols.push_back(std::move(symbol));
  }
  return symbols;
}

long inverse929(long a) {
  long result = 1;
  for (int e = 927; e > 0; e >>= 1, a = a * a % 929)
    if (e & 1) result = result * a % 929;
  return result;
}

// A 3-column symbol at level 0 whose two check words, in the last row, are
// both `value`; the row count puts that row in the wanted cluster.
Symbol checkWordSymbol(Codeword value, int cluster, std::uint32_t seed) {
  const int rows = cluster == 2 ? 3 : cluster == 0 ? 4 : 5;
  const int dataPart = rows * 3 - 2;
  const int groups = (dataPart - 2) / 5;
  for (;; ++seed) {
    Codewords data{static_cast<Codeword>(dataPart), kByteLatchSix};
    for (int i = 0; i < 5 * groups; ++i)
      data.push_back(static_cast<Codeword>((seed * 7919u + i * 104729u) % (i % 5 ? 900 : 429)));
    while (static_cast<int>(data.size()) < dataPart) data.push_back(kPad);
    // Check words as a linear function of data[3] and data[4].
    auto check = [&](Codeword a, Codeword b) {
      Codewords d = data;
      d[3] = a;
      d[4] = b;
      return computeErrorCorrection(d, 0);
    };
    const Codewords base = check(0, 0), ua = check(1, 0), ub = check(0, 1);
    long m[2][2], rhs[2];
    for (int j = 0; j < 2; ++j) {
      m[j][0] = (ua[j] + 929 - base[j]) % 929;
      m[j][1] = (ub[j] + 929 - base[j]) % 929;
      rhs[j] = (value + 929 - base[j]) % 929;
    }
    const long det = ((m[0][0] * m[1][1] - m[0][1] * m[1][0]) % 929 + 929) % 929;
    if (det == 0) continue;
    const long inv = inverse929(det);
    const long a = ((rhs[0] * m[1][1] - rhs[1] * m[0][1]) % 929 + 929) % 929 * inv % 929;
    const long b = ((m[0][0] * rhs[1] - m[1][0] * rhs[0]) % 929 + 929) % 929 * inv % 929;
    if (a >= 900 || b >= 900) continue;
    data[3] = static_cast<Codeword>(a);
    data[4] = static_cast<Codeword>(b);
    Symbol symbol{data, rows, 3, {}};
    const Codewords ec = computeErrorCorrection(data, 0);
    EXPECT_EQ(ec, (Codewords{value, value}));
    symbol.sequence.insert(symbol.sequence.end(), ec.begin(), ec.end());
    for (int g = 0; g < groups; ++g) symbol.bytes += groupBytes(&symbol.sequence[static_cast<std::size_t>(2 + 5 * g)]);
    return symbol;
  }
}

TEST(Pdf417ClusterTable, EveryDataPatternReadsBackWithZxing) {
  const ClusterTable& table = pdf417test::installedTable();
  for (const Symbol& symbol : dataSymbols()) {
    const testsupport::Decoded d = readSymbol(symbol, table);
    ASSERT_TRUE(d.ok);
    EXPECT_EQ(d.bytes, symbol.bytes);
  }
}

TEST(Pdf417ClusterTable, EveryCheckOnlyPatternReadsBackWithZxing) {
  const ClusterTable& table = pdf417test::installedTable();
  for (int cluster = 0; cluster < 3; ++cluster) {
    for (Codeword value = 900; value <= 928; ++value) {
      SCOPED_TRACE(testing::Message() << "cluster " << cluster * 3 << " codeword " << value);
      const Symbol symbol = checkWordSymbol(value, cluster, value);
      const testsupport::Decoded d = readSymbol(symbol, table);
      ASSERT_TRUE(d.ok);
      EXPECT_EQ(d.bytes, symbol.bytes);
    }
  }
}

}  // namespace
