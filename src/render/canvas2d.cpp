#include "render/canvas2d.h"

#include "core/numeric.h"
#include "render/frame.h"

namespace render {

int Canvas2D::commentBand(const core::BarCodeSettings& s) {
  if (s.Comment.empty()) return 0;
  return static_cast<int>(core::roundHalfEven(s.FontSize * 35.15));
}

Canvas2D::Canvas2D(const core::BarCodeSettings& s, int W, int H, int TH, int Q)
    : s_(s), W_(W), H_(H), TH_(TH), Q_(Q), turn_(s.Orientation), lower_(s.CommentAbove && TH > 0 ? TH : 0) {
  clip(W);
  clip(H);
  const bool vertical = s.Orientation != core::Orientation::Horizontal;
  PictureRecorder head;
  frame_ = openFrame(head, s, vertical ? Point{H, -W} : Point{W, -H});
  if (TH > 0) {
    head.setTextColor(s.TextColor);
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
    font_ = head.createFont(font);
    head.selectObject(font_);
  }
  records_ = head.finish(0, 0).records;
}

Picture Canvas2D::finish() {
  PictureRecorder tail;  // the closing records; it creates no objects, so its handles do not matter
  if (TH_ > 0) {
    const int align = static_cast<int>(s_.CommentAlign);
    tail.setTextAlign(align == 1 ? kTaCenter : align == 2 ? kTaRight : kTaLeft);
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
    tail.textOut(clip(x), clip(y), s_.Comment);
    tail.selectStock(StockObject::SystemFont);
    tail.deleteObject(font_);
  }
  closeFrame(tail, frame_);
  const bool vertical = s_.Orientation != core::Orientation::Horizontal;
  Picture done = tail.finish(vertical ? H_ : W_, vertical ? W_ : H_);
  records_.insert(records_.end(), std::make_move_iterator(done.records.begin()),
                  std::make_move_iterator(done.records.end()));
  done.records = std::move(records_);
  records_.clear();
  return done;
}

}  // namespace render
