// The picture: a device-independent record of what a Windows memory metafile
// holds, in drawing order, plus its METAFILEPICT header. It mirrors the
// metafile record for record so that the WMF writer can write it one record
// per call, as a metafile device context would; everything else that draws
// a picture plays the records through render/playback.h.
//
// Coordinates are logical units of 0.001 cm. Builders set the window origin
// to (0, 0) at the top left and the window extent to (W, -T), so y grows
// upward and every point lies between y = 0 (top) and y = -T (bottom). The
// header extents are the physical size in 0.001 cm, so the picture plays at
// true size. Objects (pens, brushes, fonts) get a handle when created and are
// referred to by it; the WMF writer maps handles to metafile object slots.
#pragma once

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <string>
#include <type_traits>
#include <utility>
#include <variant>
#include <vector>

#include "core/settings.h"

namespace render {

using core::Colour;

struct Point {
  int x = 0;
  int y = 0;
  bool operator==(const Point&) const = default;
};

// Two corners exactly as passed to Rectangle.
struct Rect {
  int left = 0;
  int top = 0;
  int right = 0;
  int bottom = 0;
  bool operator==(const Rect&) const = default;
};

inline constexpr int kPenSolid = 0;
inline constexpr int kPenNull = 5;
inline constexpr int kPenInsideFrame = 6;

struct PenSpec {
  int style = kPenInsideFrame;
  int width = 1;
  Colour colour = 0;
  bool operator==(const PenSpec&) const = default;
};

struct BrushSpec {  // always a solid brush
  Colour colour = 0;
  bool operator==(const BrushSpec&) const = default;
};

struct FontSpec {
  int height = 0;      // logical units; positive is the cell height
  int width = 0;       // 0: the face's own aspect
  int escapement = 0;  // tenths of a degree, counter-clockwise
  int orientation = 0;
  int weight = 400;
  bool italic = false;
  bool underline = false;
  bool strikeOut = false;
  int charSet = 0;  // 0 ANSI: text runs are Windows-1252 bytes
  int outPrecision = 0;
  int clipPrecision = 0;
  int quality = 0;
  int pitchAndFamily = 0;
  std::string faceName;
  bool operator==(const FontSpec&) const = default;
};

enum class StockObject : int {
  WhiteBrush = 0,
  BlackBrush = 4,
  NullBrush = 5,
  BlackPen = 7,
  NullPen = 8,
  SystemFont = 13
};

// What each stock object is. A metafile has no record that names a stock
// object: a metafile device context records the first selection of one as
// the creation of an equal object, which the WMF writer writes, and playback
// puts the same object in force. The null pen and brush only switch drawing
// off: the pen and colour in force stay.
struct StockDefinition {
  enum class Kind { Pen, Brush, Font } kind = Kind::Brush;
  bool null = false;
  PenSpec pen;             // of a pen
  Colour brushColour = 0;  // of a brush
};

constexpr StockDefinition stockDefinition(StockObject stock) {
  using K = StockDefinition::Kind;
  switch (stock) {
    case StockObject::WhiteBrush: return {K::Brush, false, {}, 0xFFFFFF};
    case StockObject::BlackBrush: return {K::Brush, false, {}, 0x000000};
    case StockObject::NullBrush: return {K::Brush, true, {}, 0};
    case StockObject::BlackPen: return {K::Pen, false, {kPenSolid, 0, 0}, 0};
    case StockObject::NullPen: return {K::Pen, true, {kPenNull, 0, 0}, 0};
    case StockObject::SystemFont: return {K::Font, false, {}, 0};
  }
  return {K::Brush, true, {}, 0};
}

// The stock system font's cell height; painters take it for a font of
// height 0 too.
inline constexpr int kDefaultCellHeight = 16;

// The stock system font as a metafile records it. Playback hands it on as a
// font of height 0 with no face name instead, and each painter draws it in
// its own sans-serif face.
FontSpec systemFontRecord();

// SetTextAlign flags.
inline constexpr unsigned kTaLeft = 0;
inline constexpr unsigned kTaRight = 2;
inline constexpr unsigned kTaCenter = 6;
inline constexpr unsigned kTaTop = 0;
inline constexpr unsigned kTaBottom = 8;
inline constexpr unsigned kTaBaseline = 24;
inline constexpr unsigned kTaHorizontalMask = 6;
inline constexpr unsigned kTaVerticalMask = 24;

inline constexpr int kBkTransparent = 1;
inline constexpr int kBkOpaque = 2;

inline constexpr int kMapModeAnisotropic = 8;

namespace rec {
struct SetWindowOrg {
  Point origin;
  bool operator==(const SetWindowOrg&) const = default;
};
struct SetWindowExt {
  Point extent;
  bool operator==(const SetWindowExt&) const = default;
};
struct CreatePen {
  int handle;
  PenSpec pen;
  bool operator==(const CreatePen&) const = default;
};
struct CreateBrush {
  int handle;
  BrushSpec brush;
  bool operator==(const CreateBrush&) const = default;
};
struct CreateFont {
  int handle;
  FontSpec font;
  bool operator==(const CreateFont&) const = default;
};
struct SelectObject {
  int handle;
  bool operator==(const SelectObject&) const = default;
};
struct SelectStock {
  StockObject stock;
  bool operator==(const SelectStock&) const = default;
};
struct DeleteObject {
  int handle;
  bool operator==(const DeleteObject&) const = default;
};
struct Rectangle {
  Rect rect;
  bool operator==(const Rectangle&) const = default;
};
struct SetBkMode {
  int mode;
  bool operator==(const SetBkMode&) const = default;
};
struct SetBkColor {
  Colour colour;
  bool operator==(const SetBkColor&) const = default;
};
struct SetTextColor {
  Colour colour;
  bool operator==(const SetTextColor&) const = default;
};
struct SetTextAlign {
  unsigned flags;
  bool operator==(const SetTextAlign&) const = default;
};
struct TextOut {
  Point at;
  std::string text;
  bool operator==(const TextOut&) const = default;
};
}  // namespace rec

using Record = std::variant<rec::SetWindowOrg, rec::SetWindowExt, rec::CreatePen, rec::CreateBrush, rec::CreateFont,
                            rec::SelectObject, rec::SelectStock, rec::DeleteObject, rec::Rectangle, rec::SetBkMode,
                            rec::SetBkColor, rec::SetTextColor, rec::SetTextAlign, rec::TextOut>;

// The position of a record kind among the alternatives of Record, for a
// switch on index(): one jump per record, every case inlined, where a visit
// calls through a table of functions.
template <typename T, std::size_t I = 0>
constexpr std::size_t recordIndex() {
  if constexpr (std::is_same_v<std::variant_alternative_t<I, Record>, T>)
    return I;
  else
    return recordIndex<T, I + 1>();
}
template <typename T>
inline constexpr std::size_t kRecordIndex = recordIndex<T>();

// Modules the matrix drawer recorded one rectangle each that touch along a
// row of the symbol (a column once turned): a run of `count` records, the
// first module's rectangle as recorded, and the far edge of the last one
// along the run (an x, or a y where the runs go along y). Every module of a
// run has its own width and height, shares the first one's extent across the
// run, and begins where the one before it ends.
struct ModuleRun {
  Rect first;
  int end = 0;
  std::uint32_t count = 0;
};

// The runs of records [firstRecord, firstRecord + records): all rectangles,
// drawn in one device state, each in exactly one run, in order. The SVG
// writer draws each run as a whole; the records stay one a module for
// everything else. Empty unless the drawer knows it.
struct ModuleRuns {
  std::size_t firstRecord = 0;
  std::size_t records = 0;
  bool alongY = false;
  std::vector<ModuleRun> runs;
  bool empty() const { return runs.empty(); }
};

struct Picture {
  std::vector<Record> records;
  ModuleRuns moduleRuns;  // a description of some of the records, set with them
  int mapMode = kMapModeAnisotropic;
  int extentX = 0;  // METAFILEPICT xExt: width as it lies on the page, 0.001 cm
  int extentY = 0;  // METAFILEPICT yExt
  bool empty() const { return records.empty(); }
};

// Records drawing calls the way a metafile device context would.
class PictureRecorder {
 public:
  PictureRecorder() = default;
  // Records over a picture nobody wants any more: a slot that holds a record
  // of the same kind is assigned in place (its strings keep their buffers),
  // and slots left over are dropped by finish. Saves the allocation and the
  // destruction of every record when one label follows another.
  explicit PictureRecorder(Picture&& reuse) : picture_(std::move(reuse)), size_(picture_.records.size()) {
    picture_.moduleRuns = {};
  }
  // Goes on recording after the first `keep` records of `reuse` (which stay
  // as they are, their module runs too), over the ones after them.
  PictureRecorder(Picture&& reuse, std::size_t keep)
      : picture_(std::move(reuse)), used_(std::min(keep, picture_.records.size())), size_(picture_.records.size()) {}

  void setWindowOrg(int x, int y) { add(rec::SetWindowOrg{{x, y}}); }
  void setWindowExt(int cx, int cy) { add(rec::SetWindowExt{{cx, cy}}); }
  int createPen(const PenSpec& pen);
  int createBrush(const BrushSpec& brush);
  int createFont(const FontSpec& font);
  void selectObject(int handle) { add(rec::SelectObject{handle}); }
  void selectStock(StockObject stock) { add(rec::SelectStock{stock}); }
  void deleteObject(int handle) { add(rec::DeleteObject{handle}); }
  void rectangle(int left, int top, int right, int bottom) { add(rec::Rectangle{{left, top, right, bottom}}); }
  void setBkMode(int mode) { add(rec::SetBkMode{mode}); }
  void setBkColor(Colour colour) { add(rec::SetBkColor{colour}); }
  void setTextColor(Colour colour) { add(rec::SetTextColor{colour}); }
  void setTextAlign(unsigned flags) { add(rec::SetTextAlign{flags}); }
  void textOut(int x, int y, std::string text) { add(rec::TextOut{{x, y}, std::move(text)}); }
  // A run of one character, as the symbols draw their human-readable text.
  void textOut(int x, int y, char c) {
    auto& records = picture_.records;
    rec::TextOut* t = used_ < size_ ? std::get_if<rec::TextOut>(&records[used_]) : nullptr;
    if (t != nullptr && t->text.size() == 1) {  // a run of one character before: written over
      t->at = {x, y};
      t->text[0] = c;
      ++used_;
    } else {
      textOutAnew(x, y, c);
    }
  }

  // Room for n more records, when the caller knows about how many follow.
  void reserve(std::size_t n) { picture_.records.reserve(used_ + n); }

  // Closes the recording into a picture with the given header extents.
  Picture finish(int extentX, int extentY);
  // Closes the recording into its records as they stand: the recorded ones
  // first (their count in `recorded`), then those left of the reused
  // picture, for a caller that goes on writing over them.
  std::vector<Record> takeRecords(std::size_t& recorded);

 private:
  void textOutAnew(int x, int y, char c);
  // Over a reused slot of the same kind, a plain assignment of the record.
  // The rare cases stay out of line, so that this stays small enough to be
  // inlined into the loops that draw bars and modules.
  template <typename T>
  void add(T&& record) {
    using R = std::decay_t<T>;
    auto& records = picture_.records;
    if (used_ == size_)
      append(std::forward<T>(record));
    else if (R* same = std::get_if<R>(&records[used_]))
      *same = std::forward<T>(record);
    else
      replace(records[used_], std::forward<T>(record));
    ++used_;
  }
  // Built in place: a record moved into the list goes through the variant's
  // move, a visit per record.
  template <typename T>
  [[gnu::noinline]] void append(T&& record) {
    picture_.records.emplace_back(std::in_place_type<std::decay_t<T>>, std::forward<T>(record));
    ++size_;
  }
  template <typename T>
  [[gnu::noinline]] static void replace(Record& slot, T&& record) {
    slot.template emplace<std::decay_t<T>>(std::forward<T>(record));
  }
  Picture picture_;
  // Records written, at most size_; those past it are left from the reused
  // picture. size_ is records.size(), kept here as a plain count.
  std::size_t used_ = 0;
  std::size_t size_ = 0;
  int nextHandle_ = 0;
};

// The picture as a list of shapes, with the device state of each resolved
// (by render::play): what the raster writer and most tests want.
struct DrawnRect {
  Rect rect;  // normalised: left <= right, bottom <= top (y grows upward)
  bool filled = true;
  Colour fill = 0;
  PenSpec pen;
  bool outlined = true;
};

struct DrawnText {
  Point at;
  std::string text;
  FontSpec font;  // the stock system font is reported with an empty face name
  unsigned align = kTaLeft | kTaTop;
  Colour colour = 0;
  int bkMode = kBkOpaque;
  Colour bkColour = 0xFFFFFF;
};

struct ResolvedPicture {
  Point windowOrigin;
  Point windowExtent;
  int extentX = 0;
  int extentY = 0;
  std::vector<std::variant<DrawnRect, DrawnText>> shapes;

  std::vector<DrawnRect> rects() const;
  std::vector<DrawnText> texts() const;
};

ResolvedPicture resolve(const Picture& picture);

}  // namespace render
