// The numbered refusals of a build and the exact texts shown for them.
//
// Encoders and builders return a code (with the position or value at fault
// for diagnostics); only the controller shows it, through ReportError.
#pragma once

#include <string>

namespace core {

inline constexpr int kErrMissingMessage = -1;
inline constexpr int kErrPostnet = 1;
inline constexpr int kErrUpcA = 2;
inline constexpr int kErrEan8 = 3;
inline constexpr int kErrInterleaved2of5 = 4;
inline constexpr int kErrCodabarCharacters = 5;
inline constexpr int kErrCodabarStartStop = 6;
inline constexpr int kErrCode39FullAscii = 7;
inline constexpr int kErrCode39 = 8;
inline constexpr int kErrCode93 = 9;
inline constexpr int kErrCode128 = 12;
inline constexpr int kErrUpcE = 13;
inline constexpr int kErrSupplement = 14;
inline constexpr int kErrEan13 = 15;
inline constexpr int kErrDiscrete2of5 = 16;
inline constexpr int kErrNarrowBarWidth = 17;
inline constexpr int kErrBarHeight = 18;
inline constexpr int kErrMessageTooLarge = 19;
inline constexpr int kErrPdfTooManyCodewords = 20;
inline constexpr int kErrPdfInvalidCharacters = 21;
inline constexpr int kErrDrawingLimits = 23;
inline constexpr int kErrPdfRowsTooSmall = 24;
inline constexpr int kErrPdfColumnsTooSmall = 25;
inline constexpr int kErrPdfRowsColumnsTooSmall = 26;
inline constexpr int kErrPdfEmptyMessage = 27;
inline constexpr int kErrPdfAspectRatio = 28;
inline constexpr int kErrPdfModuleWidth = 29;
inline constexpr int kErrPdfModuleHeight = 30;
inline constexpr int kErrIsbn = 31;
inline constexpr int kErrBookLanPrice = 32;
inline constexpr int kErrBpo4State = 34;
inline constexpr int kErrMsi = 35;
inline constexpr int kErrDmTooShort = 3023;
inline constexpr int kErrDmTooLong = 1024;
inline constexpr int kErrDmTooLongAlt = 3024;
inline constexpr int kErrDmInvalidCharacters = 1025;

// The text of a code before composition (the generic text for unknown codes).
std::string errorBaseText(int code);

// The whole text ReportError shows: "Invalid " before codes 1..18 and the
// check digit sentences after the UPC/EAN length errors.
std::string composeErrorText(int code);

}  // namespace core
