// SVG at true size (millimetres) from a picture, written as render::play
// hands on its shapes.
//
// The root element is as large as the picture header (x and y extent in
// 0.001 cm, written as millimetres); its viewBox spans the logical window, so
// coordinates stay the picture's own integers, with y turned to grow
// downward. Every filled Rectangle becomes a subpath of a <path>: a run of
// them in one fill shares the element, in the order they were drawn (a pen
// that differs from the fill adds a <rect> frame, which ends the run), and
// one that shares a whole side with the one drawn just before (touching
// modules of a row) joins its subpath, since the two paint one rectangle (the
// module runs a matrix drawer describes, render::ModuleRuns, are taken whole
// rather than joined again, to the same bytes); every
// TextOut one text chunk in the selected font, anchored by its alignment and
// turned by the escapement: a <text>, or a <tspan> with its own position in
// the open <text> where the run before it had the same font, alignment and
// colour, and the font is neither turned, stretched, underlined nor struck
// out.
//
// SVG has no font metrics of its own, so the cell height of a font (a
// positive LOGFONT height) is turned into an em size, and TA_TOP/TA_BOTTOM
// into a baseline offset, with the vertical metrics of the common faces
// (Arial and its metric-compatible faces unless the face is known to be a
// serif or monospace face). An opaque background behind text is not drawn:
// its width would need the glyph widths. So a run of nothing but spaces
// leaves no ink and is left out, unless it is underlined or struck out.
#pragma once

#include <string>

#include "render/picture.h"

namespace output {

std::string writeSvg(const render::Picture& picture);

}  // namespace output
