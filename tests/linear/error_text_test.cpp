// Each refusal of these encoders, as the user reads it: the code an encoder
// returns for a bad message, composed into its exact text.
#include <gtest/gtest.h>

#include "core/errors.h"
#include "linear_helpers.h"

namespace {

// The error code comes from a real refusal and is not written into the rows, so a row fails if
// either the encoder returns another code or the wording changes.
TEST(ErrorText, EveryEncoderRefusalReadsExactly) {
  struct Row {
    core::Symbology symbology;
    std::string message;
    // Filled only where the message itself is good and the add-on is to be refused: three digits
    // for EAN-13, or a dollar sign in the BookLan price.
    std::string supplement;
    std::string text;
  };
  // This tail is joined straight onto the first sentence of the UPC-E text, so it has to start
  // with its own space. Its line breaks are bare carriage returns.
  const std::string note =
      " Stripix will automatically calculate the trailing check digit for you.\r\r"
      "NOTE: Stripix will pad shorter data with zeros and truncate longer data if you disable Invalid "
      "Message Warnings in the Preferences Menu.";
  // The comparison is exact, so double spaces and the blanks at the end of some texts count.
  // Codabar has two rows because a character outside its set and a misplaced start or stop letter
  // give different errors.
  const Row rows[] = {
      {core::Symbology::Postnet, "1234", "",
       "Invalid POSTNET message!  POSTNET bar codes must consist of 5, 9 or 11 numeric digits only."},
      {core::Symbology::UpcE, "12345", "",
       "Invalid UPC-E message!  UPC-E bar codes must consist of 6 numeric digits only." + note},
      {core::Symbology::Interleaved2of5, "12A", "",
       "Invalid Interleaved 2 of 5 message!  Interleaved 2 of 5 bar codes must consist of an even number of numeric "
       "digits only."},
      {core::Symbology::Codabar, "A1*B", "",
       "Invalid Codabar message!  Codabar bar codes may contain only the following characters: "
       "0123456789ABCD-$:/.+ "},
      {core::Symbology::Codabar, "A1B1", "",
       "Invalid Codabar message!  Codabar bar codes must start and end with one of the following characters: ABCD  "
       "(the body of the message should not contain these characters)."},
      {core::Symbology::Code93, "\xE9", "",
       "Invalid Code 93 message!  Code 93 bar codes may not contain characters with ASCII codes greater than 127."},
      {core::Symbology::Code128, "\x84", "",
       "Invalid Code 128 message!  Code 128 bar codes may not contain characters with ASCII codes greater than "
       "127."},
      {core::Symbology::Ean13, "400638133393", "123",
       "Invalid Supplemental message!  Supplements must consist of either 2 or 5 numeric digits only."},
      {core::Symbology::Discrete2of5, "12.3", "",
       "Invalid Discrete 2 of 5 message!  Discrete 2 of 5 bar codes must consist of numeric digits only."},
      {core::Symbology::BookLan, "0-8436-107", "",
       "Invalid ISBN Number! For BookLan bar codes please enter a 10 digit ISBN number. "},
      {core::Symbology::BookLan, "0843610727", "$12.95",
       "Invalid BookLan price supplemental.  Please enter dollar amount (under 100 dollars). "},
      {core::Symbology::Bpo4State, "M60 1NW", "", "Invalid BPO 4 State Code message. Please Re-Enter."},
      {core::Symbology::MsiPlessey, "12 34", "",
       "Invalid MSI message!  MSI bar codes must consist of numeric digits only."},
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(row.message);
    auto s = lineartest::settingsFor(row.symbology);
    s.Supplement = row.supplement;
    const auto r = lineartest::encodeWith(s, row.message);
    // Without a refusal there is no error text to compare, so the test stops here.
    ASSERT_TRUE(r.failed());
    EXPECT_EQ(core::composeErrorText(r.error), row.text);
  }
}

}  // namespace
