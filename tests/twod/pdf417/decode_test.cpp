// Whole builds read back by a real decoder: every message must come out of
// zxing-cpp as exactly the bytes that went in.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <random>
#include <string>

#include "core/errors.h"
#include "twod/pdf417/pdf417_support.h"

namespace {

using app::buildPdf417;
using core::BarCodeSettings;

std::string allBytes(int from, int to) {
  std::string s;
  for (int c = from; c <= to; ++c) s.push_back(static_cast<char>(c));
  return s;
}

std::string digits(std::size_t n, unsigned seed) {
  std::mt19937 rng(seed);
  std::string s;
  for (std::size_t i = 0; i < n; ++i) s.push_back(static_cast<char>('0' + rng() % 10));
  return s;
}

struct RoundTrip {
  const char* label;
  std::string message;
  std::function<void(BarCodeSettings&)> configure;
};

void defaults(BarCodeSettings&) {}

std::vector<RoundTrip> roundTrips() {
  std::vector<RoundTrip> rows = {
      {"upper case alpha", "THE QUICK BROWN FOX JUMPS OVER THE LAZY DOG", defaults},
      {"lower case with alpha shifts", "the Quick brown Fox jumps over the lazy Dog", defaults},
      {"mixed sub-mode", "0123&,:#-.$/+%*=^ 9", defaults},
      {"punctuation shifts", ";<>@[\\]_`~!\"|()?{}'", defaults},
      {"CR LF and TAB", "line one\r\nline two\tcolumn\r\n", defaults},
      {"13 digits stay in text", "AB1234567890123CD", defaults},
      {"14 digits switch to numeric", "AB12345678901234CD", defaults},
      {"digit runs around two capitals", "12345678901234XY56789012345678", defaults},
      {"digit runs around two other characters", "12345678901234x-56789012345678", defaults},
      {"digit runs one character apart", "12345678901234+567890123456789", defaults},
      {"digit run then control characters", "12345678901234\r\n\t\r\nAB", defaults},
      {"1000 digits", digits(1000, 7), defaults},
      {"bytes 128 to 255", allBytes(128, 255), defaults},
      {"bytes 0 to 127", allBytes(0, 127), defaults},
      {"NUL inside text", std::string("AB\0CD", 5), defaults},
      {"single byte at the end", "Caf\xE9", defaults},
      {"byte shifts after odd and even counts, in Lower",
       "Aa\x01"
       "bcdefg\x02hijklm\x83nopqrs",
       defaults},
      {"byte shift in Mixed",
       "12\x84"
       "345,6789",
       defaults},
      {"single byte alone", "\xE9", defaults},
      {"auto without numeric runs", "ID 123456789012345678901234567890",
       [](BarCodeSettings& s) { s.PdfCompaction = 1; }},
      {"text mode", "Mixed Text, with: 42 punctuation!", [](BarCodeSettings& s) { s.PdfCompaction = 2; }},
      {"binary mode 6 bytes", "ABCDEF", [](BarCodeSettings& s) { s.PdfCompaction = 3; }},
      {"binary mode 7 bytes", "ABCDEFG", [](BarCodeSettings& s) { s.PdfCompaction = 3; }},
      {"binary mode high bytes", allBytes(200, 255), [](BarCodeSettings& s) { s.PdfCompaction = 3; }},
      {"numeric mode 123", "123", [](BarCodeSettings& s) { s.PdfCompaction = 4; }},
      {"numeric mode 45 digits", digits(45, 3), [](BarCodeSettings& s) { s.PdfCompaction = 4; }},
      {"numeric mode leading zeros", "000000000000000000000000000000000000000000000000007",
       [](BarCodeSettings& s) { s.PdfCompaction = 4; }},
      {"largest numeric message", digits(2710, 11), [](BarCodeSettings& s) { s.PdfSecurityLevel = 0; }},
      {"maximum rows mode", "MAXIMUM ROWS 12345",
       [](BarCodeSettings& s) {
         s.PdfSizeMode = 1;
         s.PdfMaxRows = 6;
       }},
      {"maximum columns mode", "Maximum columns",
       [](BarCodeSettings& s) {
         s.PdfSizeMode = 2;
         s.PdfMaxColumns = 2;
       }},
      {"aspect ratio 2", "Tall symbol", [](BarCodeSettings& s) { s.PdfAspectRatio = 2; }},
      {"aspect ratio 0.1", "A wide symbol", [](BarCodeSettings& s) { s.PdfAspectRatio = 0.1; }},
      {"vertical 90", "Turned to the left", [](BarCodeSettings& s) { s.Orientation = core::Orientation::Vertical90; }},
      {"vertical 270", "Turned to the right",
       [](BarCodeSettings& s) { s.Orientation = core::Orientation::Vertical270; }},
      {"comment above with quiet zones", "With a comment",
       [](BarCodeSettings& s) {
         s.Comment = "Comment";
         s.QuietZones = true;
       }},
      {"comment below, turned", "Comment below",
       [](BarCodeSettings& s) {
         s.Comment = "Comment";
         s.CommentAbove = false;
         s.Orientation = core::Orientation::Vertical90;
       }},
      {"bars 15 % narrower", "Narrow bars", [](BarCodeSettings& s) { s.BarWidthAdjust = 3; }},
      {"bars 10 % wider", "Wide bars", [](BarCodeSettings& s) { s.BarWidthAdjust = 2 | core::kBarWidthGainBit; }},
      {"truncated", "Truncated symbol 12345678901234567", [](BarCodeSettings& s) { s.PdfTruncated = 1; }},
      {"truncated, one column, turned", "Truncated and turned",
       [](BarCodeSettings& s) {
         s.PdfTruncated = 1;
         s.PdfSizeMode = 2;
         s.PdfMaxColumns = 1;
         s.Orientation = core::Orientation::Vertical270;
       }},
      {"truncated, quiet zones, level 5", "Truncated with quiet zones",
       [](BarCodeSettings& s) {
         s.PdfTruncated = 1;
         s.QuietZones = true;
         s.PdfSecurityLevel = 5;
       }},
      {"largest symbol, 90 rows", digits(1400, 5),
       [](BarCodeSettings& s) {
         s.PdfSizeMode = 1;
         s.PdfMaxRows = 90;
       }},
      {"ANSI to OEM conversion", "Gr\xFC\xDF",
       [](BarCodeSettings& s) {
         s.PdfCharacterSet = 1;
         s.CharacterSet = 1;
       }},
  };
  for (int level = 0; level <= 8; ++level)
    rows.push_back(
        {"", "Security level " + std::to_string(level), [level](BarCodeSettings& s) { s.PdfSecurityLevel = level; }});
  for (int pct : {0, 50, 99})
    rows.push_back(
        {"", "Automatic level " + std::to_string(pct), [pct](BarCodeSettings& s) { s.PdfOverheadPercent = pct; }});
  return rows;
}

TEST(Pdf417RoundTrip, EveryMessageDecodesToItsBytes) {
  for (const RoundTrip& row : roundTrips()) {
    SCOPED_TRACE(*row.label ? row.label : row.message.c_str());
    BarCodeSettings s;
    row.configure(s);
    const render::BuildOutcome out = buildPdf417(s, row.message, pdf417test::installedTable());
    ASSERT_TRUE(out.built()) << "error " << out.errorCode;
    const testsupport::Decoded d = pdf417test::readBack(out.picture);
    ASSERT_TRUE(d.ok);
    std::string expected = row.message;
    if (s.PdfCharacterSet == 1 && s.CharacterSet == 1) expected = "Gr\x81\xE1";  // ü and ß in code page 437
    EXPECT_EQ(d.bytes, expected);
  }
}

// Random messages and settings, including values outside the dialog's
// ranges: the builder never crashes or hangs, refuses only with its own
// codes, and what it builds reads back.
TEST(Pdf417RoundTrip, RandomInputsBuildOrRefuseCleanly) {
  std::mt19937 rng(15438);
  int decoded = 0;
  for (int i = 0; i < 400; ++i) {
    SCOPED_TRACE(i);
    BarCodeSettings s;
    s.PdfCompaction = static_cast<int>(rng() % 5);
    s.PdfSecurityLevel = static_cast<int>(rng() % 12) - 1;
    s.PdfOverheadPercent = static_cast<int>(rng() % 100);
    s.PdfSizeMode = static_cast<int>(rng() % 3);
    s.PdfMaxRows = static_cast<int>(rng() % 100) - 5;
    s.PdfMaxColumns = static_cast<int>(rng() % 40) - 5;
    s.PdfTruncated = static_cast<int>(rng() % 2);
    s.PdfAspectRatio = (static_cast<int>(rng() % 400) - 50) / 100.0;
    s.Orientation = static_cast<core::Orientation>(rng() % 3);
    s.PdfCharacterSet = static_cast<int>(rng() % 3);
    s.CharacterSet = static_cast<int>(rng() % 2);
    std::string m;
    const std::size_t len = i % 50 == 0 ? 3000 + rng() % 100 : rng() % 300;
    const int kind = static_cast<int>(rng() % 3);
    for (std::size_t j = 0; j < len; ++j)
      m.push_back(kind == 0   ? static_cast<char>(rng() % 256)
                  : kind == 1 ? static_cast<char>('0' + rng() % 10)
                              : "AZaz09 ,.\r\n\t\x80\xff"[rng() % 14]);
    const render::BuildOutcome out = buildPdf417(s, m, pdf417test::installedTable());
    if (!out.built()) {
      const std::vector<int> refusals = {19, 20, 21, 24, 25, 26, 27, 28};
      EXPECT_NE(std::find(refusals.begin(), refusals.end(), out.errorCode), refusals.end()) << out.errorCode;
      continue;
    }
    if (decoded >= 40 || s.PdfCharacterSet + s.CharacterSet != 0) continue;
    ++decoded;
    const testsupport::Decoded d = pdf417test::readBack(out.picture);
    ASSERT_TRUE(d.ok);
    EXPECT_EQ(d.bytes, m);
  }
  EXPECT_GT(decoded, 10);
}

}  // namespace
