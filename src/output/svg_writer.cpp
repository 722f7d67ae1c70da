#include "output/svg_writer.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <limits>
#include <optional>
#include <string>
#include <string_view>
#include <utility>

#include "output/cp1252.h"
#include "render/playback.h"

namespace output {

namespace {

// Vertical metrics and average character width of a face, in font units
// (OS/2 winAscent, winDescent, xAvgCharWidth; 2048 units per em). The
// metric-compatible faces share their model's numbers.
struct FaceMetrics {
  double ascent;
  double descent;
  double avgWidth;
};
constexpr double kUnitsPerEm = 2048.0;
constexpr FaceMetrics kSansMetrics{1854, 434, 904};   // Arial, Liberation Sans, Arimo
constexpr FaceMetrics kSerifMetrics{1825, 443, 821};  // Times New Roman, Liberation Serif, Tinos
constexpr FaceMetrics kMonoMetrics{1705, 615, 1229};  // Courier New, Liberation Mono, Cousine

const FaceMetrics& metricsFor(std::string_view face) {
  std::string lower(face);
  for (char& c : lower)
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  const auto has = [&lower](std::string_view part) { return lower.find(part) != std::string::npos; };
  for (std::string_view s : {"times", "serif", "tinos", "roman", "georgia", "garamond"})
    if (has(s) && !has("sans")) return kSerifMetrics;
  for (std::string_view s : {"courier", "mono", "cousine", "consol", "terminal", "fixed"})
    if (has(s)) return kMonoMetrics;
  return kSansMetrics;
}

// Decimal digits of a number, its sign included.
int decimalLength(long long v) {
  const unsigned long long a = v < 0 ? 0ULL - static_cast<unsigned long long>(v) : static_cast<unsigned long long>(v);
  int n = v < 0 ? 2 : 1;
  for (unsigned long long power = 10; a >= power && n < 20; power *= 10) ++n;  // 10^19 still fits
  return n;
}

// Decimal digits of a non-negative number at p; the end. Picture
// coordinates mostly have at most four digits: those come from a table of
// eight bytes each (the digits, then the count in the last byte), copied
// whole, so up to eight bytes at p may be written; the rare longer ones the
// library way.
struct DecimalTable {
  static constexpr unsigned kSize = 10000;
  std::array<std::array<char, 8>, kSize> entry{};
};
constexpr DecimalTable kDecimals = [] {
  DecimalTable t;
  for (unsigned v = 0; v < DecimalTable::kSize; ++v) {
    const unsigned length = v < 10 ? 1 : v < 100 ? 2 : v < 1000 ? 3 : 4;
    for (unsigned i = 0, rest = v; i < length; ++i, rest /= 10)
      t.entry[v][length - 1 - i] = static_cast<char>('0' + rest % 10);
    t.entry[v][7] = static_cast<char>(length);
  }
  return t;
}();

[[gnu::noinline]] char* writeLongUnsigned(char* p, unsigned long long v) { return std::to_chars(p, p + 21, v).ptr; }

[[gnu::always_inline]] inline char* writeUnsigned(char* p, unsigned long long v) {
  if (v >= DecimalTable::kSize) [[unlikely]]
    return writeLongUnsigned(p, v);
  const auto& e = kDecimals.entry[v];
  std::memcpy(p, e.data(), e.size());
  return p + e[7];
}

// The same with a sign; at most 21 characters, up to 24 bytes written.
[[gnu::always_inline]] inline char* writeSigned(char* p, long long v) {
  if (v >= 0) return writeUnsigned(p, static_cast<unsigned long long>(v));
  *p = '-';
  return writeUnsigned(p + 1, 0ULL - static_cast<unsigned long long>(v));
}

// An output buffer written through a cursor: one capacity check per item,
// then plain stores (std::string::append checks and copies per call). The
// items go to a stage of a few kilobytes, appended to the string, whose
// room is reserved ahead, whenever it fills: no byte of the output is
// written twice but those, and none is zeroed first.
class SvgOut {
 public:
  explicit SvgOut(std::size_t reserve) { buf_.reserve(reserve); }

  SvgOut& raw(std::string_view text) {
    if (text.size() > kStage / 2) [[unlikely]] {
      flush();
      buf_.append(text);
      return *this;
    }
    std::memcpy(room(text.size()), text.data(), text.size());
    n_ += text.size();
    return *this;
  }
  SvgOut& ch(char c) {
    *room(1) = c;
    ++n_;
    return *this;
  }
  SvgOut& num(long long v) {
    char* p = room(24);
    n_ = static_cast<std::size_t>(writeSigned(p, v) - stage_);
    return *this;
  }
  // Fixed point with at most three decimals, trailing zeros dropped: the
  // value rounded to thousandths, written as an integer and a fraction.
  SvgOut& real(double v) {
    if (!(std::abs(v) < 1e15)) {  // beyond any picture: the plain way
      char* p = room(400);
      n_ = static_cast<std::size_t>(std::to_chars(p, p + 400, v, std::chars_format::fixed, 3).ptr - stage_);
      return *this;
    }
    const long long thousandths = std::llround(v * 1000);
    const long long a = thousandths < 0 ? -thousandths : thousandths;
    if (thousandths < 0) ch('-');
    num(a / 1000);
    if (long long frac = a % 1000; frac != 0) {
      char digits[4] = {'.', static_cast<char>('0' + frac / 100), static_cast<char>('0' + frac / 10 % 10),
                        static_cast<char>('0' + frac % 10)};
      std::size_t len = 4;
      while (digits[len - 1] == '0') --len;
      raw(std::string_view(digits, len));
    }
    return *this;
  }
  // A length of 0.001 cm as exact millimetres.
  SvgOut& millimetres(long long units) {
    const long long a = std::llabs(units);
    if (units < 0) ch('-');
    num(a / 100);
    if (const long long frac = a % 100; frac != 0) {
      ch('.');
      ch(static_cast<char>('0' + frac / 10));
      if (frac % 10 != 0) ch(static_cast<char>('0' + frac % 10));
    }
    return raw("mm");
  }
  SvgOut& colour(render::Colour c) {
    static constexpr char kHex[] = "0123456789abcdef";
    const unsigned r = c & 0xFF, g = (c >> 8) & 0xFF, b = (c >> 16) & 0xFF;
    const char text[7] = {'#', kHex[r >> 4], kHex[r & 15], kHex[g >> 4], kHex[g & 15], kHex[b >> 4], kHex[b & 15]};
    return raw(std::string_view(text, 7));
  }
  // Windows-1252 text as escaped UTF-8 character data or attribute value.
  SvgOut& text(std::string_view cp1252) {
    for (char c : cp1252) {
      const auto byte = static_cast<std::uint8_t>(c);
      switch (byte) {
        case '&': raw("&amp;"); break;
        case '<': raw("&lt;"); break;
        case '>': raw("&gt;"); break;
        case '"': raw("&quot;"); break;
        case '\'': raw("&apos;"); break;
        default:
          if (byte >= 0x20 && byte < 0x80) {
            ch(c);
          } else {
            std::string utf8;
            if (byte < 0x20 && byte != '\t' && byte != '\n' && byte != '\r')
              appendUtf8(utf8, U'\uFFFD');  // not allowed in XML 1.0
            else
              appendUtf8(utf8, cp1252ToCodePoint(byte));
            raw(utf8);
          }
      }
    }
    return *this;
  }
  // A filled rectangle (x0 <= x1, y0 <= y1), what most pictures are made
  // of: a subpath "M x y v h h w V y z" of the open <path> of its fill, or
  // of a new one. All subpaths turn the same way, so the nonzero rule paints
  // their union, as one <rect> each would. So a rectangle that shares a whole
  // side with the one before in the same fill (same top and bottom, one's
  // right the other's left: a row of touching modules; or the same across a
  // column) joins it: the two are a rectangle, and paint what they did. The
  // picture keeps a record per module; the SVG draws the run once. The
  // rectangle is held until the next one does not join, or the path ends.
  [[gnu::always_inline]] SvgOut& filledRect(long long x0, long long y0, long long x1, long long y1, render::Colour c) {
    // Mostly nothing joins (bars apart, modules of a row at a gap): the
    // sides across are tested first, the ones along only where they touch.
    if (c == pathFill_ && held_) {
      if (x0 == heldX1_ || x1 == heldX0_) {
        if (y0 == heldY0_ && y1 == heldY1_) {
          (x0 == heldX1_ ? heldX1_ : heldX0_) = x0 == heldX1_ ? x1 : x0;
          return *this;
        }
      } else if (x0 == heldX0_ && x1 == heldX1_ && (y0 == heldY1_ || y1 == heldY0_)) {
        (y0 == heldY1_ ? heldY1_ : heldY0_) = y0 == heldY1_ ? y1 : y0;
        return *this;
      }
    }
    if (held_) {
      subpath();
    }
    if (open_ != Open::Path || pathFill_ != c) {
      if (open_ == Open::Path) raw("\"/>\n");
      if (open_ == Open::Text) raw("</text>\n");
      raw("<path fill=\"").colour(c).raw("\" d=\"");
      open_ = Open::Path;
      pathFill_ = c;
      firstInPath_ = true;
    }
    held_ = true;
    heldX0_ = x0;
    heldY0_ = y0;
    heldX1_ = x1;
    heldY1_ = y1;
    return *this;
  }
  // A run of touching modules of one fill (render::ModuleRuns), the first
  // (x0, y0)-(x1, y1), the last ending at `end` along x (or along y; at the
  // first one's own far edge for a run of one): painted as filledRect would
  // paint them one by one. The first goes through filledRect. If that left
  // the held rectangle ending where the first one ends, with its extent
  // across, each module after would join it in turn: it is lengthened to
  // the end (a run of one is then done). Otherwise none of them joins it (it
  // holds the first module, and they all lie beyond its far edge with no
  // side in common with it), and together they make a rectangle of their
  // own, which joins nothing either. One way for runs of one module and of
  // more, so that their mix along a row costs no guess.
  template <bool alongY>
  void filledRun(long long x0, long long y0, long long x1, long long y1, long long end, render::Colour c) {
    filledRect(x0, y0, x1, y1, c);
    long long& heldNear0 = alongY ? heldY0_ : heldX0_;  // along the run
    long long& heldNear1 = alongY ? heldY1_ : heldX1_;
    const bool across = alongY ? heldX0_ == x0 && heldX1_ == x1 : heldY0_ == y0 && heldY1_ == y1;
    const long long a0 = alongY ? y0 : x0, a1 = alongY ? y1 : x1;
    if (end >= a1) {  // the run goes the way of growing coordinates
      if (across && heldNear1 == a1)
        heldNear1 = end;
      else if (end != a1) [[unlikely]]
        alongY ? filledRect(x0, y1, x1, end, c) : filledRect(x1, y0, end, y1, c);
    } else {
      if (across && heldNear0 == a0)
        heldNear0 = end;
      else if (end != a0) [[unlikely]]
        alongY ? filledRect(x0, end, x1, y0, c) : filledRect(end, y0, x0, y1, c);
    }
  }
  // Runs one after another, each as filledRun paints it; box(run) gives a
  // run's first module and end as filledRun takes them. The first goes
  // through filledRun itself, which opens the path. After it the path is
  // open in this fill with a rectangle held, so every later step is the
  // join test, the held rectangle's subpath and the lengthening: done here
  // on copies of the writer's state in locals, which the bytes stored
  // through a char pointer cannot alias, so they stay in registers.
  template <bool alongY, typename Box>
  void filledRuns(const render::ModuleRun* run, const render::ModuleRun* last, Box box, render::Colour c) {
    if (run == last) return;
    {
      const auto [x0, y0, x1, y1, end] = box(*run);
      filledRun<alongY>(x0, y0, x1, y1, end, c);
    }
    long long hx0 = heldX0_, hy0 = heldY0_, hx1 = heldX1_, hy1 = heldY1_;
    long long sx = startX_, sy = startY_;
    bool firstInPath = firstInPath_;
    long long sidesHeight = sidesHeight_, sidesTop = sidesTop_;
    std::size_t downLength = downLength_, upLength = upLength_;
    std::size_t n = n_;
    // The held rectangle's subpath, as subpath() writes it.
    const auto emit = [&]() __attribute__((always_inline)) {
      if (n + 160 > kStage) [[unlikely]] {
        n_ = n;
        flush();
        n = 0;
      }
      char* p = stage_ + n;
      const long long x = hx0, y = hy0, w = hx1 - hx0, h = hy1 - hy0;
      const long long dx = x - sx;
      if (y == sy && dx >= 0 && dx <= x && !firstInPath) {
        *p = 'm';
        p = writeUnsigned(p + 1, static_cast<unsigned long long>(dx));
        std::memcpy(p, " 0", 2);
        p += 2;
      } else {
        startX_ = sx;
        startY_ = sy;
        firstInPath_ = firstInPath;
        p = moveTo(p, x, y);
        firstInPath = false;
      }
      sx = x;
      sy = y;
      if (h != sidesHeight || y != sidesTop) [[unlikely]] {
        writeSides(h, y);
        sidesHeight = h;
        sidesTop = y;
        downLength = downLength_;
        upLength = upLength_;
      }
      std::memcpy(p, down_, sizeof down_);
      p += downLength;
      p = writeSigned(p, w);
      std::memcpy(p, up_, sizeof up_);
      p += upLength;
      n = static_cast<std::size_t>(p - stage_);
    };
    // filledRect in an open path of this fill, a rectangle held.
    const auto feed = [&](long long x0, long long y0, long long x1, long long y1) __attribute__((always_inline)) {
      if (x0 == hx1 || x1 == hx0) {
        if (y0 == hy0 && y1 == hy1) {
          (x0 == hx1 ? hx1 : hx0) = x0 == hx1 ? x1 : x0;
          return;
        }
      } else if (x0 == hx0 && x1 == hx1 && (y0 == hy1 || y1 == hy0)) {
        (y0 == hy1 ? hy1 : hy0) = y0 == hy1 ? y1 : y0;
        return;
      }
      emit();
      hx0 = x0;
      hy0 = y0;
      hx1 = x1;
      hy1 = y1;
    };
    for (++run; run != last; ++run) {
      const auto [x0, y0, x1, y1, end] = box(*run);
      feed(x0, y0, x1, y1);
      long long& near0 = alongY ? hy0 : hx0;
      long long& near1 = alongY ? hy1 : hx1;
      const bool across = alongY ? hx0 == x0 && hx1 == x1 : hy0 == y0 && hy1 == y1;
      const long long a0 = alongY ? y0 : x0, a1 = alongY ? y1 : x1;
      if (end >= a1) {
        if (across && near1 == a1)
          near1 = end;
        else if (end != a1) [[unlikely]]
          alongY ? feed(x0, y1, x1, end) : feed(x1, y0, end, y1);
      } else {
        if (across && near0 == a0)
          near0 = end;
        else if (end != a0) [[unlikely]]
          alongY ? feed(x0, end, x1, y0) : feed(end, y0, x0, y1);
      }
    }
    heldX0_ = hx0;
    heldY0_ = hy0;
    heldX1_ = hx1;
    heldY1_ = hy1;
    startX_ = sx;
    startY_ = sy;
    firstInPath_ = firstInPath;
    n_ = n;
  }
  // A chunk "<tspan x="x">text</tspan>" at the y in force: in one piece
  // where the text is a character that needs no escape, as a symbol's are.
  SvgOut& tspan(long long x, std::string_view text) {
    const auto c = text.size() == 1 ? static_cast<unsigned char>(text[0]) : 0;
    if (c < 0x20 || c >= 0x80 || c == '&' || c == '<' || c == '>' || c == '"' || c == '\'') {
      raw("<tspan x=\"").num(x).raw("\">").text(text).raw("</tspan>");
      return *this;
    }
    char* p = room(48);
    std::memcpy(p, "<tspan x=\"", 10);
    p = writeSigned(p + 10, x);
    std::memcpy(p, "\">", 2);
    p[2] = static_cast<char>(c);
    std::memcpy(p + 3, "</tspan>", 8);
    n_ = static_cast<std::size_t>(p + 11 - stage_);
    return *this;
  }
  // Ends the open path or text: before any other element, and at the end.
  SvgOut& close() {
    if (held_) subpath();
    if (open_ == Open::Path)
      raw("\"/>\n");
    else if (open_ == Open::Text)
      raw("</text>\n");
    open_ = Open::None;
    return *this;
  }
  // A <text> stays open for more runs of its style (see writeText).
  bool textOpen() const { return open_ == Open::Text; }
  void closeText() {
    if (open_ == Open::Text) close();
  }
  void openedText() { open_ = Open::Text; }
  std::string take() {
    flush();
    return std::move(buf_);
  }

 private:
  // Writes the held rectangle as a subpath of the open path: "m dx 0" along
  // a row (after "z" the pen is back at the subpath's start), else the
  // shorter of a relative and an absolute move; then down, across, back up.
  [[gnu::always_inline]] void subpath() {
    held_ = false;
    const long long x = heldX0_, y = heldY0_, w = heldX1_ - heldX0_, h = heldY1_ - heldY0_;
    // At most 44 characters of move, 23 + 22 + 24 of sides; digits are
    // copied 8 bytes, and kept sides 24 bytes, at a time.
    char* p = room(160);
    const long long dx = x - startX_;
    if (y == startY_ && dx >= 0 && dx <= x && !firstInPath_) {  // along a row: never longer
      *p = 'm';
      p = writeUnsigned(p + 1, static_cast<unsigned long long>(dx));
      std::memcpy(p, " 0", 2);
      p += 2;
    } else {
      p = moveTo(p, x, y);
    }
    startX_ = x;
    startY_ = y;
    // The height of the bars of a row repeats, and so does their top: the
    // sides around the width are kept written.
    if (h != sidesHeight_ || y != sidesTop_) [[unlikely]]
      writeSides(h, y);
    std::memcpy(p, down_, sizeof down_);
    p += downLength_;
    p = writeSigned(p, w);
    std::memcpy(p, up_, sizeof up_);
    p += upLength_;
    n_ = static_cast<std::size_t>(p - stage_);
  }
  // The move to a subpath that does not follow along a row: absolute for
  // the first of a path, else whichever is shorter.
  [[gnu::noinline]] char* moveTo(char* p, long long x, long long y) {
    long long a = x, b = y;
    char command = 'M';
    if (!firstInPath_) {
      const long long dx = x - startX_, dy = y - startY_;
      if (decimalLength(dx) + decimalLength(dy) + (dy >= 0) < decimalLength(x) + decimalLength(y) + (y >= 0)) {
        a = dx;
        b = dy;
        command = 'm';
      }
    }
    firstInPath_ = false;
    *p++ = command;
    p = writeSigned(p, a);
    if (b >= 0) *p++ = ' ';  // a minus sign separates by itself
    return writeSigned(p, b);
  }
  // "v h h" before the width and "V y z" after it (or "v -h z" where
  // shorter) for rectangles of height h and top y.
  [[gnu::noinline]] void writeSides(long long h, long long y) {
    sidesHeight_ = h;
    sidesTop_ = y;
    char* p = down_;
    *p++ = 'v';
    p = writeSigned(p, h);
    *p++ = 'h';
    downLength_ = static_cast<std::size_t>(p - down_);
    char top[32];
    const std::size_t topLength = static_cast<std::size_t>(writeSigned(top, y) - top);
    p = up_;
    if (topLength <= downLength_ - 1) {
      *p++ = 'V';
      p = writeSigned(p, y);
    } else {
      *p++ = 'v';
      p = writeSigned(p, -h);
    }
    *p++ = 'z';
    upLength_ = static_cast<std::size_t>(p - up_);
  }
  // Room for k bytes (at most half the stage) at stage_ + n_.
  char* room(std::size_t k) {
    if (n_ + k > kStage) [[unlikely]]
      flush();
    return stage_ + n_;
  }
  [[gnu::noinline]] void flush() {
    buf_.append(stage_, n_);
    n_ = 0;
  }
  static constexpr std::size_t kStage = 4096;
  std::string buf_;
  char stage_[kStage];
  std::size_t n_ = 0;  // bytes waiting in the stage
  enum class Open { None, Path, Text };
  Open open_ = Open::None;
  render::Colour pathFill_ = 0;
  bool firstInPath_ = true;
  bool held_ = false;  // a rectangle waits in the open path for the next to join it
  long long heldX0_ = 0, heldY0_ = 0, heldX1_ = 0, heldY1_ = 0;
  long long startX_ = 0, startY_ = 0;
  // The kept sides, for no rectangle yet (no height or top is that low).
  long long sidesHeight_ = std::numeric_limits<long long>::min();
  long long sidesTop_ = std::numeric_limits<long long>::min();
  char down_[24];  // at most 22 characters, copied whole
  std::size_t downLength_ = 0;
  char up_[24];
  std::size_t upLength_ = 0;
};

struct Mapping {
  render::Point origin;
  int signX = 1;  // logical to SVG (y down) direction of each axis
  int signY = -1;
  long long x(int lx) const { return (static_cast<long long>(lx) - origin.x) * signX; }
  long long y(int ly) const { return (static_cast<long long>(ly) - origin.y) * signY; }
};

[[gnu::always_inline]] inline void writeRect(SvgOut& out, const Mapping& m, const render::Rect& rect,
                                             const render::DeviceState& s) {
  long long x0 = m.x(rect.left), x1 = m.x(rect.right);
  long long y0 = m.y(rect.top), y1 = m.y(rect.bottom);
  if (x0 > x1) std::swap(x0, x1);
  if (y0 > y1) std::swap(y0, y1);
  if (s.filled) out.filledRect(x0, y0, x1, y1, s.fill);
  if (!s.framed) return;
  out.close();
  const render::PenSpec& pen = s.pen;
  const bool cosmetic = pen.width <= 1;
  const double w = cosmetic ? 1.0 : pen.width;
  // Inside frame: the stroke lies within the rectangle; other pens centre it.
  const double inset = pen.style == render::kPenInsideFrame && !cosmetic ? w / 2 : 0.0;
  out.raw("<rect x=\"")
      .real(x0 + inset)
      .raw("\" y=\"")
      .real(y0 + inset)
      .raw("\" width=\"")
      .real(std::max(0.0, x1 - x0 - 2 * inset))
      .raw("\" height=\"")
      .real(std::max(0.0, y1 - y0 - 2 * inset))
      .raw("\" fill=\"none\" stroke=\"")
      .colour(pen.colour)
      .raw("\" stroke-width=\"")
      .real(w);
  if (cosmetic) out.raw("\" vector-effect=\"non-scaling-stroke");
  out.raw("\"/>\n");
}

// What the texts drawn in one font, alignment and colour share: the turn
// and stretch after the position, and every attribute after it. A linear
// symbol draws a dozen characters alike, so they are formatted once a
// picture.
struct PreparedStyle {
  render::FontSpec font;  // the key: font, alignment, colour, mirroring of the window
  unsigned align = 0;
  render::Colour colour = 0;
  int mirror = 0;
  bool transformed = false;
  bool joins = false;      // runs may share a <text>: no transform, and no line a reader
                           // might draw along the whole element
  double baseline = 0;     // offset of the baseline below the reference point, glyph frame
  std::string afterAt;     // transformed: from ")" after the translation to the y value
  std::string attributes;  // from the quote closing y to the ">" opening the content
};

void prepare(PreparedStyle& style, const Mapping& m, const render::FontSpec& f, unsigned align, render::Colour colour) {
  style.font = f;
  style.align = align;
  style.colour = colour;
  style.mirror = m.signX * m.signY;
  const bool system = f.faceName.empty();
  const FaceMetrics& fm = metricsFor(f.faceName);
  const double cellPerEm = (fm.ascent + fm.descent) / kUnitsPerEm;
  // Positive heights are cell heights, negative ones character (em) heights.
  double em = 0;
  if (f.height > 0)
    em = f.height / cellPerEm;
  else if (f.height < 0)
    em = -static_cast<double>(f.height);
  else
    em = render::kDefaultCellHeight / cellPerEm;

  switch (align & render::kTaVerticalMask) {
    case render::kTaBaseline: style.baseline = 0; break;
    case render::kTaBottom: style.baseline = -em * fm.descent / kUnitsPerEm; break;
    default: style.baseline = em * fm.ascent / kUnitsPerEm; break;
  }
  const char* anchor = "start";
  switch (align & render::kTaHorizontalMask) {
    case render::kTaCenter: anchor = "middle"; break;
    case render::kTaRight: anchor = "end"; break;
    default: break;
  }
  // Escapement is counter-clockwise in the logical space: where that space
  // is mirrored against the SVG one (y up), the turn is seen clockwise.
  const double degrees = f.escapement / 10.0 * m.signX * m.signY;  // counter-clockwise as seen
  const double stretch = f.width > 0 ? f.width / (em * fm.avgWidth / kUnitsPerEm) : 1.0;
  const bool turned = std::fmod(degrees, 360.0) != 0.0;
  const bool stretched = std::abs(stretch - 1.0) > 1e-9;
  style.transformed = turned || stretched;
  style.joins = !style.transformed && !f.underline && !f.strikeOut;
  if (style.transformed) {
    SvgOut after(64);
    after.raw(")");
    if (turned) after.raw(" rotate(").real(-degrees).raw(")");
    if (stretched) after.raw(" scale(").real(stretch).raw(" 1)");
    after.raw("\" x=\"0\" y=\"").real(style.baseline);
    style.afterAt = after.take();
  }
  SvgOut out(160);
  out.raw("\" font-family=\"");
  if (system)
    out.raw("sans-serif");
  else
    out.text(f.faceName);
  out.raw("\" font-size=\"").real(em);
  if (f.weight != 400 && f.weight != 0) out.raw("\" font-weight=\"").num(std::clamp(f.weight / 100, 1, 9) * 100);
  if (f.italic) out.raw("\" font-style=\"italic");
  if (f.underline || f.strikeOut) {
    out.raw("\" text-decoration=\"");
    if (f.underline)
      out.raw(f.strikeOut ? "underline line-through" : "underline");
    else
      out.raw("line-through");
  }
  if (anchor[0] != 's') out.raw("\" text-anchor=\"").raw(anchor);
  out.raw("\" fill=\"").colour(colour).raw("\">");
  style.attributes = out.take();
}

// The style in force while a picture is written: the font record it was
// looked up for (the record stays put while the picture is written, so its
// address tells a font apart) and the prepared style, one of the few a
// picture uses (a symbol's text, its smaller end digits, its comment),
// replaced in turn when there are more.
struct TextStyle {
  const render::FontSpec* font = nullptr;
  unsigned align = 0;
  render::Colour colour = 0;
  const PreparedStyle* prepared = nullptr;
  long long runY = 0;  // the reference y of the open <text>'s current position
  std::array<PreparedStyle, 4> kept;
  std::size_t used = 0, next = 0;
};

void selectStyle(TextStyle& style, const Mapping& m, const render::FontSpec& f, unsigned align, render::Colour colour) {
  style.font = &f;
  style.align = align;
  style.colour = colour;
  const int mirror = m.signX * m.signY;
  for (std::size_t i = 0; i < style.used; ++i) {
    const PreparedStyle& c = style.kept[i];
    if (c.align == align && c.colour == colour && c.mirror == mirror && c.font == f) {
      style.prepared = &c;
      return;
    }
  }
  PreparedStyle& slot = style.kept[style.next];
  style.next = (style.next + 1) % style.kept.size();
  style.used = std::max(style.used, style.next == 0 ? style.kept.size() : style.next);
  prepare(slot, m, f, align, colour);
  style.prepared = &slot;
}

// A text run of the style and baseline of the open <text> (a linear symbol
// draws its characters one run each) continues it as a <tspan> of its own
// x: a new absolute x starts a new text chunk, which the anchor aligns by
// itself, so each run is placed as if it were an element of its own. A run
// whose y differs carries its y too. A turned or stretched text keeps its
// element, positioned by its transform, and so does an underlined or struck
// out one (a reader may draw the line along the whole element).
void writeText(SvgOut& out, Mapping m, const render::rec::TextOut& t, const render::FontSpec& f, unsigned align,
               render::Colour colour, TextStyle& style) {
  // The font record stays put while the picture is written, so its address
  // tells a font apart.
  const bool sameStyle = style.font == &f && style.align == align && style.colour == colour;
  if (!sameStyle) {
    selectStyle(style, m, f, align, colour);
    out.closeText();  // the open <text> is in the style before
  }
  const PreparedStyle& p = *style.prepared;
  // Spaces leave no ink (the opaque background is not drawn), unless a line
  // runs along them: an EAN-13 draws four such runs.
  if (p.joins && t.text.find_first_not_of(' ') == std::string::npos) return;
  const long long ax = m.x(t.at.x), ay = m.y(t.at.y);
  if (sameStyle && p.joins && out.textOpen()) {
    if (ay == style.runY) {
      out.tspan(ax, t.text);
      return;
    }
    out.raw("<tspan x=\"").num(ax).raw("\" y=\"").real(static_cast<double>(ay) + p.baseline);
    style.runY = ay;
    out.raw("\">").text(t.text).raw("</tspan>");
    return;
  }
  out.close().raw("<text");
  if (p.transformed) {
    out.raw(" transform=\"translate(").num(ax).raw(" ").num(ay).raw(p.afterAt);
    out.raw(p.attributes).text(t.text).raw("</text>\n");
    return;
  }
  out.raw(" x=\"").num(ax).raw("\" y=\"").real(static_cast<double>(ay) + p.baseline);
  out.raw(p.attributes).text(t.text);
  out.openedText();
  style.runY = ay;
}

// Writes the shapes as the picture plays. The text style lives apart and
// the text gets the mapping by value, so nothing keeps the sink's address:
// its mapping stays in registers while the rectangles are written.
class SvgSink {
 public:
  SvgSink(SvgOut& out, std::optional<TextStyle>& style, const render::Picture& picture)
      : out_(out), style_(style), picture_(picture) {}
  bool window(render::Point origin, render::Point extent) {
    const int ex = extent.x, ey = extent.y;
    out_.raw(
            "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
            "<svg xmlns=\"http://www.w3.org/2000/svg\" version=\"1.1\" width=\"")
        .millimetres(std::llabs(static_cast<long long>(picture_.extentX)))
        .raw("\" height=\"")
        .millimetres(std::llabs(static_cast<long long>(picture_.extentY)))
        .raw("\" viewBox=\"0 0 ")
        .num(std::llabs(static_cast<long long>(ex)))
        .raw(" ")
        .num(std::llabs(static_cast<long long>(ey)))
        .raw("\" preserveAspectRatio=\"none\" shape-rendering=\"crispEdges\" xml:space=\"preserve\">\n");
    m_ = {origin, ex < 0 ? -1 : 1, ey < 0 ? -1 : 1};
    return ex != 0 && ey != 0;
  }
  [[gnu::always_inline]] void rect(const render::Rect& rect, const render::DeviceState& state) {
    writeRect(out_, m_, rect, state);
  }
  // The modules of a grid as the drawer made them into runs: a run whole,
  // rather than a record a module to be joined again here. Frames (or no
  // fill) draw every module's own outline: the records then, one by one.
  void runs(const render::ModuleRuns& runs, const render::Record* records, const render::DeviceState& state) {
    if (state.framed || !state.filled) {
      for (std::size_t i = 0; i < runs.records; ++i)
        if (const auto* r = std::get_if<render::rec::Rectangle>(&records[i])) writeRect(out_, m_, r->rect, state);
      return;
    }
    if (runs.alongY)
      writeRuns<true>(runs, state.fill);
    else
      writeRuns<false>(runs, state.fill);
  }
  void text(const render::rec::TextOut& run, const render::DeviceState& state) {
    if (!style_) style_.emplace();  // made for the first text: most grid pictures have none
    writeText(out_, m_, run, *state.font, state.align, state.textColour, *style_);
  }

 private:
  SvgOut& out_;
  std::optional<TextStyle>& style_;
  template <bool alongY>
  void writeRuns(const render::ModuleRuns& runs, render::Colour fill) {
    const Mapping m = m_;
    const auto box = [m](const render::ModuleRun& run) {
      long long x0 = m.x(run.first.left), x1 = m.x(run.first.right);
      long long y0 = m.y(run.first.top), y1 = m.y(run.first.bottom);
      if (x0 > x1) std::swap(x0, x1);
      if (y0 > y1) std::swap(y0, y1);
      return std::array<long long, 5>{x0, y0, x1, y1, alongY ? m.y(run.end) : m.x(run.end)};
    };
    out_.filledRuns<alongY>(runs.runs.data(), runs.runs.data() + runs.runs.size(), box, fill);
  }

  const render::Picture& picture_;
  Mapping m_;
};

}  // namespace

std::string writeSvg(const render::Picture& picture) {
  // The size estimate: a subpath of some 20 bytes per bar, a chunk of some
  // 30 bytes per text run, the attributes of a <text> per font; text or a
  // frame may have to grow it.
  const render::ModuleRuns& runs = picture.moduleRuns;
  SvgOut out(512 + 20 * (picture.records.size() - std::min(runs.records, picture.records.size())) +
             24 * runs.runs.size());
  std::optional<TextStyle> style;
  SvgSink sink(out, style, picture);
  render::play(picture, sink);
  out.close().raw("</svg>\n");
  return out.take();
}

}  // namespace output
