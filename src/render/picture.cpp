#include "render/picture.h"

#include <utility>
#include <vector>

#include "render/playback.h"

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

std::vector<Record> PictureRecorder::takeRecords(std::size_t& recorded) {
  recorded = used_;
  std::vector<Record> records = std::move(picture_.records);
  picture_ = Picture{};
  used_ = 0;
  size_ = 0;
  nextHandle_ = 0;
  return records;
}

FontSpec systemFontRecord() {
  FontSpec f;
  f.height = kDefaultCellHeight;
  f.width = 7;
  f.weight = 700;
  f.pitchAndFamily = 0x22;  // VARIABLE_PITCH | FF_SWISS
  f.faceName = "System";
  return f;
}

namespace {

class Resolver {
 public:
  explicit Resolver(ResolvedPicture& out) : out_(out) {}
  bool window(Point origin, Point extent) {
    out_.windowOrigin = origin;
    out_.windowExtent = extent;
    return true;
  }
  void rect(const Rect& rect, const DeviceState& state) { out_.shapes.emplace_back(drawnRect(rect, state)); }
  void text(const rec::TextOut& run, const DeviceState& state) { out_.shapes.emplace_back(drawnText(run, state)); }

 private:
  ResolvedPicture& out_;
};

}  // namespace

ResolvedPicture resolve(const Picture& picture) {
  ResolvedPicture out;
  out.extentX = picture.extentX;
  out.extentY = picture.extentY;
  out.shapes.reserve(picture.records.size());
  Resolver resolver(out);
  play(picture, resolver);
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
