#include "render/frame.h"

namespace render {

FrameObjects openFrame(PictureRecorder& rec, const core::BarCodeSettings& s, Point extent, const FrameStyle& style) {
  FrameObjects o;
  rec.setWindowOrg(0, 0);
  rec.setWindowExt(extent.x, extent.y);
  if (!s.Transparent) {
    o.backgroundBrush = rec.createBrush({s.BackColor});
    o.backgroundPen = rec.createPen({kPenInsideFrame, 0, s.BackColor});
    rec.selectObject(o.backgroundBrush);
    rec.selectObject(o.backgroundPen);
    rec.rectangle(0, 0, extent.x, extent.y);
    rec.setBkMode(kBkTransparent);
    rec.setBkColor(s.BackColor);
  } else {
    rec.setBkMode(kBkTransparent);
  }
  // Drivers that draw thin rectangles badly get a wide inside-frame pen.
  o.barBrush = rec.createBrush({s.BarColor});
  o.barPen = rec.createPen({kPenInsideFrame, style.driverFix && s.FixDriver ? 200 : 1, s.BarColor});
  rec.selectObject(o.barBrush);
  rec.selectObject(o.barPen);
  return o;
}

void closeFrame(PictureRecorder& rec, const FrameObjects& o) {
  rec.selectStock(StockObject::BlackPen);
  rec.selectStock(StockObject::BlackBrush);
  rec.deleteObject(o.barPen);
  rec.deleteObject(o.barBrush);
  if (o.backgroundPen >= 0) {
    rec.deleteObject(o.backgroundPen);
    rec.deleteObject(o.backgroundBrush);
  }
}

}  // namespace render
