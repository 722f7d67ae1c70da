// The ECC 200 encoder on its own interface: symbols read back by zxing-cpp
// and libdmtx, the ISO/IEC 16022 example, statuses, and a fuzz loop.
#include "twod/datamatrix/encoder.h"

#include <gtest/gtest.h>

#include <fstream>
#include <random>
#include <sstream>
#include <string>
#include <vector>

#include "support/raster_oracle.h"
#include "twod/datamatrix/dmtx_oracle.h"
#include "twod/datamatrix/encodation.h"
#include "twod/datamatrix/reed_solomon.h"
#include "twod/datamatrix/symbol_sizes.h"

namespace twod::datamatrix {
namespace {

using namespace std::string_literals;

class Ecc200 : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    ASSERT_EQ(initialise(0), 0);
    ASSERT_EQ(selfTest(), 0);
  }
};

std::string bytesRange(int from, int to) {
  std::string s;
  for (int c = from; c <= to; ++c) s += static_cast<char>(c);
  return s;
}

std::string pseudoRandomBytes(std::size_t n, unsigned seed, int lo = 0, int hi = 255) {
  std::mt19937 gen(seed);
  std::string s;
  for (std::size_t i = 0; i < n; ++i)
    s += static_cast<char>(lo + static_cast<int>(gen() % static_cast<unsigned>(hi - lo + 1)));
  return s;
}

// Tildes of raw data doubled, as the builder does with DmTilde 1.
std::string literal(const std::string& raw) {
  std::string s;
  for (char c : raw) s += c == '~' ? "~~"s : std::string(1, c);
  return s;
}

struct RoundTrip {
  const char* label;
  std::string data;      // the encoder's data string
  std::string expected;  // what a reader reports
  int rows = 0;          // expected size where a peer or the standard fixes it; 0: any
  int cols = 0;
  bool gs1 = false;  // libdmtx reports the leading FNC1 too
};

std::vector<RoundTrip> roundTrips() {
  const std::string digits3116 = [] {
    std::string s;
    for (int i = 0; i < 3116; ++i) s += static_cast<char>('0' + (i * 7 + i / 10) % 10);
    return s;
  }();
  const std::string binary1556 = pseudoRandomBytes(1556, 7);
  const std::string binary1555 = pseudoRandomBytes(1555, 8);
  const std::string upper2335 = pseudoRandomBytes(2335, 9, 'A', 'Z');
  const std::string edifact = "UNB+UNOA:1+SENDER ID:ZZ+RECEIVER:ZZ+260101:1200+REF0001'UNH+1+ORDERS:D:96A:UN'";
  return {
      // Sizes fixed by zint 2.11 (--dump) for the same data.
      {"digit pairs", "123456", "123456", 10, 10},
      {"odd digit count", "1234567", "1234567", 12, 12},
      {"upper case and digits in C40", "ABCDEFGHIJKLMNOPQRSTUVWXYZ 0123456789",
       "ABCDEFGHIJKLMNOPQRSTUVWXYZ 0123456789"},
      {"lower case in Text", "the quick brown fox jumps over the lazy dog",
       "the quick brown fox jumps over the lazy dog"},
      {"mixed case and punctuation", "Hello World, Data Matrix 2026! (ok?)", "Hello World, Data Matrix 2026! (ok?)"},
      {"X12 separators", "ABC*DEF>GHI\r0123*456>789 XYZ", "ABC*DEF>GHI\r0123*456>789 XYZ"},
      {"EDIFACT interchange", edifact, edifact},
      {"control characters", "A\x01\x02\tB\x1f\x7f", "A\x01\x02\tB\x1f\x7f"},
      {"bytes 128 to 255", bytesRange(128, 255), bytesRange(128, 255)},
      {"upper shift inside text",
       "caf\xe9 cr\xe8"
       "me br\xfbl\xe9"
       "e",
       "caf\xe9 cr\xe8"
       "me br\xfbl\xe9"
       "e"},
      {"NUL from ~@", "A~@B~@", "A\0B\0"s},
      {"tilde from ~~", "a~~b~~", "a~b~"},
      {"bytes from ~dNNN", "~d065~d000~d255x", "A\0\xffx"s},
      {"GS1 with FNC1 separators", "~101095011010209171719050810ABCD1234~110XYZ",
       "01095011010209171719050810ABCD1234\x1d"
       "10XYZ",
       0, 0, true},
      {"macro 05 header", "~5Q1234 PART",
       "[)>\x1e"
       "05\x1dQ1234 PART\x1e\x04"},
      {"reader programming", "~3PROG 1", "PROG 1"},
      {"macro 06 header", "~6ABC",
       "[)>\x1e"
       "06\x1d"
       "ABC\x1e\x04"},
      {"one character", "a", "a", 10, 10},
      {"3116 digits fill 144x144", digits3116, digits3116, 144, 144},
      {"1556 bytes of Base 256 fill 144x144", literal(binary1556), binary1556, 144, 144},
      {"1555 bytes of Base 256", literal(binary1555), binary1555, 144, 144},
      {"two-byte Base 256 length, then digits", bytesRange(128, 255) + bytesRange(128, 255) + std::string(40, '4'),
       bytesRange(128, 255) + bytesRange(128, 255) + std::string(40, '4')},
      {"2335 capitals in C40 fill 144x144", upper2335, upper2335, 144, 144},
      {"rectangle 8x18", "~rHELLO", "HELLO", 8, 18},
      {"rectangle 12x26", "~rABCDEFGHIJKLMNOPQRS", "ABCDEFGHIJKLMNOPQRS", 12, 26},
      {"rectangle 16x48", "~r" + pseudoRandomBytes(60, 3, 'a', 'z'), pseudoRandomBytes(60, 3, 'a', 'z'), 16, 48},
  };
}

TEST_F(Ecc200, SymbolsReadBackAsTheirBytes) {
  for (const RoundTrip& row : roundTrips()) {
    SCOPED_TRACE(row.label);
    const Matrix m = encode(6, kEccCode200, row.data);
    ASSERT_EQ(m.status, kStatusOk);
    if (row.rows != 0) {
      EXPECT_EQ(m.rows, row.rows);
      EXPECT_EQ(m.cols, row.cols);
    }
    const testsupport::GreyImage image = dmtest::matrixImage(m);
    const testsupport::Decoded z = testsupport::decode(image, "DataMatrix");
    ASSERT_TRUE(z.ok);
    EXPECT_EQ(z.bytes, row.expected);
    // libdmtx 0.7 interleaves the check codewords of 144x144 its own way and
    // reads neither zint's symbols of that size nor ours; zxing-cpp and the
    // zint fixture below cover it.
    if (m.rows == 144) continue;
    const std::optional<std::string> d = dmtest::dmtxDecode(image);
    ASSERT_TRUE(d.has_value());
    EXPECT_EQ(*d, row.gs1 ? "\x1d" + row.expected : row.expected);
  }
}

// The corpus of bench/datamatrix/make_corpus.py: about 300 messages with
// zint's square size for each. Ours must be no larger than zint's or
// libdmtx's (best encodation), and must read back.
TEST_F(Ecc200, CorpusSymbolsAreNoLargerThanThePeers) {
  std::ifstream in(DATAMATRIX_TEST_DATA "/size_corpus.txt");
  ASSERT_TRUE(in.good());
  std::string line;
  int messages = 0;
  while (std::getline(in, line)) {
    if (line.empty() || line[0] == '#') continue;
    std::istringstream fields(line);
    int zintRows = 0;
    std::string hex;
    fields >> zintRows >> hex;
    std::string raw;
    for (std::size_t i = 0; i + 1 < hex.size(); i += 2)
      raw += static_cast<char>(std::stoi(hex.substr(i, 2), nullptr, 16));
    SCOPED_TRACE(hex.substr(0, 60));
    ++messages;
    const Matrix m = encode(6, kEccCode200, literal(raw));
    ASSERT_EQ(m.status, kStatusOk);
    EXPECT_LE(m.rows, zintRows);
    if (const auto peer = dmtest::dmtxSquareSize(raw)) {
      EXPECT_LE(m.rows, peer->rows);
    }
    const testsupport::Decoded z = testsupport::decode(dmtest::matrixImage(m, 3), "DataMatrix");
    ASSERT_TRUE(z.ok);
    EXPECT_EQ(z.bytes, raw);
  }
  EXPECT_GE(messages, 200);
}

// The encodation example of ISO/IEC 16022: "123456" gives the data
// codewords 142 164 186 and the check codewords 114 25 5 88 102; the
// module pattern is zint 2.11's for the same data.
TEST_F(Ecc200, StandardExampleGivesItsCodewordsAndModules) {
  const Matrix m = encode(6, kEccCode200, "123456");
  ASSERT_TRUE(m.ok());
  EXPECT_EQ(m.dataCodewords, (std::vector<std::uint8_t>{142, 164, 186}));
  EXPECT_EQ(reedSolomonBlock(m.dataCodewords, 5), (std::vector<std::uint8_t>{114, 25, 5, 88, 102}));
  const char* expected[10] = {"X.X.X.X.X.", "XX..X.XX.X", "XX.....X..", "XX...XXX.X", "XX....X...",
                              "X.....XXXX", "XXX.XX....", "XXXX.XX..X", "X..XXX.X..", "XXXXXXXXXX"};
  for (int r = 1; r <= 10; ++r) {
    std::string row;
    for (int c = 1; c <= 10; ++c) row += m.cell(r, c) == 1 ? 'X' : '.';
    EXPECT_EQ(row, expected[r - 1]) << "row " << r;
  }
  EXPECT_EQ(m.cell(0, 1), 0);
  EXPECT_EQ(m.cell(11, 1), 0);
}

// A product in GF(256) (x^8+x^5+x^3+x^2+1) by shift and add, and the check
// codewords as the remainder of a bit-serial long division, apart from the
// encoder's product tables.
int gf256Product(int a, int b) {
  int r = 0;
  for (; b != 0; b >>= 1) {
    if (b & 1) r ^= a;
    a <<= 1;
    if (a & 0x100) a ^= 301;
  }
  return r;
}

std::vector<std::uint8_t> plainCheckCodewords(const std::vector<std::uint8_t>& data, int n) {
  std::vector<int> g{1};  // (x - a^1)...(x - a^n), highest first
  for (int i = 1, root = 2; i <= n; ++i, root = gf256Product(root, 2)) {
    g.push_back(0);
    for (std::size_t j = g.size() - 1; j >= 1; --j) g[j] ^= gf256Product(g[j - 1], root);
  }
  std::vector<int> rem(static_cast<std::size_t>(n), 0);
  for (std::uint8_t d : data) {
    const int factor = d ^ rem[0];
    rem.erase(rem.begin());
    rem.push_back(0);
    for (std::size_t j = 0; j < rem.size(); ++j) rem[j] ^= gf256Product(factor, g[j + 1]);
  }
  return std::vector<std::uint8_t>(rem.begin(), rem.end());
}

// The product-table division against the plain one, for every check count a
// symbol size uses and for counts none uses (made afresh each call).
TEST(DataMatrixReedSolomon, BlocksAgreeWithPlainDivision) {
  std::vector<int> counts;
  for (const SymbolSize& size : kSymbolSizes) counts.push_back(size.eccCodewords / size.blocks);
  for (int rare : {1, 4, 9, 13, 4, 60, 200}) counts.push_back(rare);
  std::mt19937 rng(16022);
  for (int n : counts) {
    for (int round = 0; round < 3; ++round) {
      std::vector<std::uint8_t> data(rng() % 200 + 1);
      for (auto& d : data) d = static_cast<std::uint8_t>(round == 0 && rng() % 3 == 0 ? 0 : rng());
      ASSERT_EQ(reedSolomonBlock(data, n), plainCheckCodewords(data, n))
          << n << " check codewords, " << data.size() << " data codewords";
    }
  }
}

// The largest symbol, with its ten interleaved blocks of unequal length,
// module for module against zint 2.11 (fixture written once with --dump).
TEST_F(Ecc200, LargestSymbolMatchesThePeerModuleForModule) {
  std::string digits;
  for (int i = 0; i < 3116; ++i) digits += static_cast<char>('0' + (i * 7 + i / 10) % 10);
  const Matrix m = encode(6, kEccCode200, digits);
  ASSERT_EQ(m.rows, 144);
  std::ifstream in(DATAMATRIX_TEST_DATA "/zint_144x144_digits.txt");
  ASSERT_TRUE(in.good());
  std::string line;
  int r = 0;
  while (std::getline(in, line)) {
    if (line.empty() || line[0] == '#') continue;
    ++r;
    std::string bits;
    for (char h : line) {
      if (h == ' ') continue;
      const int v = std::stoi(std::string(1, h), nullptr, 16);
      for (int b = 3; b >= 0; --b) bits += ((v >> b) & 1) ? '1' : '0';
    }
    std::string ours;
    for (int c = 1; c <= 144; ++c) ours += m.cell(r, c) == 1 ? '1' : '0';
    ASSERT_EQ(ours, bits.substr(0, 144)) << "row " << r;
  }
  EXPECT_EQ(r, 144);
}

struct StatusCase {
  const char* label;
  std::string data;
  int status;
  int position = -1;
};

TEST_F(Ecc200, StatusesForDataThatCannotBeEncoded) {
  const std::string highBytes = pseudoRandomBytes(48, 5, 128, 255);
  const StatusCase cases[] = {
      {"empty", "", kStatusTooShort},
      {"only the rectangle option", "~r", kStatusTooShort},
      {"3116 digits fit", std::string(3116, '7'), kStatusOk},
      {"3117 digits", std::string(3117, '7'), kStatusTooLong},
      {"1556 bytes fit", literal(pseudoRandomBytes(1556, 11)), kStatusOk},
      {"1557 bytes", literal(pseudoRandomBytes(1557, 11)), kStatusTooLong},
      {"2335 capitals fit", std::string(2335, 'Q'), kStatusOk},
      {"2336 capitals", std::string(2336, 'Q'), kStatusTooLong},
      {"47 bytes fit 16x48", "~r" + highBytes.substr(0, 47), kStatusOk},
      {"48 bytes exceed the largest rectangle", "~r" + highBytes, kStatusTooLongForShape},
      {"lone tilde", "~", kStatusInvalidData, 0},
      {"tilde at the end", "ab~", kStatusInvalidData, 2},
      {"unknown sequence", "a~x", kStatusInvalidData, 1},
      {"short byte value", "~d25", kStatusInvalidData, 0},
      {"byte value above 255", "~d256", kStatusInvalidData, 0},
      {"byte value with a letter", "~d1a3", kStatusInvalidData, 0},
      {"macro after data", "A~5", kStatusInvalidData, 1},
      {"reader programming after FNC1", "~1~3", kStatusInvalidData, 2},
      {"rectangle option after data", "A~r", kStatusInvalidData, 1},
  };
  for (const StatusCase& c : cases) {
    SCOPED_TRACE(c.label);
    const Matrix m = encode(6, kEccCode200, c.data);
    EXPECT_EQ(m.status, c.status);
    if (c.position >= 0) {
      EXPECT_EQ(m.errorPosition, c.position);
    }
    if (c.status == kStatusOk) {
      EXPECT_GT(m.rows, 0);
    }
  }
}

TEST_F(Ecc200, OlderEccCodesGiveOddSquareSymbolsOrTheirStatus) {
  for (int ecc : {0, 3, 6, 8, 12}) {
    SCOPED_TRACE(ecc);
    const Matrix m = encode(5, ecc, "ABC");
    ASSERT_TRUE(m.ok());
    EXPECT_EQ(m.rows, m.cols);
    EXPECT_EQ(m.rows % 2, 1);
    EXPECT_EQ(encode(1, ecc, "ABC").status, kStatusInvalidData);  // letters in the numeric format
  }
  for (int ecc : {-1, 1, 25, 200}) EXPECT_EQ(encode(6, ecc, "ABC").status, kStatusUnknownEcc) << ecc;
}

// Random data in many alphabets reads back as itself; random tilde soup
// never crashes and ends in one of the statuses.
TEST_F(Ecc200, FuzzedDataReadsBackOrIsRefusedCleanly) {
  std::mt19937 gen(4242);
  const std::string alphabets[] = {
      "0123456789",   "ABCDEFGHIJKLMNOPQRSTUVWXYZ 0123456789", "abcdefghijklmnopqrstuvwxyz 0123456789",
      "ABC*>\r 0189", std::string(bytesRange(32, 94)),         bytesRange(0, 255),
      "~~~a1"};
  for (int round = 0; round < 400; ++round) {
    std::string raw;
    const int len = static_cast<int>(gen() % 90) + 1;
    while (static_cast<int>(raw.size()) < len) {
      const std::string& a = alphabets[gen() % std::size(alphabets)];
      const int run = static_cast<int>(gen() % 12) + 1;
      for (int k = 0; k < run; ++k) raw += a[gen() % a.size()];
    }
    SCOPED_TRACE(::testing::PrintToString(raw));
    const Matrix m = encode(6, kEccCode200, literal(raw));
    ASSERT_TRUE(m.ok());
    const testsupport::GreyImage image = dmtest::matrixImage(m, 2);
    const testsupport::Decoded z = testsupport::decode(image, "DataMatrix");
    ASSERT_TRUE(z.ok);
    ASSERT_EQ(z.bytes, raw);
    if (round % 8 == 0) {
      const std::optional<std::string> d = dmtest::dmtxDecode(dmtest::matrixImage(m, 4));
      ASSERT_TRUE(d.has_value());
      ASSERT_EQ(*d, raw);
    }
  }
  const std::string soup = "~~d0123569r@1aZ\xff";
  for (int round = 0; round < 3000; ++round) {
    std::string data;
    const int len = static_cast<int>(gen() % 24);
    for (int k = 0; k < len; ++k) data += soup[gen() % soup.size()];
    const Matrix m = encode(6, kEccCode200, data);
    const int st = m.status;
    EXPECT_TRUE(st == kStatusOk || st == kStatusTooShort || st == kStatusInvalidData) << ::testing::PrintToString(data);
    if (st == kStatusOk) {
      EXPECT_EQ(m.cells.size(), static_cast<std::size_t>(m.rows) * m.cols);
    }
  }
}

// The shared encoder takes the rows of its search without a capacity up to
// where the symbol-size rules could first matter, and searches on from
// there: at every capacity round the cost it must give exactly what a
// search of its own gives, in each scheme's territory and across them.
TEST_F(Ecc200, SharedSearchGivesWhatAFreshSearchGivesAtEveryCapacity) {
  auto plain = [](const std::string& bytes) {  // tildes as themselves
    std::string out;
    for (char c : bytes) out += c == '~' ? "~~" : std::string(1, c);
    return out;
  };
  std::vector<std::string> data = {
      pseudoRandomBytes(301, 1, '0', '9'),
      pseudoRandomBytes(200, 2, 'A', 'Z') + " 2026 LOT " + pseudoRandomBytes(40, 3, '0', '9'),
      pseudoRandomBytes(180, 4, 'a', 'z'),
      pseudoRandomBytes(150, 5, '*', '>') + "\r*>ABC",
      pseudoRandomBytes(160, 6, ' ', '^'),
      pseudoRandomBytes(260, 7, 128, 255),
      plain(pseudoRandomBytes(248, 8, 0, 255)) + "AB12",
      "~1" + pseudoRandomBytes(90, 9, ' ', '}') + "~1" + pseudoRandomBytes(30, 10, '0', '9'),
  };
  // EDIFACT's end rules are the subtlest: its runs at many lengths.
  for (unsigned n = 40; n < 120; n += 7) data.push_back(pseudoRandomBytes(n, n, ' ', '^'));
  for (const std::string& d : data) {
    const ParsedData parsed = parseTildes(d);
    ASSERT_TRUE(parsed.valid);
    DataEncoder shared(parsed);
    const int lowest = minimumCodewords(parsed);
    for (int capacity = std::max(1, lowest - 2); capacity <= lowest + 40; ++capacity) {
      SCOPED_TRACE(d.substr(0, 12) + " at " + std::to_string(capacity));
      EXPECT_EQ(shared.encode(capacity), encodeData(parsed, capacity));
    }
  }
}

// Twice a size's data capacity in digits fills it exactly (one digit pair a
// codeword, ISO/IEC 16022 Table 7): every square and rectangle, each framed
// and laid out right, or the readers would not get the digits back.
TEST_F(Ecc200, EverySizeFilledWithDigitPairsReadsBack) {
  for (const SymbolSize& size : kSymbolSizes) {
    SCOPED_TRACE(std::to_string(size.rows) + "x" + std::to_string(size.cols));
    std::string digits;
    for (int i = 0; i < 2 * size.dataCodewords; ++i) digits += static_cast<char>('0' + (i * 3 + i / 7) % 10);
    const Matrix m = encode(6, kEccCode200, (size.rectangular() ? "~r" : "") + digits);
    ASSERT_TRUE(m.ok());
    EXPECT_EQ(m.rows, size.rows);
    EXPECT_EQ(m.cols, size.cols);
    const testsupport::GreyImage image = dmtest::matrixImage(m, 3);
    const testsupport::Decoded z = testsupport::decode(image, "DataMatrix");
    ASSERT_TRUE(z.ok);
    EXPECT_EQ(z.bytes, digits);
    if (size.rows == 144) continue;  // libdmtx: see SymbolsReadBackAsTheirBytes
    const std::optional<std::string> d = dmtest::dmtxDecode(image);
    ASSERT_TRUE(d.has_value());
    EXPECT_EQ(*d, digits);
    // One digit more takes the next size up (or none, for the largest).
    const Matrix bigger = encode(6, kEccCode200, (size.rectangular() ? "~r" : "") + digits + "1");
    if (bigger.ok()) {
      EXPECT_GT(bigger.rows * bigger.cols, size.rows * size.cols);
    }
  }
}

}  // namespace
}  // namespace twod::datamatrix
