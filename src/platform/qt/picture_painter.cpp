/*
 * Draws a picture's rectangles and text runs through QPainter, either while the picture is played
 * or from shapes resolved earlier. Both routes end in one sink: its window step must succeed
 * first, because it saves the painter and sets the logical-to-target mapping that the shape
 * painters use. Rectangles are snapped and filled in target coordinates, while text is laid out in
 * font pixels and carried to the target by a transform. Fonts come from a cache that must outlive
 * the sink.
 */
#include "platform/qt/picture_painter.h"

#include <QColor>
#include <QFont>
#include <QFontMetricsF>
#include <QPainter>
#include <QRectF>
#include <QString>
#include <QTransform>

#include <algorithm>
#include <cmath>
#include <vector>

#include "output/cp1252.h"
#include "render/playback.h"

namespace platform {

// A font prepared for drawing in a glyph frame measured in logical units:
// the Qt font at a whole pixel size, and the scale that brings that size to
// the exact em and average width asked for.
struct PreparedFont {
  render::FontSpec logical;
  bool antialias = true;
  QFont font;
  double scaleX = 1;
  double scaleY = 1;
};

namespace {

// Red sits in the low byte, so 0x0000FF is pure red and 0xFF0000 pure blue.
QColor toQColor(render::Colour c) { return QColor(c & 0xFF, (c >> 8) & 0xFF, (c >> 16) & 0xFF); }

// Halves go upward on both sides of zero (2.5 to 3, -2.5 to -2), so snapping does not change
// direction where coordinates turn negative.
int snap(double v) { return static_cast<int>(std::floor(v + 0.5)); }

QFont baseFont(const render::FontSpec& f, bool antialias, int pixelSize) {
  QFont font(f.faceName.empty() ? QStringLiteral("Sans Serif") : QString::fromUtf8(f.faceName.c_str()));
  font.setPixelSize(std::max(1, pixelSize));
  font.setWeight(static_cast<QFont::Weight>(std::clamp(f.weight == 0 ? 400 : f.weight, 100, 900)));
  font.setItalic(f.italic);
  font.setUnderline(f.underline);
  font.setStrikeOut(f.strikeOut);
  font.setKerning(false);
  // Outlines at their true shape: the picture is scaled, not hinted.
  font.setHintingPreference(QFont::PreferNoHinting);
  font.setStyleStrategy(antialias ? QFont::PreferOutline
                                  : static_cast<QFont::StyleStrategy>(QFont::PreferOutline | QFont::NoAntialias));
  return font;
}

// Qt takes only whole pixel sizes, so the rounding error moves into the scale: an em of 12.4 gives
// a 12 pixel font and scaleY 1.033.
PreparedFont prepareFont(const render::FontSpec& f, bool antialias) {
  PreparedFont p;
  p.logical = f;
  p.antialias = antialias;
  double em = 0;
  if (f.height < 0) {
    em = -f.height;
  } else {
    // A cell height: measure the face's ascent + descent per em.
    constexpr int kProbe = 1000;
    const QFontMetricsF probe(baseFont(f, antialias, kProbe));
    const double cell = probe.ascent() + probe.descent();
    // If the 1000 pixel probe measures 1200 from ascent to descent, a cell height of 120 becomes
    // an em of 100. Height 0 uses the default cell height, and a face without a measurable cell
    // takes the height as its em.
    em = (f.height > 0 ? f.height : render::kDefaultCellHeight) * (cell > 0 ? kProbe / cell : 1.0);
  }
  const int pixels = std::max(1, static_cast<int>(std::lround(em)));
  p.font = baseFont(f, antialias, pixels);
  p.scaleY = em / pixels;
  p.scaleX = p.scaleY;
  if (f.width > 0) {
    const double avg = QFontMetricsF(p.font).averageCharWidth() * p.scaleY;
    // Stretches only horizontally: with scaleY 1, a natural average of 8 and a requested width of
    // 6, scaleX is 0.75.
    if (avg > 0) p.scaleX = p.scaleY * f.width / avg;
  }
  return p;
}

struct Mapping {
  render::Point origin;
  double left = 0, top = 0;
  double sx = 1, sy = 1;  // painter units per logical unit, signed
  double x(int lx) const { return left + (lx - origin.x) * sx; }
  double y(int ly) const { return top + (ly - origin.y) * sy; }
};

// Edges are snapped one by one instead of snapping a width, so two rectangles sharing a logical
// edge meet on the same dot with no gap or overlap. A negative scale reverses the corners, hence
// the swaps.
void paintRect(QPainter& painter, const Mapping& m, const render::DrawnRect& r) {
  int x0 = snap(m.x(r.rect.left)), x1 = snap(m.x(r.rect.right));
  int y0 = snap(m.y(r.rect.top)), y1 = snap(m.y(r.rect.bottom));
  if (x0 > x1) std::swap(x0, x1);
  if (y0 > y1) std::swap(y0, y1);
  const bool penShows = r.outlined && r.pen.style != render::kPenNull;
  if (penShows) {
    // A pen always leaves at least one dot.
    if (x1 == x0) ++x1;
    if (y1 == y0) ++y1;
  }
  // Without a visible pen, a rectangle that snaps to zero width or height draws nothing. The fill
  // comes before the frame so that the pen lies on top.
  if (r.filled && x1 > x0 && y1 > y0) painter.fillRect(QRect(x0, y0, x1 - x0, y1 - y0), toQColor(r.fill));
  // An inside frame in the fill's own colour would repaint dots that are already filled.
  if (!penShows || (r.filled && r.pen.colour == r.fill && r.pen.style == render::kPenInsideFrame)) return;

  const int wx = std::max(1, snap(std::abs(r.pen.width * m.sx)));
  const int wy = std::max(1, snap(std::abs(r.pen.width * m.sy)));
  // Wider pens of the other styles are centred on the edge; a one-dot pen
  // stays inside, as GDI draws it.
  if (r.pen.style != render::kPenInsideFrame && (wx > 1 || wy > 1)) {
    // The rest of an odd width goes right and down: edges 10 and 20 with a 3 dot pen become 9 and
    // 22, giving bands 9-12 and 19-22.
    x0 -= wx / 2;
    x1 += wx - wx / 2;
    y0 -= wy / 2;
    y1 += wy - wy / 2;
  }
  const QColor c = toQColor(r.pen.colour);
  const int w = x1 - x0, h = y1 - y0;
  // Each band is limited to the rectangle's size, so a pen thicker than the rectangle covers it
  // without spilling out.
  painter.fillRect(QRect(x0, y0, w, std::min(wy, h)), c);
  painter.fillRect(QRect(x0, std::max(y0, y1 - wy), w, std::min(wy, h)), c);
  painter.fillRect(QRect(x0, y0, std::min(wx, w), h), c);
  painter.fillRect(QRect(std::max(x0, x1 - wx), y0, std::min(wx, w), h), c);
}

void paintText(QPainter& painter, const Mapping& m, const render::DrawnText& t, FontCache& fonts,
               const QTransform& base) {
  if (t.text.empty()) return;
  // The reference holds only until the cache adds another font, so it must not be kept beyond this
  // run.
  const PreparedFont& pf = fonts.get(t.font);
  const QString text = QString::fromStdString(output::cp1252ToUtf8(t.text));
  const QFontMetricsF fm(pf.font);
  const double width = fm.horizontalAdvance(text);

  // Offsets are in font pixels with the anchor point at the origin, so alignment turns and scales
  // with the text: a centred run 80 wide starts at -40.
  double x = 0;
  switch (t.align & render::kTaHorizontalMask) {
    case render::kTaCenter: x = -width / 2; break;
    case render::kTaRight: x = -width; break;
    default: break;
  }
  double baseline = 0;
  switch (t.align & render::kTaVerticalMask) {
    case render::kTaBaseline: break;
    case render::kTaBottom: baseline = -fm.descent(); break;
    default: baseline = fm.ascent(); break;
  }
  // Counter-clockwise in the logical space; mirrored axes turn it the other
  // way as seen on the device.
  const double seenCounterClockwise = t.font.escapement / 10.0 * ((m.sx < 0) != (m.sy < 0) ? -1.0 : 1.0);
  // QTransform applies the last call first: glyphs are sized, turned, scaled to the target, then
  // moved to the anchor. Absolute scales keep letters from being mirrored when y grows upward.
  // QTransform turns clockwise for positive angles on a y-down device, hence the minus: escapement
  // 900 with only sy negative gives rotate(90), reading downward.
  QTransform glyphs;
  glyphs.translate(m.x(t.at.x), m.y(t.at.y));
  glyphs.scale(std::abs(m.sx), std::abs(m.sy));
  glyphs.rotate(-seenCounterClockwise);
  glyphs.scale(pf.scaleX, pf.scaleY);
  painter.setTransform(glyphs * base);
  if (t.bkMode == render::kBkOpaque)
    painter.fillRect(QRectF(x, baseline - fm.ascent(), width, fm.ascent() + fm.descent()), toQColor(t.bkColour));
  painter.setFont(pf.font);
  painter.setPen(toQColor(t.colour));
  painter.drawText(QPointF(x, baseline), text);
  // Rectangles are painted in target coordinates, so the glyph frame must not stay on the painter.
  painter.setTransform(base);
}

// Paints the shapes as the picture plays, once the window maps onto the
// target.
class PainterSink {
 public:
  PainterSink(QPainter& painter, const QRectF& target, FontCache& fonts)
      : painter_(painter), target_(target), fonts_(fonts), antialiasText_(fonts.options().antialiasText) {}
  ~PainterSink() {
    // Restores only after a successful window call, which keeps save and restore paired.
    if (started_) painter_.restore();
  }
  // Call this once per sink, before any shape, since the destructor undoes a single save. The
  // early return prevents division by zero and leaves the painter untouched. An extent of (1000,
  // -500) on a 200 by 100 target gives sx 0.2 and sy -0.2, with origin.y at the top edge.
  bool window(render::Point origin, render::Point extent) {
    if (extent.x == 0 || extent.y == 0 || target_.isEmpty()) return false;
    m_.origin = origin;
    m_.left = target_.left();
    m_.top = target_.top();
    m_.sx = target_.width() / extent.x;
    m_.sy = target_.height() / extent.y;
    painter_.save();
    started_ = true;
    painter_.setRenderHint(QPainter::Antialiasing, false);
    painter_.setRenderHint(QPainter::TextAntialiasing, antialiasText_);
    painter_.setBrush(Qt::NoBrush);
    base_ = painter_.transform();
    return true;
  }
  void rect(const render::Rect& rect, const render::DeviceState& state) {
    paintRect(painter_, m_, render::drawnRect(rect, state));
  }
  void text(const render::rec::TextOut& run, const render::DeviceState& state) {
    paintText(painter_, m_, render::drawnText(run, state), fonts_, base_);
  }
  // The shapes of a picture resolved before.
  void paint(const render::ResolvedPicture& p) {
    if (!window(p.windowOrigin, p.windowExtent)) return;
    for (const auto& shape : p.shapes) {
      if (const auto* r = std::get_if<render::DrawnRect>(&shape))
        paintRect(painter_, m_, *r);
      else
        paintText(painter_, m_, std::get<render::DrawnText>(shape), fonts_, base_);
    }
  }

 private:
  QPainter& painter_;
  QRectF target_;
  FontCache& fonts_;
  bool antialiasText_;
  Mapping m_;
  QTransform base_;
  bool started_ = false;
};

}  // namespace

FontCache::FontCache(const PaintOptions& options) : options_(options) {}

// Defined here because destroying the vector needs the complete PreparedFont, which the header
// only declares.
FontCache::~FontCache() = default;

// The options are fixed per cache, so the logical font alone is the key. Adding a font may move
// the vector's elements, which invalidates references returned earlier.
const PreparedFont& FontCache::get(const render::FontSpec& f) {
  for (const PreparedFont& p : fonts_)
    if (p.logical == f) return p;
  fonts_.push_back(prepareFont(f, options_.antialiasText));
  return fonts_.back();
}

void paintPicture(QPainter& painter, const render::Picture& picture, const QRectF& target,
                  const PaintOptions& options) {
  FontCache fonts(options);
  PainterSink sink(painter, target, fonts);
  render::play(picture, sink);
}

void paintPicture(QPainter& painter, const render::ResolvedPicture& picture, const QRectF& target,
                  const PaintOptions& options) {
  FontCache fonts(options);
  paintPicture(painter, picture, target, fonts);
}

void paintPicture(QPainter& painter, const render::ResolvedPicture& picture, const QRectF& target, FontCache& fonts) {
  // The temporary sink ends with this statement, so the painter's state is back before the caller
  // continues.
  PainterSink(painter, target, fonts).paint(picture);
}

}  // namespace platform
