// The toolbar's image buttons and the bar itself. Each button has an up and
// a down image and, for the toggles, an "on" image; the images are drawn
// here with QPainter, so the program carries no picture files for them.
#pragma once

#include <functional>

#include <QAbstractButton>
#include <QPixmap>
#include <QToolBar>

namespace ui {

enum class Glyph {
  FileOpen,
  FileSave,
  Copy,
  Paste,
  Text,
  Bold,
  QuietZones,
  BearerBars,
  Horizontal,
  Vertical90,
  Vertical270,
};

class ImageButton : public QAbstractButton {
 public:
  enum class Face { Up, Down, On };

  ImageButton(Glyph glyph, QWidget* parent);
  // The state image of a toggle (or the active orientation).
  void setOn(bool on);
  bool isOn() const { return on_; }
  // The image shown now: down while pressed with the pointer inside.
  Face face() const;
  QSize sizeHint() const override { return QSize(28, 28); }

 protected:
  void paintEvent(QPaintEvent* event) override;

 private:
  QPixmap up_, down_, onImage_;
  bool on_ = false;
};

// A double-click on the bar's background (not on a button) builds.
class ToolBar : public QToolBar {
 public:
  explicit ToolBar(QWidget* parent) : QToolBar(parent) {}
  std::function<void()> onBackgroundDoubleClick;

 protected:
  void mouseDoubleClickEvent(QMouseEvent* event) override;
};

// The image of a glyph in one of the three faces, 24 x 24 pixels.
QPixmap buttonImage(Glyph glyph, ImageButton::Face face);

}  // namespace ui
