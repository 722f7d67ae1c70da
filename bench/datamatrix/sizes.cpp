// Symbol sizes against the peers on the size corpus: ours, zint's (from the
// corpus file) and libdmtx's (best encodation, asked here).
// Build: cmake --build build --target datamatrix_sizes
// Usage: build/bin/datamatrix_sizes tests/twod/datamatrix/data/size_corpus.txt
// The corpus comes from make_corpus.py beside this file (needs zint).
#include <dmtx.h>

#include <cstdio>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "twod/datamatrix/encoder.h"

namespace {

// Gives the side of the square symbol, or the area when rectangular is set (8 rows by 18 columns
// give 144). 0 means libdmtx could not encode the message, and Tally::add relies on that.
int dmtxRows(const std::string& raw, bool rectangular = false) {
  DmtxEncode* enc = dmtxEncodeCreate();
  dmtxEncodeSetProp(enc, DmtxPropScheme, DmtxSchemeAutoBest);
  dmtxEncodeSetProp(enc, DmtxPropSizeRequest, rectangular ? DmtxSymbolRectAuto : DmtxSymbolSquareAuto);
  // libdmtx wants a non-const unsigned char pointer, hence the copy.
  std::vector<unsigned char> data(raw.begin(), raw.end());
  int rows = 0;
  if (dmtxEncodeDataMatrix(enc, static_cast<int>(data.size()), data.data()) == DmtxPass) {
    // Rectangles compare by area: rows x columns as one number.
    const int size = enc->region.sizeIdx;
    rows = dmtxGetSymbolAttribute(DmtxSymAttribSymbolRows, size);
    if (rectangular) rows *= dmtxGetSymbolAttribute(DmtxSymAttribSymbolCols, size);
  }
  dmtxEncodeDestroy(&enc);
  return rows;
}

// Scores ours against one peer. A message the peer failed on goes into neither module sum, so both
// totals cover the same messages.
struct Tally {
  int smaller = 0, equal = 0, larger = 0, failed = 0;
  long ourModules = 0, peerModules = 0;
  bool square = true;
  void add(int ours, int peer) {
    if (peer == 0) {
      ++failed;
      return;
    }
    if (ours < peer)
      ++smaller;
    else if (ours == peer)
      ++equal;
    else
      ++larger;
    // With square set the arguments are sides: 12 against 14 adds 144 and 196 modules. Otherwise
    // they are areas already and are added as they are.
    ourModules += static_cast<long>(ours) * (square ? ours : 1);
    peerModules += static_cast<long>(peer) * (square ? peer : 1);
  }
  void print(const char* name) const {
    std::printf("%-8s smaller %3d  equal %3d  larger %3d  (peer failed %d)  modules ours %ld vs %ld\n", name, smaller,
                equal, larger, failed, ourModules, peerModules);
  }
};

}  // namespace

int main(int argc, char** argv) {
  if (argc < 2) return 2;
  twod::datamatrix::initialise(0);
  twod::datamatrix::selfTest();
  std::ifstream in(argv[1]);
  std::string line;
  Tally zint, dmtx, rect;
  rect.square = false;
  int count = 0;
  while (std::getline(in, line)) {
    if (line.empty() || line[0] == '#') continue;
    std::istringstream f(line);
    int zintRows = 0;
    std::string hex, raw, data;
    f >> zintRows >> hex;
    // Two hex digits make one byte, so "4142" becomes "AB"; an odd last digit is dropped.
    for (std::size_t i = 0; i + 1 < hex.size(); i += 2)
      raw += static_cast<char>(std::stoi(hex.substr(i, 2), nullptr, 16));
    // Our encoder reads ~ as an escape (see "~r" below), so a literal one is doubled: "a~b" goes
    // in as "a~~b". libdmtx gets the raw bytes.
    for (char c : raw) data += c == '~' ? std::string("~~") : std::string(1, c);
    const auto m = twod::datamatrix::encode(6, twod::datamatrix::kEccCode200, data);
    ++count;
    zint.add(m.rows, zintRows);
    dmtx.add(m.rows, dmtxRows(raw));
    const auto r = twod::datamatrix::encode(6, twod::datamatrix::kEccCode200, "~r" + data);
    const int peerArea = dmtxRows(raw, true);
    // Areas are tallied only when both found a rectangle. If just one did, the message is printed
    // instead; if neither did, it passes silently.
    if (r.ok() && peerArea != 0)
      rect.add(r.rows * r.cols, peerArea);
    else if (r.ok() != (peerArea != 0))
      std::printf("rectangle: ours %d, libdmtx %d\n", r.status, peerArea);
  }
  std::printf("%d messages, square symbols\n", count);
  zint.print("zint");
  dmtx.print("libdmtx");
  std::printf("rectangular symbols (area), where both fit one:\n");
  rect.print("libdmtx");
  // One larger symbol of ours in any tally makes the exit status 1; peer failures and one-sided
  // rectangles do not affect it.
  return zint.larger + dmtx.larger + rect.larger == 0 ? 0 : 1;
}
