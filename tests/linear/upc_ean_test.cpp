// UPC-A, UPC-E, EAN-8, EAN-13, BookLan and the add-ons: check digits, the
// printed text, zero-filling and truncation with warnings off, the user's
// check digit, BookLan conversions, and the bars against a peer encoder.
#include <gtest/gtest.h>

#include <optional>

#include "core/errors.h"
#include "linear/upc_ean.h"
#include "linear_helpers.h"

namespace {

using lineartest::encodeWith;
using lineartest::settingsFor;

constexpr core::Symbology kUpcA = core::Symbology::UpcA, kUpcE = core::Symbology::UpcE, kEan8 = core::Symbology::Ean8,
                          kEan13 = core::Symbology::Ean13, kBookLan = core::Symbology::BookLan;

core::BarCodeSettings upc(core::Symbology symbology, bool warnings = true, bool disableAutoCheck = false,
                          std::string supplement = {}) {
  auto s = settingsFor(symbology);
  s.MessageWarnings = warnings;
  s.DisableAutoCheck = disableAutoCheck;
  s.Supplement = std::move(supplement);
  return s;
}

TEST(UpcEan, CheckDigitsAndText) {
  struct Row {
    const char* label;
    core::BarCodeSettings settings;
    const char* message;
    const char* text;
    const char* supplement;
  };
  const Row rows[] = {
      {"UPC-A automatic check 2", upc(kUpcA), "12345678901", "1  23456 78901  2", ""},
      {"UPC-E expands to 01234500006, check 5", upc(kUpcE), "123456", "0 123456 5", ""},
      {"EAN-8 5512345 check 7", upc(kEan8), "5512345", "  5512 3457  ", ""},
      {"EAN-13 400638133393 check 1", upc(kEan13), "400638133393", "4 006381 333931  ", ""},
      {"UPC-A short data zero-filled", upc(kUpcA, false), "123", "0  00000 00123  6", ""},
      {"UPC-A long data cut, surplus digit ignored", upc(kUpcA, false), "1234567890199", "1  23456 78901  2", ""},
      {"UPC-A user check digit kept even when wrong", upc(kUpcA, true, true), "123456789017", "1  23456 78901  7", ""},
      {"UPC-A user digit after truncation", upc(kUpcA, false, true), "1234567890155", "1  23456 78901  5", ""},
      {"UPC-E user check digit sets the parity", upc(kUpcE, true, true), "1234560", "0 123456 0", ""},
      {"EAN-13 without user digit computes it", upc(kEan13, false, true), "40063813339", "0 400638 133390  ", ""},
      {"BookLan ISBN 0-8436-1072-7", upc(kBookLan), "0-8436-1072-7", "9 780843 610727  ", ""},
      {"BookLan price 12.95", upc(kBookLan, true, false, "12.95"), "0-8436-1072-7", "9 780843 610727  ", "51295"},
      {"BookLan price 4.50", upc(kBookLan, true, false, "4.50"), "0843610727", "9 780843 610727  ", "50450"},
      {"BookLan no suggested price", upc(kBookLan, true, false, "90000"), "084361072X", "9 780843 610727  ", "90000"},
      {"BookLan two price digits stay an add-on", upc(kBookLan, true, false, "15"), "0-8436-1072-7",
       "9 780843 610727  ", "15"},
      {"two-digit add-on", upc(kEan13, true, false, "12"), "400638133393", "4 006381 333931  ", "12"},
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(row.label);
    const auto r = encodeWith(row.settings, row.message);
    ASSERT_FALSE(r.failed()) << r.error << " at " << r.errorDetail;
    EXPECT_EQ(r.text, row.text);
    EXPECT_EQ(r.supplement, row.supplement);
    EXPECT_TRUE(r.checkText.empty());
  }
}

TEST(UpcEan, CheckDigitFunction) {
  EXPECT_EQ(linear::upcEanCheckDigit("12345678901"), 2);
  EXPECT_EQ(linear::upcEanCheckDigit("400638133393"), 1);
  EXPECT_EQ(linear::upcEanCheckDigit("01234500006"), 5);
  EXPECT_EQ(linear::expandUpcE("123456"), "01234500006");
  EXPECT_EQ(linear::expandUpcE("123453"), "01230000045");
  EXPECT_EQ(linear::expandUpcE("123454"), "01234000005");
  EXPECT_EQ(linear::expandUpcE("123450"), "01200000345");
}

// UPC-E 123456 from its pieces: check 5 selects parity EOOEEO.
TEST(UpcEan, UpcEComposedFromPieces) {
  const std::string lightMargin = "B", guard = "313", endGuard = "131313";
  const std::string digits =
      std::string("GEHE") /*1 B*/ + "ICID" /*2 A*/ + "1713" /*3 A*/ + "8613" /*4 B*/ + "1683" /*5 B*/ + "1317" /*6 A*/;
  EXPECT_EQ(encodeWith(upc(kUpcE), "123456").pattern, lightMargin + guard + digits + endGuard + lightMargin);
}

TEST(UpcEan, ModuleCounts) {
  EXPECT_EQ(lineartest::modules(encodeWith(upc(kUpcA), "12345678901").pattern, 0).size(), 113u);
  EXPECT_EQ(lineartest::modules(encodeWith(upc(kUpcA, true, false, "12345"), "12345678901").pattern, 0).size(), 169u);
  EXPECT_EQ(lineartest::modules(encodeWith(upc(kEan8), "5512345").pattern, 0).size(), 85u);
  EXPECT_EQ(lineartest::modules(encodeWith(upc(kUpcE), "123456").pattern, 0).size(), 69u);
}

TEST(UpcEan, Errors) {
  struct Row {
    const char* label;
    core::BarCodeSettings settings;
    const char* message;
    int error;
    int detail;
  };
  const Row rows[] = {
      {"UPC-A non-digit", upc(kUpcA), "12a45678901", core::kErrUpcA, 2},
      {"UPC-A non-digit with warnings off", upc(kUpcA, false), "12-4", core::kErrUpcA, 2},
      {"UPC-A length with warnings on", upc(kUpcA), "12345", core::kErrUpcA, 5},
      {"UPC-A 11 digits when a check digit is expected", upc(kUpcA, true, true), "12345678901", core::kErrUpcA, 11},
      {"UPC-A missing user check digit, warnings off", upc(kUpcA, false, true), "12345678901", core::kErrUpcA, 11},
      {"UPC-E length", upc(kUpcE), "12345", core::kErrUpcE, 5},
      {"UPC-E non-digit", upc(kUpcE), "12345X", core::kErrUpcE, 5},
      {"EAN-8 length", upc(kEan8), "55123456", core::kErrEan8, 8},
      {"EAN-13 length", upc(kEan13), "40063813339", core::kErrEan13, 11},
      {"BookLan with a check digit required", upc(kBookLan, true, true), "0-8436-1072-7", core::kErrEan13, 12},
      {"ISBN with a letter", upc(kBookLan), "0-8436-X072-7", core::kErrIsbn, 7},
      {"ISBN of 8 digits", upc(kBookLan), "0-8436-1072", core::kErrIsbn, 8},
      {"price with a comma", upc(kBookLan, true, false, "12,95"), "0843610727", core::kErrBookLanPrice, 2},
      {"price of 5 digits", upc(kBookLan, true, false, "123.45"), "0843610727", core::kErrBookLanPrice, 5},
      {"BookLan price 1.5 reaches the add-on rules", upc(kBookLan, true, false, "1.5"), "0843610727",
       core::kErrSupplement, 1},
      {"one-digit add-on", upc(kUpcA, true, false, "5"), "12345678901", core::kErrSupplement, 1},
      {"add-on of 3 digits", upc(kEan8, true, false, "123"), "5512345", core::kErrSupplement, 3},
      {"add-on with a letter", upc(kEan13, true, false, "1A"), "400638133393", core::kErrSupplement, 1},
      {"main symbol reported before the add-on", upc(kUpcA, true, false, "5"), "1234", core::kErrUpcA, 4},
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(row.label);
    const auto r = encodeWith(row.settings, row.message);
    EXPECT_EQ(r.error, row.error);
    EXPECT_EQ(r.errorDetail, row.detail);
  }
}

// Bars against zint 2.11 (EANX, UPCA, UPCE with a 9-module add-on gap); the
// 13ths are counted as their nominal modules.
TEST(UpcEan, MatchesPeerEncoder) {
  struct File {
    const char* name;
    std::optional<core::Symbology> symbology;  // none: EAN-8 or EAN-13 by length
  };
  for (const File f :
       {File{"zint_upca.txt", kUpcA}, File{"zint_upce.txt", kUpcE}, File{"zint_ean.txt", std::nullopt}}) {
    const auto rows = lineartest::readPeerRows(f.name);
    ASSERT_FALSE(rows.empty()) << f.name;
    for (const auto& row : rows) {
      SCOPED_TRACE(row.message);
      const auto plus = row.message.find('+');
      const std::string main = row.message.substr(0, plus);
      const std::string addOn = plus == std::string::npos ? "" : row.message.substr(plus + 1);
      const core::Symbology symbology = f.symbology.value_or(main.size() == 7 ? kEan8 : kEan13);
      const auto r = encodeWith(upc(symbology, true, false, addOn), main);
      ASSERT_FALSE(r.failed()) << r.error;
      EXPECT_EQ(lineartest::trimZeros(lineartest::modules(r.pattern, 0)), lineartest::trimZeros(row.rows.at(0)));
    }
  }
}

// A user check digit of 0 selects parity EEEOOO: 1 2 3 from set B, 4 5 6 from A.
TEST(UpcEan, UserCheckDigitSelectsUpcEParity) {
  auto s = upc(kUpcE, true, true);
  EXPECT_EQ(encodeWith(s, "1234560").pattern,
            std::string("B313") + "GEHE" + "HEGE" + "13A3" + "1395" + "1593" + "1317" + "131313B");
}

}  // namespace
