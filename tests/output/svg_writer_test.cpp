#include "output/svg_writer.h"

#include <gtest/gtest.h>

#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <limits>
#include <ostream>
#include <random>
#include <regex>
#include <string>
#include <vector>

#include "output/golden.h"
#include "output/sample_pictures.h"
#include "render/matrix_drawer.h"
#include "support/required_tool.h"

namespace {

std::vector<std::string> elements(const std::string& svg, const std::string& tag) {
  std::vector<std::string> out;
  const std::regex re("<" + tag + "[ >][^\n]*");
  for (auto it = std::sregex_iterator(svg.begin(), svg.end(), re); it != std::sregex_iterator(); ++it)
    out.push_back(it->str());
  return out;
}

// What a reader paints, in document order: each <rect>, and each subpath of
// a <path> (read with the path grammar of SVG 1.1, 8.3: absolute and
// relative moves and lines, a closed subpath returning the pen to its
// start), as the rectangle it outlines.
struct Paint {
  std::string fill;
  std::string stroke;  // empty: none
  long long x, y, w, h;
  bool operator==(const Paint&) const = default;
};

std::ostream& operator<<(std::ostream& os, const Paint& p) {
  return os << p.fill << "/" << p.stroke << " " << p.x << "," << p.y << " " << p.w << "x" << p.h;
}

std::string attribute(const std::string& element, const std::string& name) {
  std::smatch m;
  if (!std::regex_search(element, m, std::regex(" " + name + "=\"([^\"]*)\""))) return {};
  return m[1].str();
}

std::vector<Paint> paints(const std::string& svg) {
  std::vector<Paint> out;
  for (const std::string& e : elements(svg, "(rect|path)")) {
    const std::string fill = attribute(e, "fill"), stroke = attribute(e, "stroke");
    if (e.rfind("<rect", 0) == 0) {
      out.push_back({fill, stroke, std::stoll(attribute(e, "x")), std::stoll(attribute(e, "y")),
                     std::stoll(attribute(e, "width")), std::stoll(attribute(e, "height"))});
      continue;
    }
    const std::string d = attribute(e, "d");
    std::size_t i = 0;
    auto number = [&] {
      while (i < d.size() && d[i] == ' ') ++i;
      std::size_t used = 0;
      const long long v = std::stoll(d.substr(i), &used);
      i += used;
      return v;
    };
    long long penX = 0, penY = 0, startX = 0, startY = 0;
    std::vector<std::pair<long long, long long>> corners;
    while (i < d.size()) {
      const char c = d[i++];
      switch (c) {
        case 'M':
        case 'm': {
          const long long a = number(), b = number();
          penX = (c == 'm' ? penX : 0) + a;
          penY = (c == 'm' ? penY : 0) + b;
          startX = penX;
          startY = penY;
          corners = {{penX, penY}};
          break;
        }
        case 'H':
          penX = number();
          corners.emplace_back(penX, penY);
          break;
        case 'h':
          penX += number();
          corners.emplace_back(penX, penY);
          break;
        case 'V':
          penY = number();
          corners.emplace_back(penX, penY);
          break;
        case 'v':
          penY += number();
          corners.emplace_back(penX, penY);
          break;
        case 'Z':
        case 'z': {
          // Four sides at right angles (lines alternate between horizontal
          // and vertical), the last one back to the start.
          EXPECT_EQ(corners.size(), 4u) << d;
          if (corners.size() != 4) return out;
          const bool acrossFirst = corners[1].second == startY;
          EXPECT_EQ(acrossFirst ? corners[3].first : corners[3].second, acrossFirst ? startX : startY) << d;
          EXPECT_EQ(acrossFirst ? corners[2].first : corners[2].second,
                    acrossFirst ? corners[1].first : corners[1].second)
              << d;
          const long long x0 = std::min(startX, corners[2].first), x1 = std::max(startX, corners[2].first);
          const long long y0 = std::min(startY, corners[2].second), y1 = std::max(startY, corners[2].second);
          out.push_back({fill, stroke, x0, y0, x1 - x0, y1 - y0});
          penX = startX;
          penY = startY;
          break;
        }
        default: ADD_FAILURE() << "unexpected path command " << c << " in " << d; return out;
      }
    }
  }
  return out;
}

// What a reader places as text, in document order: each text chunk (a
// <text>, and each <tspan> with its own x in it) with its position, the
// position in force where a <tspan> gives none, and the attributes of its
// <text>.
struct Chunk {
  std::string x, y, text, attributes;
  bool operator==(const Chunk&) const = default;
};

std::ostream& operator<<(std::ostream& os, const Chunk& c) {
  return os << c.x << "," << c.y << " '" << c.text << "' [" << c.attributes << "]";
}

std::vector<Chunk> chunks(const std::string& svg) {
  std::vector<Chunk> out;
  const std::regex textRe("<text([^>]*)>(.*?)</text>"),
      spanRe("^<tspan x=\"([^\"]*)\"(?: y=\"([^\"]*)\")?>([^<]*)</tspan>");
  for (auto it = std::sregex_iterator(svg.begin(), svg.end(), textRe); it != std::sregex_iterator(); ++it) {
    std::string attributes = (*it)[1].str(), content = (*it)[2].str();
    std::string x = attribute(attributes, "x"), y = attribute(attributes, "y");
    attributes = std::regex_replace(attributes, std::regex(" (x|y)=\"[^\"]*\""), "");
    const std::size_t first = content.find('<');
    out.push_back({x, y, content.substr(0, first), attributes});
    for (content.erase(0, first == std::string::npos ? content.size() : first); !content.empty();) {
      std::smatch m;
      if (!std::regex_search(content, m, spanRe)) {
        ADD_FAILURE() << "unexpected content " << content;
        break;
      }
      if (m[2].matched) y = m[2].str();
      out.push_back({m[1].str(), y, m[3].str(), attributes});
      content.erase(0, static_cast<std::size_t>(m.length(0)));
    }
  }
  return out;
}

TEST(SvgWriter, TrueSizeInMillimetresWithTheLogicalViewBox) {
  struct Case {
    const char* label;
    int turn;
    const char* root;
  };
  const Case cases[] = {
      {"horizontal", 0, "width=\"32.67mm\" height=\"16.2mm\" viewBox=\"0 0 3267 1620\""},
      {"vertical", 1, "width=\"16.2mm\" height=\"32.67mm\" viewBox=\"0 0 1620 3267\""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.label);
    samples::Code39Layout layout;
    layout.textHeight = 350;
    layout.escapementTurn = c.turn;
    const std::string svg = output::writeSvg(samples::code39Abc(layout));
    EXPECT_NE(svg.find(c.root), std::string::npos) << svg.substr(0, 300);
    EXPECT_EQ(paints(svg).size(), 26u);  // background and 25 bars, nothing merged
    EXPECT_EQ(chunks(svg).size(), 5u);
  }
}

TEST(SvgWriter, BarsKeepTheirIntegerCoordinatesWithYTurnedDown) {
  const std::string svg = output::writeSvg(samples::code39Abc());
  const auto shapes = paints(svg);
  ASSERT_EQ(shapes.size(), 26u);
  EXPECT_EQ(shapes[0], (Paint{"#ffffff", "", 0, 0, 3267, 1270}));
  // "*" starts n w n n w n w n n after ten quiet modules of 33.
  EXPECT_EQ(shapes[1], (Paint{"#000000", "", 330, 0, 33, 1270}));
  EXPECT_EQ(shapes[2], (Paint{"#000000", "", 462, 0, 33, 1270}));
  EXPECT_EQ(shapes[3], (Paint{"#000000", "", 528, 0, 99, 1270}));
  // The bars of one fill share one element; the background has its own.
  EXPECT_EQ(elements(svg, "path").size(), 2u);
  EXPECT_EQ(elements(svg, "rect").size(), 0u);
}

// Subpaths move relative to the previous start or absolutely, whichever is
// shorter; rows, coordinates left of and above the window, a change of fill
// and a text between rectangles all come back as drawn, in order.
TEST(SvgWriter, RunsOfOneFillReadBackAsTheRectanglesDrawn) {
  render::PictureRecorder r;
  r.setWindowOrg(0, 0);
  r.setWindowExt(20000, -20000);
  r.selectStock(render::StockObject::NullPen);
  r.selectStock(render::StockObject::BlackBrush);
  r.rectangle(10000, -100, 10030, -200);  // row 1
  r.rectangle(10060, -100, 10150, -200);
  r.rectangle(5, -200, 12, -300);  // row 2, back to the left
  r.rectangle(-50, 40, -20, -10);  // partly outside the window
  r.rectangle(7, -7, 7, -9);       // no width
  r.selectObject(r.createBrush({0x00FF00}));
  r.rectangle(0, 0, 3, -3);
  r.textOut(0, 0, "t");
  r.selectStock(render::StockObject::BlackBrush);
  r.rectangle(1, -1, 2, -2);
  const std::string svg = output::writeSvg(r.finish(1000, 1000));
  EXPECT_EQ(paints(svg), (std::vector<Paint>{{"#000000", "", 10000, 100, 30, 100},
                                             {"#000000", "", 10060, 100, 90, 100},
                                             {"#000000", "", 5, 200, 7, 100},
                                             {"#000000", "", -50, -40, 30, 50},
                                             {"#000000", "", 7, 7, 0, 2},
                                             {"#00ff00", "", 0, 0, 3, 3},
                                             {"#000000", "", 1, 1, 1, 1}}));
  EXPECT_EQ(elements(svg, "path").size(), 3u);
  EXPECT_NE(svg.find("m60 0"), std::string::npos) << svg;   // along the row
  EXPECT_NE(svg.find("M5 200"), std::string::npos) << svg;  // shorter than m-10055 100
}

// A 2-D symbol records one rectangle per dark module, in the bar brush and
// an inside-frame pen of its colour. Modules that share a whole side with
// the one drawn just before read back as one rectangle; ones apart (a bar
// width reduction), of another height or fill, framed by a pen that shows,
// or with a text between, stay as drawn.
TEST(SvgWriter, TouchingModulesOfOneFillReadBackAsOneRectangle) {
  render::PictureRecorder r;
  r.setWindowOrg(0, 0);
  r.setWindowExt(2000, -2000);
  r.selectObject(r.createBrush({0x000000}));
  r.selectObject(r.createPen({render::kPenInsideFrame, 1, 0x000000}));
  for (int c = 0; c < 5; ++c) r.rectangle(100 + 10 * c, -100, 110 + 10 * c, -110);  // a row of five
  for (int c = 0; c < 3; ++c) r.rectangle(100 + 10 * c, -200, 108 + 10 * c, -210);  // reduced: apart
  for (int c = 0; c < 3; ++c) r.rectangle(300, -300 - 10 * c, 310, -310 - 10 * c);  // a turned column
  for (int c = 0; c < 3; ++c) r.rectangle(400 - 10 * c, -400, 410 - 10 * c, -410);  // leftward
  r.rectangle(500, -500, 510, -510);
  r.rectangle(510, -500, 520, -512);  // taller
  r.rectangle(520, -500, 530, -512);
  r.selectObject(r.createBrush({0x0000FF}));
  r.selectObject(r.createPen({render::kPenInsideFrame, 1, 0x0000FF}));
  r.rectangle(530, -500, 540, -512);  // another fill
  r.rectangle(540, -500, 550, -512);
  r.textOut(0, 0, "t");
  r.rectangle(550, -500, 560, -512);  // after a text
  r.selectStock(render::StockObject::BlackPen);
  r.rectangle(600, -600, 610, -610);  // a frame that shows
  r.rectangle(610, -600, 620, -610);
  const std::string svg = output::writeSvg(r.finish(2000, 2000));
  EXPECT_EQ(paints(svg), (std::vector<Paint>{{"#000000", "", 100, 100, 50, 10},
                                             {"#000000", "", 100, 200, 8, 10},
                                             {"#000000", "", 110, 200, 8, 10},
                                             {"#000000", "", 120, 200, 8, 10},
                                             {"#000000", "", 300, 300, 10, 30},
                                             {"#000000", "", 380, 400, 30, 10},
                                             {"#000000", "", 500, 500, 10, 10},
                                             {"#000000", "", 510, 500, 20, 12},
                                             {"#ff0000", "", 530, 500, 20, 12},
                                             {"#ff0000", "", 550, 500, 10, 12},
                                             {"#ff0000", "", 600, 600, 10, 10},
                                             {"none", "#000000", 600, 600, 10, 10},
                                             {"#ff0000", "", 610, 600, 10, 10},
                                             {"none", "#000000", 610, 600, 10, 10}}));
}

TEST(SvgWriter, TextCarriesFontAlignmentTurnAndConvertedCharacters) {
  const std::string svg = output::writeSvg(samples::handmade());
  const auto texts = elements(svg, "text");
  ASSERT_EQ(texts.size(), 1u);
  const std::string& t = texts[0];
  // Windows-1252 0x80 is the euro sign, 0xE9 e acute; markup is escaped.
  EXPECT_NE(t.find(">A&amp;&lt;\xE2\x82\xAC\xC3\xA9&quot;</text>"), std::string::npos) << t;
  for (const char* attribute : {"font-family=\"Arial\"", "font-weight=\"700\"", "font-style=\"italic\"",
                                "text-decoration=\"underline\"", "text-anchor=\"end\"", "fill=\"#00ff00\"",
                                // escapement 900 in a window whose y grows upward: turned clockwise as seen
                                "transform=\"translate(500 100) rotate(90)\"",
                                // cell height 120 over Arial's (1854 + 434) / 2048 em, on the baseline
                                "font-size=\"107.413\"", "y=\"0\""})
    EXPECT_NE(t.find(attribute), std::string::npos) << attribute << " in " << t;

  // Coloured rectangles, the inside frame of a differing pen and the grey
  // solid pen's frame centred on the second rectangle.
  EXPECT_EQ(paints(svg), (std::vector<Paint>{{"#ff0000", "", 10, 20, 290, 380},
                                             {"none", "#0000ff", 20, 30, 270, 360},
                                             {"#000000", "", 600, 10, 390, 480},
                                             {"none", "#808080", 600, 10, 390, 480}}));
  const auto frames = elements(svg, "rect");
  ASSERT_EQ(frames.size(), 2u);
  EXPECT_NE(frames[0].find(" stroke-width=\"20\"/>"), std::string::npos) << frames[0];
  EXPECT_NE(frames[1].find(" stroke-width=\"1\" vector-effect=\"non-scaling-stroke\""), std::string::npos) << frames[1];

  golden::offer("handmade.svg", svg);
  EXPECT_EQ(svg, golden::read("handmade.svg")) << "differs from tests/data/output/handmade.svg";
}

// Runs of one font, alignment and colour share a <text>, each run a chunk
// at its own position; a change of style, a turned font and an underlined
// one start elements of their own. Each chunk reads back where a <text> of
// its own would have put it; runs of spaces, which leave no ink, are left
// out.
TEST(SvgWriter, RunsOfOneStyleShareATextChunkByChunk) {
  render::PictureRecorder r;
  r.setWindowOrg(0, 0);
  r.setWindowExt(5000, -5000);
  render::FontSpec f;
  f.height = 2288;  // Arial em 2048, ascent 1854
  f.faceName = "Arial";
  const int plain = r.createFont(f);
  f.underline = true;
  const int underlined = r.createFont(f);
  f.underline = false;
  f.escapement = 900;
  const int turned = r.createFont(f);
  r.selectObject(plain);
  r.setTextAlign(render::kTaCenter | render::kTaTop);
  r.textOut(100, -200, "a");
  r.textOut(300, -200, "<");
  r.textOut(400, -200, "  ");  // no ink: left out
  r.textOut(500, -300, "cd");  // lower: carries its y
  r.textOut(700, -300, "e");
  r.rectangle(0, 0, 10, -10);  // a shape between ends the element
  r.textOut(900, -300, "f");
  r.setTextAlign(render::kTaLeft | render::kTaTop);
  r.textOut(100, -400, "g");
  r.selectObject(underlined);
  r.selectObject(plain);
  r.setTextAlign(render::kTaCenter | render::kTaTop);
  r.textOut(300, -400, " ");  // in a style of its own: still ends the one before
  r.textOut(500, -400, "m");
  r.setTextAlign(render::kTaLeft | render::kTaTop);
  r.selectObject(underlined);
  r.textOut(100, -500, "h");
  r.textOut(300, -500, "i");
  r.selectObject(turned);
  r.textOut(100, -600, "j");
  r.textOut(300, -600, "k");
  const std::string svg = output::writeSvg(r.finish(5000, 5000));

  const std::string font = " font-family=\"Arial\" font-size=\"2048\"", fill = " fill=\"#000000\"";
  const std::string middle = font + " text-anchor=\"middle\"" + fill, start = font + fill,
                    underline = font + " text-decoration=\"underline\"" + fill;
  EXPECT_EQ(chunks(svg),
            (std::vector<Chunk>{{"100", "2054", "a", middle},
                                {"300", "2054", "&lt;", middle},
                                {"500", "2154", "cd", middle},
                                {"700", "2154", "e", middle},
                                {"900", "2154", "f", middle},
                                {"100", "2254", "g", start},
                                {"500", "2254", "m", middle},
                                {"100", "2354", "h", underline},
                                {"300", "2354", "i", underline},
                                {"0", "1854", "j", " transform=\"translate(100 600) rotate(90)\"" + start},
                                {"0", "1854", "k", " transform=\"translate(300 600) rotate(90)\"" + start}}));
  EXPECT_EQ(elements(svg, "text").size(), 8u);
  EXPECT_EQ(paints(svg).size(), 2u);  // the rectangle in the stock white brush and black pen
}

TEST(SvgWriter, AlignmentAndTurnTable) {
  struct Case {
    const char* label;
    unsigned align;
    int escapement;
    const char* expected;
  };
  // Arial cell 2288 units per 2048 em: height 2288 gives em 2048, ascent 1854.
  const Case cases[] = {
      {"left top", render::kTaLeft | render::kTaTop, 0, "x=\"100\" y=\"2054\""},
      {"center baseline", render::kTaCenter | render::kTaBaseline, 0, "x=\"100\" y=\"200\""},
      {"right bottom", render::kTaRight | render::kTaBottom, 0, "x=\"100\" y=\"-234\""},
      {"turned 2700", render::kTaCenter | render::kTaTop, 2700, "translate(100 200) rotate(270)\" x=\"0\" y=\"1854\""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.label);
    render::PictureRecorder r;
    r.setWindowOrg(0, 0);
    r.setWindowExt(5000, -5000);
    render::FontSpec f;
    f.height = 2288;
    f.escapement = c.escapement;
    f.faceName = "Arial";
    r.selectObject(r.createFont(f));
    r.setTextAlign(c.align);
    r.textOut(100, -200, "x");
    const std::string svg = output::writeSvg(r.finish(5000, 5000));
    EXPECT_NE(svg.find(c.expected), std::string::npos) << svg;
    const bool middle = (c.align & render::kTaHorizontalMask) == render::kTaCenter;
    const bool end = (c.align & render::kTaHorizontalMask) == render::kTaRight;
    EXPECT_EQ(svg.find("text-anchor=\"middle\"") != std::string::npos, middle);
    EXPECT_EQ(svg.find("text-anchor=\"end\"") != std::string::npos, end);
  }
}

// The device state as a metafile player keeps it: defaults before any
// selection, stock objects, a deleted handle that can no longer be selected.
TEST(SvgWriter, FollowsTheDeviceStateOfThePlayback) {
  render::PictureRecorder r;
  r.setWindowOrg(0, 0);
  r.setWindowExt(1000, -1000);
  r.rectangle(0, 0, 100, -100);  // white brush, black cosmetic pen
  r.selectStock(render::StockObject::NullPen);
  r.rectangle(0, 0, 100, -100);  // fill only
  r.selectStock(render::StockObject::NullBrush);
  r.rectangle(0, 0, 100, -100);  // nothing at all
  const int red = r.createBrush({0x0000FF});
  r.selectObject(red);
  r.deleteObject(red);
  r.rectangle(0, 0, 100, -100);  // still selected: red
  r.selectStock(render::StockObject::BlackBrush);
  r.selectObject(red);           // deleted: ignored
  r.rectangle(0, 0, 100, -100);  // black
  render::FontSpec times;
  times.faceName = "Times New Roman";
  times.height = -100;
  r.selectObject(r.createFont(times));
  r.textOut(0, 0, "a");
  r.selectStock(render::StockObject::SystemFont);
  r.textOut(0, 0, "b");
  const std::string svg = output::writeSvg(r.finish(1000, 1000));

  std::vector<std::string> colours;
  for (const Paint& p : paints(svg)) colours.push_back(p.fill + (p.stroke.empty() ? "" : "/" + p.stroke));
  EXPECT_EQ(colours, (std::vector<std::string>{"#ffffff", "none/#000000", "#ffffff", "#ff0000", "#000000"}));
  const auto texts = elements(svg, "text");
  ASSERT_EQ(texts.size(), 2u);
  EXPECT_NE(texts[0].find("font-family=\"Times New Roman\" font-size=\"100\""), std::string::npos) << texts[0];
  EXPECT_NE(texts[1].find("font-family=\"sans-serif\""), std::string::npos) << texts[1];
}

// xmllint, when installed, reads every sample as well-formed XML; control
// characters that XML cannot carry are replaced.
TEST(SvgWriter, WellFormedForXmllint) {
  render::PictureRecorder odd;
  odd.setWindowOrg(0, 0);
  odd.setWindowExt(100, -100);
  odd.textOut(0, 0, std::string("\x01\x1F\x7F\x81\xFF<>&'\"\t", 11));
  const std::vector<std::pair<const char*, render::Picture>> pictures = {
      {"code39", samples::code39Abc()}, {"handmade", samples::handmade()}, {"controls", odd.finish(100, 100)}};
  const std::string controls = output::writeSvg(pictures[2].second);
  EXPECT_EQ(controls.find('\x01'), std::string::npos);
  EXPECT_NE(controls.find("\xEF\xBF\xBD"), std::string::npos);

  if (!testsupport::requireTool("xmllint", "libxml2-utils")) return;
  const auto file = std::filesystem::temp_directory_path() / ("stripix_svg_" + std::to_string(::getpid()) + ".svg");
  for (const auto& [label, picture] : pictures) {
    SCOPED_TRACE(label);
    std::ofstream(file) << output::writeSvg(picture);
    EXPECT_EQ(std::system(("xmllint --noout '" + file.string() + "'").c_str()), 0);
  }
  std::filesystem::remove(file);
}

// librsvg, when installed, draws the file at its true size, and zxing reads
// the drawing (both orientations).
TEST(SvgWriter, RsvgDrawsItAtTrueSizeAndZXingReadsIt) {
  if (!testsupport::requireTool("rsvg-convert", "librsvg2-bin") ||
      !testsupport::requireTool("ZXingReader", "zxing-cpp-tools"))
    return;
  const auto base = std::filesystem::temp_directory_path() / ("stripix_rsvg_" + std::to_string(::getpid()));
  const std::string svgFile = base.string() + ".svg", pngFile = base.string() + ".png";
  for (int turn : {0, 1}) {
    SCOPED_TRACE(turn);
    samples::Code39Layout layout;
    layout.textHeight = 350;
    layout.escapementTurn = turn;
    const render::Picture picture = samples::code39Abc(layout);
    std::ofstream(svgFile) << output::writeSvg(picture);
    ASSERT_EQ(std::system(("rsvg-convert -d 300 -p 300 -b white -o '" + pngFile + "' '" + svgFile + "'").c_str()), 0);
    std::ifstream png(pngFile, std::ios::binary);
    const std::string bytes{std::istreambuf_iterator<char>(png), std::istreambuf_iterator<char>()};
    ASSERT_GT(bytes.size(), 24u);
    auto be32 = [&](std::size_t at) {
      return (static_cast<unsigned char>(bytes[at]) << 24) | (static_cast<unsigned char>(bytes[at + 1]) << 16) |
             (static_cast<unsigned char>(bytes[at + 2]) << 8) | static_cast<unsigned char>(bytes[at + 3]);
    };
    // IHDR width and height: the header extents at 300 dpi, to a pixel.
    EXPECT_NEAR(be32(16), picture.extentX * 300 / 2540.0, 1.0);
    EXPECT_NEAR(be32(20), picture.extentY * 300 / 2540.0, 1.0);
    std::string out;
    if (FILE* p = ::popen(("ZXingReader -format Code39 '" + pngFile + "' 2>&1").c_str(), "r")) {
      char buf[256];
      while (std::fgets(buf, sizeof buf, p) != nullptr) out += buf;
      ::pclose(p);
    }
    EXPECT_NE(out.find("Text:       \"ABC\""), std::string::npos) << out;
  }
  std::filesystem::remove(svgFile);
  std::filesystem::remove(pngFile);
}

}  // namespace

namespace {

// Found by fuzzing: extents and coordinates at the ends of int were negated
// and subtracted in int (undefined behaviour). They are written exactly.
TEST(SvgWriter, ExtremeCoordinatesAreWrittenExactly) {
  constexpr int kMin = std::numeric_limits<int>::min();
  constexpr int kMax = std::numeric_limits<int>::max();
  render::Picture picture;
  picture.extentX = kMin;
  picture.extentY = kMin;
  render::FontSpec font;
  font.height = kMin;
  font.faceName = "Arial";
  picture.records = {render::rec::SetWindowOrg{{kMax, kMin}}, render::rec::CreateFont{0, font},
                     render::rec::SelectObject{0}, render::rec::Rectangle{{kMin, kMax, kMax, kMin}},
                     render::rec::TextOut{{kMin, kMax}, "x"}};
  const std::string svg = output::writeSvg(picture);
  EXPECT_NE(svg.find("width=\"21474836.48mm\""), std::string::npos) << svg;
  EXPECT_NE(svg.find("viewBox=\"0 0 2147483648 2147483647\""), std::string::npos) << svg;
  EXPECT_NE(svg.find("<path fill=\"#ffffff\" d=\"M0 0v4294967295h4294967295V0z\"/>"), std::string::npos) << svg;
  EXPECT_NE(svg.find("<rect x=\"0\" y=\"0\" width=\"4294967295\" height=\"4294967295\""), std::string::npos) << svg;
  EXPECT_NE(svg.find("<text x=\"4294967295\""), std::string::npos) << svg;
  EXPECT_NE(svg.find("font-size=\"2147483648\""), std::string::npos) << svg;
  EXPECT_EQ(render::resolve(picture).windowExtent, (render::Point{kMin, kMax}));
}

}  // namespace

namespace {

// A module grid of the given size, each module dark with the given chance
// in 256 (0: all light, 256: all dark).
render::GridSymbol randomGrid(std::mt19937& rng, int rows, int cols, unsigned darkIn256, double module) {
  render::GridSymbol s;
  s.grid.rows = rows;
  s.grid.cols = cols;
  for (int i = 0; i < rows * cols; ++i) s.grid.cells.push_back(rng() % 256 < darkIn256 ? 1 : 0);
  s.moduleSize = module;
  s.style.shapes = render::ModuleShapes::EachModule;
  return s;
}

// The picture as the records alone tell it.
render::Picture withoutRuns(const render::Picture& picture) {
  render::Picture plain = picture;
  plain.moduleRuns = {};
  return plain;
}

// The matrix drawer describes a grid's modules as runs, and the SVG writer
// paints a run whole instead of joining its modules again: the bytes must be
// those of the records, one by one, for every grid, module size (rounded
// up or down, to the even half), orientation, quiet zone, comment and
// colour; where a bar pen frames each module; and in a mirrored window,
// where the runs go the other way.
TEST(SvgWriter, ModuleRunsGiveTheBytesOfTheirRecords) {
  std::mt19937 rng(20);
  const double modules[] = {50.8, 10, 7.5, 8.5, 33.3, 1.0, 2.5, 61.49};
  const unsigned densities[] = {0, 40, 128, 200, 256};
  const core::Orientation turns[] = {core::Orientation::Horizontal, core::Orientation::Vertical90,
                                     core::Orientation::Vertical270};
  int withRuns = 0;
  for (int round = 0; round < 600; ++round) {
    core::BarCodeSettings s;
    s.Orientation = turns[round % 3];
    s.QuietZones = round % 5 != 0;
    s.Transparent = round % 7 == 0;
    s.BarColor = round % 11 == 0 ? s.BackColor : 0x203040u + static_cast<core::Colour>(round);
    if (round % 4 == 1) {
      s.Comment = "runs";
      s.CommentAbove = round % 8 == 1;
    }
    const int rows = 1 + static_cast<int>(rng() % 70), cols = 1 + static_cast<int>(rng() % 150);
    const render::GridSymbol symbol =
        randomGrid(rng, rows, cols, densities[rng() % std::size(densities)], modules[rng() % std::size(modules)]);
    SCOPED_TRACE(std::to_string(round) + ": " + std::to_string(rows) + "x" + std::to_string(cols) + " of " +
                 std::to_string(symbol.moduleSize));
    const render::BuildOutcome drawn = render::drawGrid(s, symbol);
    ASSERT_TRUE(drawn.built());
    withRuns += !drawn.picture.moduleRuns.empty();
    EXPECT_EQ(output::writeSvg(drawn.picture), output::writeSvg(withoutRuns(drawn.picture)));

    // The bar pen in a colour of its own frames every module.
    render::Picture framed = drawn.picture;
    for (render::Record& r : framed.records)
      if (auto* pen = std::get_if<render::rec::CreatePen>(&r); pen && pen->pen.colour == s.BarColor)
        pen->pen.colour = s.BarColor ^ 0x00FF00;
    EXPECT_EQ(output::writeSvg(framed), output::writeSvg(withoutRuns(framed)));

    // A mirrored window turns the runs' direction round in the SVG.
    render::Picture mirrored = drawn.picture;
    for (render::Record& r : mirrored.records)
      if (auto* ext = std::get_if<render::rec::SetWindowExt>(&r)) ext->extent = {-ext->extent.x, -ext->extent.y};
    EXPECT_EQ(output::writeSvg(mirrored), output::writeSvg(withoutRuns(mirrored)));
  }
  EXPECT_GT(withRuns, 400);  // the runs were there to be taken
}

}  // namespace
