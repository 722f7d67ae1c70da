// Request text from the user's side: UTF-8 (or the locale's set) to the
// program's Windows-1252, command by command, file names kept as bytes.
#include "automation/request_text.h"

#include <gtest/gtest.h>

#include "automation/file_session.h"
#include "automation/interpreter.h"
#include "output/cp1252.h"
#include "support/fake_services.h"

namespace {

struct Fixture : testsupport::ControllerFixture {
  automation::Interpreter interpreter{controller};
  automation::FileSession files{controller};
  Fixture() { files.registerCommands(interpreter); }
  std::optional<std::string> convert(const std::string& request, std::string* error = nullptr) {
    return automation::requestFromUtf8(interpreter, request, error);
  }
};

// Every character of the program's set, typed in UTF-8, becomes its own
// byte: checked against the output side's table of the same code page.
TEST(RequestText, EveryCharacterOfTheProgramsSetComesThrough) {
  Fixture f;
  for (int byte = 0x20; byte <= 0xFF; ++byte) {
    if (byte == ']') continue;
    SCOPED_TRACE(byte);
    std::string utf8;
    output::appendUtf8(utf8, output::cp1252ToCodePoint(static_cast<std::uint8_t>(byte)));
    std::string error;
    const auto text = f.convert("[COMMENT=" + utf8 + "]", &error);
    ASSERT_TRUE(text) << error;
    EXPECT_EQ(*text, "[COMMENT=" + std::string(1, static_cast<char>(byte)) + "]");
  }
}

TEST(RequestText, CommandsConvertedFileNamesKept) {
  Fixture f;
  const std::string e = "\xc3\xa9";  // é in UTF-8
  struct Row {
    const char* label;
    std::string request;
    std::optional<std::string> converted;  // nullopt: refused
    std::string error;                     // the reason, when refused
  };
  const Row rows[] = {
      {"plain ASCII", "  [CODE39] [MSGTEXT=AB]  ", "  [CODE39] [MSGTEXT=AB]  ", ""},
      {"a value", "[COMMENT=Caf" + e + "]", "[COMMENT=Caf\xe9]", ""},
      {"every file command keeps its name",
       "[SAVEBARCODE(caf" + e + ".png)][SAVECONFIG(" + e + ".scf)][OPENCONFIG(" + e + ".scf)][OPENMSGFILE(" + e +
           ".txt)][READMSGFILE(" + e + ".txt)]",
       "[SAVEBARCODE(caf" + e + ".png)][SAVECONFIG(" + e + ".scf)][OPENCONFIG(" + e + ".scf)][OPENMSGFILE(" + e +
           ".txt)][READMSGFILE(" + e + ".txt)]",
       ""},
      {"a name the program's set lacks", "[SAVEBARCODE(\xe6\x97\xa5.png)]", "[SAVEBARCODE(\xe6\x97\xa5.png)]", ""},
      {"a name too short to be a file command is text", "[SAVEBARCODE(" + e + "]", "[SAVEBARCODE(\xe9]", ""},
      {"a value command that looks like a file one", "[MSGTEXT=[SAVEBARCODE(" + e + ")]",
       "[MSGTEXT=[SAVEBARCODE(\xe9)]", ""},
      {"text after the last bracket", "[BEEP] " + e, "[BEEP] \xe9", ""},
      {"a character the set lacks", "[MSGTEXT=AB][COMMENT=\xe2\x82\xac \xe6\x97\xa5]", std::nullopt,
       "\"\xe6\x97\xa5\" (U+65E5) is not in the program's character set (Windows-1252)"},
      {"Latin-1 bytes are no UTF-8", "[COMMENT=Caf\xe9]", std::nullopt,
       "the text is not UTF-8 (byte 0xE9 at offset 12)"},
      {"an overlong form", "[COMMENT=\xc0\xbd]", std::nullopt, "the text is not UTF-8 (byte 0xC0 at offset 9)"},
      {"a surrogate", "[COMMENT=\xed\xa0\x80]", std::nullopt, "the text is not UTF-8 (byte 0xED at offset 9)"},
      {"a cut character", "[COMMENT=\xc3", std::nullopt, "the text is not UTF-8 (byte 0xC3 at offset 9)"},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.label);
    std::string error;
    const auto text = f.convert(row.request, &error);
    EXPECT_EQ(text, row.converted);
    if (!row.converted) {
      EXPECT_EQ(error, row.error);
    }
  }
}

// A locale of another character set: its bytes read in that set.
TEST(RequestText, OtherLocaleCharacterSets) {
  Fixture f;
  std::string error;
  // ISO-8859-15 has the euro sign at 0xA4, Windows-1252 at 0x80.
  EXPECT_EQ(automation::requestFromCharset(f.interpreter, "[COMMENT=\xa4]", "ISO-8859-15", &error),
            std::optional<std::string>("[COMMENT=\x80]"))
      << error;
  EXPECT_TRUE(automation::isUtf8Charset("utf8"));
  EXPECT_TRUE(automation::isUtf8Charset("UTF-8"));
  EXPECT_FALSE(automation::isUtf8Charset("ISO-8859-1"));
}

}  // namespace
