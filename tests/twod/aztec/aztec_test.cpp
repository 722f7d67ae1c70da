// Aztec: symbols are read back with zxing-cpp from the rasterised picture;
// capacities come from ISO/IEC 24778 and zint, sizes from the peer fixture.
#include <gtest/gtest.h>

#include <ZXing/BarcodeFormat.h>
#include <ZXing/DecodeHints.h>
#include <ZXing/ReadBarcode.h>

#include <cstdlib>
#include <fstream>
#include <random>
#include <sstream>

#include "app/build_driver.h"
#include "support/raster_oracle.h"
#include "twod/aztec/encode.h"
#include "twod/aztec/high_level.h"
#include "twod/aztec/reed_solomon.h"
#include "twod/aztec/scratch.h"
#include "twod/aztec/symbol.h"

namespace twod::aztec {
namespace {

constexpr int kModule = 30;  // 0.001 cm: three pixels a module at 254 dpi
constexpr int kDpi = 254;

core::BarCodeSettings settings(int ecCode = 0, bool menu = false) {
  core::BarCodeSettings s;
  s.Symbology = core::Symbology::Aztec;
  s.MatrixModuleSize = kModule;
  s.AztecErrorCorrection = ecCode;
  s.AztecMenuSymbol = menu ? 1 : 0;
  return s;
}

// A build, and its status as the encoder call reported it.
struct Made {
  int status = kStatusOk;
  render::Picture picture;
};

Made build(const core::BarCodeSettings& s, const std::string& message) {
  Scratch scratch;
  render::BuildOutcome o = app::buildAztec(s, message, scratch);
  if (!o.built()) return {o.errorDetail, {}};
  return {kStatusOk, std::move(o.picture)};
}

Made make(const std::string& message, int ecCode = 0, bool menu = false) {
  return build(settings(ecCode, menu), message);
}

struct Read {
  bool ok = false;
  std::string bytes;
  bool readerInit = false;
};

Read readImage(const testsupport::GreyImage& img) {
  ZXing::DecodeHints hints;
  hints.setFormats(ZXing::BarcodeFormat::Aztec).setTryHarder(true).setTryRotate(true);
  const ZXing::Result r =
      ZXing::ReadBarcode(ZXing::ImageView(img.pixels.data(), img.width, img.height, ZXing::ImageFormat::Lum), hints);
  Read out;
  out.ok = r.isValid();
  out.bytes.assign(r.bytes().begin(), r.bytes().end());
  out.readerInit = r.readerInit();
  return out;
}

Read readBack(const render::Picture& picture) { return readImage(testsupport::rasterise(picture, kDpi, kDpi)); }

std::string allBytes(int from, int to) {
  std::string s;
  for (int c = from; c <= to; ++c) s.push_back(static_cast<char>(c));
  return s;
}

// A chunk that touches every mode, a pair, binary bytes and NUL.
std::string mixedText(std::size_t length) {
  static const std::string chunk =
      std::string("Aztec code, ISO/IEC 24778: 0123456789 layers\r\n@^|~ \x80\xe9\xff", 54) + std::string(1, '\0') +
      "end. ";
  std::string s;
  while (s.size() < length) s += chunk;
  s.resize(length);
  return s;
}

struct DecodeRow {
  const char* label;
  std::string message;
  int ecCode;
  bool menu;
  int compactLayers;  // expected compact layers, or 0
  int fullLayers;     // expected full-range layers, or 0
};

void checkRoundTrip(const DecodeRow& row) {
  SCOPED_TRACE(row.label);
  const Made made = make(row.message, row.ecCode, row.menu);
  ASSERT_EQ(made.status, kStatusOk);
  const SymbolResult sym = encodeSymbol(row.message, row.ecCode, row.menu);
  if (row.compactLayers) {
    EXPECT_TRUE(sym.symbol.compact);
    EXPECT_EQ(sym.symbol.layers, row.compactLayers);
  }
  if (row.fullLayers) {
    EXPECT_FALSE(sym.symbol.compact);
    EXPECT_EQ(sym.symbol.layers, row.fullLayers);
  }
  const Read r = readBack(made.picture);
  ASSERT_TRUE(r.ok);
  EXPECT_EQ(r.bytes, row.message);
  if (row.menu) {
    EXPECT_TRUE(r.readerInit);
  }
}

TEST(AztecRoundTrip, EveryModeAndCharacterClass) {
  const DecodeRow rows[] = {
      {"upper", "ABCDEFGHIJKLMNOPQRSTUVWXYZ", 0, false, 0, 0},
      {"lower", "abcdefghijklmnopqrstuvwxyz", 0, false, 0, 0},
      {"mixed", std::string("@\\^_`|~\x7f\x01\x02\x0b\x0c\x1b\x1c\x1d\x1e\x1f"), 0, false, 0, 0},
      {"punctuation", "!\"#$%&'()*+-/;<=>?[]{}", 0, false, 0, 0},
      {"digits with comma and full stop", "0123456789 3.14159, 2.71828", 0, false, 0, 0},
      {"long digit run", std::string(300, '7'), 0, false, 0, 0},
      {"punctuation pairs", "a. b, c: d\r\ne. f, g: h\r\n", 0, false, 0, 0},
      {"carriage return alone and in a pair", "A\rB\r\nC\r", 0, false, 0, 0},
      {"upper shift inside lower and digits", "hello World 12X34", 0, false, 0, 0},
      {"bytes 128 to 255", allBytes(128, 255), 0, false, 0, 0},
      {"NUL alone", std::string(1, '\0'), 0, false, 1, 0},
      {"NULs among text", std::string("A\0B\0\0C", 6), 0, false, 0, 0},
      {"all 256 bytes", allBytes(0, 255), 0, false, 0, 0},
      {"binary run over 31 bytes", std::string(40, '\xc4'), 0, false, 0, 0},
      {"mixed text", mixedText(500), 0, false, 0, 0},
      // 12-bit words with ten or more padding ones after Upper or a binary run.
      {"padding after upper in 12-bit words", "ABCDE", 232, false, 0, 32},
      {"padding after a binary run in 12-bit words", "\x80\x81", 228, false, 0, 28},
  };
  for (const DecodeRow& row : rows) checkRoundTrip(row);
}

TEST(AztecRoundTrip, EveryCompactLayerCount) {
  for (int layers = 1; layers <= 4; ++layers) {
    const std::string label = "compact " + std::to_string(layers);
    checkRoundTrip({label.c_str(), mixedText(static_cast<std::size_t>(layers * 10)), 100 + layers, false, layers, 0});
  }
}

TEST(AztecRoundTrip, EveryFullRangeLayerCount) {
  for (int layers = 1; layers <= 32; ++layers) {
    const std::string label = "full range " + std::to_string(layers);
    // About half the layers' bits: check words fill the rest.
    const auto length = static_cast<std::size_t>(layerBits(false, layers) / 16);
    checkRoundTrip({label.c_str(), mixedText(length), 200 + layers, false, 0, layers});
  }
}

TEST(AztecRoundTrip, ErrorCorrectionPercent) {
  const std::string message = mixedText(120);
  for (int percent : {1, 10, 23, 36, 50, 75, 90}) {
    const std::string label = std::to_string(percent) + " %";
    checkRoundTrip({label.c_str(), message, percent, false, 0, 0});
    const Symbol s = encodeSymbol(message, percent, false).symbol;
    const int total = s.dataWords + s.checkWords;
    EXPECT_GE(100 * (s.checkWords - 3), percent * total) << label;
  }
}

TEST(AztecRoundTrip, DefaultLevelAndDamage) {
  // 23 % of the codewords plus 3 are check words (21 here, compact 3 layers).
  // With the whole left side of the outer layer blackened, some six
  // codewords, the symbol still reads: the check words really correct.
  const std::string message = "Aztec symbols survive damage: ISO/IEC 24778";
  const Symbol s = encodeSymbol(message, 0, false).symbol;
  EXPECT_GE(100 * (s.checkWords - 3), kDefaultEcPercent * (s.dataWords + s.checkWords));
  const Made made = make(message);
  ASSERT_EQ(made.status, kStatusOk);
  testsupport::GreyImage img = testsupport::rasterise(made.picture, kDpi, kDpi);
  const int margin = 40, pixels = 3;  // the oracle's margin; pixels a module
  for (int y = margin; y < margin + s.matrix.size * pixels; ++y)
    for (int x = margin; x < margin + 2 * pixels; ++x) img.pixels[static_cast<std::size_t>(y) * img.width + x] = 0;
  EXPECT_EQ(readImage(img).bytes, message);
}

TEST(AztecRoundTrip, MenuSymbols) {
  // Reader initialisation: compact 1 layer, else full range (compact 2..4
  // cannot carry the flag), at most 22 layers.
  checkRoundTrip({"menu, compact", "MENU 1", 0, true, 1, 0});
  checkRoundTrip({"menu, next size is full range 1", "MENU SYMBOL 1", 0, true, 0, 1});
  checkRoundTrip({"menu, full range 9", mixedText(300), 0, true, 0, 0});
  checkRoundTrip({"menu, explicit full range 22", "22 LAYERS", 222, true, 0, 22});
  EXPECT_EQ(make("MENU", 102, true).status, kStatusMessageLength);
  EXPECT_EQ(make("MENU", 223, true).status, kStatusMessageLength);
}

// The longest message of a kind that fits, and one more that does not.
struct LimitRow {
  const char* label;
  char kind;  // 'd' digits, 'A' upper case, 'b' bytes 128..255
  int ecCode;
  int longest;
};

std::string ofKind(char kind, int n) {
  std::string s;
  for (int i = 0; i < n; ++i)
    s.push_back(kind == 'd'   ? static_cast<char>('0' + i % 10)
                : kind == 'A' ? static_cast<char>('A' + i % 26)
                              : static_cast<char>(128 + i % 128));
  return s;
}

TEST(AztecLimits, LongestMessagesThatFit) {
  const LimitRow rows[] = {
      // zint 2.11.1 --vers=1..3 and 5 (three check words at the least).
      {"compact 1 digits", 'd', 101, 19},
      {"compact 1 letters", 'A', 101, 16},
      {"compact 1 bytes", 'b', 101, 9},
      {"compact 2 digits", 'd', 102, 54},
      {"compact 2 letters", 'A', 102, 43},
      {"compact 2 bytes", 'b', 102, 26},
      {"compact 3 digits", 'd', 103, 94},
      {"compact 3 bytes", 'b', 103, 45},
      {"full 1 digits", 'd', 201, 25},
      {"full 1 letters", 'A', 201, 21},
      {"full 1 bytes", 'b', 201, 12},
      // Compact 4: the mode message counts at most 64 data codewords of 8 bits.
      {"compact 4 digits", 'd', 104, 126},
      {"compact 4 bytes", 'b', 104, 61},
      // ISO/IEC 24778's capacities of 32 layers at the recommended 23 % + 3 codewords.
      {"default letters", 'A', 0, 3067},
      {"default bytes", 'b', 0, 1914},
  };
  for (const LimitRow& row : rows) {
    SCOPED_TRACE(row.label);
    ASSERT_EQ(make(ofKind(row.kind, row.longest), row.ecCode).status, kStatusOk);
    EXPECT_EQ(make(ofKind(row.kind, row.longest + 1), row.ecCode).status, kStatusMessageLength);
  }
}

TEST(AztecLimits, LongestMessagesRead) {
  // The encoder takes 3832 characters, the digit capacity of 32 layers.
  for (const LimitRow& row : {LimitRow{"digits", 'd', 0, kMaxMessageLength}, LimitRow{"bytes", 'b', 0, 1914},
                              LimitRow{"compact 4 digits", 'd', 104, 126}}) {
    SCOPED_TRACE(row.label);
    const std::string message = ofKind(row.kind, row.longest);
    const Made made = make(message, row.ecCode);
    ASSERT_EQ(made.status, kStatusOk);
    const Read r = readBack(made.picture);
    ASSERT_TRUE(r.ok);
    EXPECT_EQ(r.bytes, message);
  }
  EXPECT_EQ(make(ofKind('d', kMaxMessageLength + 1)).status, kStatusMessageLength);
}

TEST(AztecHighLevel, ShortestStreams) {
  // Bit counts from the code tables of ISO/IEC 24778 clause 7.3.1.
  const struct {
    const char* label;
    std::string text;
    std::size_t bits;
  } rows[] = {
      {"upper only: 5 bits each", "ABC", 15},
      {"digit latch then 4 bits each", "12345", 5 + 5 * 4},
      {"two digits: the latch pays already", "12", 5 + 2 * 4},
      {"pair '. ' as one punctuation shift", "A. B", 5 + 10 + 5},
      {"CR LF pair", "\r\n", 10},
      {"lower latch, upper shift back", "abC", 5 + 10 + 10},
      {"binary shift: 5 + 5 + 8", "\x80", 18},
      {"32 bytes: two short runs beat one long", std::string(32, '\x80'), 2 * 10 + 256},
      {"63 bytes: one long run", std::string(63, '\x80'), 5 + 5 + 11 + 63 * 8},
      {"lower to upper latch through digit (9 bits)", "abcABC", 5 + 15 + 9 + 15},
  };
  for (const auto& row : rows) EXPECT_EQ(encodeHighLevel(row.text).size(), row.bits) << row.label;
}

// A product in GF(2^bits) by shift and add, apart from the encoder's tables.
int fieldProduct(int a, int b, int bits, int prime) {
  int r = 0;
  for (; b != 0; b >>= 1) {
    if (b & 1) r ^= a;
    a <<= 1;
    if (a >> bits) a ^= prime;
  }
  return r;
}

TEST(AztecReedSolomon, CodewordsVanishAtTheRoots) {
  // Data then check words, read as a polynomial highest first, is zero at
  // alpha^1 .. alpha^k. The check counts go up and down as from one symbol
  // to the next, through one set of kept generators, with repeats that find
  // theirs kept; a generator made for the one call must agree.
  const struct { int bits, prime; } fields[] = {{4, 0x13}, {6, 0x43}, {8, 0x12D}, {10, 0x409}, {12, 0x1069}};
  std::mt19937 rng(7);
  Generators kept;
  for (const auto& f : fields) {
    const int order = (1 << f.bits) - 1;
    for (int k : {5, 6, 6, 9, 7, 3, 14, 13, 12, 1, 40, 41, 41, 38, 61, 200, 190, 250, 380, 380}) {
      if (k >= order) continue;
      std::vector<int> word(rng() % 60 + 1);
      for (int& w : word) w = static_cast<int>(rng() % static_cast<unsigned>(order + 1));
      const std::vector<int> check = checkWords(word, k, f.bits, kept);
      ASSERT_EQ(check.size(), static_cast<std::size_t>(k));
      ASSERT_EQ(checkWords(word, k, f.bits), check) << f.bits << "-bit words, " << k << " check words";
      word.insert(word.end(), check.begin(), check.end());
      int root = 1;
      for (int i = 1; i <= k; ++i) {
        root = fieldProduct(root, 2, f.bits, f.prime);
        int value = 0;
        for (int w : word) value = fieldProduct(value, root, f.bits, f.prime) ^ w;
        ASSERT_EQ(value, 0) << f.bits << "-bit words, " << k << " check words, root " << i;
      }
    }
  }
}

TEST(AztecScratch, KeptFromSymbolToSymbolAsFresh) {
  // One scratch through symbols that grow and shrink, change word size and
  // check count, repeat, and lean on binary runs (the nodes a search reads
  // only where it wrote them): each must be the symbol a fresh scratch makes.
  std::mt19937 rng(1664);
  Scratch scratch;
  const int codes[] = {0, 0, 10, 50, 101, 104, 201, 212, 232};
  for (int i = 0; i < 60; ++i) {
    const std::size_t length = i % 7 == 6 ? 3000 : rng() % (i % 2 ? 40 : 900) + 1;
    std::string message(length, '\0');
    for (char& c : message) c = static_cast<char>(i % 3 ? rng() % 256 : "ABc 12.,\r\n\x80\xff"[rng() % 13]);
    const int code = codes[rng() % std::size(codes)];
    const bool menu = rng() % 5 == 0;
    SCOPED_TRACE(testing::Message() << "symbol " << i << ", " << length << " bytes, code " << code);
    for (int again = 0; again < (i % 10 == 0 ? 2 : 1); ++again) {
      const SymbolResult kept = encodeSymbol(message, code, menu, scratch);
      const SymbolResult fresh = encodeSymbol(message, code, menu);
      ASSERT_EQ(kept.error, fresh.error);
      EXPECT_EQ(kept.symbol.matrix.size, fresh.symbol.matrix.size);
      EXPECT_EQ(kept.symbol.matrix.dark, fresh.symbol.matrix.dark);
    }
  }
}

TEST(AztecMatrix, ModuleForModuleAsPeer) {
  // Where both encoders choose the same bits, the symbols must agree to the
  // module: layers, reference grid, mode message, check words, menu flag.
  std::ifstream in(std::string(STRIPIX_TEST_DATA_DIR) + "/aztec/zint_grids.txt");
  ASSERT_TRUE(in.good());
  std::string line;
  int symbols = 0;
  while (std::getline(in, line)) {
    if (line.rfind("symbol", 0) != 0) continue;
    std::istringstream head(line.substr(line.find('|') + 1));
    int code = 0, menu = 0;
    head >> code >> menu;
    std::string message;
    std::getline(head >> std::ws, message);
    std::vector<std::string> rows;
    while (std::getline(in, line) && line != "end") rows.push_back(line);
    SCOPED_TRACE(message);
    const SymbolResult ours = encodeSymbol(message, code, menu != 0);
    ASSERT_EQ(ours.error, SymbolError::None);
    const Matrix& m = ours.symbol.matrix;
    ASSERT_EQ(static_cast<std::size_t>(m.size), rows.size());
    for (int y = 0; y < m.size; ++y) {
      std::string row;
      for (int x = 0; x < m.size; ++x) row.push_back(m.at(x, y) ? 'X' : '.');
      EXPECT_EQ(row, rows[static_cast<std::size_t>(y)]) << "row " << y;
    }
    ++symbols;
  }
  EXPECT_EQ(symbols, 5);
}

TEST(AztecSize, NeverLargerThanPeer) {
  std::ifstream in(std::string(STRIPIX_TEST_DATA_DIR) + "/aztec/peer_sizes.txt");
  ASSERT_TRUE(in.good());
  std::string line;
  int messages = 0;
  while (std::getline(in, line)) {
    if (line.empty() || line[0] == '#') continue;
    std::istringstream row(line);
    int zint = 0, zint211 = 0, zxing = 0;
    std::string hex, message;
    row >> zint >> zint211 >> zxing >> hex;
    for (std::size_t i = 0; i + 1 < hex.size(); i += 2)
      message.push_back(static_cast<char>(std::stoi(hex.substr(i, 2), nullptr, 16)));
    const SymbolResult ours = encodeSymbol(message, 0, false);
    ASSERT_EQ(ours.error, SymbolError::None) << hex;
    EXPECT_LE(ours.symbol.matrix.size, zint) << hex;
    ++messages;
  }
  EXPECT_GE(messages, 200);
}

// Statuses of the encoder call and the messages of the build.
TEST(AztecStatus, OptionFaults) {
  const AztecOptions base = aztecOptions(settings());
  AztecOptions o = base;
  o.commentLength = 100;
  EXPECT_EQ(encodeAztec(o, "STATUS").status, kStatusOk);
  o.commentLength = 101;
  EXPECT_EQ(encodeAztec(o, "STATUS").status, kStatusCommentLength);

  o = base;
  o.moduleSize = 0;
  EXPECT_EQ(encodeAztec(o, "STATUS").status, kStatusModuleSize);
  o.moduleSize = -5;
  EXPECT_EQ(encodeAztec(o, "STATUS").status, kStatusModuleSize);
  // 15 modules of 2184 fit 16 bits; of 2185 they do not.
  o.moduleSize = 2184;
  EXPECT_EQ(encodeAztec(o, "STATUS").status, kStatusOk);
  o.moduleSize = 2185;
  EXPECT_EQ(encodeAztec(o, "STATUS").status, kStatusModuleSize);

  for (int code : {100, 105, 150, 200, 233, -1}) {
    o = base;
    o.errorCorrection = code;
    EXPECT_NE(encodeAztec(o, "STATUS").status, kStatusOk) << code;
    EXPECT_NE(encodeAztec(o, "STATUS").status, kStatusMessageLength) << code;
  }
  // A field no dialog gives is a general failure.
  o = base;
  o.fontSize = -1;
  EXPECT_EQ(encodeAztec(o, "STATUS").status, kStatusFailure);
  o = base;
  o.orientation = static_cast<core::Orientation>(3);
  EXPECT_EQ(encodeAztec(o, "STATUS").status, kStatusFailure);
  o = base;
  o.commentAlign = static_cast<core::CommentAlignment>(3);
  EXPECT_EQ(encodeAztec(o, "STATUS").status, kStatusFailure);

  EXPECT_EQ(encodeAztec(base, "").status, kStatusMessageLength);
  o = base;
  o.errorCorrection = 101;
  EXPECT_EQ(encodeAztec(o, std::string(200, 'A')).status, kStatusMessageLength);
  // The level, not the length, is what does not fit.
  o.errorCorrection = 50;
  EXPECT_EQ(encodeAztec(o, mixedText(1000)).status, kStatusOk);
  o.errorCorrection = 99;
  EXPECT_EQ(encodeAztec(o, mixedText(1000)).status, kStatusMessageLength);
}

TEST(AztecStatus, BuildMessages) {
  Scratch scratch;
  core::BarCodeSettings s;
  s.Symbology = core::Symbology::Aztec;
  const struct {
    const char* label;
    std::string message;
    int ec;
    std::string comment;
    double module;
    const char* text;
  } rows[] = {
      {"too long for compact 1", std::string(100, 'A'), 101, "", 50.8,
       "Invalid message length. Possible causes: Either the message is too long or the selected error correction "
       "level is too large or the number of data layers specicfied does not provide enough symbol area for the "
       "complete message to be encoded."},
      {"comment over 100", "A", 0, std::string(101, 'c'), 50.8,
       "Invalid Comment length. Comments cannot exceed 100 characters."},
      {"zero module", "A", 0, "", 0.4, "Invalid module size."},
      {"bad code", "A", 150, "", 50.8, "Cannot Create an Aztec Symbol."},
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(row.label);
    s.AztecErrorCorrection = row.ec;
    s.Comment = row.comment;
    s.MatrixModuleSize = row.module;
    const render::BuildOutcome o = app::buildAztec(s, row.message, scratch);
    EXPECT_EQ(o.status, render::BuildOutcome::Status::Message);
    EXPECT_EQ(o.message.text, row.text);
    EXPECT_EQ(o.message.title, "Cannot Create Bar Code!");
    EXPECT_TRUE(o.message.exclamation);
    EXPECT_FALSE(o.message.beepWhenSilent || o.message.clearWhenSilent);
  }
}

TEST(AztecOptions, FromSettings) {
  core::BarCodeSettings s;
  s.Comment = "Comment";
  s.CommentAlign = core::CommentAlignment::Right;
  s.Orientation = core::Orientation::Vertical270;
  s.FontSize = 12;
  s.MatrixModuleSize = 50.5;
  s.AztecErrorCorrection = 204;
  const AztecOptions o = aztecOptions(s);
  EXPECT_EQ(o.moduleSize, 50);  // half to even
  EXPECT_EQ(o.errorCorrection, 204);
  EXPECT_FALSE(o.menuSymbol);
  EXPECT_EQ(o.commentLength, 7U);
  EXPECT_EQ(o.fontSize, 12);
  EXPECT_EQ(o.orientation, core::Orientation::Vertical270);
  EXPECT_EQ(o.commentAlign, core::CommentAlignment::Right);
  s.AztecMenuSymbol = 1;
  s.MatrixModuleSize = 51.5;
  EXPECT_TRUE(aztecOptions(s).menuSymbol);
  EXPECT_EQ(aztecOptions(s).moduleSize, 52);
  s.MatrixModuleSize = 1e12;  // beyond int: the largest, refused as too large a module
  EXPECT_EQ(encodeAztec(aztecOptions(s), "x").status, kStatusModuleSize);
  // A message past the encoder's limit is one too long, whatever the level.
  EXPECT_EQ(encodeAztec(aztecOptions(s), std::string(4000, 'x')).status, kStatusMessageLength);
}

// Drawing: the house frame of 2-D pictures around the modules.
TEST(AztecDrawing, SizesTurnsAndComment) {
  Scratch scratch;
  core::BarCodeSettings s;
  s.Symbology = core::Symbology::Aztec;
  s.MatrixModuleSize = 30;
  s.Comment = "Aztec";
  s.FontSize = 10;
  const std::string message = "TURNED SYMBOL";  // compact 2: 19 modules
  for (auto orientation :
       {core::Orientation::Horizontal, core::Orientation::Vertical90, core::Orientation::Vertical270}) {
    for (bool above : {true, false}) {
      SCOPED_TRACE(static_cast<int>(orientation) * 10 + above);
      s.Orientation = orientation;
      s.CommentAbove = above;
      const render::BuildOutcome o = app::buildAztec(s, message, scratch);
      ASSERT_TRUE(o.built());
      const int band = 352;  // 10 pt x 35.15
      EXPECT_EQ(o.symbolWidth, 19 * 30);
      EXPECT_EQ(o.symbolHeight, 19 * 30 + band);
      const bool turned = orientation != core::Orientation::Horizontal;
      EXPECT_EQ(o.picture.extentX, turned ? o.symbolHeight : o.symbolWidth);
      EXPECT_EQ(o.picture.extentY, turned ? o.symbolWidth : o.symbolHeight);
      const render::ResolvedPicture rp = render::resolve(o.picture);
      ASSERT_EQ(rp.texts().size(), 1U);
      EXPECT_EQ(rp.texts()[0].text, "Aztec");
      EXPECT_EQ(rp.texts()[0].font.height, band);
      // Every module lies outside the comment band.
      for (const render::DrawnRect& r : rp.rects()) {
        if (r.fill != s.BarColor) continue;
        if (orientation != core::Orientation::Horizontal) continue;
        if (above) {
          EXPECT_LE(r.rect.top, -band);
        } else {
          EXPECT_GE(r.rect.bottom, -19 * 30);
        }
      }
      const Read read = readBack(o.picture);
      ASSERT_TRUE(read.ok);
      EXPECT_EQ(read.bytes, message);
    }
  }
}

TEST(AztecDrawing, BarWidthAdjustmentAndColours) {
  const std::string message = "BAR WIDTH 12345";
  auto darkArea = [](const render::Picture& pic, core::Colour bar) {
    long area = 0;
    for (const render::DrawnRect& r : render::resolve(pic).rects())
      if (r.fill == bar) area += static_cast<long>(r.rect.right - r.rect.left) * (r.rect.top - r.rect.bottom);
    return area;
  };
  core::BarCodeSettings s = settings();
  s.MatrixModuleSize = 40;
  const Made plain = build(s, message);
  ASSERT_EQ(plain.status, kStatusOk);
  s.BarWidthAdjust = 5;  // 25 % reduction
  const Made thin = build(s, message);
  ASSERT_EQ(thin.status, kStatusOk);
  s.BarWidthAdjust = 5 | core::kBarWidthGainBit;
  const Made thick = build(s, message);
  ASSERT_EQ(thick.status, kStatusOk);
  EXPECT_LT(darkArea(thin.picture, 0), darkArea(plain.picture, 0));
  EXPECT_GT(darkArea(thick.picture, 0), darkArea(plain.picture, 0));
  for (const Made* pic : {&thin, &thick}) {
    const Read r = readBack(pic->picture);
    ASSERT_TRUE(r.ok);
    EXPECT_EQ(r.bytes, message);
  }
  // Reduction moves only edges that face a light module: the dark area
  // shrinks by d per exposed right and bottom edge, never splitting modules.
  for (const render::DrawnRect& r : render::resolve(thin.picture).rects())
    if (r.fill == 0) {
      EXPECT_GE(r.rect.right - r.rect.left, 40 - 10);
    }

  // Colours, and no background when transparent.
  s = settings();
  s.BarColor = 0x800000;
  s.BackColor = 0x00FFFF;
  const Made coloured = build(s, message);
  ASSERT_EQ(coloured.status, kStatusOk);
  const auto rects = render::resolve(coloured.picture).rects();
  ASSERT_FALSE(rects.empty());
  EXPECT_EQ(rects.front().fill, 0x00FFFFU);
  EXPECT_EQ(rects.back().fill, 0x800000U);
  s.Transparent = true;
  const Made clear = build(s, message);
  ASSERT_EQ(clear.status, kStatusOk);
  for (const render::DrawnRect& r : render::resolve(clear.picture).rects()) EXPECT_EQ(r.fill, 0x800000U);
}

TEST(AztecDrawing, FrameTakesNoDriverFixAndAShortFaceName) {
  // Aztec pictures never widened the bar pen for the driver and passed at
  // most 31 bytes of the face name on; Data Matrix, on the same settings,
  // does both.
  core::BarCodeSettings s = settings();
  s.FixDriver = true;
  s.Comment = "Face";
  s.FontName = std::string(31, 'F') + "ace name past 31";
  Scratch scratch;
  const render::BuildOutcome aztec = app::buildAztec(s, "FRAME", scratch);
  const render::BuildOutcome matrix = app::buildDataMatrix(s, "FRAME");
  ASSERT_TRUE(aztec.built());
  ASSERT_TRUE(matrix.built());
  const render::ResolvedPicture a = render::resolve(aztec.picture), m = render::resolve(matrix.picture);
  ASSERT_EQ(a.texts().size(), 1U);
  ASSERT_EQ(m.texts().size(), 1U);
  EXPECT_EQ(a.texts()[0].font.faceName, std::string(31, 'F'));
  EXPECT_EQ(m.texts()[0].font.faceName, s.FontName);
  EXPECT_EQ(a.rects().back().pen.width, 1);
  EXPECT_EQ(m.rects().back().pen.width, 200);
}

TEST(AztecDrawing, BarsAreRunsAlikeBelow) {
  // Cell by cell: a bar is a stretch of dark modules of one row over the
  // same kind of module below; reduction pulls in the right edge unless a
  // dark module follows and the bottom edge where the module below is light.
  // Sizes past 64 and 128 modules put bars across the words of a row.
  const long m = 40;
  for (int ecCode : {101, 104, 213, 217, 229, 232}) {
    const SymbolResult made = encodeSymbol("BARS 09", ecCode, false);
    ASSERT_EQ(made.error, SymbolError::None) << ecCode;
    const Matrix& mx = made.symbol.matrix;
    const int n = mx.size;
    for (int percent : {0, 25, -25}) {
      SCOPED_TRACE(ecCode * 1000 + percent);
      core::BarCodeSettings s = settings(ecCode);
      s.MatrixModuleSize = static_cast<double>(m);
      s.BarWidthAdjust = std::abs(percent) / 5 | (percent < 0 ? core::kBarWidthGainBit : 0);
      s.BarColor = 0x123456;
      const Made pic = build(s, "BARS 09");
      ASSERT_EQ(pic.status, kStatusOk);
      const long d = m * percent / 100;
      const auto below = [&](int x, int y) { return y + 1 < n && mx.at(x, y + 1); };
      std::vector<render::Rect> expected;
      for (int y = 0; y < n; ++y)
        for (int x = 0; x < n;) {
          if (!mx.at(x, y)) {
            ++x;
            continue;
          }
          int end = x + 1;
          while (end < n && mx.at(end, y) && below(end, y) == below(x, y)) ++end;
          const bool darkAfter = end < n && mx.at(end, y);
          expected.push_back({static_cast<int>(x * m), static_cast<int>(-y * m),
                              static_cast<int>(end * m - (darkAfter ? 0 : d)),
                              static_cast<int>(-(y + 1) * m + (below(x, y) ? 0 : d))});
          x = end;
        }
      std::vector<render::Rect> drawn;
      for (const render::DrawnRect& r : render::resolve(pic.picture).rects())
        if (r.fill == 0x123456U) drawn.push_back(r.rect);
      ASSERT_EQ(drawn.size(), expected.size());
      for (std::size_t i = 0; i < drawn.size(); ++i) {
        ASSERT_EQ(drawn[i].left, expected[i].left) << i;
        ASSERT_EQ(drawn[i].top, expected[i].top) << i;
        ASSERT_EQ(drawn[i].right, expected[i].right) << i;
        ASSERT_EQ(drawn[i].bottom, expected[i].bottom) << i;
      }
    }
  }
}

TEST(AztecFuzz, AnyBytesAnyCode) {
  std::mt19937 rng(24778);
  const int codes[] = {0, 1, 23, 50, 99, 100, 101, 102, 103, 104, 150, 201, 210, 222, 232, 233, -7};
  for (int i = 0; i < 300; ++i) {
    std::uniform_int_distribution<int> lengthOf(0, i % 10 == 0 ? 4000 : 300);
    std::string message(static_cast<std::size_t>(lengthOf(rng)), '\0');
    const int alphabet = i % 3 == 0 ? 256 : 64;
    // Odd rounds: raw bytes; even rounds: characters that tempt pairs and
    // shifts, the string's closing NUL included.
    for (char& c : message) c = static_cast<char>(i % 2 ? rng() % alphabet : " .,:\r\n0123456789Aa@\x80"[rng() % 21]);
    const int code = codes[rng() % std::size(codes)];
    const bool menu = rng() % 4 == 0;
    const Made made = make(message, code, menu);
    if (made.status != kStatusOk || i % 15 != 0) continue;
    SCOPED_TRACE(i);
    const Read r = readBack(made.picture);
    ASSERT_TRUE(r.ok);
    EXPECT_EQ(r.bytes, message);
  }
}

TEST(AztecFuzz, AnySettings) {
  // Every setting the build reads at random, now and then out of range: a
  // status, never a crash, and a picture within 16 bits.
  std::mt19937 rng(3832);
  Scratch scratch;
  for (int i = 0; i < 400; ++i) {
    core::BarCodeSettings s = settings(static_cast<int>(rng() % 240) - 5, rng() % 3 == 0);
    s.Comment = std::string(rng() % 120, 'c');
    s.MatrixModuleSize = static_cast<double>(rng() % 4000) / 10.0 - 5;
    s.BarWidthAdjust = static_cast<int>(rng() % 64);
    s.FontSize = static_cast<int>(rng() % 120) - 2;
    s.Orientation = static_cast<core::Orientation>(rng() % 3);
    s.CommentAlign = static_cast<core::CommentAlignment>(rng() % 3);
    s.CommentAbove = rng() % 2 == 0;
    s.FontBold = rng() % 2 == 0;
    s.FontItalic = rng() % 2 == 0;
    s.QuietZones = rng() % 2 == 0;
    const render::BuildOutcome o = app::buildAztec(s, mixedText(rng() % 200), scratch);
    if (!o.built()) {
      EXPECT_TRUE(o.errorDetail == kStatusFailure || o.errorDetail == kStatusMessageLength ||
                  o.errorDetail == kStatusCommentLength || o.errorDetail == kStatusModuleSize)
          << o.errorDetail;
      continue;
    }
    EXPECT_LE(o.picture.extentX, 32767);
    EXPECT_LE(o.picture.extentY, 32767);
  }
}

}  // namespace
}  // namespace twod::aztec
