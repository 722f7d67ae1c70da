// Test oracle: turns a picture's rectangles into a grey image at a printer
// resolution and asks a real decoder (zxing-cpp) to read it. Text runs are
// left out; decoders read the modules only.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "render/picture.h"

namespace testsupport {

struct GreyImage {
  int width = 0;
  int height = 0;
  std::vector<std::uint8_t> pixels;  // 0 black .. 255 white, row-major
};

// Paints the picture at dpiX x dpiY with a white border of marginPixels.
GreyImage rasterise(const render::Picture& picture, int dpiX, int dpiY, int marginPixels = 40);

struct Decoded {
  bool ok = false;
  std::string format;  // zxing's name, e.g. "Code39", "DataMatrix"
  std::string text;    // as zxing reports it (UTF-8)
  std::string bytes;   // raw content bytes
};

// Decodes with zxing-cpp; formatName limits the search ("" for all formats).
Decoded decode(const GreyImage& image, const std::string& formatName = "", bool code39Extended = false);

// Writes a binary PGM, handy when a decode fails.
void writePgm(const GreyImage& image, const std::string& path);

}  // namespace testsupport
