/*
 * Parses the bytes that writeWmf() returns with a small reader of its own, so that the encoding is
 * checked independently of the writer. u16(), s16() and u32() decode little-endian fields, and
 * records() builds on them to list the records after the two headers, each with the offset at
 * which a test then reads parameters. One group of tests compares headers, record order, object
 * slots and rectangle corners with the picture drawn. Two more hand the file to external
 * converters and check the size and content that come out, returning early when requireTool()
 * reports a tool as absent.
 */
#include "output/wmf_writer.h"

#include <gtest/gtest.h>

#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <regex>
#include <string>
#include <vector>

#include "core/settings.h"
#include "output/golden.h"
#include "output/sample_pictures.h"
#include "render/fim.h"
#include "support/command_output.h"
#include "support/required_tool.h"

namespace {

using Bytes = std::vector<std::uint8_t>;

// Low byte first. at() throws beyond the end, so a file cut short fails the test instead of
// yielding stray memory.
unsigned u16(const Bytes& b, std::size_t at) { return b.at(at) | (b.at(at + 1) << 8); }
// The same 16 bits read as two's complement: 0xFE0C comes back as -500, not 65036.
int s16(const Bytes& b, std::size_t at) { return static_cast<std::int16_t>(u16(b, at)); }
// The low word comes first: 0x9AC6CDD7 is stored as the words 0xCDD7, 0x9AC6.
unsigned long u32(const Bytes& b, std::size_t at) {
  return u16(b, at) | (static_cast<unsigned long>(u16(b, at + 2)) << 16);
}

// A metafile record as read back from the bytes ([MS-WMF] 2.3).
struct Rec {
  unsigned function;
  std::size_t at;  // offset of the first parameter
  // Length of the whole record in 16-bit words, counting the three that hold the size and the
  // function; the parameters take words - 3.
  unsigned long words;
};

// The placeable header fills bytes 0 to 21, its checksum being the last word. Offsets inside the
// standard header are counted from here, and that header takes 18 bytes, so the first record lies
// at byte 40.
constexpr std::size_t kMetaStart = 22;

// Walks from record to record by their stored sizes and keeps the closing record in the list. A
// wrong size is not corrected: it shifts or ends the walk, which the callers notice in the number,
// order or total of the records.
std::vector<Rec> records(const Bytes& b) {
  std::vector<Rec> out;
  std::size_t at = kMetaStart + 18;
  // Six bytes are the smallest record: a four-byte size and a two-byte function.
  while (at + 6 <= b.size()) {
    const unsigned long words = u32(b, at);
    // No record is shorter than its own size and function. A size of zero would also leave the
    // offset where it is and loop for ever.
    if (words < 3) break;
    out.push_back({u16(b, at + 4), at + 6, words});
    at += words * 2;
  }
  return out;
}

TEST(WmfWriter, PlaceableHeaderAndMetaHeaderDescribeTheFile) {
  samples::Code39Layout layout;
  layout.textHeight = 350;
  const render::Picture picture = samples::code39Abc(layout);
  const Bytes b = output::writeWmf(picture);
  ASSERT_GT(b.size(), kMetaStart + 18);

  EXPECT_EQ(u32(b, 0), 0x9AC6CDD7u);
  EXPECT_EQ(u16(b, 4), 0u);  // HWmf
  EXPECT_EQ(s16(b, 6), 0);
  EXPECT_EQ(s16(b, 8), 0);
  EXPECT_EQ(s16(b, 10), picture.extentX);
  EXPECT_EQ(s16(b, 12), picture.extentY);
  EXPECT_EQ(u16(b, 14), 2540u);  // units per inch: 0.001 cm
  EXPECT_EQ(u32(b, 16), 0u);
  unsigned checksum = 0;
  // XOR of the ten words before the checksum field, bytes 0 to 19.
  for (std::size_t i = 0; i < 20; i += 2) checksum ^= u16(b, i);
  EXPECT_EQ(u16(b, 20), checksum);

  EXPECT_EQ(u16(b, kMetaStart), 1u);           // memory metafile
  EXPECT_EQ(u16(b, kMetaStart + 2), 9u);       // header words
  EXPECT_EQ(u16(b, kMetaStart + 4), 0x0300u);  // version
  // The size field counts words from the standard header on, so the 22 placeable bytes are left
  // out.
  EXPECT_EQ(u32(b, kMetaStart + 6) * 2, b.size() - kMetaStart);
  // Background brush and pen, bar brush and pen, the font, then the three
  // stock objects recorded as objects of their own: eight slots.
  EXPECT_EQ(u16(b, kMetaStart + 10), 8u);
  EXPECT_EQ(u16(b, kMetaStart + 16), 0u);

  const std::vector<Rec> recs = records(b);
  ASSERT_FALSE(recs.empty());
  // The sum starts at nine words for the standard header, which the size field includes. If it
  // then matches that field, the records fill the file with no gap and no bytes left over.
  unsigned long words = 9, largest = 0;
  for (const Rec& r : recs) {
    words += r.words;
    largest = std::max(largest, r.words);
  }
  EXPECT_EQ(words, u32(b, kMetaStart + 6));
  EXPECT_EQ(largest, u32(b, kMetaStart + 12));
  // Three words of size and function, nine of metrics and flags, sixteen of face name.
  EXPECT_EQ(largest, 28u);  // META_CREATEFONTINDIRECT with its 32-byte face field
  EXPECT_EQ(recs.back().function, 0x0000u);
  EXPECT_EQ(recs.back().words, 3u);
}

TEST(WmfWriter, RecordsFollowTheDrawingCallsWithGdiSlots) {
  const Bytes b = output::writeWmf(samples::handmade());
  const std::vector<Rec> recs = records(b);
  // function, then the first parameter word where it identifies the record
  struct Expected {
    const char* label;
    unsigned function;
    int first;
  };
  // Parameters are stored last argument first, so the first word of a window record is y and that
  // of a rectangle its bottom. Create records carry no slot number; the slot an object got shows
  // in the select or delete that follows.
  const std::vector<Expected> expected = {
      {"SetWindowOrg y", 0x020B, 0},
      {"SetWindowExt y", 0x020C, -500},
      {"CreateBrush style", 0x02FC, 0},
      {"Select brush slot", 0x012D, 0},
      {"CreatePen style", 0x02FA, 6},
      {"Select pen slot", 0x012D, 1},
      {"Rectangle bottom", 0x041B, -400},
      {"SetBkMode", 0x0102, 1},
      {"SetBkColor low", 0x0201, 0xFFFF},
      {"SetTextColor low", 0x0209, 0xFF00},
      {"CreateFont height", 0x02FB, 120},
      {"Select font slot", 0x012D, 2},
      {"SetTextAlign", 0x012E, 2 | 24},
      {"TextOut length", 0x0521, 6},
      {"stock font created", 0x02FB, 16},
      {"Select stock font", 0x012D, 3},
      {"stock pen created", 0x02FA, 0},
      {"Select stock pen", 0x012D, 4},
      {"stock brush created", 0x02FC, 0},
      {"Select stock brush", 0x012D, 5},
      {"Delete pen", 0x01F0, 1},
      {"Delete brush", 0x01F0, 0},
      {"CreatePen reuses slot 0", 0x02FA, 0},
      {"Select it", 0x012D, 0},
      {"Rectangle bottom", 0x041B, -490},
      {"stock pen again, no create", 0x012D, 4},
      {"Delete second pen", 0x01F0, 0},
      {"Delete font", 0x01F0, 2},
      {"EOF", 0x0000, -1},
  };
  // Must stop here on a mismatch: the loop indexes both lists together, and the checks after it
  // pick records by their row in the table above. A row added there shifts those indices.
  ASSERT_EQ(recs.size(), expected.size());
  for (std::size_t i = 0; i < recs.size(); ++i) {
    SCOPED_TRACE(expected[i].label);
    EXPECT_EQ(recs[i].function, expected[i].function);
    // The closing record has no parameters. Its offset is the end of the file, where a read would
    // throw.
    if (expected[i].first == -1) continue;
    // Colour words and flags are compared unsigned; read as signed, the low colour word 0xFFFF
    // would turn into -1.
    const int got = (expected[i].function == 0x0201 || expected[i].function == 0x0209 ||
                     expected[i].function == 0x012E || expected[i].function == 0x0102)
                        ? static_cast<int>(u16(b, recs[i].at))
                        : s16(b, recs[i].at);
    EXPECT_EQ(got, expected[i].first);
  }
  // Slots 0 to 5: brush, pen, font, then the stock font, pen and brush. The second pen moves into
  // slot 0, freed by the brush, so no seventh is needed.
  EXPECT_EQ(u16(b, kMetaStart + 10), 6u);  // at most six objects at once

  // Parameter order of the records whose fields are stored back to front.
  const Rec& rect = recs[6];
  // Bottom, right, top, left.
  EXPECT_EQ((std::vector<int>{s16(b, rect.at), s16(b, rect.at + 2), s16(b, rect.at + 4), s16(b, rect.at + 6)}),
            (std::vector<int>{-400, 300, -20, 10}));
  const Rec& ext = recs[1];
  EXPECT_EQ(s16(b, ext.at + 2), 1000);
  const Rec& pen = recs[4];
  EXPECT_EQ(s16(b, pen.at + 2), 20);          // width
  // The colour follows the style word and a two-word width. Red sits in the low byte, so 0xFF0000
  // is blue.
  EXPECT_EQ(u32(b, pen.at + 6), 0xFF0000ul);  // colour
  const Rec& text = recs[13];
  // The characters start after the two-byte length. Six is an even count, so no padding byte
  // separates them from y at offset 8.
  EXPECT_EQ(std::string(b.begin() + static_cast<long>(text.at) + 2, b.begin() + static_cast<long>(text.at) + 8),
            "A&<\x80\xE9\"");
  EXPECT_EQ(s16(b, text.at + 8), -100);  // y before x
  EXPECT_EQ(s16(b, text.at + 10), 500);
  const Rec& font = recs[10];
  EXPECT_EQ(s16(b, font.at + 4), 900);  // escapement
  EXPECT_EQ(s16(b, font.at + 8), 700);  // weight
  EXPECT_EQ(b[font.at + 10], 1);        // italic
  EXPECT_EQ(b[font.at + 11], 1);        // underline
  EXPECT_EQ(b[font.at + 15], 16);       // CLIP_LH_ANGLES
  // Reading as a C string stops at the first zero byte of the fixed 32-byte field.
  EXPECT_EQ(std::string(reinterpret_cast<const char*>(&b[font.at + 18])), "Arial");
  EXPECT_EQ(font.words, 3u + 25u);

  golden::offer("handmade.wmf", b);
  const std::string expectedFile = golden::read("handmade.wmf");
  EXPECT_EQ(std::string(b.begin(), b.end()), expectedFile) << "differs from tests/data/output/handmade.wmf";
}

// Many live objects at once: freed slots are taken again lowest first, and
// the header counts the table at its largest.
TEST(WmfWriter, SlotsOfManyObjectsAreReusedLowestFirst) {
  render::PictureRecorder r;
  std::vector<int> handles;
  for (int i = 0; i < 40; ++i) handles.push_back(r.createBrush({static_cast<render::Colour>(i)}));
  // Freed out of order on purpose: taking the latest freed first would give 17, 5, 30, and the
  // earliest first 30, 5, 17, so neither passes for lowest first.
  for (int slot : {30, 5, 17}) r.deleteObject(handles[static_cast<std::size_t>(slot)]);
  std::vector<int> later;
  for (int i = 0; i < 4; ++i) later.push_back(r.createBrush({0xABCDEF}));
  // Selecting each new brush is what makes its slot visible in the file.
  for (int h : later) r.selectObject(h);
  r.selectObject(handles[39]);
  const Bytes b = output::writeWmf(r.finish(100, 100));
  ASSERT_FALSE(b.empty());
  std::vector<int> selected;
  for (const Rec& rec : records(b))
    if (rec.function == 0x012D) selected.push_back(s16(b, rec.at));
  // Brushes 0 to 39 fill slots 0 to 39. The four later ones take the three gaps and then slot 40,
  // while the untouched last brush keeps 39, so the table peaks at 41.
  EXPECT_EQ(selected, (std::vector<int>{5, 17, 30, 40, 39}));
  EXPECT_EQ(u16(b, kMetaStart + 10), 41u);
}

// Rectangles are written with their corners in the order they lie on the
// page for the window extent in force, as GDI orders them before drawing:
// readers that take the corners as they stand (libwmf) give a reversed pair
// a negative size and draw nothing. The area stays the picture's own.
TEST(WmfWriter, RectangleCornersRunWithThePage) {
  struct Case {
    const char* label;
    render::Picture picture;
  };
  std::vector<Case> cases;
  for (int turn : {1, 2}) {
    samples::Code39Layout layout;
    layout.escapementTurn = turn;
    cases.push_back({turn == 1 ? "Code 39 turned 90: left past right" : "Code 39 turned 270: top below bottom",
                     samples::code39Abc(layout)});
  }
  {
    core::BarCodeSettings s;
    s.Orientation = core::Orientation::Vertical90;
    cases.push_back({"FIM turned 90: top below bottom", render::drawFim(s, 1).picture});
  }
  {
    render::PictureRecorder r;
    r.setWindowExt(100, 50);  // y grows downward
    r.rectangle(90, 5, 10, 40);
    r.setWindowExt(-100, -50);  // x grows leftward
    r.rectangle(10, -40, 90, -5);
    cases.push_back({"window extents of other signs", r.finish(100, 50)});
  }
  for (const Case& c : cases) {
    SCOPED_TRACE(c.label);
    const Bytes b = output::writeWmf(c.picture);
    ASSERT_FALSE(b.empty());
    // Until a window extent record arrives, x grows rightward and y downward; only the signs
    // matter below.
    int extentX = 1, extentY = 1;
    std::vector<render::Rect> areas;  // as resolve() normalises them
    std::string reversed;             // the rectangles out of order, by number
    for (const Rec& r : records(b)) {
      // Followed record by record, because the last case changes the extent between its two
      // rectangles.
      if (r.function == 0x020C) {
        extentY = s16(b, r.at);
        extentX = s16(b, r.at + 2);
      }
      if (r.function != 0x041B) continue;
      const int bottom = s16(b, r.at), right = s16(b, r.at + 2), top = s16(b, r.at + 4), left = s16(b, r.at + 6);
      // Left must come first in the direction x grows, and top in the direction y grows. With
      // extents -100 and -50, the rectangle drawn as 10, -40, 90, -5 must be stored with left 90,
      // right 10, top -5, bottom -40. Equal corners pass either way.
      const bool inOrder =
          (extentX > 0 ? left <= right : left >= right) && (extentY < 0 ? top >= bottom : top <= bottom);
      if (!inOrder) reversed += " " + std::to_string(areas.size());
      // Sorted without regard to the window's direction, smaller x and larger y first, so swapped
      // corners compare equal but a moved edge does not.
      areas.push_back({std::min(left, right), std::max(top, bottom), std::max(left, right), std::min(top, bottom)});
    }
    EXPECT_EQ(reversed, "");
    std::vector<render::Rect> expected;
    for (const render::DrawnRect& d : render::resolve(c.picture).rects()) expected.push_back(d.rect);
    EXPECT_EQ(areas, expected);
  }
}

TEST(WmfWriter, RefusesWhatTheFormatCannotHold) {
  struct Case {
    const char* label;
    render::Picture picture;
  };
  std::vector<Case> cases;
  {
    render::PictureRecorder r;
    // Signed 16-bit fields end at 32767.
    r.rectangle(0, 0, 40000, -10);
    cases.push_back({"coordinate beyond 16 bits", r.finish(100, 100)});
  }
  {
    render::PictureRecorder r;
    cases.push_back({"extent beyond 16 bits", r.finish(32768, 100)});
  }
  {
    render::PictureRecorder r;
    // No object was created, so there is no slot this handle could be written as.
    r.selectObject(7);
    cases.push_back({"unknown handle", r.finish(100, 100)});
  }
  {
    render::PictureRecorder r;
    r.textOut(0, 0, std::string(40000, 'A'));
    cases.push_back({"text run too long", r.finish(100, 100)});
  }
  for (const Case& c : cases) {
    SCOPED_TRACE(c.label);
    // An empty result is how the writer reports failure; a partly written file would not pass.
    EXPECT_TRUE(output::writeWmf(c.picture).empty());
  }
}

// libwmf's converter, when installed, plays the file without complaint and
// at the header's size.
TEST(WmfWriter, ConvertsWithWmf2svgAtTheHeaderSize) {
  if (!testsupport::requireTool("wmf2svg", "libwmf-bin")) return;
  // The process id keeps test runs going on at the same time out of each other's files.
  const auto dir = std::filesystem::temp_directory_path() / ("stripix_wmf_" + std::to_string(::getpid()));
  std::filesystem::create_directories(dir);
  for (int turn : {0, 1, 2}) {
    SCOPED_TRACE(turn);
    samples::Code39Layout layout;
    layout.textHeight = 350;
    layout.escapementTurn = turn;
    const render::Picture picture = samples::code39Abc(layout);
    const Bytes b = output::writeWmf(picture);
    const auto wmf = dir / "abc.wmf", svg = dir / "abc.svg", err = dir / "err.txt";
    // The temporary stream is destroyed at the end of this statement, which flushes and closes the
    // file before the converter opens it.
    std::ofstream(wmf, std::ios::binary).write(reinterpret_cast<const char*>(b.data()), static_cast<long>(b.size()));
    // The limits lie far above the picture's extents, so they do not cap the size being measured.
    // Error output goes to a file because a zero exit status alone would not reveal warnings.
    const std::string cmd = "wmf2svg --maxwidth=100000 --maxheight=100000 -o '" + svg.string() + "' '" + wmf.string() +
                            "' 2>'" + err.string() + "'";
    ASSERT_EQ(std::system(cmd.c_str()), 0);
    std::ifstream errIn(err);
    EXPECT_EQ(std::string(std::istreambuf_iterator<char>(errIn), {}), "");
    std::ifstream in(svg);
    const std::string out{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    std::smatch m;
    ASSERT_TRUE(std::regex_search(out, m, std::regex("<svg width=\"(\\d+)\" height=\"(\\d+)\"")));
    EXPECT_EQ(std::stoi(m[1]), picture.extentX);
    EXPECT_EQ(std::stoi(m[2]), picture.extentY);
    // Every bar and the background arrive as rectangles, the text as five runs.
    auto count = [&out](const std::string& tag) {
      std::size_t n = 0;
      for (std::size_t at = out.find(tag); at != std::string::npos; at = out.find(tag, at + 1)) ++n;
      return n;
    };
    EXPECT_EQ(count("<rect"), 26u);
    EXPECT_EQ(count("<text"), 5u);
  }
  std::filesystem::remove_all(dir);
}

// libwmf's rasteriser plays the file at its true size (1/72 inch pixels),
// and zbar reads the symbol from an enlarged playback in every orientation.
TEST(WmfWriter, PlaysAtTrueSizeWithWmf2gdAndZbarReadsIt) {
  if (!testsupport::requireTool("wmf2gd", "libwmf-bin") || !testsupport::requireTool("zbarimg", "zbar-tools")) return;
  const auto base = std::filesystem::temp_directory_path() / ("stripix_wmfgd_" + std::to_string(::getpid()));
  const std::string wmf = base.string() + ".wmf", png = base.string() + ".png";
  for (int turn : {0, 1, 2}) {
    SCOPED_TRACE(turn);
    samples::Code39Layout layout;
    layout.escapementTurn = turn;
    const render::Picture picture = samples::code39Abc(layout);
    const Bytes b = output::writeWmf(picture);
    std::ofstream(wmf, std::ios::binary).write(reinterpret_cast<const char*>(b.data()), static_cast<long>(b.size()));

    ASSERT_EQ(std::system(("wmf2gd -t png -o '" + png + "' '" + wmf + "' 2>/dev/null").c_str()), 0);
    std::ifstream in(png, std::ios::binary);
    const Bytes head{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    ASSERT_GT(head.size(), 24u);
    // PNG stores numbers high byte first. Width and height sit at bytes 16 and 20, after the
    // eight-byte signature and the length and type of the first chunk.
    auto be32 = [&](std::size_t at) {
      return (head[at] << 24) | (head[at + 1] << 16) | (head[at + 2] << 8) | head[at + 3];
    };
    // Extents are in 1/2540 inch, so a width of 3267 units gives 92.6 pixels, and rounding may go
    // either way.
    EXPECT_NEAR(be32(16), picture.extentX * 72 / 2540.0, 1.0);
    EXPECT_NEAR(be32(20), picture.extentY * 72 / 2540.0, 1.0);

    // At true size a narrow bar of 33 units is under one pixel wide, too fine to decode. Fitting
    // the long side to 1600 pixels makes it about 16. This overwrites the first PNG, whose bytes
    // have already been read.
    ASSERT_EQ(std::system(("wmf2gd -t png --maxwidth=1600 --maxheight=1600 --maxpect -o '" + png + "' '" + wmf +
                           "' 2>/dev/null")
                              .c_str()),
              0);
    // Raw output is the decoded data and a newline, so an exact match also rules out a second
    // symbol being found.
    EXPECT_EQ(testsupport::commandOutput("zbarimg -q --raw '" + png + "' 2>/dev/null"), "ABC\n");
  }
  std::filesystem::remove(wmf);
  std::filesystem::remove(png);
}

}  // namespace
