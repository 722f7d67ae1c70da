/*
 * Draws the toolbar's button faces in code and shows them. buttonImage paints a background, a
 * raised or sunken frame and then the glyph, which is put together from rectangles, small bar
 * patterns and arrows. An ImageButton has its three images made once, in its constructor; after
 * that paintEvent picks one by face(), which combines the pressed state kept by QAbstractButton
 * with the flag set through setOn. The bar itself adds a callback for a left double-click that
 * reaches it.
 */
#include "ui/toolbar.h"

#include <algorithm>
#include <cmath>

#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>

namespace ui {
namespace {

constexpr int kSize = 24;

// Bars of a small bar code between x0 and x1, from y0 to y1.
void bars(QPainter& p, int x0, int x1, int y0, int y1) {
  // Pixel widths of dark and light elements in turn, dark first. An element that would pass x1
  // ends the pattern instead of being cut: from 5 to 14 the first six fill all 9 pixels, while
  // from 5 to 19 the first nine reach 18 and the next, 2 wide, is left out.
  static constexpr int kWidths[] = {1, 2, 1, 1, 3, 1, 2, 1, 1, 2, 1, 3, 1, 1};
  int x = x0;
  bool dark = true;
  for (int w : kWidths) {
    if (x + w > x1) break;
    if (dark) p.fillRect(x, y0, w, y1 - y0, Qt::black);
    x += w;
    dark = !dark;
  }
}

void arrow(QPainter& p, QPointF from, QPointF to) {
  p.setPen(QPen(Qt::black, 1.5));
  p.drawLine(from, to);
  const QPointF d = to - from;
  // The lower limit of 1 keeps the divisions below defined when both points coincide.
  const double len = std::max(1.0, std::hypot(d.x(), d.y()));
  // u points along the arrow and n at right angles to it. For the Copy arrow from (15, 12) to (21,
  // 12) they are (1, 0) and (0, 1), so the head has its tip at (21, 12) and its back corners at
  // (17, 15) and (17, 9).
  const QPointF u(d.x() / len, d.y() / len), n(-u.y(), u.x());
  QPainterPath head;
  head.moveTo(to);
  head.lineTo(to - u * 4 + n * 3);
  head.lineTo(to - u * 4 - n * 3);
  head.closeSubpath();
  p.fillPath(head, Qt::black);
}

void glyph(QPainter& p, Glyph g) {
  p.setRenderHint(QPainter::Antialiasing, false);
  const QColor paper(255, 255, 240), folder(230, 190, 80), disk(60, 90, 160);
  switch (g) {
    case Glyph::FileOpen: {
      p.setPen(Qt::black);
      p.setBrush(folder);
      p.drawRect(4, 8, 14, 10);
      p.drawRect(4, 6, 6, 2);
      QPolygon front({QPoint(6, 18), QPoint(9, 11), QPoint(21, 11), QPoint(18, 18)});
      p.setBrush(folder.lighter(120));
      p.drawPolygon(front);
      break;
    }
    case Glyph::FileSave:
      p.setPen(Qt::black);
      p.setBrush(disk);
      p.drawRect(4, 4, 16, 16);
      p.setBrush(Qt::white);
      p.drawRect(7, 4, 10, 6);
      p.setBrush(Qt::lightGray);
      p.drawRect(7, 13, 10, 7);
      break;
    case Glyph::Copy:
      p.setPen(Qt::black);
      p.setBrush(paper);
      p.drawRect(3, 4, 12, 14);
      bars(p, 5, 14, 6, 16);
      arrow(p, QPointF(15, 12), QPointF(21, 12));
      break;
    case Glyph::Paste:
      p.setPen(Qt::black);
      p.setBrush(QColor(170, 120, 60));
      p.drawRect(4, 5, 14, 16);
      p.setBrush(Qt::lightGray);
      p.drawRect(8, 3, 6, 4);
      p.setBrush(paper);
      p.drawRect(7, 9, 8, 10);
      for (int y = 11; y < 18; y += 2) p.drawLine(9, y, 13, y);
      break;
    case Glyph::Text:
      bars(p, 5, 19, 3, 14);
      p.setPen(Qt::black);
      p.setFont(QFont(QStringLiteral("Sans"), 6));
      p.drawText(QRect(2, 14, 20, 9), Qt::AlignCenter, QStringLiteral("123"));
      break;
    case Glyph::Bold: {
      QFont f(QStringLiteral("Serif"), 14);
      f.setBold(true);
      p.setFont(f);
      p.setPen(Qt::black);
      p.drawText(QRect(0, 0, kSize, kSize), Qt::AlignCenter, QStringLiteral("B"));
      break;
    }
    case Glyph::QuietZones:
      p.fillRect(2, 4, 20, 16, Qt::white);
      p.setPen(QPen(Qt::darkGray, 1, Qt::DotLine));
      p.drawRect(2, 4, 19, 15);
      bars(p, 7, 17, 6, 18);
      break;
    case Glyph::BearerBars:
      bars(p, 5, 19, 7, 17);
      p.fillRect(3, 4, 18, 2, Qt::black);
      p.fillRect(3, 18, 18, 2, Qt::black);
      break;
    case Glyph::Horizontal:
      bars(p, 4, 20, 5, 15);
      arrow(p, QPointF(4, 19), QPointF(20, 19));
      break;
    case Glyph::Vertical90:
    case Glyph::Vertical270: {
      // The bars run across; the arrow shows which way the symbol was turned.
      static constexpr int kHeights[] = {1, 2, 1, 1, 3, 1, 2, 1, 1, 2, 1, 3, 1, 1};
      int y = 4;
      bool dark = true;
      for (int h : kHeights) {
        if (y + h > 20) break;
        if (dark) p.fillRect(4, y, 10, h, Qt::black);
        y += h;
        dark = !dark;
      }
      if (g == Glyph::Vertical90)
        arrow(p, QPointF(18, 20), QPointF(18, 4));
      else
        arrow(p, QPointF(18, 4), QPointF(18, 20));
      break;
    }
  }
}

}  // namespace

QPixmap buttonImage(Glyph g, ImageButton::Face face) {
  QPixmap pixmap(kSize, kSize);
  const bool sunk = face != ImageButton::Face::Up;
  pixmap.fill(face == ImageButton::Face::On ? QColor(225, 235, 250) : QColor(212, 208, 200));
  QPainter p(&pixmap);
  // A raised frame up, a sunken one down or on.
  const QColor light = Qt::white, shade(128, 128, 128);
  p.setPen(sunk ? shade : light);
  p.drawLine(0, 0, kSize - 1, 0);
  p.drawLine(0, 0, 0, kSize - 1);
  p.setPen(sunk ? light : shade);
  p.drawLine(kSize - 1, 0, kSize - 1, kSize - 1);
  p.drawLine(0, kSize - 1, kSize - 1, kSize - 1);
  // The frame is already drawn, so only the glyph moves one pixel right and down, which makes it
  // look pressed in.
  if (sunk) p.translate(1, 1);
  glyph(p, g);
  return pixmap;
}

ImageButton::ImageButton(Glyph g, QWidget* parent)
    : QAbstractButton(parent),
      up_(buttonImage(g, Face::Up)),
      down_(buttonImage(g, Face::Down)),
      onImage_(buttonImage(g, Face::On)) {
  // A click leaves the keyboard focus where it was.
  setFocusPolicy(Qt::NoFocus);
}

void ImageButton::setOn(bool on) {
  if (on_ == on) return;
  on_ = on;
  update();
}

ImageButton::Face ImageButton::face() const {
  // Pressed comes first, so a toggle that is on still shows its down image while held.
  if (isDown()) return Face::Down;
  return on_ ? Face::On : Face::Up;
}

void ImageButton::paintEvent(QPaintEvent*) {
  QPainter p(this);
  const QPixmap& image = face() == Face::Down ? down_ : face() == Face::On ? onImage_ : up_;
  p.drawPixmap((width() - image.width()) / 2, (height() - image.height()) / 2, image);
}

void ToolBar::mouseDoubleClickEvent(QMouseEvent* event) {
  // The callback may be empty, and calling an empty std::function throws; then, and for other
  // mouse buttons, the base class gets the event.
  if (event->button() == Qt::LeftButton && onBackgroundDoubleClick) {
    onBackgroundDoubleClick();
    return;
  }
  QToolBar::mouseDoubleClickEvent(event);
}

}  // namespace ui
