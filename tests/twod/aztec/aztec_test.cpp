#include <gtest/gtest.h>

#include "support/raster_oracle.h"
#include "twod/aztec/maker.h"
#include "twod/aztec/symbol.h"

namespace twod::aztec {
namespace {

TEST(AztecScratch, Decodes) {
  for (std::string msg : {std::string("Hello, World! 12345"), std::string("A"), std::string(200, 'x')}) {
    AztecParams p;
    p.message = msg;
    p.messageLength = static_cast<int>(msg.size());
    p.moduleSize = 30;
    AztecPicture pic;
    ASSERT_EQ(makeAztec(p, pic), kStatusOk);
    auto img = testsupport::rasterise(pic.picture, 254, 254);
    auto d = testsupport::decode(img, "Aztec");
    testsupport::writePgm(img, "/tmp/az.pgm");
    EXPECT_TRUE(d.ok);
    EXPECT_EQ(d.bytes, msg);
  }
}

}  // namespace
}  // namespace twod::aztec
