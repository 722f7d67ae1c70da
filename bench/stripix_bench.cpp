// One benchmark workload run by one implementation, in its own process so
// that the peak memory it reports is its own.
//
//   stripix_bench WORKLOAD IMPL DATAFILE [REPETITIONS [OUTDIR]]
//
// Every repetition runs the whole data file (one message per line); the
// result line gives microseconds per symbol of the fastest and the median
// repetition, the peak resident memory of the process, and the bytes made
// per symbol (a check that every implementation did the work). See
// bench/README.md for the workloads and what each implementation runs.
#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <charconv>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <functional>
#include <memory>
#include <stdexcept>
#include <string>
#include <unordered_map>
#include <vector>

#include <ZXing/BitMatrix.h>
#include <ZXing/BitMatrixIO.h>
#include <ZXing/MultiFormatWriter.h>
#include <dmtx.h>
#include <zint.h>

#include "app/controller.h"
#include "output/picture_files.h"
#include "output/svg_writer.h"
#include "output/wmf_writer.h"
#include "platform/headless/headless_services.h"

namespace {

using Clock = std::chrono::steady_clock;
using Run = std::function<std::size_t(const std::string&, std::size_t index)>;

std::vector<std::string> readLines(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  if (!in) throw std::runtime_error("cannot read " + path);
  std::vector<std::string> lines;
  for (std::string line; std::getline(in, line);) lines.push_back(line);
  return lines;
}

std::string numberedPath(const std::string& dir, std::size_t index, const char* extension) {
  char name[32];
  std::snprintf(name, sizeof name, "/%05zu.%s", index + 1, extension);
  return dir + name;
}

// ------------------------------------------------------------- SVG of peers
//
// The peers' pictures (zint's vector list, libdmtx's module grid) turned into
// SVG with the same integer formatting the floor uses, so a peer is never
// slowed by our choice of formatter. zxing-cpp brings its own ToSVG.

class FastSvg {
 public:
  void begin(int width, int height) {
    s_.clear();
    s_ += "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<svg xmlns=\"http://www.w3.org/2000/svg\" viewBox=\"0 0 ";
    num(width).raw(" ").num(height).raw("\">\n");
  }
  FastSvg& raw(const char* text) {
    s_ += text;
    return *this;
  }
  FastSvg& num(long v) {
    char buf[24];
    s_.append(buf, std::to_chars(buf, buf + sizeof buf, v).ptr);
    return *this;
  }
  FastSvg& real(float v) {
    char buf[32];
    s_.append(buf, std::to_chars(buf, buf + sizeof buf, v).ptr);
    return *this;
  }
  void rect(long x, long y, long w, long h) {
    raw("<rect x=\"").num(x).raw("\" y=\"").num(y).raw("\" width=\"").num(w).raw("\" height=\"").num(h).raw("\"/>\n");
  }
  void rectf(float x, float y, float w, float h) {
    raw("<rect x=\"")
        .real(x)
        .raw("\" y=\"")
        .real(y)
        .raw("\" width=\"")
        .real(w)
        .raw("\" height=\"")
        .real(h)
        .raw("\"/>\n");
  }
  std::size_t end() {
    s_ += "</svg>\n";
    return s_.size();
  }

 private:
  std::string s_;
};

// ------------------------------------------------------------- ours

struct Ours {
  platform::InProcessClipboard clipboard;
  std::unique_ptr<app::Controller> controller;

  explicit Ours(core::Symbology symbology, bool withClipboard) {
    app::PlatformServices services;
    if (withClipboard) services.clipboard = &clipboard;
    controller = std::make_unique<app::Controller>(services);
    controller->InitialiseSettings();
    controller->SelectSymbology(symbology);
  }
  // Message to the shown picture, as a build from the window or a request does.
  const render::Picture& build(const std::string& message) {
    controller->setMessage(message);
    controller->BuildSymbol();
    if (!controller->state().SymbolValid) throw std::runtime_error("build failed: " + message.substr(0, 40));
    return controller->shownPicture();
  }
};

// The settings each 2-D workload runs with.
void configure2D(app::Controller& c, const std::string& workload) {
  c.set(app::Option::MessageWarnings, true, app::Via::Command);
  if (workload.rfind("aztec", 0) == 0)
    c.set(app::Option::AztecErrorCorrection, 0, app::Via::Command);  // default: 23 % + 3 words
}

// ------------------------------------------------------------- floor
//
// Writing the very bytes our SVG writer made, from memory: the SVG split
// once into literal pieces and the decimal numbers between them, then put
// together again with integer formatting. What is left of a build once every
// drawing decision has been made.

// The literal pieces are interned (a symbol repeats a few dozen of them), so
// what the floor reads per symbol is a compact list of (piece, number) pairs.
struct Pieces {
  std::vector<std::string> pool;
  std::unordered_map<std::string, std::uint32_t> index;
  std::uint32_t intern(const std::string& text) {
    auto [it, added] = index.emplace(text, static_cast<std::uint32_t>(pool.size()));
    if (added) pool.push_back(text);
    return it->second;
  }
};

struct Tokens {
  std::vector<std::pair<std::uint32_t, long>> items;  // a piece, then a number (-1: none)
};

Tokens tokenise(const std::string& svg, Pieces& pieces) {
  Tokens t;
  std::string literal;
  std::size_t i = 0;
  while (i < svg.size()) {
    const char c = svg[i];
    if (c >= '0' && c <= '9' && !(c == '0' && i + 1 < svg.size() && svg[i + 1] >= '0' && svg[i + 1] <= '9')) {
      std::size_t j = i;
      long v = 0;
      while (j < svg.size() && svg[j] >= '0' && svg[j] <= '9' && j - i < 9) v = v * 10 + (svg[j++] - '0');
      t.items.emplace_back(pieces.intern(literal), v);
      literal.clear();
      i = j;
    } else {
      literal.push_back(c);
      ++i;
    }
  }
  t.items.emplace_back(pieces.intern(literal), -1);
  return t;
}

std::size_t emit(const Tokens& t, const Pieces& pieces, std::string& out) {
  if (out.size() < 1 << 20) out.resize(1 << 20);  // no symbol comes near
  char* p = out.data();
  for (const auto& [piece, number] : t.items) {
    const std::string& text = pieces.pool[piece];
    std::memcpy(p, text.data(), text.size());
    p += text.size();
    if (number < 0) break;
    p = std::to_chars(p, p + 24, number).ptr;
  }
  return static_cast<std::size_t>(p - out.data());
}

// ------------------------------------------------------------- zint

struct Zint {
  int symbology;
  int option1 = -1, option2 = 0, option3 = 0;
  std::size_t run(const std::string& message, FastSvg& svg, const char* file) const {
    zint_symbol* z = ZBarcode_Create();
    z->symbology = symbology;
    z->option_1 = option1;
    z->option_2 = option2;
    z->option_3 = option3;
    z->input_mode = DATA_MODE;
    std::size_t bytes = 0;
    if (file != nullptr) {
      std::snprintf(z->outfile, sizeof z->outfile, "%s", file);
      if (ZBarcode_Encode_and_Print(z, reinterpret_cast<const unsigned char*>(message.data()),
                                    static_cast<int>(message.size()), 0) >= ZINT_ERROR)
        throw std::runtime_error(std::string("zint: ") + z->errtxt);
      bytes = 1;
    } else {
      if (ZBarcode_Encode_and_Buffer_Vector(z, reinterpret_cast<const unsigned char*>(message.data()),
                                            static_cast<int>(message.size()), 0) >= ZINT_ERROR)
        throw std::runtime_error(std::string("zint: ") + z->errtxt);
      svg.begin(static_cast<int>(z->vector->width), static_cast<int>(z->vector->height));
      for (const zint_vector_rect* r = z->vector->rectangles; r != nullptr; r = r->next)
        svg.rectf(r->x, r->y, r->width, r->height);
      for (const zint_vector_string* t = z->vector->strings; t != nullptr; t = t->next) {
        svg.raw("<text x=\"").real(t->x).raw("\" y=\"").real(t->y).raw("\" font-size=\"").real(t->fsize).raw("\">");
        svg.raw(reinterpret_cast<const char*>(t->text)).raw("</text>\n");
      }
      bytes = svg.end();
    }
    ZBarcode_Delete(z);
    return bytes;
  }
};

// ------------------------------------------------------------- libdmtx

std::size_t dmtxRun(const std::string& message, FastSvg& svg, bool large) {
  DmtxEncode* enc = dmtxEncodeCreate();
  dmtxEncodeSetProp(enc, DmtxPropModuleSize, 1);
  dmtxEncodeSetProp(enc, DmtxPropMarginSize, 0);
  if (large) dmtxEncodeSetProp(enc, DmtxPropSizeRequest, DmtxSymbol144x144);
  if (dmtxEncodeDataMatrix(enc, static_cast<int>(message.size()),
                           reinterpret_cast<unsigned char*>(const_cast<char*>(message.data()))) != DmtxPass)
    throw std::runtime_error("libdmtx: encoding failed");
  const int size = enc->region.sizeIdx;
  const int rows = dmtxGetSymbolAttribute(DmtxSymAttribSymbolRows, size);
  const int cols = dmtxGetSymbolAttribute(DmtxSymAttribSymbolCols, size);
  svg.begin(cols, rows);
  // Dark runs along each row, one rectangle each.
  for (int r = 0; r < rows; ++r) {
    int start = -1;
    for (int c = 0; c <= cols; ++c) {
      const bool dark = c < cols && (dmtxSymbolModuleStatus(enc->message, size, rows - 1 - r, c) & DmtxModuleOnRGB);
      if (dark && start < 0) start = c;
      if (!dark && start >= 0) {
        svg.rect(start, r, c - start, 1);
        start = -1;
      }
    }
  }
  dmtxEncodeDestroy(&enc);
  return svg.end();
}

// ------------------------------------------------------------- zxing-cpp

std::size_t zxingRun(const std::string& message, ZXing::BarcodeFormat format, int ecc, bool pictureOnly) {
  ZXing::MultiFormatWriter writer(format);
  writer.setMargin(0);
  if (ecc >= 0) writer.setEccLevel(ecc);
  const ZXing::BitMatrix m = writer.encode(message, 0, 0);
  if (pictureOnly) return static_cast<std::size_t>(m.width()) * m.height() / 8;
  return ZXing::ToSVG(m).size();
}

// ------------------------------------------------------------- workloads

struct Workload {
  core::Symbology symbology = core::Symbology::Code39;  // ours
  bool file = false;                                    // one WMF file per symbol
  bool picture = false;                                 // the interactive build: stop at the in-memory picture
  Zint zint{0};
  ZXing::BarcodeFormat zxing = ZXing::BarcodeFormat::None;
  int zxingEcc = -1;
  bool dmtx = false;
  bool large = false;
};

Workload describe(const std::string& name) {
  Workload w;
  if (name == "code128-svg" || name == "code128-wmf") {
    w.symbology = core::Symbology::Code128;
    w.zint = {BARCODE_CODE128};
    w.zxing = ZXing::BarcodeFormat::Code128;
    w.file = name == "code128-wmf";
  } else if (name == "ean13-svg") {
    w.symbology = core::Symbology::Ean13;
    w.zint = {BARCODE_EANX};
    w.zxing = ZXing::BarcodeFormat::EAN13;
  } else if (name == "pdf417-svg" || name == "pdf417-large") {
    w.symbology = core::Symbology::Pdf417;
    w.zint = {BARCODE_PDF417};
    w.zxing = ZXing::BarcodeFormat::PDF417;
  } else if (name == "datamatrix-svg" || name == "datamatrix-large") {
    w.symbology = core::Symbology::DataMatrix;
    w.zint = {BARCODE_DATAMATRIX, -1, name == "datamatrix-large" ? 24 : 0, DM_SQUARE};
    w.zxing = ZXing::BarcodeFormat::DataMatrix;
    w.dmtx = true;
  } else if (name == "aztec-svg" || name == "aztec-large") {
    w.symbology = core::Symbology::Aztec;
    w.zint = {BARCODE_AZTEC, -1, name == "aztec-large" ? 36 : 0};
    w.zxing = ZXing::BarcodeFormat::Aztec;
    w.zxingEcc = 2;  // 25 %, the nearest to the default 23 % of the others
  } else {
    throw std::runtime_error("unknown workload " + name);
  }
  w.large = name.size() > 6 && name.compare(name.size() - 6, 6, "-large") == 0;
  w.picture = w.large;
  return w;
}

Run makeRun(const std::string& workloadName, const std::string& impl, const std::vector<std::string>& messages,
            const std::string& outDir) {
  const Workload w = describe(workloadName);
  auto svg = std::make_shared<FastSvg>();
  if (impl == "ours" || impl == "floor") {
    auto ours = std::make_shared<Ours>(w.symbology, w.picture);
    configure2D(*ours->controller, workloadName);
    if (impl == "floor") {
      auto tokens = std::make_shared<std::vector<Tokens>>();
      auto pieces = std::make_shared<Pieces>();
      auto out = std::make_shared<std::string>();
      for (const auto& m : messages) {
        const std::string bytes = output::writeSvg(ours->build(m));
        tokens->push_back(tokenise(bytes, *pieces));
        if (out->substr(0, emit(tokens->back(), *pieces, *out)) != bytes)
          throw std::runtime_error("floor: the bytes differ");
      }
      ours.reset();
      return [tokens, pieces, out](const std::string&, std::size_t i) { return emit((*tokens)[i], *pieces, *out); };
    }
    if (w.file)
      return [ours, outDir](const std::string& m, std::size_t i) {
        ours->build(m);
        if (!ours->controller->savePictureTo(numberedPath(outDir, i, "wmf"))) throw std::runtime_error("save failed");
        return std::size_t{1};
      };
    if (w.picture) return [ours](const std::string& m, std::size_t) { return ours->build(m).records.size(); };
    return [ours](const std::string& m, std::size_t) { return output::writeSvg(ours->build(m)).size(); };
  }
  if (impl == "zint") {
    if (w.file)
      return [w, svg, outDir](const std::string& m, std::size_t i) {
        return w.zint.run(m, *svg, numberedPath(outDir, i, "emf").c_str());
      };
    return [w, svg](const std::string& m, std::size_t) { return w.zint.run(m, *svg, nullptr); };
  }
  if (impl == "zxing" && w.zxing != ZXing::BarcodeFormat::None && !w.file)
    return [w](const std::string& m, std::size_t) { return zxingRun(m, w.zxing, w.zxingEcc, w.picture); };
  if (impl == "dmtx" && w.dmtx && !w.file)
    return [w, svg](const std::string& m, std::size_t) { return dmtxRun(m, *svg, w.large); };
  return {};
}

// The high-water mark of this process's own image (VmHWM); ru_maxrss would
// also count the image of the process that started this one.
long peakKilobytes() {
  std::ifstream status("/proc/self/status");
  for (std::string line; std::getline(status, line);)
    if (line.rfind("VmHWM:", 0) == 0) return std::atol(line.c_str() + 6);
  return -1;
}

// The floor of the whole-process rows: the SVG bytes of every label, made
// beforehand, written to one new file each (open, write, close) into an
// emptied folder.
int filesFloor(const std::vector<std::string>& messages, int repetitions, const std::string& dir) {
  Ours ours(core::Symbology::Code128, false);
  std::vector<std::string> files;
  for (const auto& m : messages) files.push_back(output::writeSvg(ours.build(m)));
  std::vector<double> perLabel;
  for (int r = 0; r < repetitions; ++r) {
    for (std::size_t i = 0; i < files.size(); ++i) ::unlink(numberedPath(dir, i, "svg").c_str());
    const auto start = Clock::now();
    for (std::size_t i = 0; i < files.size(); ++i) {
      const int fd = ::open(numberedPath(dir, i, "svg").c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0666);
      if (fd < 0 || ::write(fd, files[i].data(), files[i].size()) != static_cast<ssize_t>(files[i].size()) ||
          ::close(fd) != 0)
        throw std::runtime_error("cannot write in " + dir);
    }
    const std::chrono::duration<double, std::micro> took = Clock::now() - start;
    perLabel.push_back(took.count() / static_cast<double>(files.size()));
  }
  std::sort(perLabel.begin(), perLabel.end());
  std::printf("labels floor min=%.3f median=%.3f peak_kb=%ld bytes=%zu n=%zu reps=%d\n", perLabel.front(),
              perLabel[perLabel.size() / 2], peakKilobytes(), files.front().size(), files.size(), repetitions);
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 4) {
    std::fprintf(stderr, "usage: %s WORKLOAD IMPL DATAFILE [REPETITIONS [OUTDIR]]\n", argv[0]);
    return 2;
  }
  const std::string workload = argv[1], impl = argv[2];
  const int repetitions = argc > 4 ? std::max(1, std::atoi(argv[4])) : 5;
  const std::string outDir = argc > 5 ? argv[5] : ".";
  try {
    const std::vector<std::string> messages = readLines(argv[3]);
    if (workload == "labels") return filesFloor(messages, repetitions, outDir);
    const Run run = makeRun(workload, impl, messages, outDir);
    if (!run) {
      std::printf("%s %s n/a\n", workload.c_str(), impl.c_str());
      return 0;
    }
    std::size_t bytes = 0;
    for (std::size_t i = 0; i < messages.size(); ++i) bytes += run(messages[i], i);  // warm-up, and a check
    std::vector<double> perSymbol;
    const bool files = workload.size() > 4 && workload.compare(workload.size() - 4, 4, "-wmf") == 0;
    for (int r = 0; r < repetitions; ++r) {
      // File workloads write new files each time, into an emptied folder.
      for (std::size_t i = 0; files && i < messages.size(); ++i)
        for (const char* extension : {"wmf", "emf"}) ::unlink(numberedPath(outDir, i, extension).c_str());
      const auto start = Clock::now();
      for (std::size_t i = 0; i < messages.size(); ++i) run(messages[i], i);
      const std::chrono::duration<double, std::micro> took = Clock::now() - start;
      perSymbol.push_back(took.count() / static_cast<double>(messages.size()));
    }
    std::sort(perSymbol.begin(), perSymbol.end());
    std::printf("%s %s min=%.3f median=%.3f peak_kb=%ld bytes=%zu n=%zu reps=%d\n", workload.c_str(), impl.c_str(),
                perSymbol.front(), perSymbol[perSymbol.size() / 2], peakKilobytes(), bytes / messages.size(),
                messages.size(), repetitions);
  } catch (const std::exception& e) {
    std::fprintf(stderr, "%s %s: %s\n", workload.c_str(), impl.c_str(), e.what());
    std::printf("%s %s failed\n", workload.c_str(), impl.c_str());
    return 1;
  }
  return 0;
}
