#include "twod/datamatrix/dmtx_oracle.h"

#include <dmtx.h>

#include <vector>

namespace dmtest {

std::optional<std::string> dmtxDecode(const testsupport::GreyImage& image) {
  std::vector<unsigned char> pixels(image.pixels.begin(), image.pixels.end());
  DmtxImage* img = dmtxImageCreate(pixels.data(), image.width, image.height, DmtxPack8bppK);
  if (img == nullptr) return std::nullopt;
  dmtxImageSetProp(img, DmtxPropImageFlip, DmtxFlipNone);
  DmtxDecode* dec = dmtxDecodeCreate(img, 1);
  dmtxDecodeSetProp(dec, DmtxPropFnc1, 29);
  std::optional<std::string> out;
  DmtxTime timeout = dmtxTimeAdd(dmtxTimeNow(), 8000);
  if (DmtxRegion* reg = dmtxRegionFindNext(dec, &timeout)) {
    if (DmtxMessage* msg = dmtxDecodeMatrixRegion(dec, reg, DmtxUndefined)) {
      out = std::string(reinterpret_cast<const char*>(msg->output), msg->outputIdx);
      dmtxMessageDestroy(&msg);
    }
    dmtxRegionDestroy(&reg);
  }
  dmtxDecodeDestroy(&dec);
  dmtxImageDestroy(&img);
  return out;
}

testsupport::GreyImage matrixImage(const twod::datamatrix::Matrix& m, int px) {
  testsupport::GreyImage g;
  const int qz = 2;
  g.width = (m.cols + 2 * qz) * px;
  g.height = (m.rows + 2 * qz) * px;
  g.pixels.assign(static_cast<std::size_t>(g.width) * g.height, 255);
  for (int y = 0; y < g.height; ++y)
    for (int x = 0; x < g.width; ++x)
      if (m.cell(y / px - qz + 1, x / px - qz + 1) == 1) g.pixels[static_cast<std::size_t>(y) * g.width + x] = 0;
  return g;
}

std::optional<PeerSize> dmtxSquareSize(const std::string& bytes) {
  DmtxEncode* enc = dmtxEncodeCreate();
  dmtxEncodeSetProp(enc, DmtxPropScheme, DmtxSchemeAutoBest);
  dmtxEncodeSetProp(enc, DmtxPropSizeRequest, DmtxSymbolSquareAuto);
  dmtxEncodeSetProp(enc, DmtxPropModuleSize, 1);
  dmtxEncodeSetProp(enc, DmtxPropMarginSize, 0);
  std::vector<unsigned char> data(bytes.begin(), bytes.end());
  std::optional<PeerSize> out;
  if (dmtxEncodeDataMatrix(enc, static_cast<int>(data.size()), data.data()) == DmtxPass) {
    const int size = enc->region.sizeIdx;
    out = PeerSize{dmtxGetSymbolAttribute(DmtxSymAttribSymbolRows, size),
                   dmtxGetSymbolAttribute(DmtxSymAttribSymbolCols, size),
                   dmtxGetSymbolAttribute(DmtxSymAttribSymbolDataWords, size)};
  }
  dmtxEncodeDestroy(&enc);
  return out;
}

}  // namespace dmtest
