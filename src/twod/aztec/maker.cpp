#include "twod/aztec/maker.h"

#include <algorithm>
#include <bit>
#include <climits>
#include <cstdint>
#include <cstring>
#include <type_traits>
#include <vector>

#include "core/numeric.h"
#include "render/canvas2d.h"
#include "twod/aztec/symbol.h"

namespace twod::aztec {

AztecParams paramsFromSettings(const core::BarCodeSettings& s, const std::string& message) {
  AztecParams p;
  p.messageLength = static_cast<int>(message.size());
  p.message = message.substr(0, kMaxMessageLength);
  p.commentLength = static_cast<int>(s.Comment.size());
  p.comment = s.Comment.substr(0, kMaxCommentLength);
  const double module = core::roundHalfEven(s.MatrixModuleSize);
  p.moduleSize = module > INT_MAX ? INT_MAX : module < INT_MIN ? INT_MIN : static_cast<int>(module);
  p.barWidthAdjustPercent = (s.BarWidthAdjust & core::kBarWidthStepMask) * 5;
  if (s.BarWidthAdjust & core::kBarWidthGainBit) p.barWidthAdjustPercent = -p.barWidthAdjustPercent;
  p.ecCode = s.AztecErrorCorrection;
  p.barColour = static_cast<std::int32_t>(s.BarColor);
  p.backColour = s.Transparent ? kTransparent : static_cast<std::int32_t>(s.BackColor);
  p.fontFace = s.FontName.substr(0, kMaxFontFaceLength);
  p.fontSize = s.FontSize;
  p.textColour = static_cast<std::int32_t>(s.TextColor);
  p.orientation = s.Orientation == core::Orientation::Vertical90 ? 1 : s.Orientation == core::Orientation::Vertical270 ? 3 : 0;
  std::uint32_t flags = 0;
  if (!s.CommentAbove) flags |= kFlagCommentBelow;
  if (s.AztecMenuSymbol) flags |= kFlagMenuSymbol;
  if (s.FontBold) flags |= kFlagBold;
  if (s.FontItalic) flags |= kFlagItalic;
  if (s.FontUnderline) flags |= kFlagUnderline;
  if (s.FontStrikeout) flags |= kFlagStrikeout;
  flags += static_cast<std::uint32_t>(s.CommentAlign) * kFlagAlignUnit;
  p.flags = flags;
  return p;
}

namespace {

// The drawing settings the shared 2-D frame reads, taken from the record.
core::BarCodeSettings frameSettings(const AztecParams& p, int align) {
  core::BarCodeSettings s;
  s.Comment = p.comment.substr(0, static_cast<std::size_t>(p.commentLength));
  s.FontName = p.fontFace;
  s.FontSize = p.fontSize;
  s.FontBold = (p.flags & kFlagBold) != 0;
  s.FontItalic = (p.flags & kFlagItalic) != 0;
  s.FontUnderline = (p.flags & kFlagUnderline) != 0;
  s.FontStrikeout = (p.flags & kFlagStrikeout) != 0;
  s.TextColor = static_cast<core::Colour>(p.textColour);
  s.BarColor = static_cast<core::Colour>(p.barColour);
  s.Transparent = p.backColour == kTransparent;
  s.BackColor = s.Transparent ? 0xFFFFFF : static_cast<core::Colour>(p.backColour);
  s.CommentAbove = (p.flags & kFlagCommentBelow) == 0;
  s.CommentAlign = static_cast<core::CommentAlignment>(align);
  s.Orientation = p.orientation == 1 ? core::Orientation::Vertical90
                  : p.orientation == 3 ? core::Orientation::Vertical270
                                       : core::Orientation::Horizontal;
  s.FixDriver = false;
  return s;
}

}  // namespace

int makeAztec(const AztecParams& p, AztecPicture& out) {
  Scratch scratch;
  return makeAztec(p, out, scratch);
}

int makeAztec(const AztecParams& p, AztecPicture& out, Scratch& scratch) {
  if (p.messageLength > kMaxMessageLength) return kStatusMessageLength;
  if (p.commentLength > kMaxCommentLength) return kStatusCommentLength;
  if (p.moduleSize < 1) return kStatusModuleSize;
  const int align = static_cast<int>(p.flags / kFlagAlignUnit);
  if (p.messageLength < 0 || p.messageLength > static_cast<int>(p.message.size()) || p.commentLength < 0 ||
      p.commentLength > static_cast<int>(p.comment.size()) || !validEcCode(p.ecCode) || align > 2 ||
      (p.orientation != 0 && p.orientation != 1 && p.orientation != 3) || p.barWidthAdjustPercent <= -100 ||
      p.barWidthAdjustPercent >= 100 || p.fontSize < 0)
    return kStatusFailure;

  const SymbolResult encoded =
      encodeSymbol(std::string_view(p.message).substr(0, static_cast<std::size_t>(p.messageLength)), p.ecCode,
                   (p.flags & kFlagMenuSymbol) != 0, scratch);
  if (encoded.error != SymbolError::None) return kStatusMessageLength;
  const Matrix& m = encoded.symbol.matrix;

  // Every coordinate must stay within 16 bits: a module too large for this
  // symbol is the module size's fault, a comment band that pushes it over is not.
  const core::BarCodeSettings s = frameSettings(p, align);
  const long side = static_cast<long>(m.size) * p.moduleSize;
  if (side > SHRT_MAX) return kStatusModuleSize;
  const long band = render::Canvas2D::commentBand(s);
  if (side + band > SHRT_MAX) return kStatusFailure;
  const int w = static_cast<int>(side), h = static_cast<int>(side + band);

  render::Canvas2D canvas(s, w, h, static_cast<int>(band), 0);
  // Bar width adjustment moves the right and bottom edges of the dark area
  // (never an edge shared by two dark modules): inward by d to make up for
  // ink spread, outward for a negative percentage.
  const long module = p.moduleSize;
  const long d = static_cast<long>(core::roundHalfEven(module * p.barWidthAdjustPercent / 100.0));
  // Rows as bit sets, bit x of word x / 64, with a light row below the last
  // and at least one light bit past the right edge, so that the bars of a
  // row are found a word at a time: a bar is a stretch of dark modules alike
  // in what lies below, so it starts where the row turns dark or the row
  // below changes, and ends where the row turns light or the row below changes.
  const int n = m.size;
  const std::size_t words = static_cast<std::size_t>(n) / 64 + 1;
  std::vector<std::uint64_t> rows((static_cast<std::size_t>(n) + 1) * words, 0);
  for (int y = 0; y < n; ++y) {
    std::uint64_t* row = &rows[static_cast<std::size_t>(y) * words];
    const std::uint8_t* cells = &m.dark[static_cast<std::size_t>(y) * static_cast<std::size_t>(n)];
    for (int x0 = 0; x0 < n; x0 += 64) {
      const int count = std::min(64, n - x0);
      std::uint64_t bits = 0;
      int b = 0;
      // Eight cells (each 0 or 1) to eight bits at once: the product moves
      // byte i's bit to bit 56 + i, and no two partial products meet.
      static_assert(std::endian::native == std::endian::little, "cell x0 + b + i is byte i");
      for (; b + 8 <= count; b += 8) {
        std::uint64_t eight;
        std::memcpy(&eight, cells + x0 + b, sizeof eight);
        bits |= ((eight * 0x0102040810204080ULL) >> 56) << b;
      }
      for (; b < count; ++b) bits |= std::uint64_t{cells[x0 + b]} << b;
      row[x0 >> 6] = bits;
    }
  }
  // Where bars start, and where they stop (the first module past one): the
  // two alternate along a row, so the i-th stop closes the i-th bar. Counted
  // first, so that the records are made room for once, in a power of two:
  // the record buffers of one symbol and the next are then mostly of one
  // size, and the heap hands the freed one out again rather than growing
  // and shrinking (and faulting pages in) for every symbol.
  std::vector<std::uint64_t> starts(static_cast<std::size_t>(n) * words), stops(starts.size());
  std::size_t bars = 0;
  for (int y = 0; y < n; ++y) {
    const std::size_t at = static_cast<std::size_t>(y) * words;
    const std::uint64_t* row = &rows[at];
    const std::uint64_t* below = row + words;
    for (std::size_t k = 0; k < words; ++k) {
      const std::uint64_t left = (row[k] << 1) | (k > 0 ? row[k - 1] >> 63 : 0);  // bit x: module x - 1
      const std::uint64_t belowLeft = (below[k] << 1) | (k > 0 ? below[k - 1] >> 63 : 0);
      const std::uint64_t change = below[k] ^ belowLeft;
      starts[at + k] = row[k] & (~left | change);
      stops[at + k] = left & (~row[k] | change);
      bars += static_cast<std::size_t>(std::popcount(starts[at + k]));
    }
  }
  canvas.reserve(std::bit_ceil(bars));
  // Without adjustment no bar needs to know what lies below or after it.
  const auto draw = [&](auto adjusted) {
    for (int y = 0; y < n; ++y) {
      const std::size_t at = static_cast<std::size_t>(y) * words;
      const std::uint64_t* row = &rows[at];
      const std::uint64_t* below = row + words;
      const long y1 = -y * module, y2 = -(y + 1) * module;
      std::size_t e = 0;
      std::uint64_t stop = stops[at];
      for (std::size_t k = 0; k < words; ++k)
        for (std::uint64_t bits = starts[at + k]; bits != 0; bits &= bits - 1) {
          const std::size_t x = k * 64 + static_cast<std::size_t>(std::countr_zero(bits));
          // The light bit past the edge stops every bar.
          while (stop == 0) stop = stops[at + ++e];
          const std::size_t end = e * 64 + static_cast<std::size_t>(std::countr_zero(stop));
          const long x1 = static_cast<long>(x) * module, x2 = static_cast<long>(end) * module;
          if constexpr (adjusted) {
            const bool openBelow = (bits & (~bits + 1) & below[k]) == 0;
            const bool darkAfter = (stop & (~stop + 1) & row[e]) != 0;
            canvas.bar(x1, y1, darkAfter ? x2 : x2 - d, openBelow ? y2 + d : y2);
          } else {
            canvas.bar(x1, y1, x2, y2);
          }
          stop &= stop - 1;
        }
    }
  };
  if (d != 0) draw(std::true_type{});
  else draw(std::false_type{});
  render::Picture picture = canvas.finish();
  if (canvas.overflowed()) return kStatusFailure;
  out.picture = std::move(picture);
  out.mapMode = out.picture.mapMode;
  out.extentX = out.picture.extentX;
  out.extentY = out.picture.extentY;
  return kStatusOk;
}

}  // namespace twod::aztec
