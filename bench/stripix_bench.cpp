// One benchmark workload run by one implementation, in a process of its own,
// so that the memory it reports is its own and bench/run can interleave the
// processes of ours and of the peers.
//
//   stripix_bench WORKLOAD IMPL DATAFILE [--passes N] [--out DIR] [--samples DIR] [--probe 1]
//
// A short warm-up, then N timed passes over the whole data file (one distinct
// message per line). The result line gives, per symbol, the wall and the CPU
// time (user + system, every thread) of the median pass, the peak resident
// memory of the process and the bytes made (a check that the work was done).
// With --samples the process writes the output of a few of the messages into
// DIR, named by their line index, for bench/run to decode, and times nothing;
// with --probe 1 it only says whether IMPL runs WORKLOAD ("n/a" if not).
// `stripix_bench labels floor DIR --out OUT` is the floor of the label rows.
// See bench/README.md for the workloads and what each implementation runs.
#include <dirent.h>
#include <unistd.h>

#include <algorithm>
#include <charconv>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <fstream>
#include <functional>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include <ZXing/BitMatrix.h>
#include <ZXing/BitMatrixIO.h>
#include <ZXing/MultiFormatWriter.h>
#include <dmtx.h>
#include <zint.h>

#include "app/controller.h"
#include "output/file_replacement.h"
#include "output/svg_writer.h"
#include "output/wmf_writer.h"
#include "platform/headless/headless_services.h"
#include "twod/pdf417/encode.h"
#include "twod/pdf417/error_correction.h"

namespace {

using Clock = std::chrono::steady_clock;

std::vector<std::string> readLines(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  if (!in) throw std::runtime_error("cannot read " + path);
  std::vector<std::string> lines;
  for (std::string line; std::getline(in, line);) lines.push_back(line);
  if (lines.empty()) throw std::runtime_error("no messages in " + path);
  return lines;
}

std::string readFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  if (!in) throw std::runtime_error("cannot read " + path);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

void writeFile(const std::string& path, const std::string& bytes) {
  std::ofstream out(path, std::ios::binary);
  out << bytes;
  if (!out) throw std::runtime_error("cannot write " + path);
}

std::string numberedPath(const std::string& dir, std::size_t index, const char* extension) {
  char name[32];
  std::snprintf(name, sizeof name, "/%05zu.%s", index + 1, extension);
  return dir + name;
}

// User + system time of every thread of this process, microseconds.
double cpuMicroseconds() {
  timespec t{};
  ::clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
  return static_cast<double>(t.tv_sec) * 1e6 + static_cast<double>(t.tv_nsec) / 1e3;
}

// The high-water mark of this process's own image (VmHWM); ru_maxrss would
// also count the image of the process that started this one.
long peakKilobytes() {
  std::ifstream status("/proc/self/status");
  for (std::string line; std::getline(status, line);)
    if (line.rfind("VmHWM:", 0) == 0) return std::atol(line.c_str() + 6);
  return -1;
}

// ------------------------------------------------------------- SVG of peers
//
// The peers' pictures (zint's vector list, libdmtx's module grid) turned into
// SVG with plain std::to_chars formatting, so a peer is never slowed by our
// choice of formatter. zxing-cpp brings its own ToSVG.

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
  const std::string& text() const { return s_; }

 private:
  std::string s_;
};

// ------------------------------------------------------------- workloads

enum class Output {
  Svg,      // SVG in memory
  WmfFile,  // a new metafile each (zint: EMF, it has no WMF)
  Picture,  // the interactive build: the in-memory picture, no file format
};

struct Workload {
  core::Symbology symbology = core::Symbology::Code39;
  Output output = Output::Svg;
  int zint = 0;       // zint's symbology, 0: none
  int zintShape = 0;  // option_3
  ZXing::BarcodeFormat zxing = ZXing::BarcodeFormat::None;
  bool dmtx = false;
  bool pdf417 = false;  // the peers take ours' level, message by message
  bool aztec = false;   // ours and zint at 23 % + 3 words, zxing-cpp at 25 %
};

Workload describe(const std::string& name) {
  Workload w;
  const auto is = [&](std::initializer_list<const char*> names) {
    return std::any_of(names.begin(), names.end(), [&](const char* n) { return name == n; });
  };
  if (is({"code128-svg", "code128-wmf"})) {
    w.symbology = core::Symbology::Code128;
    w.zint = BARCODE_CODE128;
    if (name == "code128-svg") w.zxing = ZXing::BarcodeFormat::Code128;
  } else if (is({"ean13-svg"})) {
    w.symbology = core::Symbology::Ean13;
    w.zint = BARCODE_EANX;
    w.zxing = ZXing::BarcodeFormat::EAN13;
  } else if (is({"pdf417-svg", "pdf417-large"})) {
    w.symbology = core::Symbology::Pdf417;
    w.zint = BARCODE_PDF417;
    w.zxing = ZXing::BarcodeFormat::PDF417;
    w.pdf417 = true;
  } else if (is({"datamatrix-svg", "datamatrix-short", "datamatrix-large"})) {
    w.symbology = core::Symbology::DataMatrix;
    w.zint = BARCODE_DATAMATRIX;
    w.zintShape = DM_SQUARE;
    w.zxing = ZXing::BarcodeFormat::DataMatrix;
    w.dmtx = true;
  } else if (is({"aztec-svg", "aztec-large"})) {
    w.symbology = core::Symbology::Aztec;
    w.zint = BARCODE_AZTEC;
    w.zxing = ZXing::BarcodeFormat::Aztec;
    w.aztec = true;
  } else {
    throw std::runtime_error("unknown workload " + name);
  }
  if (name.size() > 4 && name.compare(name.size() - 4, 4, "-wmf") == 0) w.output = Output::WmfFile;
  if (name.size() > 6 && name.compare(name.size() - 6, 6, "-large") == 0) w.output = Output::Picture;
  return w;
}

// One timed pass: wall and CPU time per symbol.
struct Pass {
  double wallUs = 0, cpuUs = 0;
};

// One implementation set up for one workload: run(i) makes the symbol of
// message i (bytes made, for the check), sample(i, stem) writes it to stem
// plus the extension of its kind.
struct Impl {
  std::function<std::size_t(std::size_t)> run;
  std::function<void(std::size_t, const std::string&)> sample;
  bool filesPerPass = false;  // writes files: the folder is emptied before each pass
  // A pass that times only part of each step (the floor); adds to bytes.
  std::function<Pass(std::size_t& bytes)> pass;
};

// ------------------------------------------------------------- ours

struct Ours {
  platform::InProcessClipboard clipboard;
  std::unique_ptr<app::Controller> controller;

  explicit Ours(const Workload& w) {
    app::PlatformServices services;
    if (w.output == Output::Picture) services.clipboard = &clipboard;
    controller = std::make_unique<app::Controller>(services);
    controller->InitialiseSettings();
    controller->SelectSymbology(w.symbology);
    controller->set(app::Option::MessageWarnings, true, app::Via::Command);
    if (w.aztec) controller->set(app::Option::AztecErrorCorrection, 0, app::Via::Command);  // 23 % + 3 words
  }
  // Message to the shown picture, as a build from the window or a request does.
  const render::Picture& build(const std::string& message) {
    controller->setMessage(message);
    controller->BuildSymbol();
    if (!controller->state().SymbolValid) throw std::runtime_error("build failed: " + message.substr(0, 40));
    return controller->shownPicture();
  }
  // The level ours gives a message: the same library calls the encoder
  // makes before it lays out the symbol.
  int pdf417Level(const std::string& message) const {
    namespace p = twod::pdf417;
    const p::Pdf417Options o = p::pdf417Options(controller->settings());
    const p::CompactionResult c =
        p::compact(p::convertCharacterSet(message, o.characterSet, o.displayCharacterSet), o.compaction);
    if (!c.ok()) throw std::runtime_error("PDF417 compaction failed");
    return p::selectEcLevel(static_cast<int>(c.codewords.size()) + 1, o.securityLevel, o.overheadPercent);
  }
};

Impl oursImpl(const Workload& w, const std::vector<std::string>& messages, const std::string& outDir) {
  auto ours = std::make_shared<Ours>(w);
  Impl impl;
  switch (w.output) {
    case Output::Svg:
      impl.run = [ours, &messages](std::size_t i) { return output::writeSvg(ours->build(messages[i])).size(); };
      break;
    case Output::Picture:
      impl.run = [ours, &messages](std::size_t i) { return ours->build(messages[i]).records.size(); };
      break;
    case Output::WmfFile:
      impl.filesPerPass = true;
      impl.run = [ours, &messages, outDir](std::size_t i) {
        ours->build(messages[i]);
        if (!ours->controller->savePictureTo(numberedPath(outDir, i, "wmf"))) throw std::runtime_error("save failed");
        return std::size_t{1};
      };
      break;
  }
  impl.sample = [ours, &messages, w](std::size_t i, const std::string& stem) {
    ours->build(messages[i]);
    if (w.output == Output::WmfFile) {
      if (!ours->controller->savePictureTo(stem + ".wmf")) throw std::runtime_error("save failed");
    } else {
      writeFile(stem + ".svg", output::writeSvg(ours->controller->shownPicture()));
    }
  };
  return impl;
}

// ------------------------------------------------------------- floor
//
// The output work of ours without the encoding: the pictures are built
// while the clock stands, a few at a time (so they are as warm in the caches
// as the one picture ours reuses), and the clock runs only while they are
// written: SVG in memory, or the metafile bytes made and written to a new
// file each, the same safe way savePictureTo writes them. The interactive
// build makes nothing beyond the picture, so it has no floor.

Impl floorImpl(const Workload& w, const std::vector<std::string>& messages, const std::string& outDir) {
  if (w.output == Output::Picture) return {};
  auto ours = std::make_shared<Ours>(w);
  Impl impl;
  impl.filesPerPass = w.output == Output::WmfFile;
  const auto write = [w, outDir](const render::Picture& picture, std::size_t i) -> std::size_t {
    if (w.output == Output::Svg) return output::writeSvg(picture).size();
    std::string error;
    if (!output::writeFileAtomically(numberedPath(outDir, i, "wmf"), output::writeWmf(picture), &error))
      throw std::runtime_error(error);
    return 1;
  };
  impl.run = [ours, write, &messages](std::size_t i) { return write(ours->build(messages[i]), i); };
  impl.pass = [ours, write, &messages](std::size_t& bytes) {
    constexpr std::size_t kBatch = 8;
    std::vector<render::Picture> batch(kBatch);
    std::chrono::duration<double, std::micro> wall{0};
    double cpu = 0;
    for (std::size_t first = 0; first < messages.size(); first += kBatch) {
      const std::size_t count = std::min(kBatch, messages.size() - first);
      for (std::size_t j = 0; j < count; ++j) batch[j] = ours->build(messages[first + j]);
      const double cpu0 = cpuMicroseconds();
      const auto start = Clock::now();
      for (std::size_t j = 0; j < count; ++j) bytes += write(batch[j], first + j);
      wall += Clock::now() - start;
      cpu += cpuMicroseconds() - cpu0;
    }
    const double n = static_cast<double>(messages.size());
    return Pass{wall.count() / n, cpu / n};
  };
  return impl;
}

// ------------------------------------------------------------- zint

struct ZintJob {
  int symbology = 0;
  int option1 = -1, option2 = 0, option3 = 0;
};

// Encodes; into the vector list in memory (file null) or a file.
zint_symbol* zintEncode(const ZintJob& job, const std::string& message, const char* file) {
  zint_symbol* z = ZBarcode_Create();
  z->symbology = job.symbology;
  z->option_1 = job.option1;
  z->option_2 = job.option2;
  z->option_3 = job.option3;
  z->input_mode = DATA_MODE;
  const auto* data = reinterpret_cast<const unsigned char*>(message.data());
  const int length = static_cast<int>(message.size());
  int status = 0;
  if (file != nullptr) {
    std::snprintf(z->outfile, sizeof z->outfile, "%s", file);
    status = ZBarcode_Encode_and_Print(z, data, length, 0);
  } else {
    status = ZBarcode_Encode_and_Buffer_Vector(z, data, length, 0);
  }
  if (status >= ZINT_ERROR) {
    const std::string why = z->errtxt;
    ZBarcode_Delete(z);
    throw std::runtime_error("zint: " + why);
  }
  return z;
}

std::size_t zintSvg(const zint_symbol* z, FastSvg& svg) {
  svg.begin(static_cast<int>(z->vector->width), static_cast<int>(z->vector->height));
  for (const zint_vector_rect* r = z->vector->rectangles; r != nullptr; r = r->next)
    svg.rectf(r->x, r->y, r->width, r->height);
  for (const zint_vector_string* t = z->vector->strings; t != nullptr; t = t->next) {
    svg.raw("<text x=\"").real(t->x).raw("\" y=\"").real(t->y).raw("\" font-size=\"").real(t->fsize).raw("\">");
    svg.raw(reinterpret_cast<const char*>(t->text)).raw("</text>\n");
  }
  return svg.end();
}

Impl zintImpl(const Workload& w, const std::vector<std::string>& messages, const std::string& outDir) {
  if (w.zint == 0) return {};
  // One job per message: PDF417 takes ours' level of each message.
  auto jobs = std::make_shared<std::vector<ZintJob>>(messages.size(), ZintJob{w.zint, -1, 0, w.zintShape});
  if (w.aztec)
    for (auto& j : *jobs) j.option1 = 2;  // 23 % + 3 words
  if (w.pdf417) {
    Ours ours(w);
    for (std::size_t i = 0; i < messages.size(); ++i) (*jobs)[i].option1 = ours.pdf417Level(messages[i]);
  }
  auto svg = std::make_shared<FastSvg>();
  Impl impl;
  switch (w.output) {
    case Output::Svg:
      impl.run = [jobs, svg, &messages](std::size_t i) {
        zint_symbol* z = zintEncode((*jobs)[i], messages[i], nullptr);
        const std::size_t bytes = zintSvg(z, *svg);
        ZBarcode_Delete(z);
        return bytes;
      };
      break;
    case Output::Picture:
      impl.run = [jobs, &messages](std::size_t i) {
        zint_symbol* z = zintEncode((*jobs)[i], messages[i], nullptr);
        std::size_t count = 0;
        for (const zint_vector_rect* r = z->vector->rectangles; r != nullptr; r = r->next) ++count;
        ZBarcode_Delete(z);
        return count;
      };
      break;
    case Output::WmfFile:
      impl.filesPerPass = true;
      impl.run = [jobs, &messages, outDir](std::size_t i) {
        ZBarcode_Delete(zintEncode((*jobs)[i], messages[i], numberedPath(outDir, i, "emf").c_str()));
        return std::size_t{1};
      };
      break;
  }
  impl.sample = [jobs, svg, &messages, w](std::size_t i, const std::string& stem) {
    // No reader here draws EMF: the file, and the same symbol as SVG to decode.
    if (w.output == Output::WmfFile) ZBarcode_Delete(zintEncode((*jobs)[i], messages[i], (stem + ".emf").c_str()));
    zint_symbol* z = zintEncode((*jobs)[i], messages[i], nullptr);
    zintSvg(z, *svg);
    ZBarcode_Delete(z);
    writeFile(stem + ".svg", svg->text());
  };
  return impl;
}

// ------------------------------------------------------------- zxing-cpp

Impl zxingImpl(const Workload& w, const std::vector<std::string>& messages) {
  if (w.zxing == ZXing::BarcodeFormat::None || w.output == Output::WmfFile) return {};
  auto levels = std::make_shared<std::vector<int>>(messages.size(), -1);
  if (w.aztec) std::fill(levels->begin(), levels->end(), 2);  // 25 %, the nearest to 23 % it takes
  if (w.pdf417) {
    Ours ours(w);
    for (std::size_t i = 0; i < messages.size(); ++i) (*levels)[i] = ours.pdf417Level(messages[i]);
  }
  const auto encode = [format = w.zxing, levels, &messages](std::size_t i) {
    ZXing::MultiFormatWriter writer(format);
    writer.setMargin(0);
    if ((*levels)[i] >= 0) writer.setEccLevel((*levels)[i]);
    return writer.encode(messages[i], 0, 0);
  };
  Impl impl;
  if (w.output == Output::Picture)
    impl.run = [encode](std::size_t i) {
      const ZXing::BitMatrix m = encode(i);
      return static_cast<std::size_t>(m.width()) * static_cast<std::size_t>(m.height()) / 8;
    };
  else
    impl.run = [encode](std::size_t i) { return ZXing::ToSVG(encode(i)).size(); };
  impl.sample = [encode](std::size_t i, const std::string& stem) { writeFile(stem + ".svg", ZXing::ToSVG(encode(i))); };
  return impl;
}

// ------------------------------------------------------------- libdmtx

struct DmtxSymbol {
  DmtxEncode* enc = dmtxEncodeCreate();
  explicit DmtxSymbol(const std::string& message) {
    dmtxEncodeSetProp(enc, DmtxPropModuleSize, 1);
    dmtxEncodeSetProp(enc, DmtxPropMarginSize, 0);
    if (dmtxEncodeDataMatrix(enc, static_cast<int>(message.size()),
                             reinterpret_cast<unsigned char*>(const_cast<char*>(message.data()))) != DmtxPass) {
      dmtxEncodeDestroy(&enc);
      throw std::runtime_error("libdmtx: encoding failed");
    }
  }
  ~DmtxSymbol() { dmtxEncodeDestroy(&enc); }
  DmtxSymbol(const DmtxSymbol&) = delete;
  DmtxSymbol& operator=(const DmtxSymbol&) = delete;

  // Dark runs along each row, one rectangle each.
  std::size_t svg(FastSvg& out) const {
    const int size = enc->region.sizeIdx;
    const int rows = dmtxGetSymbolAttribute(DmtxSymAttribSymbolRows, size);
    const int cols = dmtxGetSymbolAttribute(DmtxSymAttribSymbolCols, size);
    out.begin(cols, rows);
    for (int r = 0; r < rows; ++r) {
      int start = -1;
      for (int c = 0; c <= cols; ++c) {
        const bool dark =
            c < cols && (dmtxSymbolModuleStatus(enc->message, size, rows - 1 - r, c) & DmtxModuleOnRGB) != 0;
        if (dark && start < 0) start = c;
        if (!dark && start >= 0) {
          out.rect(start, r, c - start, 1);
          start = -1;
        }
      }
    }
    return out.end();
  }
};

Impl dmtxImpl(const Workload& w, const std::vector<std::string>& messages) {
  if (!w.dmtx || w.output == Output::WmfFile) return {};
  auto svg = std::make_shared<FastSvg>();
  Impl impl;
  if (w.output == Output::Picture)
    impl.run = [&messages](std::size_t i) {
      const DmtxSymbol s(messages[i]);
      return static_cast<std::size_t>(dmtxImageGetProp(s.enc->image, DmtxPropWidth));
    };
  else
    impl.run = [svg, &messages](std::size_t i) { return DmtxSymbol(messages[i]).svg(*svg); };
  impl.sample = [svg, &messages](std::size_t i, const std::string& stem) {
    DmtxSymbol(messages[i]).svg(*svg);
    writeFile(stem + ".svg", svg->text());
  };
  return impl;
}

Impl makeImpl(const std::string& workload, const std::string& impl, const std::vector<std::string>& messages,
              const std::string& outDir) {
  const Workload w = describe(workload);
  if (impl == "ours") return oursImpl(w, messages, outDir);
  if (impl == "floor") return floorImpl(w, messages, outDir);
  if (impl == "zint") return zintImpl(w, messages, outDir);
  if (impl == "zxing") return zxingImpl(w, messages);
  if (impl == "dmtx") return dmtxImpl(w, messages);
  throw std::runtime_error("unknown implementation " + impl);
}

// ------------------------------------------------------------- passes

template <typename Step>
Pass timePass(std::size_t count, Step step) {
  const double cpu0 = cpuMicroseconds();
  const auto start = Clock::now();
  for (std::size_t i = 0; i < count; ++i) step(i);
  const std::chrono::duration<double, std::micro> wall = Clock::now() - start;
  const double n = static_cast<double>(count);
  return {wall.count() / n, (cpuMicroseconds() - cpu0) / n};
}

void report(const std::string& workload, const std::string& impl, std::vector<Pass> passes, std::size_t bytes,
            std::size_t count) {
  const auto median = [&](double Pass::*field) {
    std::vector<double> v;
    for (const Pass& p : passes) v.push_back(p.*field);
    std::sort(v.begin(), v.end());
    return v[v.size() / 2];
  };
  std::printf("%s %s wall_us=%.4f cpu_us=%.4f peak_kb=%ld bytes=%zu n=%zu passes=%zu\n", workload.c_str(), impl.c_str(),
              median(&Pass::wallUs), median(&Pass::cpuUs), peakKilobytes(), bytes, count, passes.size());
}

void emptyFolder(const std::string& dir) {
  DIR* d = ::opendir(dir.c_str());
  if (d == nullptr) return;
  while (const dirent* e = ::readdir(d))
    if (e->d_name[0] != '.' || (e->d_name[1] != '\0' && (e->d_name[1] != '.' || e->d_name[2] != '\0')))
      ::unlinkat(::dirfd(d), e->d_name, 0);
  ::closedir(d);
}

// The floor of the label rows: the very files ours wrote (read beforehand
// from reference/), written again under the same names into an emptied
// folder the same safe way, one after another on the calling thread.
int labelsFloor(const std::string& reference, int passes, const std::string& outDir) {
  std::vector<std::string> names;
  DIR* d = ::opendir(reference.c_str());
  if (d == nullptr) throw std::runtime_error("cannot read " + reference);
  while (const dirent* e = ::readdir(d))
    if (e->d_name[0] != '.') names.emplace_back(e->d_name);
  ::closedir(d);
  if (names.empty()) throw std::runtime_error("no files in " + reference);
  std::sort(names.begin(), names.end());
  std::vector<std::string> files, paths;
  for (const auto& n : names) {
    files.push_back(readFile(reference + "/" + n));
    paths.push_back(outDir + "/" + n);
  }
  std::vector<Pass> timed;
  for (int r = 0; r < passes; ++r) {
    emptyFolder(outDir);
    timed.push_back(timePass(files.size(), [&](std::size_t i) {
      std::string error;
      if (!output::writeFileAtomically(paths[i], files[i].data(), files[i].size(), &error))
        throw std::runtime_error(error);
    }));
  }
  report("labels", "floor", timed, files.front().size(), files.size());
  return 0;
}

struct Arguments {
  std::string workload, impl, data, outDir = ".", samples;
  int passes = 1;
  bool probe = false;  // only say whether the implementation runs the workload
};

Arguments parse(int argc, char** argv) {
  if (argc < 4) throw std::invalid_argument("too few arguments");
  Arguments a;
  a.workload = argv[1];
  a.impl = argv[2];
  a.data = argv[3];
  for (int i = 4; i + 1 < argc; i += 2) {
    const std::string flag = argv[i], value = argv[i + 1];
    if (flag == "--passes")
      a.passes = std::max(1, std::atoi(value.c_str()));
    else if (flag == "--out")
      a.outDir = value;
    else if (flag == "--samples")
      a.samples = value;
    else if (flag == "--probe")
      a.probe = value != "0";
    else
      throw std::invalid_argument("unknown option " + flag);
  }
  if (argc % 2 != 0) throw std::invalid_argument("an option without its value");
  return a;
}

}  // namespace

int main(int argc, char** argv) {
  Arguments a;
  try {
    a = parse(argc, argv);
  } catch (const std::exception& e) {
    std::fprintf(stderr, "%s\nusage: %s WORKLOAD IMPL DATAFILE [--passes N] [--out DIR] [--samples DIR] [--probe 1]\n",
                 e.what(), argv[0]);
    return 2;
  }
  try {
    if (a.workload == "labels") return labelsFloor(a.data, a.passes, a.outDir);
    const std::vector<std::string> messages = readLines(a.data);
    const Impl impl = makeImpl(a.workload, a.impl, messages, a.outDir);
    if (!impl.run) {
      std::printf("%s %s n/a\n", a.workload.c_str(), a.impl.c_str());
      return 0;
    }
    if (a.probe) {
      std::printf("%s %s available\n", a.workload.c_str(), a.impl.c_str());
      return 0;
    }
    if (!a.samples.empty()) {
      if (!impl.sample) throw std::runtime_error("no samples for this implementation");
      // First, middle and last message.
      for (const std::size_t i : {std::size_t{0}, messages.size() / 2, messages.size() - 1})
        impl.sample(i, a.samples + "/" + std::to_string(i));
      return 0;
    }
    // Warm-up for code, tables and the allocator on a tenth of the messages
    // at most, so the pass does not run mostly on messages just seen.
    const std::size_t warm = std::clamp<std::size_t>(messages.size() / 10, 1, 16);
    for (std::size_t i = 0; i < warm; ++i) impl.run(i);
    if (impl.filesPerPass) emptyFolder(a.outDir);
    std::size_t bytes = 0;
    std::vector<Pass> passes;
    for (int r = 0; r < a.passes; ++r) {
      if (impl.filesPerPass && r > 0) emptyFolder(a.outDir);
      std::size_t made = 0;
      passes.push_back(impl.pass ? impl.pass(made)
                                 : timePass(messages.size(), [&](std::size_t i) { made += impl.run(i); }));
      bytes = made / messages.size();
    }
    report(a.workload, a.impl, passes, bytes, messages.size());
  } catch (const std::exception& e) {
    std::fprintf(stderr, "%s %s: %s\n", a.workload.c_str(), a.impl.c_str(), e.what());
    std::printf("%s %s failed\n", a.workload.c_str(), a.impl.c_str());
    return 1;
  }
  return 0;
}
