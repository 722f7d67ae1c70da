#include "render/picture.h"

#include <algorithm>
#include <iterator>
#include <limits>
#include <utility>
#include <vector>

namespace render {

int PictureRecorder::createPen(const PenSpec& pen) {
  const int handle = nextHandle_++;
  add(rec::CreatePen{handle, pen});
  return handle;
}

int PictureRecorder::createBrush(const BrushSpec& brush) {
  const int handle = nextHandle_++;
  add(rec::CreateBrush{handle, brush});
  return handle;
}

int PictureRecorder::createFont(const FontSpec& font) {
  const int handle = nextHandle_++;
  add(rec::CreateFont{handle, font});
  return handle;
}

void PictureRecorder::textOutAnew(int x, int y, char c) { add(rec::TextOut{{x, y}, std::string(1, c)}); }

Picture PictureRecorder::finish(int extentX, int extentY) {
  picture_.records.erase(picture_.records.begin() + static_cast<std::ptrdiff_t>(used_), picture_.records.end());
  Picture done = std::move(picture_);
  done.mapMode = kMapModeAnisotropic;
  done.extentX = extentX;
  done.extentY = extentY;
  picture_ = Picture{};
  used_ = 0;
  size_ = 0;
  nextHandle_ = 0;
  return done;
}

namespace {

struct DeviceState {
  PenSpec pen{kPenSolid, 0, 0};
  bool penNull = false;
  BrushSpec brush{0xFFFFFF};
  bool brushNull = false;
  FontSpec font;
  Colour textColour = 0;
  Colour bkColour = 0xFFFFFF;
  int bkMode = kBkOpaque;
  unsigned align = kTaLeft | kTaTop;
};

}  // namespace

ResolvedPicture resolve(const Picture& picture) {
  ResolvedPicture out;
  out.extentX = picture.extentX;
  out.extentY = picture.extentY;
  // The lowest int has no negation; the nearest extent stands in for it.
  const int extentY = picture.extentY == std::numeric_limits<int>::min() ? std::numeric_limits<int>::max()
                                                                           : -picture.extentY;
  out.windowExtent = {picture.extentX, extentY};
  DeviceState state;
  // Live objects: handle and creation record. A picture holds a handful at a
  // time, so a short list searched from the back beats a map.
  std::vector<std::pair<int, const Record*>> objects;
  const auto find = [&objects](int handle) {
    return std::find_if(objects.rbegin(), objects.rend(), [handle](const auto& o) { return o.first == handle; });
  };
  out.shapes.reserve(picture.records.size());

  for (const Record& record : picture.records) {
    std::visit(
        [&](const auto& r) {
          using T = std::decay_t<decltype(r)>;
          if constexpr (std::is_same_v<T, rec::SetWindowOrg>) {
            out.windowOrigin = r.origin;
          } else if constexpr (std::is_same_v<T, rec::SetWindowExt>) {
            out.windowExtent = r.extent;
          } else if constexpr (std::is_same_v<T, rec::CreatePen> || std::is_same_v<T, rec::CreateBrush> ||
                               std::is_same_v<T, rec::CreateFont>) {
            if (auto it = find(r.handle); it != objects.rend())
              it->second = &record;
            else
              objects.emplace_back(r.handle, &record);
          } else if constexpr (std::is_same_v<T, rec::SelectObject>) {
            const auto it = find(r.handle);
            if (it == objects.rend()) return;
            const Record* object = it->second;
            if (auto* p = std::get_if<rec::CreatePen>(object)) {
              state.pen = p->pen;
              state.penNull = p->pen.style == kPenNull;
            } else if (auto* b = std::get_if<rec::CreateBrush>(object)) {
              state.brush = b->brush;
              state.brushNull = false;
            } else if (auto* f = std::get_if<rec::CreateFont>(object)) {
              state.font = f->font;
            }
          } else if constexpr (std::is_same_v<T, rec::SelectStock>) {
            switch (r.stock) {
              case StockObject::WhiteBrush: state.brush = {0xFFFFFF}; state.brushNull = false; break;
              case StockObject::BlackBrush: state.brush = {0}; state.brushNull = false; break;
              case StockObject::NullBrush: state.brushNull = true; break;
              case StockObject::BlackPen: state.pen = {kPenSolid, 0, 0}; state.penNull = false; break;
              case StockObject::NullPen: state.penNull = true; break;
              case StockObject::SystemFont: state.font = FontSpec{}; break;
            }
          } else if constexpr (std::is_same_v<T, rec::DeleteObject>) {
            if (auto it = find(r.handle); it != objects.rend()) objects.erase(std::next(it).base());
          } else if constexpr (std::is_same_v<T, rec::Rectangle>) {
            DrawnRect d;
            d.rect = {std::min(r.rect.left, r.rect.right), std::max(r.rect.top, r.rect.bottom),
                      std::max(r.rect.left, r.rect.right), std::min(r.rect.top, r.rect.bottom)};
            d.filled = !state.brushNull;
            d.fill = state.brush.colour;
            d.pen = state.pen;
            d.outlined = !state.penNull;
            out.shapes.emplace_back(d);
          } else if constexpr (std::is_same_v<T, rec::SetBkMode>) {
            state.bkMode = r.mode;
          } else if constexpr (std::is_same_v<T, rec::SetBkColor>) {
            state.bkColour = r.colour;
          } else if constexpr (std::is_same_v<T, rec::SetTextColor>) {
            state.textColour = r.colour;
          } else if constexpr (std::is_same_v<T, rec::SetTextAlign>) {
            state.align = r.flags;
          } else if constexpr (std::is_same_v<T, rec::TextOut>) {
            out.shapes.emplace_back(DrawnText{r.at, r.text, state.font, state.align, state.textColour,
                                              state.bkMode, state.bkColour});
          }
        },
        record);
  }
  return out;
}

std::vector<DrawnRect> ResolvedPicture::rects() const {
  std::vector<DrawnRect> out;
  for (const auto& s : shapes)
    if (auto* r = std::get_if<DrawnRect>(&s)) out.push_back(*r);
  return out;
}

std::vector<DrawnText> ResolvedPicture::texts() const {
  std::vector<DrawnText> out;
  for (const auto& s : shapes)
    if (auto* t = std::get_if<DrawnText>(&s)) out.push_back(*t);
  return out;
}

}  // namespace render
