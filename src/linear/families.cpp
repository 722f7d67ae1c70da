// The codec of each linear and postal symbology.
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

const FamilyCodec& codecFor(core::Symbology symbology) {
  using S = core::Symbology;
  switch (symbology) {
    case S::UpcA:
    case S::UpcE:
    case S::Ean8:
    case S::Ean13:
    case S::BookLan: return kUpcEanCodec;
    case S::Interleaved2of5: return kInterleaved2of5Codec;
    case S::Discrete2of5: return kDiscrete2of5Codec;
    case S::Codabar: return kCodabarCodec;
    case S::Code93: return kCode93Codec;
    case S::Code128:
    case S::EanUcc128: return kCode128Codec;
    case S::MsiPlessey: return kMsiCodec;
    case S::Postnet: return kPostnetCodec;
    case S::Bpo4State: return kBpo4StateCodec;
    default: return kCode39Codec;
  }
}

}  // namespace linear
