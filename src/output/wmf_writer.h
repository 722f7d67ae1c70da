// Placeable Windows metafile (.wmf) from a picture.
//
// The file is an Aldus placeable header followed by a standard metafile
// ([MS-WMF] 2.3.2.3 META_PLACEABLE, 2.3.2.2 META_HEADER) whose records are
// the picture's drawing calls, one record per call, with object-table slots
// assigned the way GDI assigns them (lowest free slot; DeleteObject frees it).
//
// Stock objects: a metafile has no record that names a stock object, so a
// metafile device context records the first selection of one as the creation
// of an equal object (META_CREATEPENINDIRECT, ...BRUSHINDIRECT,
// ...FONTINDIRECT) followed by its selection; later selections of the same
// stock object reuse that slot (render::stockDefinition says what each one
// is). Stock objects are never deleted.
//
// Rectangles are the one exception to "as the call was made": their corners
// are written in the order they lie on the page for the current window
// extent (left to right, top to bottom), as GDI orders them before drawing,
// since some readers draw nothing for a reversed pair.
//
// The placeable header's bounding box is the destination rectangle
// (0, 0)-(x extent, y extent) of the picture header in 0.001 cm with 2540
// units per inch, so the picture plays at true size; the metafile's own
// SetWindowOrg/SetWindowExt records (y extent negative: y grows upward)
// give the logical mapping.
#pragma once

#include <cstdint>
#include <vector>

#include "render/picture.h"

namespace output {

// Empty when the picture cannot be written: a coordinate, extent or font
// field outside the 16-bit range of the format, a text run longer than
// 32767 bytes, or a selection of a handle that does not exist.
std::vector<std::uint8_t> writeWmf(const render::Picture& picture);

}  // namespace output
