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
#include <string>
#include <string_view>
#include <utility>

#include "core/errors.h"
#include "core/numeric.h"
#include "core/symbology.h"
#include "render/frame.h"

namespace render {
namespace {

using core::roundHalfEven;
using core::Symbology;

int nearest(double v) { return static_cast<int>(roundHalfEven(v)); }

struct Widths {
  int drawn;
  int advance;
};

// Drawn width and advance of one element (postal elements excluded).
Widths elementWidths(char code, int X, int Wd) {
  switch (code) {
    case '1': case '3': return {X, X};
    case '2': case '4': return {Wd, Wd};
    case '5': case '8': return {2 * X, 2 * X};
    case '6': case '9': return {3 * X, 3 * X};
    case '7': case 'A': return {4 * X, 4 * X};
    case 'B': return {0, 9 * X};
    case 'C': case 'G': return {X - nearest(X / 13.0), nearest(12.0 * X / 13.0)};
    case 'D': case 'H': return {nearest(25.0 * X / 13.0), nearest(25.0 * X / 13.0)};
    case 'E': case 'I': return {nearest(27.0 * X / 13.0), nearest(27.0 * X / 13.0)};
    case 'F': case 'J': return {nearest(40.0 * X / 13.0), nearest(40.0 * X / 13.0)};
    default: return {0, 0};
  }
}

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
      case core::Orientation::Vertical90: a = T_ + y1; b = -x1; c = T_ + y2; d = -x2; break;
      case core::Orientation::Vertical270: a = -y1; b = x1 - W_; c = -y2; d = x2 - W_; break;
      default: break;
    }
    // One test for the four in the usual case that all fit.
    if (fits(a) && fits(b) && fits(c) && fits(d))
      rec.rectangle(static_cast<int>(a), static_cast<int>(b), static_cast<int>(c), static_cast<int>(d));
    else
      rec.rectangle(clip(a), clip(b), clip(c), clip(d));
  }

  bool overflowed() const { return overflow_; }

 private:
  static bool fits(long v) { return static_cast<unsigned long>(v - SHRT_MIN) <= static_cast<unsigned long>(SHRT_MAX - SHRT_MIN); }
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

}  // namespace

BuildOutcome RenderSymbol(const core::BarCodeSettings& s, const linear::PatternTables& tables,
                          const std::string& message, int H, int X, Picture reuse) {
  if (message.empty()) return BuildOutcome::error(core::kErrMissingMessage);
  if (message.size() > 100) return BuildOutcome::error(core::kErrMessageTooLarge, static_cast<int>(message.size()));
  if (H <= 0) return BuildOutcome::error(core::kErrBarHeight, H);
  if (X <= 0) return BuildOutcome::error(core::kErrNarrowBarWidth, X);

  const int id = s.Symbology == 0 ? 1 : s.Symbology;
  const bool postal = core::isPostal(id);
  const bool upcEan = core::isUpcEan(id);
  const int Wd = nearest(X * s.wideToNarrowRatio());

  linear::EncodeResult enc = linear::encodeMessage(tables, s, message);
  if (enc.failed()) {
    BuildOutcome o = BuildOutcome::error(enc.error, enc.errorDetail);
    o.messageRewritten = enc.messageRewritten;
    o.rewrittenMessage = enc.rewrittenMessage;
    return o;
  }

  // Quiet zones in modules.
  int Q = 0;
  if (s.QuietZones && !postal) Q = (s.BearerBars && !upcEan) ? 12 : 10;
  std::string pattern;
  pattern.reserve(enc.pattern.size() + 2 * static_cast<std::size_t>(Q));
  pattern.append(static_cast<std::size_t>(Q), '1').append(enc.pattern).append(static_cast<std::size_t>(Q), '1');
  // Drawn width and advance by element code ("1" to "J"), worked out at the
  // first element of each code (a symbol uses a handful of codes) and kept
  // while the widths stay the same, as they do from one label to the next.
  // The build works on its own copy, which stays in registers and cache.
  struct WidthTable {
    int X = 0, Wd = 0;
    std::array<Widths, 'J' - '1' + 1> widths{};
    std::array<bool, 'J' - '1' + 1> known{};
  };
  thread_local WidthTable kept;
  WidthTable widths;
  if (kept.X == X && kept.Wd == Wd) widths = kept;
  widths.X = X;
  widths.Wd = Wd;
  bool learnt = false;
  const auto widthsOf = [&widths, &learnt, X, Wd](char c) {
    const auto u = static_cast<std::size_t>(static_cast<unsigned char>(c) - static_cast<unsigned char>('1'));
    if (u >= widths.widths.size()) return Widths{0, 0};
    if (!widths.known[u]) {
      widths.widths[u] = elementWidths(c, X, Wd);
      widths.known[u] = true;
      learnt = true;
    }
    return widths.widths[u];
  };

  // Sizes.
  long W = 0;
  if (id == static_cast<int>(Symbology::Postnet)) {
    W = 120L * static_cast<long>(pattern.size());
    H = 317;
  } else if (id == static_cast<int>(Symbology::Bpo4State)) {
    W = 120L * static_cast<long>(pattern.size());
    H = 507;
  }
  std::size_t bars = postal ? pattern.size() : 0;  // every postal element is a bar
  if (!postal) {
    long modules = 0, wide = 0;
    for (char c : pattern) {
      modules += linear::elementModules(c);
      wide += linear::isWideElement(c) ? 1 : 0;
      bars += linear::isBarElement(c) ? 1 : 0;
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
  switch (static_cast<Symbology>(id)) {
    case Symbology::UpcA: case Symbology::Ean13: case Symbology::BookLan:
      M = 2 * (Q + 56.5) * X; S = (Q + 115 + 4.5 * n) * X; break;
    case Symbology::UpcE:
      M = 2 * (Q + 34.5) * X; S = (Q + 72 + 4.5 * n) * X; break;
    case Symbology::Ean8:
      M = 2 * (Q + 42.5) * X; S = (Q + 87 + 4.5 * n) * X; break;
    default: break;
  }

  Layout lay(s, static_cast<int>(W), static_cast<int>(T));
  PictureRecorder rec(std::move(reuse));
  // One rectangle per bar, four for bearers, the text runs and some 30
  // set-up records.
  rec.reserve(bars + 4 + enc.text.size() + enc.supplement.size() + 32);
  const Point corner = vertical ? Point{static_cast<int>(T), static_cast<int>(-W)} : Point{static_cast<int>(W), static_cast<int>(-T)};
  if (T > SHRT_MAX) return BuildOutcome::error(core::kErrDrawingLimits, static_cast<int>(T));
  const FrameObjects frame = openFrame(rec, s, corner);

  // Bars.
  int step = s.BarWidthAdjust & core::kBarWidthStepMask;
  if (s.BarWidthAdjust & core::kBarWidthGainBit) step = -step;
  const long adjust = (!postal && step != 0) ? nearest(static_cast<double>(X) * step * 5 / 100) : 0;
  const long drop = ((s.TextAbove && s.IncludeText) ? Tt : 0) + C;
  const int D93 = nearest(0.93 * H);
  const int b = Q + 9;
  long x = 0;
  int count = 0;
  long firstLeft = -1, lastRight = 0;
  for (char code : pattern) {
    long y1 = 0, y2 = 0, width = 0, advance = 0;
    bool bar = false;
    if (postal) {
      bar = true;
      width = 50;
      advance = 120;
      if (id == static_cast<int>(Symbology::Postnet)) {
        y1 = code == '3' ? -190 : 0;
        y2 = -317;
      } else {
        switch (code) {
          case 'W': y1 = -190; y2 = -327; break;
          case 'X': y1 = 0; y2 = -317; break;
          case 'Y': y1 = -190; y2 = -507; break;
          default: y1 = 0; y2 = -507; break;
        }
      }
    } else {
      count += linear::elementModules(code);
      const Widths w = widthsOf(code);
      bar = linear::isBarElement(code);
      width = w.drawn;
      advance = w.advance;
      int Y1 = 0, D = H;
      // By value: a captured reference keeps the running count in memory.
      const auto between = [b, count](int lo, int hi) { return b + lo < count && count < b + hi; };
      if (upcEan) switch (static_cast<Symbology>(id)) {
        case Symbology::Ean13: case Symbology::BookLan:
          if (between(3, 46) || between(49, 93)) D = D93;
          else if (count > b + 98) { Y1 = -Tt; D = H; }
          break;
        case Symbology::UpcA:
          if (between(10, 46) || between(49, 87)) D = D93;
          else if (count > b + 98) { Y1 = -Tt; D = D93; }
          break;
        case Symbology::Ean8:
          if (between(3, 32) || between(35, 65)) D = D93;
          else if (count > b + 70) { Y1 = -Tt; D = H; }
          break;
        case Symbology::UpcE:
          if (count > b + 52) { Y1 = -Tt; D = D93; }
          else if (between(4, 46)) D = D93;  // all three end guard bars run full height
          break;
        default: break;
      }
      if (s.TextAbove) Y1 = 0;
      y1 = Y1;
      y2 = -D;
    }
    if (bar) {
      if (firstLeft < 0) firstLeft = x;
      lastRight = x + width;
      long right = x + width - adjust;
      lay.rect(rec, x, y1 - drop, right, y2 - drop);
    }
    x += advance;
  }

  if (learnt) kept = widths;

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
      const bool smallEnds = id == static_cast<int>(Symbology::UpcA) || id == static_cast<int>(Symbology::UpcE);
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

  BuildOutcome o;
  o.status = BuildOutcome::Status::Built;
  o.picture = rec.finish(vertical ? static_cast<int>(T) : static_cast<int>(W), vertical ? static_cast<int>(W) : static_cast<int>(T));
  o.symbolWidth = static_cast<int>(W);
  o.symbolHeight = static_cast<int>(T);
  o.supplement = std::move(enc.supplement);
  o.messageRewritten = enc.messageRewritten;
  o.rewrittenMessage = std::move(enc.rewrittenMessage);
  o.checkText = std::move(enc.checkText);
  o.humanReadable = std::move(enc.text);
  return o;
}

}  // namespace render
