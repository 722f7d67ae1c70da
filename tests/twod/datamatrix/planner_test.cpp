// The encoder's planner against the plain one it replaced
// (reference_planner.h): the same codewords, or the same refusal, for every
// capacity near what the data needs, over many seeded random messages of
// every kind of text the schemes take apart.
#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

#include "twod/datamatrix/encodation.h"
#include "twod/datamatrix/encoder.h"
#include "twod/datamatrix/reference_planner.h"
#include "twod/datamatrix/symbol_sizes.h"
#include "twod/datamatrix/tilde.h"

namespace twod::datamatrix {
namespace {

// Messages drawn from alphabets that favour each scheme and their mixes:
// digits (pairs), capitals and digits (C40), lower case (Text), the X12 set,
// the EDIFACT range, bytes above 127 and control characters (shifts, Base
// 256), FNC1, and label-like mixed text; tildes as themselves.
std::string randomMessage(std::mt19937& rng, std::size_t length) {
  static const std::vector<std::string> kAlphabets = {
      "0123456789",
      "ABCDEFGHIJKLMNOPQRSTUVWXYZ 0123456789",
      "abcdefghijklmnopqrstuvwxyz 0123456789",
      "ABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789 *>\r",
      " !#$%&()*+,-./0123456789:;<=>?@ABCDEFGHIJKLMNOPQRSTUVWXYZ^",
      "Hello World, 2026: lot 42/7; ref. ABC-123 (ok?)",
  };
  const unsigned kind = rng() % 9;
  std::string out;
  while (out.size() < length) {
    // Mostly one alphabet a message, now and then a stretch of another, so
    // that plans latch and unlatch.
    const unsigned k = rng() % 8 == 0 ? rng() % 9 : kind;
    const std::size_t stretch = 1 + rng() % 24;
    for (std::size_t i = 0; i < stretch && out.size() < length; ++i) {
      if (k < kAlphabets.size()) {
        const std::string& a = kAlphabets[k];
        out += a[rng() % a.size()];
      } else if (k == 6) {
        out += static_cast<char>(128 + rng() % 128);  // upper shift, Base 256
      } else if (k == 7) {
        out += static_cast<char>(1 + rng() % 31);  // control characters
      } else {
        out += rng() % 6 == 0 ? std::string("~1") : std::string(1, static_cast<char>(' ' + rng() % 95));
      }
    }
  }
  std::string data;  // tildes as themselves, but "~1" (FNC1) where it was put
  for (std::size_t i = 0; i < out.size(); ++i) {
    if (out[i] == '~' && i + 1 < out.size() && out[i + 1] == '1') {
      data += "~1";
      ++i;
    } else {
      data += out[i] == '~' ? std::string("~~") : std::string(1, out[i]);
    }
  }
  return data;
}

TEST(DataMatrixPlanner, GivesThePlainPlannersCodewordsAtEveryCapacity) {
  std::mt19937 rng(20);
  int fitted = 0, refused = 0;
  for (int round = 0; round < 1500; ++round) {
    const std::size_t length = round < 600 ? 1 + rng() % 24 : round < 1300 ? 1 + rng() % 400 : 1 + rng() % 1600;
    const std::string message = randomMessage(rng, length);
    const ParsedData parsed = parseTildes(message);
    if (!parsed.valid) continue;
    SCOPED_TRACE(std::to_string(round) + ": " + message.substr(0, 40));
    DataEncoder shared(parsed);
    const int lowest = minimumCodewords(parsed);
    // Every capacity of the sizes, as the encoder asks them in turn, and
    // every capacity around the lowest one.
    std::vector<int> capacities;
    for (const SymbolSize& size : kSymbolSizes) capacities.push_back(size.dataCodewords);
    for (int c = std::max(1, lowest - 3); c <= lowest + 12; ++c) capacities.push_back(c);
    for (int capacity : capacities) {
      const auto lean = shared.encode(capacity);
      const auto plain = dmtest::reference::encodeData(parsed, capacity);
      ASSERT_EQ(lean, plain) << "at capacity " << capacity;
      ++(lean ? fitted : refused);
    }
    // And the symbol the encoder makes holds the plain planner's codewords
    // for the smallest square that takes them.
    const Matrix m = encodeEcc200(message);
    if (!m.ok()) continue;
    for (const SymbolSize& size : kSymbolSizes) {
      if (size.rectangular()) continue;
      if (auto plain = dmtest::reference::encodeData(parsed, size.dataCodewords)) {
        EXPECT_EQ(m.rows, size.rows);
        EXPECT_EQ(m.dataCodewords, *plain);
        break;
      }
    }
  }
  EXPECT_GT(fitted, 1000);  // both answers were asked for often
  EXPECT_GT(refused, 1000);
}

}  // namespace
}  // namespace twod::datamatrix
