#include "output/wmf_writer.h"

#include <algorithm>
#include <array>
#include <cstddef>
#include <cstring>
#include <limits>
#include <utility>
#include <variant>

namespace output {

namespace {

// Record functions, [MS-WMF] 2.1.1.1 RecordType.
constexpr std::uint16_t kMetaEof = 0x0000;
constexpr std::uint16_t kMetaSetBkColor = 0x0201;
constexpr std::uint16_t kMetaSetBkMode = 0x0102;
constexpr std::uint16_t kMetaSetTextColor = 0x0209;
constexpr std::uint16_t kMetaSetTextAlign = 0x012E;
constexpr std::uint16_t kMetaSetWindowOrg = 0x020B;
constexpr std::uint16_t kMetaSetWindowExt = 0x020C;
constexpr std::uint16_t kMetaRectangle = 0x041B;
constexpr std::uint16_t kMetaTextOut = 0x0521;
constexpr std::uint16_t kMetaSelectObject = 0x012D;
constexpr std::uint16_t kMetaDeleteObject = 0x01F0;
constexpr std::uint16_t kMetaCreatePenIndirect = 0x02FA;
constexpr std::uint16_t kMetaCreateBrushIndirect = 0x02FC;
constexpr std::uint16_t kMetaCreateFontIndirect = 0x02FB;

constexpr std::uint32_t kPlaceableKey = 0x9AC6CDD7;
constexpr std::uint16_t kUnitsPerInch = 2540;  // 0.001 cm
constexpr std::uint16_t kMemoryMetafile = 1;
constexpr std::uint16_t kMetaVersion = 0x0300;
constexpr std::uint16_t kHeaderWords = 9;
constexpr std::size_t kPlaceableBytes = 22;
constexpr std::size_t kFaceNameBytes = 32;  // LF_FACESIZE

constexpr std::uint16_t kBrushSolid = 0;
constexpr std::uint16_t kBrushNull = 1;

// Record sizes in words: size and function (3), then the parameters.
constexpr std::uint32_t kPenWords = 8;
constexpr std::uint32_t kBrushWords = 7;
constexpr std::uint32_t kFontWords = 3 + (18 + kFaceNameBytes) / 2;
constexpr std::uint32_t kHandleWords = 4;
constexpr std::uint32_t kPointWords = 5;
constexpr std::uint32_t kRectangleWords = 7;
constexpr std::uint32_t kColourWords = 5;
constexpr std::uint32_t kShortWords = 4;
constexpr std::uint32_t kEofWords = 3;
std::uint32_t textOutWords(std::size_t length) { return static_cast<std::uint32_t>(6 + (length + 1) / 2); }

std::uint32_t creationWords(render::StockObject stock) {
  switch (render::stockDefinition(stock).kind) {
    case render::StockDefinition::Kind::Pen: return kPenWords;
    case render::StockDefinition::Kind::Brush: return kBrushWords;
    case render::StockDefinition::Kind::Font: return kFontWords;
  }
  return kFontWords;
}

// The bytes are stored through a cursor kept in a local (and the range
// checks gathered apart from the stores), so the compiler need not reload
// anything after each byte it writes.

// Little-endian stores; each returns the cursor past what it wrote.
inline std::uint8_t* put16(std::uint8_t* p, std::uint16_t v) {
  p[0] = static_cast<std::uint8_t>(v & 0xFF);
  p[1] = static_cast<std::uint8_t>(v >> 8);
  return p + 2;
}
inline std::uint8_t* put32(std::uint8_t* p, std::uint32_t v) {
  p[0] = static_cast<std::uint8_t>(v & 0xFF);
  p[1] = static_cast<std::uint8_t>((v >> 8) & 0xFF);
  p[2] = static_cast<std::uint8_t>((v >> 16) & 0xFF);
  p[3] = static_cast<std::uint8_t>(v >> 24);
  return p + 4;
}
// A signed 16-bit field (the caller checks the range with excess).
inline std::uint8_t* putS16(std::uint8_t* p, long long v) {
  return put16(p, static_cast<std::uint16_t>(static_cast<std::int16_t>(v)));
}
inline std::uint8_t* putColour(std::uint8_t* p, render::Colour c) { return put32(p, c & 0x00FFFFFF); }
inline std::uint8_t* putRecord(std::uint8_t* p, std::uint32_t words, std::uint16_t function) {
  return put16(put32(p, words), function);
}

// Above 0xFFFF exactly when v does not fit a signed 16-bit field; ORed over
// every such field, one test at the end finds any that did not.
inline std::uint64_t excess(long long v) { return static_cast<std::uint64_t>(v + 32768); }

std::uint8_t* putPen(std::uint8_t* p, const render::PenSpec& pen) {
  p = putRecord(p, kPenWords, kMetaCreatePenIndirect);
  p = put16(p, static_cast<std::uint16_t>(pen.style));
  p = putS16(p, pen.width);  // PointS: x is the width, y is unused
  p = put16(p, 0);
  return putColour(p, pen.colour);
}

std::uint8_t* putBrush(std::uint8_t* p, std::uint16_t style, render::Colour colour) {
  p = putRecord(p, kBrushWords, kMetaCreateBrushIndirect);
  p = put16(p, style);
  p = putColour(p, colour);
  return put16(p, 0);  // hatch, unused for solid and null brushes
}

std::uint64_t fontExcess(const render::FontSpec& f) {
  return excess(f.height) | excess(f.width) | excess(f.escapement) | excess(f.orientation) | excess(f.weight);
}

std::uint8_t* putFont(std::uint8_t* p, const render::FontSpec& f) {
  p = putRecord(p, kFontWords, kMetaCreateFontIndirect);
  p = putS16(p, f.height);
  p = putS16(p, f.width);
  p = putS16(p, f.escapement);
  p = putS16(p, f.orientation);
  p = putS16(p, f.weight);
  *p++ = f.italic ? 1 : 0;
  *p++ = f.underline ? 1 : 0;
  *p++ = f.strikeOut ? 1 : 0;
  *p++ = static_cast<std::uint8_t>(f.charSet);
  *p++ = static_cast<std::uint8_t>(f.outPrecision);
  *p++ = static_cast<std::uint8_t>(f.clipPrecision);
  *p++ = static_cast<std::uint8_t>(f.quality);
  *p++ = static_cast<std::uint8_t>(f.pitchAndFamily);
  // Face name: NUL-terminated in a fixed LF_FACESIZE field.
  const std::size_t n = std::min(f.faceName.size(), kFaceNameBytes - 1);
  if (n != 0) std::memcpy(p, f.faceName.data(), n);
  std::memset(p + n, 0, kFaceNameBytes - n);
  return p + kFaceNameBytes;
}

inline std::uint8_t* putHandleRecord(std::uint8_t* p, std::uint16_t function, std::uint16_t slot) {
  return put16(putRecord(p, kHandleWords, function), slot);
}

// A list that keeps its first N items in place: a picture holds a handful
// of objects at a time, and a heap block per file for them cost more than
// looking them up.
template <typename T, std::size_t N>
class ShortList {
 public:
  std::size_t size() const { return size_; }
  T& operator[](std::size_t i) { return i < N ? near_[i] : far_[i - N]; }
  const T& operator[](std::size_t i) const { return i < N ? near_[i] : far_[i - N]; }
  void push_back(const T& item) {
    if (size_ < N)
      near_[size_] = item;
    else
      far_.push_back(item);
    ++size_;
  }
  void erase(std::size_t i) {
    for (; i + 1 < size_; ++i) (*this)[i] = (*this)[i + 1];
    --size_;
    if (size_ >= N) far_.pop_back();
  }

 private:
  std::array<T, N> near_{};
  std::vector<T> far_;
  std::size_t size_ = 0;
};

// The object table: lowest free slot first, as GDI assigns them.
class ObjectTable {
 public:
  // The slot, or -1 when no slot is left.
  int allocate() {
    std::size_t slot = 0;
    while (slot < used_.size() && used_[slot] != 0) ++slot;
    if (slot > 0xFFFE) return -1;
    if (slot == used_.size())
      used_.push_back(1);
    else
      used_[slot] = 1;
    return static_cast<int>(slot);
  }
  void release(std::uint16_t slot) { used_[slot] = 0; }
  std::size_t size() const { return used_.size(); }

 private:
  ShortList<std::uint8_t, 16> used_;  // 1: taken
};

// Picture handles to object-table slots, searched from the newest.
class SlotOfHandle {
 public:
  // The entry of a handle, or -1.
  int find(int handle) const {
    for (std::size_t i = entries_.size(); i-- > 0;)
      if (entries_[i].first == handle) return static_cast<int>(i);
    return -1;
  }
  std::uint16_t slot(int entry) const { return entries_[static_cast<std::size_t>(entry)].second; }
  void add(int handle, std::uint16_t slot) { entries_.push_back({handle, slot}); }
  void remove(int entry) { entries_.erase(static_cast<std::size_t>(entry)); }

 private:
  ShortList<std::pair<int, std::uint16_t>, 8> entries_;
};

// Slots of the stock objects recorded so far.
class SlotOfStock {
 public:
  SlotOfStock() { small_.fill(-1); }
  int find(render::StockObject stock) const {
    const auto number = static_cast<unsigned>(stock);
    if (number < small_.size()) return small_[number];
    for (const auto& [s, slot] : other_)
      if (s == stock) return slot;
    return -1;
  }
  void add(render::StockObject stock, int slot) {
    const auto number = static_cast<unsigned>(stock);
    if (number < small_.size())
      small_[number] = slot;
    else
      other_.emplace_back(stock, slot);
  }

 private:
  std::array<int, 16> small_;  // stock object numbers are small
  std::vector<std::pair<render::StockObject, int>> other_;
};

}  // namespace

std::vector<std::uint8_t> writeWmf(const render::Picture& picture) {
  using namespace render::rec;
  using render::kRecordIndex;
  // One pass for the size of the buffer (an upper bound: a stock object is
  // created only where first selected) and the largest record.
  std::size_t most = kPlaceableBytes + 2 * kHeaderWords + 2 * kEofWords;
  std::uint32_t largest = kEofWords;
  for (const render::Record& record : picture.records) {
    std::uint32_t words = 0;
    switch (record.index()) {
      case kRecordIndex<Rectangle>: words = kRectangleWords; break;
      case kRecordIndex<SetWindowOrg>:
      case kRecordIndex<SetWindowExt>: words = kPointWords; break;
      case kRecordIndex<CreatePen>: words = kPenWords; break;
      case kRecordIndex<CreateBrush>: words = kBrushWords; break;
      case kRecordIndex<CreateFont>: words = kFontWords; break;
      case kRecordIndex<SelectObject>:
      case kRecordIndex<DeleteObject>:
      case kRecordIndex<SetBkMode>:
      case kRecordIndex<SetTextAlign>: words = kShortWords; break;
      case kRecordIndex<SelectStock>: {
        const std::uint32_t creation = creationWords(std::get<SelectStock>(record).stock);
        largest = std::max(largest, creation);
        most += 2 * creation;
        words = kHandleWords;
        break;
      }
      case kRecordIndex<SetBkColor>:
      case kRecordIndex<SetTextColor>: words = kColourWords; break;
      case kRecordIndex<TextOut>: {
        const std::size_t length = std::get<TextOut>(record).text.size();
        if (length > static_cast<std::size_t>(std::numeric_limits<std::int16_t>::max())) return {};
        words = textOutWords(length);
        break;
      }
      default: break;
    }
    largest = std::max(largest, words);
    most += 2 * words;
  }

  std::vector<std::uint8_t> out(most);
  std::uint8_t* p = out.data();
  std::uint64_t range = excess(picture.extentX) | excess(picture.extentY);

  // Placeable header.
  p = put32(p, kPlaceableKey);
  p = put16(p, 0);  // HWmf
  p = put16(p, 0);  // bounding box left, top
  p = put16(p, 0);
  p = putS16(p, picture.extentX);
  p = putS16(p, picture.extentY);
  p = put16(p, kUnitsPerInch);
  p = put32(p, 0);  // reserved
  p = put16(p, 0);  // checksum, patched when the file is complete
  // Metafile header.
  std::uint8_t* const header = p;
  p = put16(p, kMemoryMetafile);
  p = put16(p, kHeaderWords);
  p = put16(p, kMetaVersion);
  p = put32(p, 0);  // size in words, patched below
  p = put16(p, 0);  // number of objects, patched below
  p = put32(p, largest);
  p = put16(p, 0);  // number of members, unused

  ObjectTable table;
  SlotOfHandle slotOfHandle;
  SlotOfStock slotOfStock;
  // A creation takes the lowest free slot; a handle made twice cannot be written.
  auto create = [&](int handle) {
    if (slotOfHandle.find(handle) >= 0) return false;
    const int slot = table.allocate();
    if (slot < 0) return false;
    slotOfHandle.add(handle, static_cast<std::uint16_t>(slot));
    return true;
  };

  // Rectangle corners go in the order they lie on the page (left to right,
  // top to bottom) for the window extent in force, as GDI orders them before
  // drawing: the turned symbols pass theirs reversed, and some readers draw
  // nothing for a reversed pair. GDI's default window, (1, 1), has y growing
  // downward.
  bool xGrowsLeft = false, yGrowsUp = false;

  // Window origin and extent: y before x, as the metafile stores them.
  auto putPoint = [&](std::uint16_t function, const render::Point& point) {
    range |= excess(point.x) | excess(point.y);
    p = putRecord(p, kPointWords, function);
    p = putS16(p, point.y);
    p = putS16(p, point.x);
  };

  for (const render::Record& record : picture.records) {
    switch (record.index()) {
      case kRecordIndex<Rectangle>: {  // the bulk of every picture
        const render::Rect& r = std::get<Rectangle>(record).rect;
        range |= excess(r.bottom) | excess(r.right) | excess(r.top) | excess(r.left);
        int left = std::min(r.left, r.right), right = std::max(r.left, r.right);
        int top = std::max(r.top, r.bottom), bottom = std::min(r.top, r.bottom);
        if (xGrowsLeft) std::swap(left, right);
        if (!yGrowsUp) std::swap(top, bottom);
        p = putRecord(p, kRectangleWords, kMetaRectangle);
        p = putS16(p, bottom);
        p = putS16(p, right);
        p = putS16(p, top);
        p = putS16(p, left);
        break;
      }
      case kRecordIndex<SetWindowOrg>: putPoint(kMetaSetWindowOrg, std::get<SetWindowOrg>(record).origin); break;
      case kRecordIndex<SetWindowExt>: {
        const render::Point& extent = std::get<SetWindowExt>(record).extent;
        xGrowsLeft = extent.x < 0;
        yGrowsUp = extent.y < 0;
        putPoint(kMetaSetWindowExt, extent);
        break;
      }
      case kRecordIndex<CreatePen>: {
        const auto& r = std::get<CreatePen>(record);
        if (!create(r.handle)) return {};
        range |= excess(r.pen.width);
        p = putPen(p, r.pen);
        break;
      }
      case kRecordIndex<CreateBrush>: {
        const auto& r = std::get<CreateBrush>(record);
        if (!create(r.handle)) return {};
        p = putBrush(p, kBrushSolid, r.brush.colour);
        break;
      }
      case kRecordIndex<CreateFont>: {
        const auto& r = std::get<CreateFont>(record);
        if (!create(r.handle)) return {};
        range |= fontExcess(r.font);
        p = putFont(p, r.font);
        break;
      }
      case kRecordIndex<SelectObject>: {
        const int entry = slotOfHandle.find(std::get<SelectObject>(record).handle);
        if (entry < 0) return {};
        p = putHandleRecord(p, kMetaSelectObject, slotOfHandle.slot(entry));
        break;
      }
      case kRecordIndex<SelectStock>: {
        const render::StockObject stock = std::get<SelectStock>(record).stock;
        int slot = slotOfStock.find(stock);
        if (slot < 0) {
          slot = table.allocate();
          if (slot < 0) return {};
          slotOfStock.add(stock, slot);
          const render::StockDefinition def = render::stockDefinition(stock);
          switch (def.kind) {
            case render::StockDefinition::Kind::Pen: p = putPen(p, def.pen); break;
            case render::StockDefinition::Kind::Brush:
              p = putBrush(p, def.null ? kBrushNull : kBrushSolid, def.brushColour);
              break;
            case render::StockDefinition::Kind::Font: p = putFont(p, render::systemFontRecord()); break;
          }
        }
        p = putHandleRecord(p, kMetaSelectObject, static_cast<std::uint16_t>(slot));
        break;
      }
      case kRecordIndex<DeleteObject>: {
        const int entry = slotOfHandle.find(std::get<DeleteObject>(record).handle);
        if (entry < 0) return {};
        const std::uint16_t slot = slotOfHandle.slot(entry);
        p = putHandleRecord(p, kMetaDeleteObject, slot);
        table.release(slot);
        slotOfHandle.remove(entry);
        break;
      }
      case kRecordIndex<SetBkMode>:
        p = putRecord(p, kShortWords, kMetaSetBkMode);
        p = put16(p, static_cast<std::uint16_t>(std::get<SetBkMode>(record).mode));
        break;
      case kRecordIndex<SetBkColor>:
        p = putRecord(p, kColourWords, kMetaSetBkColor);
        p = putColour(p, std::get<SetBkColor>(record).colour);
        break;
      case kRecordIndex<SetTextColor>:
        p = putRecord(p, kColourWords, kMetaSetTextColor);
        p = putColour(p, std::get<SetTextColor>(record).colour);
        break;
      case kRecordIndex<SetTextAlign>:
        p = putRecord(p, kShortWords, kMetaSetTextAlign);
        p = put16(p, static_cast<std::uint16_t>(std::get<SetTextAlign>(record).flags));
        break;
      case kRecordIndex<TextOut>: {
        const auto& r = std::get<TextOut>(record);
        const std::size_t n = r.text.size();
        range |= excess(r.at.x) | excess(r.at.y);
        p = putRecord(p, textOutWords(n), kMetaTextOut);
        p = put16(p, static_cast<std::uint16_t>(n));
        if (n != 0) std::memcpy(p, r.text.data(), n);
        p += n;
        if (n % 2 != 0) *p++ = 0;  // the string is padded to a whole word
        p = putS16(p, r.at.y);
        p = putS16(p, r.at.x);
        break;
      }
      default: break;
    }
  }
  p = putRecord(p, kEofWords, kMetaEof);
  if (range > 0xFFFF) return {};

  const std::size_t size = static_cast<std::size_t>(p - out.data());
  put32(header + 6, static_cast<std::uint32_t>((size - kPlaceableBytes) / 2));
  put16(header + 10, static_cast<std::uint16_t>(table.size()));
  // Placeable header checksum: XOR of its first ten words.
  std::uint16_t checksum = 0;
  for (std::size_t i = 0; i < 20; i += 2) checksum ^= static_cast<std::uint16_t>(out[i] | (out[i + 1] << 8));
  put16(out.data() + 20, checksum);
  out.resize(size);
  return out;
}

}  // namespace output
