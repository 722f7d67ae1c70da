/*
 * Checks the complete user-visible sentence that composeErrorText builds for a numeric error code.
 * Each table row becomes a separate test, named by its label, and the texts are compared character
 * for character, including double spaces and carriage returns. The rows cover codes with and
 * without the "Invalid" prefix, Data Matrix codes and codes that fall back to the generic
 * sentence.
 */
#include "core/errors.h"

#include <gtest/gtest.h>

namespace {

// Shared by the UPC-A, EAN-8, UPC-E and EAN-13 rows. The leading space separates it from the
// sentence it is appended to, and the two carriage returns are part of the expected text.
const std::string kCheckDigitNote =
    " Stripix will automatically calculate the trailing check digit for you.\r\r"
    "NOTE: Stripix will pad shorter data with zeros and truncate longer data if you disable Invalid "
    "Message Warnings in the Preferences Menu.";

struct Row {
  const char* label;
  int code;
  std::string expected;
};

// GoogleTest finds this by argument-dependent lookup, so it has to stay in the namespace of Row.
// Failures then show the label instead of a dump of the bytes.
void PrintTo(const Row& r, std::ostream* os) { *os << r.label; }

class ComposedText : public testing::TestWithParam<Row> {};

TEST_P(ComposedText, IsExactlyWhatTheUserSees) {
  EXPECT_EQ(core::composeErrorText(GetParam().code), GetParam().expected);
}

// Labels become test names, so they must be unique and use only letters, digits and underscores.
// The fallback rows differ in the prefix alone: code 10 puts "Invalid " before the generic
// sentence, while 500 gives that sentence unchanged. For Data Matrix, 1025 has its own text,
// whereas 2001 has its number written into the message.
INSTANTIATE_TEST_SUITE_P(
    Codes, ComposedText,
    testing::Values(
        Row{"empty_message_has_no_prefix", -1, "Missing or invalid bar code message!  Please re-enter bar code text."},
        Row{"upc_a_gets_prefix_and_check_digit_note", 2,
            "Invalid UPC-A message!  UPC-A bar codes must consist of 11 numeric digits only." + kCheckDigitNote},
        Row{"ean8_note", 3,
            "Invalid EAN-8 message!  EAN-8 bar codes must consist of 7 numeric digits only." + kCheckDigitNote},
        Row{"upc_e_note", 13,
            "Invalid UPC-E message!  UPC-E bar codes must consist of 6 numeric digits only." + kCheckDigitNote},
        Row{"ean13_note", 15,
            "Invalid EAN-13 message!  EAN-13 bar codes must consist of 12 numeric digits only." + kCheckDigitNote},
        Row{"narrow_bar_width_reads_invalid_or_missing", 17, "Invalid or Missing Narrow Bar Width! Please Re-Enter."},
        Row{"bar_height", 18, "Invalid or Missing Bar Code Height! Please Re-Enter."},
        Row{"code19_has_no_prefix", 19, "Bar Code Message is too large! Please Re-Enter."},
        Row{"code39_set", 8,
            "Invalid Code 39 message!  Normal Code 39 bar codes may contain only the following 44 (upper case) "
            "characters: 0123456789ABCDEFGHIJKLMNOPQRSTUVWXYZ  -.*$/+%"},
        Row{"data_matrix_known_code", 1025,
            "Invalid Data Matrix message!  Data Matrix message contains invalid characters for the currently "
            "selected Data Matrix options."},
        Row{"data_matrix_unknown_code", 2001, "Data Matrix encode error #2001"},
        Row{"unused_code_in_prefix_range_is_generic_with_prefix", 10,
            "Invalid Missing or invalid bar code message!  Please re-enter bar code text."},
        Row{"unknown_code_is_generic", 500, "Missing or invalid bar code message!  Please re-enter bar code text."}),
    [](const auto& info) { return std::string(info.param.label); });

}  // namespace
