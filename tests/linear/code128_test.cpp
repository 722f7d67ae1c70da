// Code 128 and EAN/UCC 128: the symbol values the set-switching rules give
// (start first, check last), the two cases those rules leave open, and a
// round trip of random messages through an independent reading of the
// values, so that every switch, shift and function character stands for what
// the message holds.
#include <gtest/gtest.h>

#include <random>

#include "core/errors.h"
#include "linear/code128.h"
#include "linear_helpers.h"

namespace {

using linear::code128Symbols;

// Codes of 128 and up wrap into a single byte, and on a platform with signed char they are held as
// negative values. Results are therefore compared as whole strings and not against int codes.
std::string msg(std::initializer_list<int> codes) {
  std::string s;
  for (int c : codes) s += static_cast<char>(c);
  return s;
}

// Message bytes 128 to 131 stand for FNC1 to FNC4. They share the message with the ASCII codes 0
// to 127, so the next code up, 132, is refused.
constexpr int kFnc1 = 128;

TEST(Code128, SymbolValuesAndCheck) {
  // The expected values run from the start value to the last data value. The check is held apart,
  // and the stop does not appear.
  struct Row {
    const char* label;
    std::string message;
    bool eanUcc;
    std::vector<int> values;
    int check;
  };
  // A check is the start value plus each later value times its position, modulo 103. For "AB12345"
  // that is 104 + 33 + 2 x 34 + 3 x 17 + 4 x 99 + 5 x 23 + 6 x 45 = 1037, which leaves 7. The run
  // of five digits is odd, so its first digit stays in set B as 17 and the latch 99 comes before
  // the pairs 23 and 45.
  const Row rows[] = {
      {"all set B", "CODE128", false, {104, 35, 47, 36, 37, 17, 18, 24}, 26},
      {"even digits start C", "1234567890", false, {105, 12, 34, 56, 78, 90}, 85},
      {"odd digit run ends in B", "12345", false, {105, 12, 34, 100, 21}, 54},
      {"set C after the first digit of an odd run", "AB12345", false, {104, 33, 34, 17, 99, 23, 45}, 7},
      {"EAN/UCC 128 FNC1 after start", "0112345678901231", true, {105, 102, 1, 12, 34, 56, 78, 90, 12, 31}, 74},
      {"control first starts A, latch B", msg({'A', 9, 'b'}), false, {103, 33, 73, 100, 66}, 22},
      {"latch A for a control, digit stays A", msg({'A', 'b', 9, '1'}), false, {104, 33, 66, 101, 73, 17}, 22},
      {"leading FNC1 in set C",
       msg({kFnc1, '1', '2', '3', '4', '5', '6', '7', '8'}),
       false,
       {105, 102, 12, 34, 56, 78},
       20},
      {"one digit starts B", "7", false, {104, 23}, (104 + 23) % 103},
      {"two digits start C", "42", false, {105, 42}, (105 + 42) % 103},
      {"FNC2 ends set C",
       msg({'1', '2', '3', '4', 129, '5'}),
       false,
       {105, 12, 34, 100, 97, 21},
       (105 + 12 + 2 * 34 + 3 * 100 + 4 * 97 + 5 * 21) % 103},
      {"FNC4 in set A is 101", msg({9, 131}), false, {103, 73, 101}, (103 + 73 + 2 * 101) % 103},
      {"FNC4 in set B is 100", msg({'a', 131}), false, {104, 65, 100}, (104 + 65 + 2 * 100) % 103},
      {"shift to A for one control",
       msg({'a', 9, 'b', 10}),
       false,
       {104, 65, 98, 73, 66, 101, 74},
       (104 + 65 + 2 * 98 + 3 * 73 + 4 * 66 + 5 * 101 + 6 * 74) % 103},
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(row.label);
    const auto s = code128Symbols(row.message, row.eanUcc);
    // A failed ASSERT leaves the whole test, so the rows after a refused message are not tried.
    ASSERT_EQ(s.error, 0);
    EXPECT_EQ(s.values, row.values);
    EXPECT_EQ(s.check, row.check);
  }
}

// Reads symbol values back into message codes by ISO/IEC 15417 table 1.
std::string readValues(const std::vector<int>& values, bool eanUcc) {
  // Anything other than 103 or 104 is read as start C, so a wrong start value shows up as a wrong
  // text. An empty list throws at at(0).
  enum Set { A, B, C } set = values.at(0) == 103 ? A : values[0] == 104 ? B : C;
  std::string out;
  std::size_t i = 1;
  // The encoder adds this FNC1 itself and the message does not hold it. It is checked and then
  // skipped, or the text read back would begin with an extra 128. EXPECT is used because ASSERT
  // cannot return from a function that yields a string.
  if (eanUcc) {
    EXPECT_EQ(values.at(1), 102);
    i = 2;
  }
  // The main loop has dealt with shifts and latches before it calls this, so 101 read in set A and
  // 100 read in set B are FNC4. The same two numbers are latches when they are met in the other
  // set.
  auto readAB = [&](Set s, int v) -> int {  // a message code, or -1 for a switch
    if (v == 102) return kFnc1;
    if (v == 97) return 129;
    if (v == 96) return 130;
    if (s == A) {
      if (v == 101) return 131;
      // Set A holds codes 32 to 95 first and the controls after them: 33 is 'A' (65), while 73 is
      // the tab (9).
      return v < 64 ? v + 32 : v - 64;
    }
    if (v == 100) return 131;
    return v + 32;
  };
  for (; i < values.size(); ++i) {
    const int v = values[i];
    if (set == C) {
      // One value carries two digits, and a leading zero must survive: 5 reads as "05".
      if (v < 100) {
        out += static_cast<char>('0' + v / 10);
        out += static_cast<char>('0' + v % 10);
      } else if (v == 100)
        set = B;
      else if (v == 101)
        set = A;
      else if (v == 102)
        out += static_cast<char>(kFnc1);
      else
        ADD_FAILURE() << "value " << v << " in set C";
      // Set C values must not fall through to the tests below, which give 100 and 101 other
      // meanings.
      continue;
    }
    // The shifted value is consumed here and the current set stays as it was. In 104, 65, 98, 73,
    // 66 the 73 is read in set A as a tab, and the 66 is again 'b' in set B. A shift with nothing
    // after it throws at at().
    if (v == 98) {  // shift: one value from the other set
      out += static_cast<char>(readAB(set == A ? B : A, values.at(++i)));
      continue;
    }
    if (v == 99)
      set = C;
    else if (set == A && v == 100)
      set = B;
    else if (set == B && v == 101)
      set = A;
    else
      out += static_cast<char>(readAB(set, v));
  }
  return out;
}

// Set-B-only characters (` { | } ~ DEL) where the rules would read them in
// set A, and a lone digit before FNC1 where several leading FNC1 shift the
// look-ahead into set C.
TEST(Code128, CasesLeftOpenByTheSwitchingRules) {
  struct Row {
    const char* label;
    std::string message;
  };
  // These rows give no expected values. More than one sequence of switches may be right, so the
  // test asks only that the values read back to the message.
  const Row rows[] = {
      {"set-B-only first after start A", msg({'{', 9})},
      {"DEL first after start A, control later", msg({127, 'A', 9})},
      {"set-B-only after leaving C for A", msg({'1', '2', '3', '4', '`', 9})},
      {"set-B-only right after a shift", msg({9, '`', '{', 9})},
      {"lone digit before FNC1 after two FNC1", msg({kFnc1, kFnc1, 'A', '1', kFnc1, '2', '3', '4', '5'})},
      {"lone digit before FNC1 after three FNC1", msg({kFnc1, kFnc1, kFnc1, 'x', '7', kFnc1, '1', '2', '3', '4'})},
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(row.label);
    const auto s = code128Symbols(row.message, false);
    ASSERT_EQ(s.error, 0);
    EXPECT_EQ(readValues(s.values, false), row.message);
  }
  // The lone digit goes in set B before the FNC1; set C follows the FNC1.
  const auto s = code128Symbols(msg({kFnc1, kFnc1, 'A', '1', kFnc1, '2', '3', '4', '5'}), false);
  EXPECT_EQ(s.values, (std::vector<int>{104, 102, 102, 33, 17, 102, 99, 23, 45}));
}

// The fixed seed makes a failure repeatable with the same standard library. The distributions may
// draw other messages with another library.
TEST(Code128, RandomMessagesReadBack) {
  // Forty of the 61 characters are digits, so runs long enough for set C come up often. FNC1 is
  // listed three times to fall inside such runs.
  const std::string pool = std::string("0123456789012345678901234567890123456789AZaz`{|}~ !") +
                           msg({0, 9, 31, 127, kFnc1, kFnc1, kFnc1, 129, 130, 131});
  std::mt19937 rng(1234);
  for (int round = 0; round < 20000; ++round) {
    std::string m;
    // About one message in four starts with one to three extra FNC1, a lead that the pool alone
    // would seldom give.
    const int lead =
        std::uniform_int_distribution<int>(0, 3)(rng) == 0 ? std::uniform_int_distribution<int>(1, 3)(rng) : 0;
    m.append(static_cast<std::size_t>(lead), static_cast<char>(kFnc1));
    const int n = std::uniform_int_distribution<int>(1, 24)(rng);
    for (int k = 0; k < n; ++k) m += pool[std::uniform_int_distribution<std::size_t>(0, pool.size() - 1)(rng)];
    const bool ean = round % 2 == 1;
    const auto s = code128Symbols(m, ean);
    ASSERT_EQ(s.error, 0);
    ASSERT_EQ(readValues(s.values, ean), m) << "round " << round;
    // The check is worked out afresh. The start value and the first value after it both have
    // weight 1, which is why the sum begins with values[0] and the loop with p = 1.
    int sum = s.values[0];
    for (std::size_t p = 1; p < s.values.size(); ++p) sum += static_cast<int>(p) * s.values[p];
    ASSERT_EQ(s.check, sum % 103);
  }
}

TEST(Code128, PatternTextAndErrors) {
  // "AB12345" from its pieces: start B, A, B, 1, Code C, 23, 45, check 7, stop.
  const auto r = lineartest::encodeAs(core::Symbology::Code128, "AB12345");
  EXPECT_EQ(r.pattern, std::string("51383A") + "313959" + "393159" + "386851" + "316171" + "615161" + "316159" +
                           "385938" + "5961315");
  EXPECT_EQ(r.checkText, "7");
  // In the printed text the function codes 128, 129, 130 and 131 become 185, 178, 179 and 128. The
  // last result is itself the code of FNC1, so replacing 131 first and 128 later would end in 185.
  // The FNC1 added after the start is not printed.
  EXPECT_EQ(lineartest::encodeAs(core::Symbology::EanUcc128, msg({'1', 128, '2', 129, 130, 131})).text,
            msg({'1', 185, '2', 178, 179, 128}));

  const auto accepted = lineartest::encodeAs(core::Symbology::Code128, msg({'A', 130}));
  EXPECT_FALSE(accepted.failed());
  // The error detail is the zero-based position of the refused character, here 2 for the third
  // one.
  const auto refused = lineartest::encodeAs(core::Symbology::Code128, msg({'A', 'B', 132}));
  EXPECT_EQ(refused.error, core::kErrCode128);
  EXPECT_EQ(refused.errorDetail, 2);
  // With signed char, 255 is held as -1, so this row catches a range test made on the plain char.
  EXPECT_EQ(lineartest::encodeAs(core::Symbology::EanUcc128, msg({255})).error, core::kErrCode128);
}

}  // namespace
