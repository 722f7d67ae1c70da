// Paints a picture with QPainter: the one painter for the window, the
// printer and raster files, so all of them show the same thing. It paints
// the shapes as render::play hands them on, or a list resolved before.
//
// The logical window maps onto the target rectangle the way an anisotropic
// mapping plays a metafile into a frame. Rectangles are filled with their
// brush, without antialiasing, each edge snapped to the nearest whole unit of
// the painter's coordinates (printer dots or pixels when the painter is not
// scaled), so bars land on whole dots; a visible pen adds its frame inside
// the rectangle (PS_INSIDEFRAME) or centred on its edge (other styles), at
// least one dot wide, and keeps a rectangle narrower than a dot visible.
//
// Text runs use the selected font: a positive height is the cell height
// (ascent + descent), a negative one the em height, both in logical units;
// width is the average character width (0 keeps the face's own); weight,
// italic, underline and strike-out as given. Escapement turns the baseline
// counter-clockwise in the logical space, so with y growing upward
// escapement 900 reads top to bottom and 2700 bottom to top, the glyphs
// turned with the symbol. Alignment is TA_LEFT/TA_CENTER/TA_RIGHT with
// TA_TOP/TA_BASELINE/TA_BOTTOM; an opaque background mode fills the text
// cell with the background colour. Text runs are Windows-1252 bytes.
#pragma once

class QPainter;
class QRectF;

#include <vector>

#include "render/picture.h"

namespace platform {

struct PaintOptions {
  // Off for pictures that must stay pure black and white (1-bit files).
  bool antialiasText = true;
};

struct PreparedFont;

// The fonts of the text runs painted with the options, each measured once.
// A caller painting one picture many times (the bands of a raster file)
// keeps one for all of them; it holds nothing of any painter.
class FontCache {
 public:
  explicit FontCache(const PaintOptions& options);
  ~FontCache();
  FontCache(const FontCache&) = delete;
  FontCache& operator=(const FontCache&) = delete;

  const PaintOptions& options() const { return options_; }
  const PreparedFont& get(const render::FontSpec& f);

 private:
  PaintOptions options_;
  std::vector<PreparedFont> fonts_;
};

// Paints the picture into target (painter coordinates), scaled to fill it.
void paintPicture(QPainter& painter, const render::Picture& picture, const QRectF& target,
                  const PaintOptions& options = {});
void paintPicture(QPainter& painter, const render::ResolvedPicture& picture, const QRectF& target,
                  const PaintOptions& options = {});
// The same with the options fonts was made for, its fonts kept for the next paint.
void paintPicture(QPainter& painter, const render::ResolvedPicture& picture, const QRectF& target, FontCache& fonts);

}  // namespace platform
