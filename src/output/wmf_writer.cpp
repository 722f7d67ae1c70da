#include "output/wmf_writer.h"

#include <algorithm>
#include <limits>
#include <map>
#include <type_traits>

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

// The stock objects a metafile device context records as plain objects.
struct StockDefinition {
  enum class Kind { Pen, Brush, Font } kind;
  render::PenSpec pen;
  std::uint16_t brushStyle = kBrushSolid;
  render::Colour brushColour = 0;
};

render::FontSpec systemFont() {
  render::FontSpec f;
  f.height = 16;
  f.width = 7;
  f.weight = 700;
  f.pitchAndFamily = 0x22;  // VARIABLE_PITCH | FF_SWISS
  f.faceName = "System";
  return f;
}

StockDefinition stockDefinition(render::StockObject stock) {
  using K = StockDefinition::Kind;
  switch (stock) {
    case render::StockObject::WhiteBrush: return {K::Brush, {}, kBrushSolid, 0xFFFFFF};
    case render::StockObject::BlackBrush: return {K::Brush, {}, kBrushSolid, 0x000000};
    case render::StockObject::NullBrush: return {K::Brush, {}, kBrushNull, 0};
    case render::StockObject::BlackPen: return {K::Pen, {render::kPenSolid, 0, 0}, kBrushSolid, 0};
    case render::StockObject::NullPen: return {K::Pen, {render::kPenNull, 0, 0}, kBrushSolid, 0};
    case render::StockObject::SystemFont: return {K::Font, {}, kBrushSolid, 0};
  }
  return {K::Brush, {}, kBrushNull, 0};
}

bool fitsInt16(long long v) {
  return v >= std::numeric_limits<std::int16_t>::min() && v <= std::numeric_limits<std::int16_t>::max();
}

class WmfBuilder {
 public:
  explicit WmfBuilder(std::size_t recordCount) { out_.reserve(kPlaceableBytes + 18 + recordCount * 16 + 64); }

  bool failed() const { return failed_; }

  void beginRecord(std::uint16_t function) {
    recordStart_ = out_.size();
    u32(0);  // size, patched in endRecord
    u16(function);
  }

  void endRecord() {
    const std::size_t words = (out_.size() - recordStart_) / 2;
    patch32(recordStart_, static_cast<std::uint32_t>(words));
    maxRecord_ = std::max<std::size_t>(maxRecord_, words);
  }

  void u8(std::uint8_t v) { out_.push_back(v); }
  void u16(std::uint16_t v) {
    out_.push_back(static_cast<std::uint8_t>(v & 0xFF));
    out_.push_back(static_cast<std::uint8_t>(v >> 8));
  }
  void u32(std::uint32_t v) {
    u16(static_cast<std::uint16_t>(v & 0xFFFF));
    u16(static_cast<std::uint16_t>(v >> 16));
  }
  void s16(long long v) {
    if (!fitsInt16(v)) failed_ = true;
    u16(static_cast<std::uint16_t>(static_cast<std::int16_t>(v)));
  }
  void colour(render::Colour c) { u32(c & 0x00FFFFFF); }
  void patch16(std::size_t at, std::uint16_t v) {
    out_[at] = static_cast<std::uint8_t>(v & 0xFF);
    out_[at + 1] = static_cast<std::uint8_t>(v >> 8);
  }
  void patch32(std::size_t at, std::uint32_t v) {
    patch16(at, static_cast<std::uint16_t>(v & 0xFFFF));
    patch16(at + 2, static_cast<std::uint16_t>(v >> 16));
  }
  void fail() { failed_ = true; }

  std::size_t size() const { return out_.size(); }
  std::size_t maxRecord() const { return maxRecord_; }
  std::vector<std::uint8_t> take() { return std::move(out_); }

  // Lowest free slot of the object table, as GDI assigns it.
  std::uint16_t allocateSlot() {
    const auto it = std::find(slots_.begin(), slots_.end(), false);
    const std::size_t slot = static_cast<std::size_t>(it - slots_.begin());
    if (it == slots_.end())
      slots_.push_back(true);
    else
      *it = true;
    if (slot > 0xFFFE) failed_ = true;
    return static_cast<std::uint16_t>(slot);
  }
  void freeSlot(std::uint16_t slot) { slots_[slot] = false; }
  std::size_t tableSize() const { return slots_.size(); }

 private:
  std::vector<std::uint8_t> out_;
  std::vector<bool> slots_;
  std::size_t recordStart_ = 0;
  std::size_t maxRecord_ = 0;
  bool failed_ = false;
};

void writePen(WmfBuilder& b, const render::PenSpec& pen) {
  b.beginRecord(kMetaCreatePenIndirect);
  b.u16(static_cast<std::uint16_t>(pen.style));
  b.s16(pen.width);  // PointS: x is the width, y is unused
  b.s16(0);
  b.colour(pen.colour);
  b.endRecord();
}

void writeBrush(WmfBuilder& b, std::uint16_t style, render::Colour colour) {
  b.beginRecord(kMetaCreateBrushIndirect);
  b.u16(style);
  b.colour(colour);
  b.u16(0);  // hatch, unused for solid and null brushes
  b.endRecord();
}

void writeFont(WmfBuilder& b, const render::FontSpec& f) {
  b.beginRecord(kMetaCreateFontIndirect);
  b.s16(f.height);
  b.s16(f.width);
  b.s16(f.escapement);
  b.s16(f.orientation);
  b.s16(f.weight);
  b.u8(f.italic ? 1 : 0);
  b.u8(f.underline ? 1 : 0);
  b.u8(f.strikeOut ? 1 : 0);
  b.u8(static_cast<std::uint8_t>(f.charSet));
  b.u8(static_cast<std::uint8_t>(f.outPrecision));
  b.u8(static_cast<std::uint8_t>(f.clipPrecision));
  b.u8(static_cast<std::uint8_t>(f.quality));
  b.u8(static_cast<std::uint8_t>(f.pitchAndFamily));
  // Face name: NUL-terminated in a fixed LF_FACESIZE field.
  const std::size_t n = std::min(f.faceName.size(), kFaceNameBytes - 1);
  for (std::size_t i = 0; i < kFaceNameBytes; ++i)
    b.u8(i < n ? static_cast<std::uint8_t>(f.faceName[i]) : 0);
  b.endRecord();
}

void writeHandleRecord(WmfBuilder& b, std::uint16_t function, std::uint16_t slot) {
  b.beginRecord(function);
  b.u16(slot);
  b.endRecord();
}

void writePlaceableHeader(WmfBuilder& b, const render::Picture& picture) {
  b.u32(kPlaceableKey);
  b.u16(0);  // HWmf
  b.s16(0);
  b.s16(0);
  b.s16(picture.extentX);
  b.s16(picture.extentY);
  b.u16(kUnitsPerInch);
  b.u32(0);  // reserved
  b.u16(0);  // checksum, patched when the file is complete
}

}  // namespace

std::vector<std::uint8_t> writeWmf(const render::Picture& picture) {
  WmfBuilder b(picture.records.size());
  writePlaceableHeader(b, picture);
  const std::size_t headerStart = b.size();
  b.u16(kMemoryMetafile);
  b.u16(kHeaderWords);
  b.u16(kMetaVersion);
  b.u32(0);  // size in words, patched below
  b.u16(0);  // number of objects, patched below
  b.u32(0);  // largest record in words, patched below
  b.u16(0);  // number of members, unused

  std::map<int, std::uint16_t> slotOfHandle;
  std::map<render::StockObject, std::uint16_t> slotOfStock;

  for (const render::Record& record : picture.records) {
    std::visit(
        [&](const auto& r) {
          using T = std::decay_t<decltype(r)>;
          if constexpr (std::is_same_v<T, render::rec::SetWindowOrg>) {
            b.beginRecord(kMetaSetWindowOrg);
            b.s16(r.origin.y);
            b.s16(r.origin.x);
            b.endRecord();
          } else if constexpr (std::is_same_v<T, render::rec::SetWindowExt>) {
            b.beginRecord(kMetaSetWindowExt);
            b.s16(r.extent.y);
            b.s16(r.extent.x);
            b.endRecord();
          } else if constexpr (std::is_same_v<T, render::rec::CreatePen> ||
                               std::is_same_v<T, render::rec::CreateBrush> ||
                               std::is_same_v<T, render::rec::CreateFont>) {
            if (slotOfHandle.count(r.handle) != 0) {
              b.fail();
              return;
            }
            slotOfHandle[r.handle] = b.allocateSlot();
            if constexpr (std::is_same_v<T, render::rec::CreatePen>)
              writePen(b, r.pen);
            else if constexpr (std::is_same_v<T, render::rec::CreateBrush>)
              writeBrush(b, kBrushSolid, r.brush.colour);
            else
              writeFont(b, r.font);
          } else if constexpr (std::is_same_v<T, render::rec::SelectObject>) {
            const auto it = slotOfHandle.find(r.handle);
            if (it == slotOfHandle.end()) {
              b.fail();
              return;
            }
            writeHandleRecord(b, kMetaSelectObject, it->second);
          } else if constexpr (std::is_same_v<T, render::rec::SelectStock>) {
            auto it = slotOfStock.find(r.stock);
            if (it == slotOfStock.end()) {
              const std::uint16_t slot = b.allocateSlot();
              const StockDefinition def = stockDefinition(r.stock);
              switch (def.kind) {
                case StockDefinition::Kind::Pen: writePen(b, def.pen); break;
                case StockDefinition::Kind::Brush: writeBrush(b, def.brushStyle, def.brushColour); break;
                case StockDefinition::Kind::Font: writeFont(b, systemFont()); break;
              }
              it = slotOfStock.emplace(r.stock, slot).first;
            }
            writeHandleRecord(b, kMetaSelectObject, it->second);
          } else if constexpr (std::is_same_v<T, render::rec::DeleteObject>) {
            const auto it = slotOfHandle.find(r.handle);
            if (it == slotOfHandle.end()) {
              b.fail();
              return;
            }
            writeHandleRecord(b, kMetaDeleteObject, it->second);
            b.freeSlot(it->second);
            slotOfHandle.erase(it);
          } else if constexpr (std::is_same_v<T, render::rec::Rectangle>) {
            b.beginRecord(kMetaRectangle);
            b.s16(r.rect.bottom);
            b.s16(r.rect.right);
            b.s16(r.rect.top);
            b.s16(r.rect.left);
            b.endRecord();
          } else if constexpr (std::is_same_v<T, render::rec::SetBkMode>) {
            b.beginRecord(kMetaSetBkMode);
            b.u16(static_cast<std::uint16_t>(r.mode));
            b.endRecord();
          } else if constexpr (std::is_same_v<T, render::rec::SetBkColor>) {
            b.beginRecord(kMetaSetBkColor);
            b.colour(r.colour);
            b.endRecord();
          } else if constexpr (std::is_same_v<T, render::rec::SetTextColor>) {
            b.beginRecord(kMetaSetTextColor);
            b.colour(r.colour);
            b.endRecord();
          } else if constexpr (std::is_same_v<T, render::rec::SetTextAlign>) {
            b.beginRecord(kMetaSetTextAlign);
            b.u16(static_cast<std::uint16_t>(r.flags));
            b.endRecord();
          } else if constexpr (std::is_same_v<T, render::rec::TextOut>) {
            if (r.text.size() > static_cast<std::size_t>(std::numeric_limits<std::int16_t>::max())) {
              b.fail();
              return;
            }
            b.beginRecord(kMetaTextOut);
            b.s16(static_cast<long long>(r.text.size()));
            for (char c : r.text) b.u8(static_cast<std::uint8_t>(c));
            if (r.text.size() % 2 != 0) b.u8(0);  // the string is padded to a whole word
            b.s16(r.at.y);
            b.s16(r.at.x);
            b.endRecord();
          }
        },
        record);
    if (b.failed()) return {};
  }
  b.beginRecord(kMetaEof);
  b.endRecord();
  if (b.failed()) return {};

  std::vector<std::uint8_t> out = b.take();
  auto put16 = [&out](std::size_t at, std::uint16_t v) {
    out[at] = static_cast<std::uint8_t>(v & 0xFF);
    out[at + 1] = static_cast<std::uint8_t>(v >> 8);
  };
  auto put32 = [&put16](std::size_t at, std::uint32_t v) {
    put16(at, static_cast<std::uint16_t>(v & 0xFFFF));
    put16(at + 2, static_cast<std::uint16_t>(v >> 16));
  };
  put32(headerStart + 6, static_cast<std::uint32_t>((out.size() - headerStart) / 2));
  put16(headerStart + 10, static_cast<std::uint16_t>(b.tableSize()));
  put32(headerStart + 12, static_cast<std::uint32_t>(b.maxRecord()));

  // Placeable header checksum: XOR of its first ten words.
  std::uint16_t checksum = 0;
  for (std::size_t i = 0; i < 20; i += 2) checksum ^= static_cast<std::uint16_t>(out[i] | (out[i + 1] << 8));
  put16(20, checksum);
  return out;
}

}  // namespace output
