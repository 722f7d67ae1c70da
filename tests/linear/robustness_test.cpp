// No message crashes an encoder: every byte alone and random byte strings up
// to the renderer's 100-character limit, for every linear and postal id, with
// the options that change the encoders' paths.
#include <gtest/gtest.h>

#include <random>

#include "linear_helpers.h"

namespace {

TEST(Robustness, AnyBytesAnyLength) {
  std::mt19937 rng(99);
  std::uniform_int_distribution<int> byte(0, 255), digit('0', '9');
  for (const auto& row : core::symbologyCatalogue()) {
    if (core::isTwoDimensional(row.id)) continue;
    const core::Symbology symbology = row.id;
    for (int variant = 0; variant < 4; ++variant) {
      auto s = lineartest::settingsFor(symbology);
      s.MessageWarnings = variant % 2 == 0;
      s.DisableAutoCheck = variant >= 2;
      s.CheckDigit = variant >= 2;
      linear::PatternTables t;
      linear::buildPatternTables(s.Symbology, t);
      for (int b = 0; b < 256; ++b) {
        s.Supplement = std::string(1, static_cast<char>(b));
        const auto r = linear::encodeMessage(t, s, std::string(1, static_cast<char>(b)));
        if (!r.failed()) {
          EXPECT_FALSE(r.pattern.empty()) << row.keyword << " byte " << b;
        }
      }
      for (int round = 0; round < 300; ++round) {
        const int n = std::uniform_int_distribution<int>(0, 100)(rng);
        std::string m;
        const bool digitsOnly = round % 3 == 0;  // reach the paths past validation
        for (int k = 0; k < n; ++k) m += static_cast<char>(digitsOnly ? digit(rng) : byte(rng));
        s.Supplement = round % 5 == 0 ? std::string(static_cast<std::size_t>(round % 7), '5') : m.substr(0, round % 6);
        const auto r = linear::encodeMessage(t, s, m);
        if (!r.failed()) {
          for (char c : r.pattern)
            ASSERT_TRUE(linear::isBarElement(c) || linear::elementModules(c) > 0 || linear::isWideElement(c))
                << "unknown element " << static_cast<int>(c);
        }
      }
      // Far past the renderer's limit: encoders stay linear and whole.
      const std::string longDigits(4000, '7');
      const auto digits = linear::encodeMessage(t, s, longDigits);
      if (!digits.failed()) {
        EXPECT_FALSE(digits.pattern.empty());
      }
      (void)linear::encodeMessage(t, s, std::string(4000, static_cast<char>(128)));
    }
  }
}

}  // namespace
