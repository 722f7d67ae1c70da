// The codec of each linear and postal symbology, by id.
#include "linear/code39.h"
#include "linear/pattern.h"

namespace linear {

const FamilyCodec& codecFor(int symbology) {
  switch (symbology) {
    default:
      return kCode39Codec;
  }
}

}  // namespace linear
