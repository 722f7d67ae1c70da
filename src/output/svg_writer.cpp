#include "output/svg_writer.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <limits>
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
// string is sized ahead (zeroing it costs less than copying the result
// out of a buffer of its own) and cut to its length at the end.
class SvgOut {
 public:
  explicit SvgOut(std::size_t reserve) { buf_.resize(reserve); }

  SvgOut& raw(std::string_view text) {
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
    n_ = static_cast<std::size_t>(writeSigned(p, v) - buf_.data());
    return *this;
  }
  // Fixed point with at most three decimals, trailing zeros dropped: the
  // value rounded to thousandths, written as an integer and a fraction.
  SvgOut& real(double v) {
    if (!(std::abs(v) < 1e15)) {  // beyond any picture: the plain way
      char* p = room(400);
      n_ = static_cast<std::size_t>(std::to_chars(p, p + 400, v, std::chars_format::fixed, 3).ptr - buf_.data());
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
  SvgOut& filledRect(long long x0, long long y0, long long x1, long long y1, render::Colour c) {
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
    n_ = static_cast<std::size_t>(p + 11 - buf_.data());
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
    buf_.resize(n_);
    n_ = 0;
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
    n_ = static_cast<std::size_t>(p - buf_.data());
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
  char* room(std::size_t k) {
    if (n_ + k > buf_.size()) buf_.resize(std::max(2 * buf_.size(), n_ + k + 256));
    return buf_.data() + n_;
  }
  std::string buf_;
  std::size_t n_ = 0;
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

void writeRect(SvgOut& out, const Mapping& m, const render::Rect& rect, const render::DeviceState& s) {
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
  SvgSink(SvgOut& out, TextStyle& style, const render::Picture& picture)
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
  void rect(const render::Rect& rect, const render::DeviceState& state) { writeRect(out_, m_, rect, state); }
  void text(const render::rec::TextOut& run, const render::DeviceState& state) {
    writeText(out_, m_, run, *state.font, state.align, state.textColour, style_);
  }

 private:
  SvgOut& out_;
  TextStyle& style_;
  const render::Picture& picture_;
  Mapping m_;
};

}  // namespace

std::string writeSvg(const render::Picture& picture) {
  // The size estimate: a subpath of some 20 bytes per bar, a chunk of some
  // 30 bytes per text run, the attributes of a <text> per font; text or a
  // frame may have to grow it.
  SvgOut out(512 + 20 * picture.records.size());
  TextStyle style;
  SvgSink sink(out, style, picture);
  render::play(picture, sink);
  out.close().raw("</svg>\n");
  return out.take();
}

}  // namespace output
