// Linear and postal symbols: the bar pattern laid out in 0.001 cm with quiet
// zones, UPC/EAN guard bars and supplements, bearer bars, human-readable text
// and comment, then turned for the vertical orientations.
//
// The layout is computed horizontally with the origin at the top left and y
// growing upward (every point between y = 0 and y = -T); a vertical picture
// maps (x, y) to (T + y, -x) for 90 degrees and to (-y, x - W) for 270.
#include "render/renderer.h"

#include <array>
#include <climits>
#include <cstdint>
#include <string>
#include <string_view>
#include <utility>

#include "core/errors.h"
#include "core/numeric.h"
#include "core/symbology.h"
#include "render/bar_width.h"
#include "render/frame.h"

namespace render {
namespace {

using core::roundHalfEven;
using core::Symbology;

// Sizes and positions are whole 0.001 cm, halves to even.
int nearest(double v) { return static_cast<int>(roundHalfEven(v)); }

struct Widths {
  int drawn;
  int advance;
};

// Drawn width and advance of one element (postal elements excluded).
Widths elementWidths(char code, int X, int Wd) {
  switch (code) {
    case '1':
    case '3': return {X, X};
    case '2':
    case '4': return {Wd, Wd};
    case '5':
    case '8': return {2 * X, 2 * X};
    case '6':
    case '9': return {3 * X, 3 * X};
    case '7':
    case 'A': return {4 * X, 4 * X};
    case 'B': return {0, 9 * X};
    case 'C':
    case 'G': return {X - nearest(X / 13.0), nearest(12.0 * X / 13.0)};
    case 'D':
    case 'H': return {nearest(25.0 * X / 13.0), nearest(25.0 * X / 13.0)};
    case 'E':
    case 'I': return {nearest(27.0 * X / 13.0), nearest(27.0 * X / 13.0)};
    case 'F':
    case 'J': return {nearest(40.0 * X / 13.0), nearest(40.0 * X / 13.0)};
    default: return {0, 0};
  }
}

// The element codes of linear/pattern.h, and each code's place in a table
// of them; every other code has place 0, an empty element.
constexpr std::string_view kAlphabet = "123456789ABCDEFGHIJWXYZ";
constexpr std::array<std::uint8_t, 256> kPlace = [] {
  std::array<std::uint8_t, 256> place{};
  for (std::size_t i = 0; i < kAlphabet.size(); ++i)
    place[static_cast<unsigned char>(kAlphabet[i])] = static_cast<std::uint8_t>(i + 1);
  return place;
}();

class Layout {
 public:
  Layout(const core::BarCodeSettings& s, int W, int T) : s_(s), W_(W), T_(T) {}

  // Maps a horizontal-layout point for the orientation.
  Point map(long x, long y) {
    switch (s_.Orientation) {
      case core::Orientation::Vertical90: return {clip(T_ + y), clip(-x)};
      case core::Orientation::Vertical270: return {clip(-y), clip(x - W_)};
      default: return {clip(x), clip(y)};
    }
  }

  void rect(PictureRecorder& rec, long x1, long y1, long x2, long y2) {
    long a = x1, b = y1, c = x2, d = y2;
    switch (s_.Orientation) {  // map() for both corners, the orientation read once
      case core::Orientation::Vertical90:
        a = T_ + y1;
        b = -x1;
        c = T_ + y2;
        d = -x2;
        break;
      case core::Orientation::Vertical270:
        a = -y1;
        b = x1 - W_;
        c = -y2;
        d = x2 - W_;
        break;
      default: break;
    }
    rec.rectangle(clip(a), clip(b), clip(c), clip(d));
  }

  bool overflowed() const { return overflow_; }

 private:
  int clip(long v) {
    if (v > SHRT_MAX || v < SHRT_MIN) {
      overflow_ = true;
      return v > 0 ? SHRT_MAX : SHRT_MIN;
    }
    return static_cast<int>(v);
  }
  const core::BarCodeSettings& s_;
  long W_, T_;
  bool overflow_ = false;
};

// A built outcome, made in a function of its own so that it is returned in
// place (drawPattern returns several outcomes, so a named one there is moved).
BuildOutcome built(Picture picture, int width, int height, const linear::EncodeResult& enc) {
  BuildOutcome o;
  o.status = BuildOutcome::Status::Built;
  o.picture = std::move(picture);
  o.symbolWidth = width;
  o.symbolHeight = height;
  // Copied, not moved: enc keeps its buffers for the next build.
  o.supplement = enc.supplement;
  o.messageRewritten = enc.messageRewritten;
  o.rewrittenMessage = enc.rewrittenMessage;
  o.checkText = enc.checkText;
  return o;
}

}  // namespace

BuildOutcome drawPattern(const core::BarCodeSettings& s, const linear::EncodeResult& enc, int H, int X, Picture reuse) {
  const core::Symbology id = s.Symbology;
  const bool postal = core::isPostal(id);
  const bool upcEan = core::isUpcEan(id);
  const int Wd = nearest(X * s.wideToNarrowRatio());

  // Quiet zones in modules: Q narrow spaces ("1") either side of the pattern,
  // laid out as an offset rather than copied in.
  int Q = 0;
  if (s.QuietZones && !postal) Q = (s.BearerBars && !upcEan) ? 12 : 10;
  const std::string& pattern = enc.pattern;
  // Every element's drawn width, advance, modules and kind by code, worked
  // out once a build for the codes of the alphabet (any other code is an
  // empty element).
  struct Element {
    int drawn = 0;
    int advance = 0;
    int modules = 0;
    bool bar = false;
    bool wide = false;
  };
  std::array<Element, kAlphabet.size() + 1> elements{};
  for (std::size_t i = 0; i < kAlphabet.size(); ++i) {
    const char c = kAlphabet[i];
    const Widths w = elementWidths(c, X, Wd);
    elements[i + 1] = {w.drawn, w.advance, linear::elementModules(c), linear::isBarElement(c),
                       linear::isWideElement(c)};
  }
  const auto element = [&elements](char c) -> const Element& {
    return elements[kPlace[static_cast<unsigned char>(c)]];
  };

  // Sizes.
  long W = 0;
  if (id == Symbology::Postnet) {
    W = 120L * static_cast<long>(pattern.size());
    H = 317;
  } else if (id == Symbology::Bpo4State) {
    W = 120L * static_cast<long>(pattern.size());
    H = 507;
  }
  std::size_t bars = postal ? pattern.size() : 0;  // every postal element is a bar
  if (!postal) {
    long modules = 2L * Q, wide = 0;
    for (char c : pattern) {
      const Element& el = element(c);
      modules += el.modules;
      wide += el.wide ? 1 : 0;
      bars += el.bar ? 1 : 0;
    }
    W = modules * X + wide * Wd;
  }
  if (W > 32764) {
    BuildOutcome o = BuildOutcome::ownMessage(
        "Cannot Create Bar Code!  Total Width exceeds system limit.\r"
        "Try reducing the Narrow Bar Width or the length of the Bar Code Text.");
    o.message.beepWhenSilent = true;
    o.message.clearWhenSilent = true;
    o.message.clearsSymbolValid = false;
    o.errorDetail = static_cast<int>(W);
    return o;
  }

  const int Ht = s.AutoFontScaling ? H / 6 : nearest(s.FontSize * 35.15);
  const int Tt = (s.IncludeText && !postal) ? Ht : 0;
  const bool hasComment = !s.Comment.empty() && !postal;
  const int Tc = hasComment ? Ht : 0;
  const long T = static_cast<long>(H) + Tt + Tc;
  const int E = upcEan ? nearest(H * 0.05) : 0;
  const int C = (s.CommentAbove && hasComment) ? Tc : 0;
  const bool vertical = s.Orientation != core::Orientation::Horizontal;

  // UPC/EAN text anchors.
  const auto n = static_cast<double>(enc.supplement.size());
  double M = static_cast<double>(W), S = 0;
  switch (id) {
    case Symbology::UpcA:
    case Symbology::Ean13:
    case Symbology::BookLan:
      M = 2 * (Q + 56.5) * X;
      S = (Q + 115 + 4.5 * n) * X;
      break;
    case Symbology::UpcE:
      M = 2 * (Q + 34.5) * X;
      S = (Q + 72 + 4.5 * n) * X;
      break;
    case Symbology::Ean8:
      M = 2 * (Q + 42.5) * X;
      S = (Q + 87 + 4.5 * n) * X;
      break;
    default: break;
  }

  Layout lay(s, static_cast<int>(W), static_cast<int>(T));
  PictureRecorder rec(std::move(reuse));
  // One rectangle per bar, four for bearers, the text runs and some 30
  // set-up records.
  rec.reserve(bars + 4 + enc.text.size() + enc.supplement.size() + 32);
  const Point corner =
      vertical ? Point{static_cast<int>(T), static_cast<int>(-W)} : Point{static_cast<int>(W), static_cast<int>(-T)};
  if (T > SHRT_MAX) return BuildOutcome::error(core::kErrDrawingLimits, static_cast<int>(T));
  const FrameObjects frame = openFrame(rec, s, corner);

  // Bars.
  const long adjust = !postal ? static_cast<int>(barWidthTrim(s, static_cast<double>(X))) : 0;
  const long drop = ((s.TextAbove && s.IncludeText) ? Tt : 0) + C;
  const int D93 = nearest(0.93 * H);
  const int b = Q + 9;
  long x = static_cast<long>(Q) * X;  // past the leading quiet zone
  int count = Q;                      // modules so far, the quiet zone's included
  long firstLeft = -1, lastRight = 0;
  if (postal) {
    for (char code : pattern) {
      long y1 = 0, y2 = 0;
      if (id == Symbology::Postnet) {
        y1 = code == '3' ? -190 : 0;
        y2 = -317;
      } else {
        switch (code) {
          case 'W':
            y1 = -190;
            y2 = -327;
            break;
          case 'X':
            y1 = 0;
            y2 = -317;
            break;
          case 'Y':
            y1 = -190;
            y2 = -507;
            break;
          default:
            y1 = 0;
            y2 = -507;
            break;
        }
      }
      lay.rect(rec, x, y1 - drop, x + 50, y2 - drop);
      x += 120;
    }
  } else if (upcEan) {
    // Guard bars by module count: the bars strictly inside either data
    // half are shortened to 93 %, and past the main symbol (the add-on) the
    // bars start below the text.
    int lo1 = 0, hi1 = 0, lo2 = 0, hi2 = 0, tail = 0;
    bool tailShort = false;
    switch (id) {
      case Symbology::UpcA:
        lo1 = 10;
        hi1 = 46;
        lo2 = 49;
        hi2 = 87;
        tail = 98;
        tailShort = true;
        break;
      case Symbology::Ean8:
        lo1 = 3;
        hi1 = 32;
        lo2 = 35;
        hi2 = 65;
        tail = 70;
        break;
      case Symbology::UpcE:
        lo1 = 4;
        hi1 = 46;
        tail = 52;
        tailShort = true;
        break;  // all three end guard bars run full height
      default:
        lo1 = 3;
        hi1 = 46;
        lo2 = 49;
        hi2 = 93;
        tail = 98;
        break;  // EAN-13, BookLan
    }
    lo1 += b;
    hi1 += b;
    lo2 += b;
    hi2 += b;
    tail += b;
    for (char code : pattern) {
      const Element& el = element(code);
      count += el.modules;
      if (el.bar) {
        long y1 = 0, D = H;
        if ((lo1 < count && count < hi1) || (lo2 < count && count < hi2)) {
          D = D93;
        } else if (count > tail) {
          y1 = -Tt;
          D = tailShort ? D93 : H;
        }
        if (s.TextAbove) y1 = 0;
        lay.rect(rec, x, y1 - drop, x + el.drawn - adjust, -D - drop);
      }
      x += el.advance;
    }
  } else {
    // Every bar runs the full height: only the bars need a look.
    const long top = -drop, bottom = -static_cast<long>(H) - drop;
    for (char code : pattern) {
      const Element& el = element(code);
      if (el.bar) {
        if (firstLeft < 0) firstLeft = x;
        lastRight = x + el.drawn;
        lay.rect(rec, x, top, x + el.drawn - adjust, bottom);
      }
      x += el.advance;
    }
  }

  // Bearer bars (and, with quiet zones, a bearer box).
  if (s.BearerBars && !upcEan && !postal) {
    const long left = Q > 0 ? 0 : (firstLeft < 0 ? 0 : firstLeft);
    const long right = Q > 0 ? W : lastRight;
    const long o = (s.TextAbove ? Tt : 0) + C;
    lay.rect(rec, left, -o, right, -o - 2L * X);
    lay.rect(rec, left, -o - H + 2L * X, right, -o - H);
    if (Q > 0) {
      lay.rect(rec, 0, -o, 2L * X, -o - H);
      lay.rect(rec, W - 2L * X, -o, W, -o - H);
    }
  }

  // Fonts.
  rec.setTextColor(s.TextColor);
  FontSpec font;
  font.height = Ht;
  font.width = s.AutoFontScaling ? 5 * X : 0;
  font.weight = s.FontBold ? 700 : 400;
  font.italic = s.FontItalic;
  font.underline = s.FontUnderline;
  font.strikeOut = s.FontStrikeout;
  font.charSet = 0;
  font.outPrecision = 1;
  font.clipPrecision = 16;  // CLIP_LH_ANGLES: rotated glyphs follow the logical axes
  font.quality = 0;
  font.pitchAndFamily = 0x22;
  if (s.Orientation == core::Orientation::Vertical90) font.escapement = font.orientation = 900;
  if (s.Orientation == core::Orientation::Vertical270) font.escapement = font.orientation = 2700;
  font.faceName = s.FontName;
  const int normalFont = rec.createFont(font);
  FontSpec smallSpec = font;
  smallSpec.height = nearest(font.height * 0.8);
  smallSpec.width = nearest(font.width * 0.8);
  const int smallFont = rec.createFont(smallSpec);
  rec.selectObject(normalFont);
  rec.setTextAlign(kTaCenter | kTaTop);

  // Human-readable text.
  if (Tt > 0) {
    double L = static_cast<double>(W);
    if (upcEan && !enc.supplement.empty()) {
      const double end = static_cast<double>(W) - static_cast<double>(Q + 9) * X;
      const double half = end - S;
      const double cell = 2 * half / n;
      for (std::size_t i = 0; i < enc.supplement.size(); ++i) {
        const double start = S - half + cell * static_cast<double>(i);
        const double cx = vertical ? start + Wd : start + cell / 2;
        const Point p = lay.map(nearest(cx), -C);
        rec.textOut(p.x, p.y, enc.supplement[i]);
      }
      L = M;
    }
    const std::string& text = enc.text;
    if (!text.empty()) {
      const double cell = (L - 2.0 * Q * X) / static_cast<double>(text.size());
      const bool smallEnds = id == Symbology::UpcA || id == Symbology::UpcE;
      const int raise = s.Orientation == core::Orientation::Vertical90 ? 0 : E;
      const long top = s.TextAbove ? -C : -static_cast<long>(H) + raise - C;
      for (std::size_t i = 0; i < text.size(); ++i) {
        const double cx = static_cast<double>(Q) * X + cell * static_cast<double>(i) + cell / 2;
        const bool small = smallEnds && (i == 0 || i + 1 == text.size());
        long y = top;
        if (small) {
          rec.selectObject(smallFont);
          y -= nearest(0.2 * Ht);
        }
        const Point p = lay.map(nearest(cx), y);
        rec.textOut(p.x, p.y, text[i]);
        if (small) rec.selectObject(normalFont);
      }
    }
  }

  // Comment.
  if (Tc > 0) {
    const int align = static_cast<int>(s.CommentAlign);
    rec.setTextAlign((align == 1 ? kTaCenter : align == 2 ? kTaRight : kTaLeft) | kTaTop);
    const long cx = align == 1 ? W / 2 : align == 2 ? W - static_cast<long>(Q) * X : static_cast<long>(Q) * X;
    const long cy = s.CommentAbove ? 0 : -T + Tc;
    const Point p = lay.map(cx, cy);
    rec.textOut(p.x, p.y, s.Comment);
  }

  rec.selectStock(StockObject::SystemFont);
  closeFrame(rec, frame);
  rec.deleteObject(normalFont);
  rec.deleteObject(smallFont);
  if (lay.overflowed()) return BuildOutcome::error(core::kErrDrawingLimits);

  return built(rec.finish(vertical ? static_cast<int>(T) : static_cast<int>(W),
                          vertical ? static_cast<int>(W) : static_cast<int>(T)),
               static_cast<int>(W), static_cast<int>(T), enc);
}

}  // namespace render
