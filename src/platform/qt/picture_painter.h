// Paints a picture with QPainter: the one interpreter for the window, the
// printer and raster files.
#pragma once

class QPainter;
class QRectF;

#include "render/picture.h"

namespace platform {

// Paints the picture into target (device coordinates), scaled to fill it.
void paintPicture(QPainter& painter, const render::Picture& picture, const QRectF& target);

}  // namespace platform
