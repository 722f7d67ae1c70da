// The codec of each linear and postal symbology, by id.
#include "linear/codabar.h"
#include "linear/code128.h"
#include "linear/code39.h"
#include "linear/code93.h"
#include "linear/msi.h"
#include "linear/pattern.h"
#include "linear/postal.h"
#include "linear/two_of_five.h"
#include "linear/upc_ean.h"

namespace linear {

const FamilyCodec& codecFor(int symbology) {
  switch (symbology) {
    case 3: case 4: case 5: case 6: case 7:
      return kUpcEanCodec;
    case 8:
      return kInterleaved2of5Codec;
    case 9:
      return kDiscrete2of5Codec;
    case 10:
      return kCodabarCodec;
    case 11:
      return kCode93Codec;
    case 12: case 13:
      return kCode128Codec;
    case 17:
      return kMsiCodec;
    case 18:
      return kPostnetCodec;
    case 19:
      return kBpo4StateCodec;
    default:
      return kCode39Codec;
  }
}

}  // namespace linear
