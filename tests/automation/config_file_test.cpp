/*
 * Checks how configurations are written and read, first as byte strings in memory and then as
 * files on disk. The string tests serialize a ConfigData, cut or edit the bytes, and parse them
 * over a base configuration, so values taken from the bytes can be told from values left alone.
 * Rejected input must leave the base's values in place. The fixture tests work in a scratch folder
 * and make a save fail through process limits or folder permissions, then look for the previous
 * file intact and nothing beside it. Limits are put back before the results are checked.
 */
#include "automation/config_file.h"

#include <fcntl.h>
#include <grp.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <random>
#include <sstream>

#include "support/scratch_dir.h"

namespace automation {
namespace {

namespace fs = std::filesystem;

// Ends each piece with CR LF, the last one too, so two results can be joined with + and still hold
// one field per line. An empty text field has to be passed as its two quotes, since an empty piece
// would give a bare line end.
std::string lines(std::initializer_list<std::string_view> ls) {
  std::string out;
  for (auto l : ls) {
    out += l;
    out += "\r\n";
  }
  return out;
}

// Fields 1..62 of a freshly started program, one per line as the layout table gives them.
const std::string kFreshHead = lines({R"("STRIPIX v3.0 Configuration")",
                                      R"("")",
                                      R"("")",
                                      "0",
                                      "0",
                                      "1",
                                      "0",
                                      "0",
                                      "1000",
                                      "-1",
                                      "2",
                                      "1000",
                                      "0",
                                      R"("Arial")",
                                      "10",
                                      "0",
                                      "0",
                                      "0",
                                      "0",
                                      "0",
                                      "0",
                                      "0",
                                      "0",
                                      "0",
                                      "0",
                                      "0",
                                      "5",
                                      R"("")",
                                      R"("")",
                                      R"("")",
                                      R"("")",
                                      "9",
                                      "0",
                                      "0",
                                      "11",
                                      "0",
                                      "300",
                                      "300",
                                      "1",
                                      "-1",
                                      "0",
                                      "0",
                                      "16777215",
                                      "90",
                                      "30",
                                      "0",
                                      "2",
                                      "0",
                                      "0",
                                      "0",
                                      R"(" 25.4")",
                                      R"(" 76.2")",
                                      R"(" 100")",
                                      R"(" 33.02")",
                                      R"(" 2.54")",
                                      R"(" .5")",
                                      R"(" 0")",
                                      R"(" 1")",
                                      R"(" 0")",
                                      "0",
                                      "0",
                                      "0"});
// The raw block between head and tail is empty here, because its lengths in fields 60 to 62 are 0,
// so the tail starts with field 66, the comment. Fields 67 to 70 and 71 to 73 follow; they are the
// groups whose presence the parser reports as groupA and groupB.
const std::string kFreshTail =
    lines({R"("")", R"(" 0")", R"(" 0")", R"(" 50.8")", R"(" 0")", R"(" 26")", R"(" 6")", R"(" 1")"});

// Every field away from its default, with the bytes the line syntax cannot carry.
ConfigData unusualData() {
  // A field added to the configuration needs a value here that differs from its default. Left at
  // the default, it would pass the round trip even if the serializer or the parser skipped it.
  ConfigData d;
  core::BarCodeSettings& s = d.settings;
  // The explicit length keeps the NUL after the A, where a plain literal would end. The ten bytes
  // run on to the literal's own terminating NUL, so the message also ends in a zero byte.
  s.Message = std::string("A\0B\r\nC\"D\"", 10);
  s.Supplement = "12";
  s.Comment = "say \"hi\"\r\nline two, with comma";
  s.CharacterSet = 1;
  s.Symbology = core::Symbology::Pdf417;
  s.NarrowBarWidth = 13 * 2.54;  // a computed value, not exact in 15 digits
  s.BarHeight = 1.27;
  s.WideToNarrowRatio = 8;
  s.Magnification = 120;
  s.Units = core::MeasurementUnits::Metric;
  s.Orientation = core::Orientation::Vertical270;
  s.PdfModuleWidth = 30.48;
  s.PdfModuleHeight = -1.5;
  s.MatrixModuleSize = 76.2;
  s.QuietZones = true;
  s.BearerBars = true;
  s.IncludeText = false;
  s.TextAbove = true;
  s.CommentAbove = false;
  s.CommentAlign = core::CommentAlignment::Right;
  s.AutoFontScaling = true;
  s.FontName = "My \"Font\"";
  s.FontSize = 14;
  s.FontBold = true;
  s.FontItalic = true;
  s.FontUnderline = true;
  s.FontStrikeout = true;
  s.TextColor = 0x0000FF;
  s.BarColor = 0x808080;
  s.BackColor = 0x00FFFF;
  s.Transparent = true;
  s.BarWidthAdjust = 47;
  s.CheckDigit = true;
  s.MessageWarnings = false;
  s.PrinterWarnings = 0;
  s.FixDriver = true;
  s.ImageSaveMode = 1;
  s.PrinterDpiX = 600;
  s.PrinterDpiY = 1200;
  s.PdfSecurityLevel = 4;
  s.PdfCompaction = 3;
  s.PdfOverheadPercent = 25;
  s.PdfSizeMode = 2;
  s.PdfAspectRatio = 0.25;
  s.PdfMaxRows = 40;
  s.PdfMaxColumns = 12;
  s.PdfShowCodewords = 1;
  s.PdfTruncated = 1;
  s.PdfCharacterSet = 2;
  s.AztecErrorCorrection = 203;
  s.AztecMenuSymbol = 1;
  s.DmFormat = 3;
  s.DmEcc = 12;
  s.DmTilde = 0;
  d.MessageFileName = "/data/labels \"x\".txt";
  d.ImageFileName = "/tmp/out.wmf";
  d.MessageFileOpen = true;
  d.RatioIndex = 8;
  d.MagnifyText = "120";
  d.WidthText = "0.033";
  d.HeightText = "1.27";
  d.Reserved47 = 7;
  d.NumberingEnabled = 1;
  d.NumberingCounter = -42;
  d.NumberingStep = -3;
  d.NumberingWidth = 5;
  // Three bytes: P, NUL and a quote. The raw block is bounded by its lengths and not by quotes or
  // line ends, so the quote is written here as it stands.
  d.NumberingPreamble = std::string("P\0\"", 3);
  d.NumberingPostamble = "\r\nEND";
  return d;
}

// Compares the whole output with fixed text, so a change of field order, quoting, number form or
// line end shows up here, even one that the parser would read back without complaint.
TEST(ConfigFile, FreshProgramWritesTheLayoutByteForByte) {
  EXPECT_EQ(serializeConfiguration(ConfigData{}), kFreshHead + kFreshTail);
}

TEST(ConfigFile, RawBlockFollowsFieldSixtyTwoAndCommentFollowsIt) {
  ConfigData d;
  d.NumberingPreamble = "AB";
  d.NumberingPostamble = "C";
  d.settings.Message = std::string("x\0y", 3);
  d.settings.Comment = "note";
  const std::string bytes = serializeConfiguration(d);
  // The lengths 2, 1 and 3 stand on their own lines, then AB, C and the message follow with no
  // separator, and the comment's quote comes straight after the y. The 23 bytes are 9 of length
  // lines, 6 raw and 8 of comment with its line end; without the count the literal would stop at
  // the NUL.
  const std::string expectedMiddle = std::string("2\r\n1\r\n3\r\nABCx\0y\"note\"\r\n", 23);
  EXPECT_NE(bytes.find(expectedMiddle), std::string::npos);
}

TEST(ConfigFile, WriteAndReadBackRestoresEveryField) {
  const ConfigData original = unusualData();
  const std::string bytes = serializeConfiguration(original);
  const ConfigParseResult read = parseConfiguration(bytes);
  ASSERT_EQ(read.status, ConfigParseStatus::Ok) << read.reason;
  EXPECT_TRUE(read.parts.comment && read.parts.groupA && read.parts.groupB);
  // Every field differs from its default, so a field dropped or shifted changes the bytes.
  EXPECT_EQ(serializeConfiguration(read.data), bytes);
  const core::BarCodeSettings& s = read.data.settings;
  EXPECT_EQ(s.Message, original.settings.Message);
  EXPECT_EQ(s.Comment, original.settings.Comment);
  EXPECT_EQ(s.FontName, "My \"Font\"");
  // Compares the doubles with no tolerance, so the text in the file must parse back to the very
  // same value.
  EXPECT_EQ(s.NarrowBarWidth, 13 * 2.54);
  EXPECT_EQ(s.BarWidthAdjust, 47);
  EXPECT_EQ(s.WideToNarrowRatio, 8);
  EXPECT_EQ(read.data.MessageFileName, original.MessageFileName);
  EXPECT_EQ(read.data.NumberingPreamble, original.NumberingPreamble);
  EXPECT_EQ(read.data.NumberingPostamble, original.NumberingPostamble);
  EXPECT_EQ(read.data.NumberingCounter, -42);
  EXPECT_EQ(read.data.Reserved47, 7);
}

TEST(ConfigFile, FilesCutAfterTheOptionalPartsRead) {
  // The base and the file differ in the comment, in group A (through CommentAlign) and in group B
  // (through DmFormat), so each expected value tells which side it came from. A part that the cut
  // removes must leave the base's value alone.
  ConfigData base;
  base.settings.Comment = "kept comment";
  base.settings.CommentAlign = core::CommentAlignment::Center;
  base.settings.DmFormat = 2;
  ConfigData d;
  d.settings.Message = "MSG";
  d.settings.Comment = "file comment";
  d.settings.CommentAlign = core::CommentAlignment::Right;
  d.settings.DmFormat = 5;
  const std::string full = serializeConfiguration(d);
  // The message has no line end of its own, so its end is found by its text. From there a field
  // ends at the next CR LF, which holds because this comment contains none; four more of them lead
  // past group A.
  const std::size_t end65 = full.find("MSG") + 3;
  const std::size_t end66 = full.find("\r\n", end65) + 2;
  std::size_t end70 = end66;
  for (int i = 0; i < 4; ++i) end70 = full.find("\r\n", end70) + 2;

  struct Cut {
    const char* label;
    std::size_t length;
    ConfigParts parts;
    const char* comment;
    core::CommentAlignment align;
    int dmFormat;
  };
  // The last two rows set how much of a line end may be missing: field 73 still reads without its
  // CR LF, and the comment still reads with its CR alone.
  const Cut cuts[] = {
      {"after field 65", end65, {false, false, false}, "kept comment", core::CommentAlignment::Center, 2},
      {"after field 66", end66, {true, false, false}, "file comment", core::CommentAlignment::Center, 2},
      {"after field 70", end70, {true, true, false}, "file comment", core::CommentAlignment::Right, 2},
      {"whole file", full.size(), {true, true, true}, "file comment", core::CommentAlignment::Right, 5},
      {"last line end missing", full.size() - 2, {true, true, true}, "file comment", core::CommentAlignment::Right, 5},
      {"after field 66 and its CR", end66 - 1, {true, false, false}, "file comment", core::CommentAlignment::Center, 2},
  };
  for (const Cut& cut : cuts) {
    SCOPED_TRACE(cut.label);
    const ConfigParseResult r = parseConfiguration(std::string_view(full).substr(0, cut.length), base);
    ASSERT_EQ(r.status, ConfigParseStatus::Ok) << r.reason;
    EXPECT_EQ(r.parts.comment, cut.parts.comment);
    EXPECT_EQ(r.parts.groupA, cut.parts.groupA);
    EXPECT_EQ(r.parts.groupB, cut.parts.groupB);
    EXPECT_EQ(r.data.settings.Message, "MSG");
    EXPECT_EQ(r.data.settings.Comment, cut.comment);
    EXPECT_EQ(r.data.settings.CommentAlign, cut.align);
    EXPECT_EQ(r.data.settings.DmFormat, cut.dmFormat);
  }
}

TEST(ConfigFile, EveryCutInsideTheFieldsIsDamageAndChangesNothing) {
  ConfigData base;
  base.settings.FontName = "Base Font";
  base.settings.Message = "base";
  const std::string full = serializeConfiguration(unusualData());
  const std::size_t end65 = full.find("C\"D\"") + 4;
  for (std::size_t len = 0; len < full.size(); ++len) {
    const ConfigParseResult r = parseConfiguration(std::string_view(full).substr(0, len), base);
    // No length is required to read as Ok; it is merely forbidden before end65, as the fields up
    // to the message are not optional. A later cut may fall between optional parts and read, or
    // inside one and be damage.
    if (r.status == ConfigParseStatus::Ok) {
      EXPECT_GE(len, end65) << "a file cut at " << len << " read as sound";
      continue;
    }
    // The shortest cuts end inside the signature line. They too must be Damaged and not
    // BadSignature, because what is left still matches the start of a configuration.
    ASSERT_EQ(r.status, ConfigParseStatus::Damaged) << "cut at " << len;
    EXPECT_EQ(r.data.settings.FontName, "Base Font");
    EXPECT_EQ(r.data.settings.Message, "base");
  }
}

// A copy cut inside the comment is damage, never a shorter or changed
// comment: not where a pair of quotes is cut ("say ""h once read as
// `say "`), not between the two quotes of a pair, not after the closing quote
// without its line end (the cut may have come between a pair's quotes).
TEST(ConfigFile, ACutInsideTheCommentIsDamage) {
  ConfigData base;
  base.settings.Comment = "kept comment";
  // The comments put quotes at the end, at both ends and before a line end, the places where a cut
  // can pass for a closing quote. The empty comment is written as two quotes, which a cut can also
  // split.
  for (const std::string comment : {"say \"hi\"", "\"quoted\"", "two\r\nlines \"a\"\r\n", "plain", ""}) {
    SCOPED_TRACE(comment);
    ConfigData d;
    d.settings.Message = "MSG";
    d.settings.Comment = comment;
    const std::string full = serializeConfiguration(d);
    const std::size_t end65 = full.find("MSG") + 3;
    // The search wants a quote and CR LF followed by the quote and space that open field 67. In
    // the third comment the inner quote and CR LF are followed by the closing quote and another
    // CR, not by a space, so the search goes on to the real end.
    std::size_t end66 = end65 + 1;  // the comment's own line end, past any inside it
    while (!(full.compare(end66, 3, "\"\r\n") == 0 && full.compare(end66 + 3, 2, "\" ") == 0)) ++end66;
    end66 += 3;
    // Covers the cuts from the opening quote alone up to the closing quote without its CR. The
    // comment plain takes 9 bytes with its quotes and line end, so these are the cuts after 1 to 7
    // bytes.
    for (std::size_t len = end65 + 1; len < end66 - 1; ++len) {
      const ConfigParseResult r = parseConfiguration(std::string_view(full).substr(0, len), base);
      EXPECT_EQ(r.status, ConfigParseStatus::Damaged)
          << "cut after " << len - end65 << " bytes of the comment read as: " << r.data.settings.Comment;
      EXPECT_EQ(r.data.settings.Comment, "kept comment");
    }
    // These three lengths must read: no comment at all, the comment with its CR, and the comment
    // with its whole line end. The first keeps the base's comment; the other two take the file's,
    // even when it is empty.
    for (const std::size_t len : {end65, end66 - 1, end66}) {
      const ConfigParseResult r = parseConfiguration(std::string_view(full).substr(0, len), base);
      ASSERT_EQ(r.status, ConfigParseStatus::Ok) << r.reason;
      EXPECT_EQ(r.data.settings.Comment, len == end65 ? "kept comment" : comment);
    }
  }
}

TEST(ConfigFile, WrongSignatureAndDamagedFieldsAreRejected) {
  const std::string good = serializeConfiguration(ConfigData{});
  // Edits a fresh copy of the good file, so each row that uses it has a single change. Counting
  // line ends finds the right field up to 62, and only while no field of the default configuration
  // holds a line end itself.
  auto replaceLine = [&](int field, std::string_view text) {
    std::string out = good;
    std::size_t pos = 0;
    for (int i = 1; i < field; ++i) pos = out.find("\r\n", pos) + 2;
    out.replace(pos, out.find("\r\n", pos) - pos, text);
    return out;
  };
  struct Row {
    const char* label;
    std::string bytes;
    ConfigParseStatus status;
    // The field number the parser must report, counted from 1; 0 leaves badField unchecked, as in
    // the rows for a bad signature.
    int field;
  };
  // Input that ends while it still matches the signature, the empty file included, is Damaged in
  // field 1; input that departs from the signature is BadSignature. So the signature cut after
  // Conf is damage, but a quoted hello without an end is not a configuration. A message length of
  // 99 is a sound number in field 62, so the error is reported at field 65, where only 50 bytes
  // are left.
  const Row rows[] = {
      {"signature in other letter case", replaceLine(1, R"("stripix v3.0 configuration")"),
       ConfigParseStatus::BadSignature, 0},
      {"signature of another version", replaceLine(1, R"("STRIPIX v2.0 Configuration")"),
       ConfigParseStatus::BadSignature, 0},
      {"empty file", "", ConfigParseStatus::Damaged, 1},
      {"signature line cut short", "\"STRIPIX v3.0 Conf", ConfigParseStatus::Damaged, 1},
      {"signature without its closing quote", "\"STRIPIX v3.0 Configuration", ConfigParseStatus::Damaged, 1},
      // Files that are no configuration at all say so, not "Bad value in field 1".
      {"a PNG picture", std::string("\x89PNG\r\n\x1a\n\0\0\0\rIHDR", 16), ConfigParseStatus::BadSignature, 0},
      {"an SVG picture", "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<svg xmlns=\"http://www.w3.org/2000/svg\">",
       ConfigParseStatus::BadSignature, 0},
      {"a WMF picture", std::string("\xd7\xcd\xc6\x9a\0\0", 6), ConfigParseStatus::BadSignature, 0},
      {"a text", "hello\r\nworld\r\n", ConfigParseStatus::BadSignature, 0},
      {"a quoted text without end", "\"hello", ConfigParseStatus::BadSignature, 0},
      {"blank lines first", "\r\n" + good, ConfigParseStatus::BadSignature, 0},
      {"text in an integer field", replaceLine(15, "ten"), ConfigParseStatus::Damaged, 15},
      {"symbology out of the catalogue", replaceLine(6, "25"), ConfigParseStatus::Damaged, 6},
      {"units not one of the three", replaceLine(9, "1234"), ConfigParseStatus::Damaged, 9},
      {"font name without quotes", replaceLine(14, "Arial"), ConfigParseStatus::Damaged, 14},
      {"number-string that is no number", replaceLine(54, R"(" abc")"), ConfigParseStatus::Damaged, 54},
      {"message longer than the file", replaceLine(62, "99"), ConfigParseStatus::Damaged, 65},
      {"negative raw length", replaceLine(60, "-1"), ConfigParseStatus::Damaged, 60},
  };
  // Symbology is field 6, read ahead of the damage in many rows, and the message comes late, at
  // field 65. Checking both shows a parser that writes into the result before it knows that the
  // file is sound.
  ConfigData base;
  base.settings.Symbology = core::Symbology::Code128;
  base.settings.Message = "unchanged";
  for (const Row& row : rows) {
    SCOPED_TRACE(row.label);
    const ConfigParseResult r = parseConfiguration(row.bytes, base);
    EXPECT_EQ(r.status, row.status);
    if (row.field != 0) {
      EXPECT_EQ(r.badField, row.field) << r.reason;
    }
    EXPECT_EQ(r.data.settings.Symbology, core::Symbology::Code128);
    EXPECT_EQ(r.data.settings.Message, "unchanged");
  }
}

TEST(ConfigFile, MutatedFilesAreReadOrRejectedWhole) {
  const std::string good = serializeConfiguration(unusualData());
  ConfigData base;
  base.settings.Message = "base";
  // With a fixed seed mt19937 gives the same sequence on every run and platform, so a round that
  // fails can be repeated.
  std::mt19937 random(7);
  for (int round = 0; round < 3000; ++round) {
    std::string bytes = good;
    const int edits = 1 + static_cast<int>(random() % 4);
    for (int e = 0; e < edits; ++e) {
      const std::size_t at = random() % bytes.size();
      // Overwrites one byte, removes up to eight (erase stops at the end of the string), or
      // inserts one of six characters that matter to the syntax: quote, CR, LF, minus, 9 or space.
      switch (random() % 3) {
        case 0: bytes[at] = static_cast<char>(random()); break;
        case 1: bytes.erase(at, 1 + random() % 8); break;
        default: bytes.insert(at, 1, "\"\r\n-9 "[random() % 6]); break;
      }
      // The next edit takes a position modulo the size, which must not be zero.
      if (bytes.empty()) bytes = "x";
    }
    const ConfigParseResult r = parseConfiguration(bytes, base);
    // An edit inside a text or a number can leave a sound file, so Ok is allowed. A rejected file
    // must show the base: its message, and the default font Arial instead of the one in the file.
    if (r.status != ConfigParseStatus::Ok) {
      EXPECT_EQ(r.data.settings.Message, "base");
      EXPECT_EQ(r.data.settings.FontName, "Arial");
    }
  }
}

TEST(ConfigFile, BareQuotesOfAnOlderFileReadToTheLastQuoteOfTheLine) {
  std::string bytes = kFreshHead + kFreshTail;
  const std::size_t arial = bytes.find(R"("Arial")");
  // The line now has four quotes: the first opens the field, the last closes it, and the two
  // between belong to the text although they are not doubled. The font size on the next line shows
  // that the reader did not lose its place.
  bytes.replace(arial, 7, R"("He said "hi"")");
  const ConfigParseResult r = parseConfiguration(bytes);
  ASSERT_EQ(r.status, ConfigParseStatus::Ok) << r.reason;
  EXPECT_EQ(r.data.settings.FontName, "He said \"hi\"");
  EXPECT_EQ(r.data.settings.FontSize, 10);
}

TEST(ConfigFile, NumberStringsTakeTheStandardForm) {
  struct Row {
    double value;
    const char* text;
  };
  // A number that is not negative gets a space where the minus would stand, and the zero before
  // the decimal point is dropped: 0.5 gives a space and .5, and -0.25 gives -.25. The value 1e15
  // is written with an exponent, a capital E and a sign.
  const Row rows[] = {{25.4, " 25.4"}, {0.5, " .5"}, {-0.25, "-.25"}, {100, " 100"},
                      {-3, "-3"},      {0, " 0"},    {1e15, " 1E+15"}};
  for (const Row& row : rows) {
    SCOPED_TRACE(row.text);
    EXPECT_EQ(numberString(row.value), row.text);
  }
}

// The title is what follows the last slash or backslash, so paths of either style work. The
// signature message names the whole path, while the save prompt shows the title and falls back to
// a general question when both arguments are empty.
TEST(ConfigFile, TitlesAndTexts) {
  EXPECT_EQ(configTitleName("/home/ann/Labels/Shelf A.scf"), "Shelf A.scf");
  EXPECT_EQ(configTitleName("c:\\labels\\a.scf"), "a.scf");
  EXPECT_EQ(windowTitle(""), "Stripix (Untitled)");
  EXPECT_EQ(windowTitle("a.scf"), "Stripix (a.scf)");
  EXPECT_EQ(badSignatureText("/x/a.scf"), "File: /x/a.scf is not a valid STRIPIX configuration file!");
  EXPECT_EQ(saveChangesPrompt("", ""), "Save current configuration?");
  EXPECT_EQ(saveChangesPrompt("/x/a.scf", "a.scf"), "Configuration file: a.scf has changed. Save changes?");
}

// Each test gets a new fixture object and with it a new ScratchDir. The tests count on the folder
// being empty at the start, as they expect exactly one entry at the end.
class ConfigFiles : public ::testing::Test {
 protected:
  // A test may take the folder's permissions away; the folder is then removed.
  void TearDown() override { fs::permissions(dir_, fs::perms::owner_all, fs::perm_options::add); }
  static std::string slurp(const fs::path& p) { return testsupport::slurp(p); }
  // Counts the direct children of the folder, hidden ones too, so a temporary file left by a save
  // would make it 2.
  std::size_t entries() const {
    return static_cast<std::size_t>(std::distance(fs::directory_iterator(dir_), fs::directory_iterator()));
  }
  // Must stay declared before dir_, which refers into it: members are initialized in the order of
  // their declaration.
  testsupport::ScratchDir scratch_{"stripix-config"};
  const fs::path& dir_ = scratch_.dir();
};

TEST_F(ConfigFiles, SavedFileReadsBackAndReplacesTheOldOne) {
  const fs::path file = dir_ / "Label One.scf";
  // An empty result means that the save succeeded; otherwise it holds the error text. Hence
  // ASSERT_FALSE stands for success throughout these tests.
  ASSERT_FALSE(writeFileReplacing(file.string(), "old"));
  const std::string bytes = serializeConfiguration(unusualData());
  ASSERT_FALSE(writeFileReplacing(file.string(), bytes));
  EXPECT_EQ(slurp(file), bytes);
  EXPECT_EQ(entries(), 1u);  // no temporary file left behind
  const ConfigReadResult r = readConfigurationFile(file.string());
  ASSERT_TRUE(r.opened) << r.error;
  EXPECT_EQ(r.parse.status, ConfigParseStatus::Ok);
  EXPECT_EQ(r.parse.data.settings.Message, unusualData().settings.Message);
}

TEST_F(ConfigFiles, MissingFileAndFolderGiveTheSystemText) {
  const ConfigReadResult r = readConfigurationFile((dir_ / "none.scf").string());
  EXPECT_FALSE(r.opened);
  // This is the system library's wording for ENOENT, so the expected text depends on the platform,
  // as do the other system messages below.
  EXPECT_EQ(r.error, "No such file or directory");
  const auto w = writeFileReplacing((dir_ / "no folder" / "a.scf").string(), "x");
  ASSERT_TRUE(w);
  EXPECT_EQ(*w, "No such file or directory");
}

TEST_F(ConfigFiles, SaveThatRunsOutOfSpaceKeepsThePreviousFile) {
  const fs::path file = dir_ / "a.scf";
  const std::string previous = serializeConfiguration(ConfigData{});
  ASSERT_FALSE(writeFileReplacing(file.string(), previous));
  // A file size limit stands in for a full disk: the write fails part way.
  rlimit old{};
  ASSERT_EQ(::getrlimit(RLIMIT_FSIZE, &old), 0);
  // By default SIGXFSZ ends the process when a write passes the size limit. Ignored, it lets the
  // write fail with EFBIG, which the save can then report.
  auto* oldHandler = ::signal(SIGXFSZ, SIG_IGN);
  rlimit tiny = old;
  // Lowers the soft limit alone, so an ordinary process may raise it again afterwards. The new
  // configuration is longer than 100 bytes, so it cannot be written whole.
  tiny.rlim_cur = 100;
  ASSERT_EQ(::setrlimit(RLIMIT_FSIZE, &tiny), 0);
  // Only the save runs under the limit. Limit and signal handler are restored before the next
  // ASSERT, which leaves the test at once on failure and would pass them on to later tests.
  const auto error = writeFileReplacing(file.string(), serializeConfiguration(unusualData()));
  ::setrlimit(RLIMIT_FSIZE, &old);
  ::signal(SIGXFSZ, oldHandler);
  ASSERT_TRUE(error);
  EXPECT_EQ(*error, "File too large");
  EXPECT_EQ(slurp(file), previous);
  EXPECT_EQ(entries(), 1u);
}

TEST_F(ConfigFiles, SaveWithoutAFreeFileDescriptorKeepsThePreviousFile) {
  const fs::path file = dir_ / "a.scf";
  ASSERT_FALSE(writeFileReplacing(file.string(), "previous"));
  rlimit old{};
  ASSERT_EQ(::getrlimit(RLIMIT_NOFILE, &old), 0);
  rlimit low = old;
  // Keeps the loop below short, since at most 16 descriptors, 0 to 15, can be opened under this
  // limit.
  low.rlim_cur = 16;
  ASSERT_EQ(::setrlimit(RLIMIT_NOFILE, &low), 0);
  std::vector<int> held;  // take every descriptor still free below the limit
  for (int fd; (fd = ::open("/dev/null", O_RDONLY)) >= 0;) held.push_back(fd);
  const auto error = writeFileReplacing(file.string(), "new");
  // Descriptors have to be free again before the checks, because slurp and entries open the file
  // and the folder themselves.
  for (int fd : held) ::close(fd);
  ::setrlimit(RLIMIT_NOFILE, &old);
  ASSERT_TRUE(error);
  EXPECT_EQ(*error, "Too many open files");
  EXPECT_EQ(slurp(file), "previous");
  EXPECT_EQ(entries(), 1u);
}

// The save runs in a child process, which the superuser (whom permissions do
// not bind) first turns into an ordinary user, nobody; so the test runs in
// CI, which runs as root.
TEST_F(ConfigFiles, SaveIntoAReadOnlyFolderKeepsThePreviousFile) {
  const fs::path file = dir_ / "a.scf";
  ASSERT_FALSE(writeFileReplacing(file.string(), "previous"));
  // Readable and searchable by everyone, writable by no one, whatever the umask.
  fs::permissions(file,
                  fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read | fs::perms::others_read);
  // Replacing a file needs write permission on its folder, so it is the folder's mode that must
  // stop the save. The file had to be created before this.
  fs::permissions(dir_, fs::perms::owner_read | fs::perms::owner_exec | fs::perms::group_read | fs::perms::group_exec |
                            fs::perms::others_read | fs::perms::others_exec);
  // A failed assertion in the child would be recorded in the child's own copy of the test state
  // and be lost. It therefore sends its finding as text through the pipe, and the parent compares
  // it.
  int pipeFds[2];
  ASSERT_EQ(::pipe(pipeFds), 0);
  const pid_t child = ::fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    ::close(pipeFds[0]);
    constexpr uid_t kNobody = 65534;
    std::string report;
    // The order matters: once the user ID is given up, the process may no longer change its
    // groups. Setting the real, effective and saved IDs leaves no way back to root. A run by an
    // ordinary user skips all three calls.
    if (::geteuid() == 0 && (::setgroups(0, nullptr) != 0 || ::setresgid(kNobody, kNobody, kNobody) != 0 ||
                             ::setresuid(kNobody, kNobody, kNobody) != 0)) {
      report = std::string("cannot become nobody: ") + std::strerror(errno);
    } else if (slurp(file) != "previous") {
      // Keeps a setup problem apart from the result under test. If nobody could not even reach the
      // folder, the save would fail with Permission denied as well, and the test would pass for
      // the wrong reason.
      report = "cannot read " + file.string() + " (is the temporary folder searchable by all?)";
    } else {
      const auto error = writeFileReplacing(file.string(), "new");
      report = error ? *error : "saved";
    }
    // The child must leave through _exit: returning would run the rest of the test and the
    // fixture's cleanup a second time, on the folder the parent still uses.
    const ssize_t written = ::write(pipeFds[1], report.data(), report.size());
    ::_exit(written == static_cast<ssize_t>(report.size()) ? 0 : 1);
  }
  ::close(pipeFds[1]);
  std::string report;
  char buf[256];
  // The loop ends when read returns 0, which needs every write end closed: the parent's copy just
  // above and the child's at its exit.
  for (ssize_t n; (n = ::read(pipeFds[0], buf, sizeof buf)) > 0;) report.append(buf, static_cast<std::size_t>(n));
  ::close(pipeFds[0]);
  int status = 0;
  ASSERT_EQ(::waitpid(child, &status, 0), child);
  // Exit code 0 says no more than that the report was written whole; the outcome of the save is in
  // the text.
  ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
  EXPECT_EQ(report, "Permission denied");
  EXPECT_EQ(slurp(file), "previous");
  EXPECT_EQ(entries(), 1u);
}

}  // namespace
}  // namespace automation
