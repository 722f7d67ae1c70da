/*
 * Turns a picture into a flat byte string and back. Writer appends each value to one output
 * string; Reader moves a position through the input and remembers a failed read. Four numbers come
 * first (map mode, two extents, record count), then each record as its index in the Record variant
 * followed by its fields. Nothing but matching code ties the two directions together, so a change
 * of field order in one must be made in the other.
 */
#include "render/picture_bytes.h"

#include <cstdint>
#include <cstring>

namespace render {

namespace {

class Writer {
 public:
  explicit Writer(std::string& out) : out_(out) {}
  // Keeps the low 32 bits, low byte first whatever the machine's own order: 258 becomes 02 01 00
  // 00 and -1 becomes FF FF FF FF. Signed and unsigned fields can thus share this method.
  void number(std::int64_t v) {
    const auto u = static_cast<std::uint32_t>(v);
    const char b[4] = {static_cast<char>(u), static_cast<char>(u >> 8), static_cast<char>(u >> 16),
                       static_cast<char>(u >> 24)};
    out_.append(b, 4);
  }
  // The length counts bytes, with no terminator or padding: a two-byte text takes six bytes in
  // all.
  void text(const std::string& t) {
    number(static_cast<std::int64_t>(t.size()));
    out_ += t;
  }
  void point(const Point& p) {
    number(p.x);
    number(p.y);
  }
  void pen(const PenSpec& p) {
    number(p.style);
    number(p.width);
    number(p.colour);
  }
  // Thirteen numbers and the face name, 56 bytes plus the name's own. Reader::font takes them in
  // this same order.
  void font(const FontSpec& f) {
    for (int v : {f.height, f.width, f.escapement, f.orientation, f.weight}) number(v);
    for (bool v : {f.italic, f.underline, f.strikeOut}) number(v ? 1 : 0);
    for (int v : {f.charSet, f.outPrecision, f.clipPrecision, f.quality, f.pitchAndFamily}) number(v);
    text(f.faceName);
  }

 private:
  std::string& out_;
};

// Failure sticks: a read past the end clears ok_ and moves pos_ to the end, so later numbers come
// back as 0 and texts as empty. Callers can read a whole record and check ok() afterwards. pos_
// never passes in_.size(), which keeps the subtractions below from wrapping.
class Reader {
 public:
  explicit Reader(std::string_view in) : in_(in) {}
  bool ok() const { return ok_; }
  bool done() const { return pos_ == in_.size(); }
  std::uint32_t raw() {
    if (in_.size() - pos_ < 4) {
      ok_ = false;
      pos_ = in_.size();
      return 0;
    }
    const auto* p = reinterpret_cast<const unsigned char*>(in_.data() + pos_);
    pos_ += 4;
    // The top byte is widened to unsigned first, because shifting a promoted int by 24 could reach
    // its sign bit.
    return p[0] | (p[1] << 8) | (p[2] << 16) | (std::uint32_t{p[3]} << 24);
  }
  int integer() { return static_cast<int>(static_cast<std::int32_t>(raw())); }
  bool flag() { return raw() != 0; }
  std::string text() {
    const std::uint32_t n = raw();
    // Compared with what is left before anything is copied: with 3 bytes left, a length of 5
    // fails. After a failed length read n is 0 and the text is empty.
    if (in_.size() - pos_ < n) {
      ok_ = false;
      pos_ = in_.size();
      return {};
    }
    std::string t(in_.substr(pos_, n));
    pos_ += n;
    return t;
  }
  Point point() {
    const int x = integer();
    return {x, integer()};
  }
  PenSpec pen() {
    PenSpec p;
    p.style = integer();
    p.width = integer();
    p.colour = raw();
    return p;
  }
  FontSpec font() {
    FontSpec f;
    f.height = integer();
    f.width = integer();
    f.escapement = integer();
    f.orientation = integer();
    f.weight = integer();
    f.italic = flag();
    f.underline = flag();
    f.strikeOut = flag();
    f.charSet = integer();
    f.outPrecision = integer();
    f.clipPrecision = integer();
    f.quality = integer();
    f.pitchAndFamily = integer();
    f.faceName = text();
    return f;
  }

 private:
  std::string_view in_;
  std::size_t pos_ = 0;
  bool ok_ = true;
};

}  // namespace

std::string pictureBytes(const Picture& picture) {
  std::string out;
  // 16 bytes for the header and 24 per record, where a rectangle takes 20 (index and four
  // corners). Fonts and long texts take more, and the string then grows.
  out.reserve(16 + picture.records.size() * 24);
  Writer w(out);
  w.number(picture.mapMode);
  w.number(picture.extentX);
  w.number(picture.extentY);
  w.number(static_cast<std::int64_t>(picture.records.size()));
  for (const Record& record : picture.records) {
    // The index is the type's place in the variant, so reordering Record's alternatives changes
    // what existing bytes mean.
    w.number(static_cast<std::int64_t>(record.index()));
    std::visit(
        [&w](const auto& r) {
          using T = std::decay_t<decltype(r)>;
          if constexpr (std::is_same_v<T, rec::SetWindowOrg>) {
            w.point(r.origin);
          } else if constexpr (std::is_same_v<T, rec::SetWindowExt>) {
            w.point(r.extent);
          } else if constexpr (std::is_same_v<T, rec::CreatePen>) {
            w.number(r.handle);
            w.pen(r.pen);
          } else if constexpr (std::is_same_v<T, rec::CreateBrush>) {
            w.number(r.handle);
            w.number(r.brush.colour);
          } else if constexpr (std::is_same_v<T, rec::CreateFont>) {
            w.number(r.handle);
            w.font(r.font);
          } else if constexpr (std::is_same_v<T, rec::SelectObject> || std::is_same_v<T, rec::DeleteObject>) {
            w.number(r.handle);
          } else if constexpr (std::is_same_v<T, rec::SelectStock>) {
            w.number(static_cast<int>(r.stock));
          } else if constexpr (std::is_same_v<T, rec::Rectangle>) {
            for (int v : {r.rect.left, r.rect.top, r.rect.right, r.rect.bottom}) w.number(v);
          } else if constexpr (std::is_same_v<T, rec::SetBkMode>) {
            w.number(r.mode);
          } else if constexpr (std::is_same_v<T, rec::SetBkColor> || std::is_same_v<T, rec::SetTextColor>) {
            w.number(r.colour);
          } else if constexpr (std::is_same_v<T, rec::SetTextAlign>) {
            w.number(r.flags);
          } else {
            // A new record type with no branch above stops the build here instead of being written
            // as a text.
            static_assert(std::is_same_v<T, rec::TextOut>);
            w.point(r.at);
            w.text(r.text);
          }
        },
        record);
  }
  return out;
}

bool pictureFromBytes(std::string_view bytes, Picture& picture) {
  Reader in(bytes);
  // Drops whatever the caller's picture held. moduleRuns is not in the bytes, so it stays at its
  // default.
  picture = Picture{};
  picture.mapMode = in.integer();
  picture.extentX = in.integer();
  picture.extentY = in.integer();
  const std::uint32_t count = in.raw();
  // Each record takes at least eight bytes: no count can ask for more room than that.
  if (!in.ok() || count > bytes.size() / 8) return false;
  // The bound above keeps this small: 36 bytes, the size of a picture with one rectangle, can
  // claim 4 records at most.
  picture.records.reserve(count);
  // A read cut short inside a record still appends that record, with zeros or an empty text for
  // what is lacking, before ok() ends the loop.
  for (std::uint32_t i = 0; i < count && in.ok(); ++i) {
    switch (in.raw()) {
      case kRecordIndex<rec::SetWindowOrg>: picture.records.emplace_back(rec::SetWindowOrg{in.point()}); break;
      case kRecordIndex<rec::SetWindowExt>: picture.records.emplace_back(rec::SetWindowExt{in.point()}); break;
      case kRecordIndex<rec::CreatePen>: {
        const int handle = in.integer();
        picture.records.emplace_back(rec::CreatePen{handle, in.pen()});
        break;
      }
      case kRecordIndex<rec::CreateBrush>: {
        const int handle = in.integer();
        picture.records.emplace_back(rec::CreateBrush{handle, BrushSpec{in.raw()}});
        break;
      }
      case kRecordIndex<rec::CreateFont>: {
        const int handle = in.integer();
        picture.records.emplace_back(rec::CreateFont{handle, in.font()});
        break;
      }
      case kRecordIndex<rec::SelectObject>: picture.records.emplace_back(rec::SelectObject{in.integer()}); break;
      case kRecordIndex<rec::SelectStock>:
        picture.records.emplace_back(rec::SelectStock{static_cast<StockObject>(in.integer())});
        break;
      case kRecordIndex<rec::DeleteObject>: picture.records.emplace_back(rec::DeleteObject{in.integer()}); break;
      case kRecordIndex<rec::Rectangle>: {
        Rect r;
        r.left = in.integer();
        r.top = in.integer();
        r.right = in.integer();
        r.bottom = in.integer();
        picture.records.emplace_back(rec::Rectangle{r});
        break;
      }
      case kRecordIndex<rec::SetBkMode>: picture.records.emplace_back(rec::SetBkMode{in.integer()}); break;
      case kRecordIndex<rec::SetBkColor>: picture.records.emplace_back(rec::SetBkColor{in.raw()}); break;
      case kRecordIndex<rec::SetTextColor>: picture.records.emplace_back(rec::SetTextColor{in.raw()}); break;
      case kRecordIndex<rec::SetTextAlign>: picture.records.emplace_back(rec::SetTextAlign{in.raw()}); break;
      case kRecordIndex<rec::TextOut>: {
        const Point at = in.point();
        picture.records.emplace_back(rec::TextOut{at, in.text()});
        break;
      }
      default: return false;
    }
  }
  // Both tests are needed: done() turns away bytes left after the last record, but it is also true
  // after a failed read, which only ok() tells.
  return in.ok() && in.done();
}

}  // namespace render
