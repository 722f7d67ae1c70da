// Each refusal of these encoders, as the user reads it: the code an encoder
// returns for a bad message, composed into its exact text.
#include <gtest/gtest.h>

#include "core/errors.h"
#include "linear_helpers.h"

namespace {

TEST(ErrorText, EveryEncoderRefusalReadsExactly) {
  struct Row {
    int symbology;
    std::string message;
    std::string supplement;
    std::string text;
  };
  const std::string note =
      " Stripix will automatically calculate the trailing check digit for you.\r\r"
      "NOTE: Stripix will pad shorter data with zeros and truncate longer data if you disable Invalid "
      "Message Warnings in the Preferences Menu.";
  const Row rows[] = {
      {18, "1234", "", "Invalid POSTNET message!  POSTNET bar codes must consist of 5, 9 or 11 numeric digits only."},
      {4, "12345", "", "Invalid UPC-E message!  UPC-E bar codes must consist of 6 numeric digits only." + note},
      {8, "12A", "",
       "Invalid Interleaved 2 of 5 message!  Interleaved 2 of 5 bar codes must consist of an even number of numeric "
       "digits only."},
      {10, "A1*B", "",
       "Invalid Codabar message!  Codabar bar codes may contain only the following characters: "
       "0123456789ABCD-$:/.+ "},
      {10, "A1B1", "",
       "Invalid Codabar message!  Codabar bar codes must start and end with one of the following characters: ABCD  "
       "(the body of the message should not contain these characters)."},
      {11, "\xE9", "",
       "Invalid Code 93 message!  Code 93 bar codes may not contain characters with ASCII codes greater than 127."},
      {12, "\x84", "",
       "Invalid Code 128 message!  Code 128 bar codes may not contain characters with ASCII codes greater than "
       "127."},
      {6, "400638133393", "123",
       "Invalid Supplemental message!  Supplements must consist of either 2 or 5 numeric digits only."},
      {9, "12.3", "",
       "Invalid Discrete 2 of 5 message!  Discrete 2 of 5 bar codes must consist of numeric digits only."},
      {7, "0-8436-107", "", "Invalid ISBN Number! For BookLan bar codes please enter a 10 digit ISBN number. "},
      {7, "0843610727", "$12.95",
       "Invalid BookLan price supplemental.  Please enter dollar amount (under 100 dollars). "},
      {19, "M60 1NW", "", "Invalid BPO 4 State Code message. Please Re-Enter."},
      {17, "12 34", "", "Invalid MSI message!  MSI bar codes must consist of numeric digits only."},
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(row.message);
    auto s = lineartest::settingsFor(row.symbology);
    s.Supplement = row.supplement;
    const auto r = lineartest::encodeWith(s, row.message);
    ASSERT_TRUE(r.failed());
    EXPECT_EQ(core::composeErrorText(r.error), row.text);
  }
}

}  // namespace
