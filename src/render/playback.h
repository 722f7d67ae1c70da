// Playback: the one reading of a picture's records as shapes.
//
// The picture mirrors a memory metafile record for record, so that the WMF
// writer can write it one for one; what a record draws depends on the device
// state the records before it left (the selected pen, brush and font, text
// colour and alignment, background mode and colour, objects created and
// deleted by handle, stock objects). play() walks the records once with that
// state, as a metafile player would, and hands every Rectangle and TextOut
// to a sink with the state resolved; render::resolve, the SVG writer and the
// Qt painter are such sinks, so they all read a picture the same way.
#pragma once

#include <algorithm>
#include <array>
#include <concepts>
#include <limits>
#include <utility>
#include <vector>

#include "render/picture.h"

namespace render {

// The device state in force while a shape is drawn.
struct DeviceState {
  PenSpec pen{kPenSolid, 0, 0};
  bool outlined = true;  // false under a null pen
  Colour fill = 0xFFFFFF;
  bool filled = true;  // false under the null brush
  // The pen adds a frame of its own: it shows, and is not an inside frame
  // in the fill's own colour. Kept with the pen and brush rather than worked
  // out for every rectangle.
  bool framed = true;
  // The creation record's font (it stays put while the picture plays, so the
  // address tells a font apart), or the stock system font as a font of
  // height 0 with no face name.
  const FontSpec* font = nullptr;
  Colour textColour = 0;
  Colour bkColour = 0xFFFFFF;
  int bkMode = kBkOpaque;
  unsigned align = kTaLeft | kTaTop;
};

// What play() hands the shapes to.
template <typename S>
concept PictureSink = requires(S& sink, Point point, const Rect& rect, const rec::TextOut& run,
                               const DeviceState& state) {
  // Once, before any shape: the window in force, which is the last one set,
  // else the header's extents with y growing upward. False when no shapes
  // are wanted (an empty window draws nothing).
  { sink.window(point, point) } -> std::convertible_to<bool>;
  // rect as recorded: its corners may come in either order.
  sink.rect(rect, state);
  sink.text(run, state);
};

// The state records, kept out of line: a picture has a few of them and a
// record per bar or module.
class DeviceTracker {
 public:
  DeviceTracker();
  void apply(const Record& record);
  const DeviceState& state() const { return state_; }

 private:
  DeviceState state_;
  // Live objects by their creation records. Recorded handles count up from
  // 0: the first ones by index, others by a search.
  std::array<const Record*, 32> near_;  // a symbol makes about six objects
  std::vector<std::pair<int, const Record*>> far_;
  void store(int handle, const Record* record) {
    if (handle >= 0 && static_cast<std::size_t>(handle) < near_.size())
      near_[static_cast<std::size_t>(handle)] = record;
    else
      storeFar(handle, record);
  }
  const Record* find(int handle) const {
    if (handle >= 0 && static_cast<std::size_t>(handle) < near_.size()) return near_[static_cast<std::size_t>(handle)];
    return findFar(handle);
  }
  [[gnu::noinline]] void storeFar(int handle, const Record* record);
  [[gnu::noinline]] const Record* findFar(int handle) const;
  void repaint() {
    DeviceState& s = state_;
    s.framed = s.outlined && s.pen.style != kPenNull &&
               !(s.filled && s.pen.colour == s.fill && s.pen.style == kPenInsideFrame);
  }
};

// The window in force: the last one set, else the header's extents with y
// growing upward. (The lowest int has no negation; the nearest extent
// stands in for it.)
inline std::pair<Point, Point> windowOf(const Picture& picture) {
  Point origin{0, 0};
  Point extent{picture.extentX,
               picture.extentY == std::numeric_limits<int>::min() ? std::numeric_limits<int>::max() : -picture.extentY};
  static_assert(kRecordIndex<rec::SetWindowOrg> < 2 && kRecordIndex<rec::SetWindowExt> < 2);
  const auto scan = [&](const Record* from, const Record* to) {
    for (const Record* record = from; record != to; ++record) {
      if (record->index() > 1) continue;  // the window records are few: a plain test finds them
      if (const auto* o = std::get_if<rec::SetWindowOrg>(record)) origin = o->origin;
      if (const auto* e = std::get_if<rec::SetWindowExt>(record)) extent = e->extent;
    }
  };
  const Record* begin = picture.records.data();
  const std::size_t size = picture.records.size();
  // The records of module runs are rectangles: passed over.
  const ModuleRuns& runs = picture.moduleRuns;
  if (!runs.empty() && runs.firstRecord <= size && runs.records <= size - runs.firstRecord) {
    scan(begin, begin + runs.firstRecord);
    scan(begin + runs.firstRecord + runs.records, begin + size);
  } else {
    scan(begin, begin + size);
  }
  return {origin, extent};
}

// A sink that takes the module runs of a picture (see ModuleRuns) whole:
// handed the runs, their first record and the state they are drawn in,
// instead of their records one by one.
template <typename S>
concept ModuleRunSink = PictureSink<S> &&
    requires(S& sink, const ModuleRuns& runs, const Record* records, const DeviceState& state) {
  sink.runs(runs, records, state);
};

// A template, so that the sink's calls inline into the loop over the
// records: the SVG writer spends a few instructions per module.
template <PictureSink Sink>
void play(const Picture& picture, Sink& sink) {
  const auto [origin, extent] = windowOf(picture);
  if (!sink.window(origin, extent)) return;
  DeviceTracker device;
  const auto playRecords = [&](const Record* from, const Record* to) {
    for (const Record* record = from; record != to; ++record) {
      switch (record->index()) {
        case kRecordIndex<rec::Rectangle>: sink.rect(std::get_if<rec::Rectangle>(record)->rect, device.state()); break;
        case kRecordIndex<rec::TextOut>: sink.text(*std::get_if<rec::TextOut>(record), device.state()); break;
        default: device.apply(*record);
      }
    }
  };
  const Record* begin = picture.records.data();
  const Record* end = begin + picture.records.size();
  if constexpr (ModuleRunSink<Sink>) {
    const ModuleRuns& runs = picture.moduleRuns;
    if (!runs.empty() && runs.firstRecord <= picture.records.size() &&
        runs.records <= picture.records.size() - runs.firstRecord) {
      const Record* first = begin + runs.firstRecord;
      playRecords(begin, first);
      sink.runs(runs, first, device.state());
      playRecords(first + runs.records, end);
      return;
    }
  }
  playRecords(begin, end);
}

// The shapes as render::resolve lists them.
inline DrawnRect drawnRect(const Rect& r, const DeviceState& s) {
  const Rect normalised{std::min(r.left, r.right), std::max(r.top, r.bottom), std::max(r.left, r.right),
                        std::min(r.top, r.bottom)};
  return {normalised, s.filled, s.fill, s.pen, s.outlined};
}
inline DrawnText drawnText(const rec::TextOut& run, const DeviceState& s) {
  return {run.at, run.text, *s.font, s.align, s.textColour, s.bkMode, s.bkColour};
}

}  // namespace render
