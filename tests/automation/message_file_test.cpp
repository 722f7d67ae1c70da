/*
 * Checks how the text of a message file becomes a list of entries, and how one entry becomes a
 * message and, for UPC/EAN symbologies, a supplement. Parsing and splitting are tested on strings
 * in memory. The MessageFiles fixture then adds real files in a scratch folder to test loading,
 * the size and entry limits, and the two ways a failure is reported. A file can be taken as a list
 * of entries or whole as a single message, and the whole-file form has a much smaller limit.
 */
#include "automation/message_file.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>

#include "automation/input_file.h"
#include "core/errors.h"
#include "core/symbology.h"

namespace automation {
namespace {

namespace fs = std::filesystem;
using Entries = std::vector<std::string>;
constexpr core::Symbology kUpcA = core::Symbology::UpcA;

TEST(MessageFileEntries, CommasAndLineEndsSeparateEntries) {
  struct Row {
    const char* label;
    std::string text;
    Entries entries;
  };
  // A comma followed by nothing but a line end or the end of the text adds no entry, while two
  // commas in a row enclose an empty one. Quotes count only at the start of an entry, so the one
  // in 5" disk is plain text.
  const Row rows[] = {
      {"two entries on a line", "ABC,DEF", {"ABC", "DEF"}},
      {"blanks before an entry are skipped", "A, B", {"A", "B"}},
      {"quoted entry keeps its comma", "\"A,B\",C", {"A,B", "C"}},
      {"quoted entry keeps its blanks", "  \" A \"  ,B", {" A ", "B"}},
      {"text after a closing quote is dropped", "\"AB\"CD,E", {"AB", "E"}},
      {"quoted entry runs across a line end", "\"A\r\nB\"\r\nC", {"A\r\nB", "C"}},
      {"quote without its partner runs to the end", "X\r\n\"AB,C", {"X", "AB,C"}},
      {"trailing blanks of a bare entry stay", "AB  \r\nCD", {"AB  ", "CD"}},
      {"a quote inside a bare entry stays", "5\" disk", {"5\" disk"}},
      {"line ends of every kind", "A\r\nB\nC\rD", {"A", "B", "C", "D"}},
      {"blank lines give nothing", "A\r\n\r\n   \r\nB\r\n", {"A", "B"}},
      {"comma at the line end gives nothing", "A,\r\nB,", {"A", "B"}},
      {"two commas give an empty entry", "A,,B", {"A", "", "B"}},
      {"empty file", "", {}},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.label);
    EXPECT_EQ(parseMessageEntries(row.text).list(), row.entries);
  }
}

TEST(MessageFileEntries, UpcEanEntriesSplitIntoMessageAndSupplement) {
  struct Row {
    const char* label;
    core::Symbology symbology;
    const char* entry;
    const char* message;
    const char* supplement;
  };
  // With no separator the length decides the split: for UPC-A 13 is 11 + 2, 14 is 12 + 2, 16 is 11
  // + 5 and 17 is 12 + 5. After a dash or blank the add-on is brought to 2 or 5 digits: 5 becomes
  // 05, 123 becomes 00123 and 1234567 is cut to 12345.
  const Row rows[] = {
      {"13 digits: no check digit, 2-digit add-on", kUpcA, "1234567890123", "12345678901", "23"},
      {"14 digits: check digit and 2-digit add-on", kUpcA, "12345678901205", "123456789012", "05"},
      {"15 digits: third add-on digit dropped", kUpcA, "123456789012055", "123456789012", "05"},
      {"16 digits: no check digit, 5-digit add-on", kUpcA, "1234567890112345", "12345678901", "12345"},
      {"17 digits: check digit and 5-digit add-on", kUpcA, "12345678901234567", "123456789012", "34567"},
      {"12 digits: the message alone", kUpcA, "123456789012", "123456789012", ""},
      {"dash and one digit", kUpcA, "01234567890-5", "01234567890", "05"},
      {"blank and three digits", kUpcA, "01234567890 123", "01234567890", "00123"},
      {"dash and seven digits", kUpcA, "01234567890-1234567", "01234567890", "12345"},
      {"blanks around are trimmed first", kUpcA, "  01234567890-12  ", "01234567890", "12"},
      {"EAN-13 length", core::Symbology::Ean13, "123456789012812", "1234567890128", "12"},
      {"BookLan splits as EAN-13", core::Symbology::BookLan, "978014015737590000", "9780140157375", "90000"},
      {"EAN-8 length", core::Symbology::Ean8, "1234567012", "12345670", "12"},
      {"UPC-E length", core::Symbology::UpcE, "012345612345", "0123456", "12345"},
      {"a supplement that is not a number stays as it is", kUpcA, "01234567890-AB", "01234567890", "AB"},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.label);
    const EntryMessage m = messageForEntry(row.entry, row.symbology);
    EXPECT_EQ(m.message, row.message);
    // Set even when the entry has no add-on, which tells an empty supplement from a symbology that
    // leaves the supplement untouched.
    EXPECT_TRUE(m.setsSupplement);
    EXPECT_EQ(m.supplement, row.supplement);
  }
}

TEST(MessageFileEntries, TrimmingFollowsTheSymbology) {
  const EntryMessage i2of5 = messageForEntry("  1234  ", core::Symbology::Interleaved2of5);
  EXPECT_EQ(i2of5.message, "1234");
  EXPECT_FALSE(i2of5.setsSupplement);
  EXPECT_EQ(messageForEntry(" 1234 ", core::Symbology::Postnet).message, "1234");
  // Blanks are data in Code 128, so they must not be trimmed as they are for the digit symbologies
  // above.
  EXPECT_EQ(messageForEntry(" ab ", core::Symbology::Code128).message, " ab ");
}

// Gives each test a folder of its own files and removes it with its contents afterwards.
class MessageFiles : public ::testing::Test {
 protected:
  void SetUp() override {
    // The process number in the name keeps test processes running at the same time out of each
    // other's files.
    dir_ = fs::temp_directory_path() / ("stripix-msg-" + std::to_string(::getpid()));
    fs::create_directories(dir_);
  }
  void TearDown() override { fs::remove_all(dir_); }
  std::string write(const char* name, const std::string& bytes) {
    const fs::path p = dir_ / name;
    // The stream is a temporary, so it is flushed and closed at the end of this statement, before
    // the path is handed to a reader. Binary mode keeps line ends and NUL bytes as given.
    std::ofstream(p, std::ios::binary) << bytes;
    return p.string();
  }
  fs::path dir_;
};

TEST_F(MessageFiles, WholeFileIsTheMessageUpTo3072Bytes) {
  // 6 + 3066 bytes make exactly 3072. The explicit length 6 is needed because the literal holds a
  // NUL byte, where the string would otherwise end.
  const std::string bytes = std::string("A\0\r\n\tB", 6) + std::string(3066, 'x');
  const WholeFileResult largest = readMessageFromFile(write("largest", bytes));
  ASSERT_TRUE(largest.ok);
  EXPECT_EQ(largest.message, bytes);

  const WholeFileResult tooLarge = readMessageFromFile(write("toolarge", bytes + "y"));
  EXPECT_FALSE(tooLarge.ok);
  // A message that is too large is reported by code with no file error; a file that cannot be
  // opened, as below, gives code 0 and the system's text.
  EXPECT_EQ(tooLarge.errorCode, core::kErrMessageTooLarge);
  EXPECT_TRUE(tooLarge.fileError.empty());

  const WholeFileResult missing = readMessageFromFile((dir_ / "none").string());
  EXPECT_FALSE(missing.ok);
  EXPECT_EQ(missing.errorCode, 0);
  EXPECT_EQ(fileErrorText("/x/none", missing.fileError), "Error Opening File: /x/none - No such file or directory");
}

TEST_F(MessageFiles, MessageFileLoadsItsEntries) {
  const MessageFileResult r = loadMessageFile(write("list.txt", "ONE,\"T,WO\"\r\nTHREE\r\n"));
  ASSERT_TRUE(r.ok);
  // The extra parentheses keep the macro from taking the commas inside the braces as separators of
  // its own arguments.
  EXPECT_EQ(r.entries.list(), (Entries{"ONE", "T,WO", "THREE"}));
  EXPECT_FALSE(loadMessageFile((dir_ / "none").string()).ok);
}

// The limits of a message file: its size and its entries, each refused
// whole with the reason, as a file that cannot be read; a FIFO or device is
// refused without waiting or reading.
TEST_F(MessageFiles, MessageFilesWithinTheirLimits) {
  ASSERT_EQ(::mkfifo((dir_ / "fifo").c_str(), 0600), 0);
  struct Row {
    const char* label;
    std::string path;
    bool ok;
    std::size_t entries;
    std::string error;
  };
  // Each comma ends one empty entry and the end of the text adds none, so this gives exactly the
  // limit; the x in the next file makes one entry more.
  const std::string most(kMaxMessageFileEntries, ',');
  // The files are written while this table is built, before the first load. The 10 MB of commas
  // are refused for their entries, not their size, so the entry limit is reached first.
  const Row rows[] = {
      {"the most entries", write("most", most), true, kMaxMessageFileEntries, ""},
      {"one entry more", write("more", most + "x"), false, 0, "More than 1048576 entries"},
      {"commas, 10 MB", write("commas", std::string(10'000'000, ',')), false, 0, "More than 1048576 entries"},
      {"the largest file", write("largest", std::string(kMaxMessageFileBytes, 'A')), true, 1, ""},
      {"a byte larger", write("larger", std::string(kMaxMessageFileBytes + 1, 'A')), false, 0, "File too large"},
      {"a FIFO", (dir_ / "fifo").string(), false, 0, "Not a regular file"},
      {"a device", "/dev/zero", false, 0, "Not a regular file"},
      {"a folder", dir_.string(), false, 0, "Is a directory"},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.label);
    const MessageFileResult r = loadMessageFile(row.path);
    EXPECT_EQ(r.ok, row.ok);
    // A refused file gives no entries at all, not those parsed before the limit.
    EXPECT_EQ(r.entries.size(), row.entries);
    EXPECT_EQ(r.fileError, row.error);
  }
  EXPECT_EQ(readMessageFromFile((dir_ / "fifo").string()).fileError, "Not a regular file");
  EXPECT_EQ(readMessageFromFile("/dev/zero").fileError, "Not a regular file");
  // The whole-message reader has its own limit, so it reports this file by error code and not with
  // the text File too large. The file was written by the table above.
  EXPECT_EQ(readMessageFromFile((dir_ / "larger").string()).errorCode, core::kErrMessageTooLarge);
}

// Entries kept in one block read as they were parsed.
TEST(MessageFileEntries, EntriesInOneBlock) {
  // Covers the awkward neighbours in one text: dropped text after a quote, a kept trailing blank,
  // an empty entry and an unclosed quote.
  const MessageEntries entries = parseMessageEntries("  \"q,1\" tail,plain ,,\r\n\"open");
  EXPECT_EQ(entries.list(), (Entries{"q,1", "plain ", "", "open"}));
  EXPECT_EQ(entries[1], "plain ");
  MessageEntries built{"a", "", "bc"};
  EXPECT_EQ(built.size(), 3u);
  // The empty entry in the middle must keep its place, or the index of the one after it would
  // shift.
  EXPECT_EQ(built[2], "bc");
  built.clear();
  EXPECT_TRUE(built.empty());
}

}  // namespace
}  // namespace automation
