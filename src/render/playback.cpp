/*
 * Keeps the device state that shapes are drawn with, changed by one record at a time in picture
 * order. Creating an object only files its record's address under the handle; selecting it looks
 * the address up and changes the state. The records must therefore stay in place while the tracker
 * and its state are in use.
 */
#include "render/playback.h"

namespace render {

namespace {

const FontSpec kSystemFontShown{};

}  // namespace

// The font is set at once because drawnText dereferences it even when no font was ever selected.
DeviceTracker::DeviceTracker() {
  state_.font = &kSystemFontShown;
  near_.fill(nullptr);
}

// One entry per handle: a deletion leaves the entry with a null record, and making the handle
// again refills it.
void DeviceTracker::storeFar(int handle, const Record* record) {
  for (auto& [h, r] : far_)
    if (h == handle) {
      r = record;
      return;
    }
  far_.emplace_back(handle, record);
}

const Record* DeviceTracker::findFar(int handle) const {
  for (const auto& [h, r] : far_)
    if (h == handle) return r;
  return nullptr;
}

void DeviceTracker::apply(const Record& record) {
  DeviceState& s = state_;
  switch (record.index()) {
    case kRecordIndex<rec::CreatePen>: store(std::get_if<rec::CreatePen>(&record)->handle, &record); break;
    case kRecordIndex<rec::CreateBrush>: store(std::get_if<rec::CreateBrush>(&record)->handle, &record); break;
    case kRecordIndex<rec::CreateFont>: store(std::get_if<rec::CreateFont>(&record)->handle, &record); break;
    // Only the handle is emptied. A selected pen or brush was copied into the state and stays in
    // force, as does a font, whose record still exists.
    case kRecordIndex<rec::DeleteObject>: store(std::get_if<rec::DeleteObject>(&record)->handle, nullptr); break;
    case kRecordIndex<rec::SelectObject>: {
      // May be null; std::get_if then returns null for each type below.
      const Record* object = find(std::get_if<rec::SelectObject>(&record)->handle);
      if (const auto* p = std::get_if<rec::CreatePen>(object)) {
        s.pen = p->pen;
        s.outlined = p->pen.style != kPenNull;
        // framed depends on both pen and brush, so it is worked out again after either changes,
        // once the new values are in.
        repaint();
      } else if (const auto* b = std::get_if<rec::CreateBrush>(object)) {
        s.fill = b->brush.colour;
        s.filled = true;
        repaint();
      } else if (const auto* f = std::get_if<rec::CreateFont>(object)) {
        s.font = &f->font;
      }  // else deleted or never made: ignored
      break;
    }
    case kRecordIndex<rec::SelectStock>: {
      const StockDefinition d = stockDefinition(std::get_if<rec::SelectStock>(&record)->stock);
      switch (d.kind) {
        case StockDefinition::Kind::Pen:
          // A null pen or brush only clears its flag; the old pen or colour stays in the state,
          // unused while the flag is off.
          s.outlined = !d.null;
          if (!d.null) s.pen = d.pen;
          repaint();
          break;
        case StockDefinition::Kind::Brush:
          s.filled = !d.null;
          if (!d.null) s.fill = d.brushColour;
          repaint();
          break;
        case StockDefinition::Kind::Font: s.font = &kSystemFontShown; break;
      }
      break;
    }
    case kRecordIndex<rec::SetBkMode>: s.bkMode = std::get_if<rec::SetBkMode>(&record)->mode; break;
    case kRecordIndex<rec::SetBkColor>: s.bkColour = std::get_if<rec::SetBkColor>(&record)->colour; break;
    case kRecordIndex<rec::SetTextColor>: s.textColour = std::get_if<rec::SetTextColor>(&record)->colour; break;
    case kRecordIndex<rec::SetTextAlign>: s.align = std::get_if<rec::SetTextAlign>(&record)->flags; break;
    default: break;  // the window, read before the play; the shapes
  }
}

}  // namespace render
