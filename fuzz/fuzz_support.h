// Shared helpers of the fuzz targets: settings drawn from the input, and a
// private scratch folder for anything a target writes.
#pragma once

#include <fuzzer/FuzzedDataProvider.h>

#include <array>
#include <cstdlib>
#include <filesystem>
#include <string>

#include "core/settings.h"

namespace fuzzsupport {

// A length or size as the fields can hold it: mostly ordinary values, with the
// edges (0, negative, tiny, huge) often enough to matter.
inline double drawLength(FuzzedDataProvider& in, double typical) {
  static constexpr std::array<double, 10> kEdges{0.0, -1.0, 1e-9, 0.5, 1.0, 19.0, 1000.0, 32767.0, 1e7, 1e300};
  switch (in.ConsumeIntegralInRange<int>(0, 3)) {
    case 0: return kEdges[in.ConsumeIntegralInRange<std::size_t>(0, kEdges.size() - 1)];
    case 1: return in.ConsumeFloatingPointInRange<double>(-1e6, 1e6);
    default: return typical * in.ConsumeFloatingPointInRange<double>(0.05, 20.0);
  }
}

inline int drawSmall(FuzzedDataProvider& in, int lo, int hi) {
  // Mostly inside the field's range, sometimes just outside it.
  if (in.ConsumeIntegralInRange<int>(0, 7) == 0) return in.ConsumeIntegralInRange<int>(lo - 3, hi + 3);
  return in.ConsumeIntegralInRange<int>(lo, hi);
}

// Every setting an encoder or builder reads, drawn from the input; the rest of
// the input is left for the message.
inline core::BarCodeSettings drawSettings(FuzzedDataProvider& in, core::Symbology symbology) {
  core::BarCodeSettings s;
  s.Symbology = symbology;
  s.CharacterSet = in.ConsumeIntegralInRange<int>(0, 1);
  s.NarrowBarWidth = drawLength(in, 33.02);
  s.BarHeight = drawLength(in, 2.54);
  s.WideToNarrowRatio = in.ConsumeIntegralInRange<int>(0, core::kRatioCount - 1);
  s.Magnification = drawLength(in, 100);
  s.Units = static_cast<core::MeasurementUnits>(
      std::array<int, 3>{0, 1000, 2540}[in.ConsumeIntegralInRange<std::size_t>(0, 2)]);
  s.Orientation = static_cast<core::Orientation>(in.ConsumeIntegralInRange<int>(0, 2));
  s.PdfModuleWidth = drawLength(in, 25.4);
  s.PdfModuleHeight = drawLength(in, 76.2);
  s.MatrixModuleSize = drawLength(in, 50.8);
  s.QuietZones = in.ConsumeBool();
  s.BearerBars = in.ConsumeBool();
  s.IncludeText = in.ConsumeBool();
  s.TextAbove = in.ConsumeBool();
  s.CommentAbove = in.ConsumeBool();
  s.CommentAlign = static_cast<core::CommentAlignment>(in.ConsumeIntegralInRange<int>(0, 2));
  s.AutoFontScaling = in.ConsumeBool();
  s.FontSize = in.ConsumeIntegralInRange<int>(-32768, 32767);
  if (in.ConsumeBool()) s.FontSize = in.ConsumeIntegralInRange<int>(1, 72);
  s.FontBold = in.ConsumeBool();
  s.FontItalic = in.ConsumeBool();
  s.FontUnderline = in.ConsumeBool();
  s.FontStrikeout = in.ConsumeBool();
  s.TextColor = in.ConsumeIntegral<core::Colour>() & 0xFFFFFF;
  s.BarColor = in.ConsumeIntegral<core::Colour>() & 0xFFFFFF;
  s.BackColor = in.ConsumeIntegral<core::Colour>() & 0xFFFFFF;
  s.Transparent = in.ConsumeBool();
  s.BarWidthAdjust = in.ConsumeIntegralInRange<int>(0, 15) | (in.ConsumeBool() ? core::kBarWidthGainBit : 0);
  s.CheckDigit = in.ConsumeBool();
  s.DisableAutoCheck = in.ConsumeBool();
  s.MessageWarnings = in.ConsumeBool();
  s.PrinterDpiX = in.ConsumeIntegralInRange<int>(1, 4800);
  s.PrinterDpiY = in.ConsumeIntegralInRange<int>(1, 4800);
  core::updateDerivedResolution(s);
  s.PdfSecurityLevel = drawSmall(in, 0, 9);
  s.PdfCompaction = drawSmall(in, 0, 4);
  s.PdfOverheadPercent = drawSmall(in, 0, 99);
  s.PdfSizeMode = drawSmall(in, 0, 2);
  s.PdfAspectRatio = in.ConsumeBool() ? drawLength(in, 0.5) : in.ConsumeFloatingPointInRange<double>(0.01, 10);
  s.PdfMaxRows = drawSmall(in, 3, 90);
  s.PdfMaxColumns = drawSmall(in, 1, 30);
  s.PdfShowCodewords = in.ConsumeIntegralInRange<int>(0, 1);
  s.PdfTruncated = in.ConsumeIntegralInRange<int>(0, 1);
  s.PdfCharacterSet = drawSmall(in, 0, 2);
  s.AztecErrorCorrection = in.ConsumeIntegralInRange<int>(0, 232);
  s.AztecMenuSymbol = in.ConsumeIntegralInRange<int>(0, 1);
  s.DmFormat = drawSmall(in, 1, 6);
  s.DmEcc = std::array<int, 6>{0, 3, 6, 8, 12, 26}[in.ConsumeIntegralInRange<std::size_t>(0, 5)];
  s.DmTilde = in.ConsumeIntegralInRange<int>(0, 1);
  s.Supplement = in.ConsumeRandomLengthString(16);
  s.Comment = in.ConsumeRandomLengthString(64);
  return s;
}

// A folder of this process's own for files a target writes (tmpfs when there
// is one, so the atomic writes' fsync stays cheap).
inline const std::string& scratchFolder() {
  // Never destroyed: the exit handler that removes the folder still needs it.
  static const std::string& folder = *new std::string([] {
    std::string base = "/dev/shm";
    if (const char* t = std::getenv("STRIPIX_FUZZ_SCRATCH")) base = t;
    std::string templ = base + "/stripix-fuzz-XXXXXX";
    if (::mkdtemp(templ.data()) == nullptr) {
      templ = "/tmp/stripix-fuzz-XXXXXX";
      if (::mkdtemp(templ.data()) == nullptr) std::abort();
    }
    std::atexit([] {
      std::error_code ec;
      std::filesystem::remove_all(scratchFolder(), ec);
    });
    return templ;
  }());
  return folder;
}

}  // namespace fuzzsupport
