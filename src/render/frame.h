// How every builder opens and closes a picture: the logical window, the
// background (unless transparent) and the bar pen and brush; at the end the
// stock objects back and the created ones deleted.
#pragma once

#include <cstddef>
#include <string>

#include "core/settings.h"
#include "render/picture.h"

namespace render {

struct FrameObjects {
  int backgroundBrush = -1;
  int backgroundPen = -1;
  int barBrush = -1;
  int barPen = -1;
};

// What a symbology keeps of the settings' frame. Aztec pictures never took
// the driver fix and pass at most 31 bytes of the face name on.
struct FrameStyle {
  bool driverFix = true;  // FixDriver widens the bar pen
  std::size_t faceNameLimit = std::string::npos;
};

// windowExtent: (W, -T), or (T, -W) for a turned picture.
FrameObjects openFrame(PictureRecorder& rec, const core::BarCodeSettings& s, Point windowExtent,
                       const FrameStyle& style = {});
void closeFrame(PictureRecorder& rec, const FrameObjects& objects);

}  // namespace render
