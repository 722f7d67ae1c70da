/*
 * Chooses a picture kind from a save path and turns a picture into bytes of a given kind. The two
 * steps share no state: the kind returned by the first is what the second switches on.
 */
#include "output/picture_files.h"

#include <array>
#include <string>
#include <utility>

#include "output/svg_writer.h"
#include "output/wmf_writer.h"

namespace output {

namespace {

// Only text is lowered, and only A to Z, so suffix must already be in lower case.
bool endsWithNoCase(std::string_view text, std::string_view suffix) {
  if (text.size() < suffix.size()) return false;
  const std::string_view tail = text.substr(text.size() - suffix.size());
  for (std::size_t i = 0; i < suffix.size(); ++i) {
    char c = tail[i];
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    if (c != suffix[i]) return false;
  }
  return true;
}

}  // namespace

PictureFileKind pictureKindForPath(std::string_view path, int imageSaveMode) {
  using K = PictureFileKind;
  constexpr std::array<std::pair<std::string_view, K>, 4> kByExtension = {
      {{".wmf", K::Wmf}, {".bmp", K::Bmp}, {".svg", K::Svg}, {".png", K::Png}}};
  // Only the last path component carries an extension.
  const std::size_t slash = path.find_last_of('/');
  const std::string_view name = slash == std::string_view::npos ? path : path.substr(slash + 1);
  // The strict size test demands a stem: "a.PNG" gives Png, but a bare ".png" takes the preferred
  // kind.
  for (const auto& [extension, kind] : kByExtension)
    if (name.size() > extension.size() && endsWithNoCase(name, extension)) return kind;
  return imageSaveMode == 1 ? K::Bmp : K::Wmf;
}

std::vector<std::uint8_t> encodePicture(const render::Picture& picture, PictureFileKind kind, RasterService* raster,
                                        int dpiX, int dpiY) {
  switch (kind) {
    case PictureFileKind::Wmf: return writeWmf(picture);
    case PictureFileKind::Svg: {
      const std::string svg = writeSvg(picture);
      // Copies the characters one to a byte, without a terminating NUL.
      return {svg.begin(), svg.end()};
    }
    case PictureFileKind::Bmp:
    case PictureFileKind::Png:
      if (raster == nullptr) return {};
      return raster->encode(picture, kind, dpiX, dpiY);
  }
  // Reached only by a value outside the four enumerators.
  return {};
}

}  // namespace output
