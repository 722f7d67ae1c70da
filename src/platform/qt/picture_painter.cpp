#include "platform/qt/picture_painter.h"

#include <QPainter>
#include <QRectF>

namespace platform {

void paintPicture(QPainter&, const render::Picture&, const QRectF&) {}

}  // namespace platform
