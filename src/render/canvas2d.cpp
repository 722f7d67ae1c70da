#include "render/canvas2d.h"

#include <climits>

#include "core/numeric.h"
#include "render/frame.h"

namespace render {

int Canvas2D::commentBand(const core::BarCodeSettings& s) {
  if (s.Comment.empty()) return 0;
  return static_cast<int>(core::roundHalfEven(s.FontSize * 35.15));
}

int Canvas2D::clip(long v) {
  if (v > SHRT_MAX || v < SHRT_MIN) {
    overflow_ = true;
    return v > 0 ? SHRT_MAX : SHRT_MIN;
  }
  return static_cast<int>(v);
}

Canvas2D::Canvas2D(const core::BarCodeSettings& s, int W, int H, int TH, int Q)
    : s_(s), W_(W), H_(H), TH_(TH), Q_(Q) {
  clip(W);
  clip(H);
  const bool vertical = s.Orientation != core::Orientation::Horizontal;
  frame_ = openFrame(rec_, s, vertical ? Point{H, -W} : Point{W, -H});
  if (TH > 0) {
    rec_.setTextColor(s.TextColor);
    FontSpec font;
    font.height = TH;
    font.weight = s.FontBold ? 700 : 400;
    font.italic = s.FontItalic;
    font.underline = s.FontUnderline;
    font.strikeOut = s.FontStrikeout;
    font.charSet = 0;
    font.quality = 0;
    if (s.Orientation == core::Orientation::Vertical90) font.escapement = font.orientation = 900;
    if (s.Orientation == core::Orientation::Vertical270) font.escapement = font.orientation = 2700;
    font.faceName = s.FontName;
    font_ = rec_.createFont(font);
    rec_.selectObject(font_);
  }
}

void Canvas2D::bar(long x1, long y1, long x2, long y2) {
  if (s_.CommentAbove && TH_ > 0) {
    y1 -= TH_;
    y2 -= TH_;
  }
  switch (s_.Orientation) {
    case core::Orientation::Horizontal:
      rec_.rectangle(clip(x1), clip(y1), clip(x2), clip(y2));
      break;
    case core::Orientation::Vertical90:
      rec_.rectangle(clip(H_ + y2), clip(-x2), clip(H_ + y1), clip(-x1));
      break;
    case core::Orientation::Vertical270:
      rec_.rectangle(clip(-y1), clip(-(W_ - x2)), clip(-y2), clip(-(W_ - x1)));
      break;
  }
}

Picture Canvas2D::finish() {
  if (TH_ > 0) {
    const int align = static_cast<int>(s_.CommentAlign);
    rec_.setTextAlign(align == 1 ? kTaCenter : align == 2 ? kTaRight : kTaLeft);
    long x = 0, y = 0;
    const long along[3] = {Q_, W_ / 2, W_ - Q_};
    switch (s_.Orientation) {
      case core::Orientation::Horizontal:
        x = along[align];
        y = s_.CommentAbove ? 0 : -H_ + TH_;
        break;
      case core::Orientation::Vertical90:
        x = s_.CommentAbove ? H_ : TH_;
        y = -along[align];
        break;
      case core::Orientation::Vertical270: {
        const long across[3] = {-W_ + Q_, -W_ / 2, -Q_};
        x = s_.CommentAbove ? 0 : H_ - TH_;
        y = across[align];
        break;
      }
    }
    rec_.textOut(clip(x), clip(y), s_.Comment);
    rec_.selectStock(StockObject::SystemFont);
    rec_.deleteObject(font_);
  }
  closeFrame(rec_, frame_);
  const bool vertical = s_.Orientation != core::Orientation::Horizontal;
  return rec_.finish(vertical ? H_ : W_, vertical ? W_ : H_);
}

}  // namespace render
