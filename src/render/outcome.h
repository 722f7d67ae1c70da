// What every symbol builder hands back to the build driver: a finished
// picture, or a refusal the driver reports. Builders never show anything.
#pragma once

#include <string>
#include <vector>

#include "render/picture.h"

namespace render {

struct OwnMessage {  // a builder's own message box (the width limit, Aztec statuses)
  std::string text;
  std::string title;             // empty: the program's name
  bool exclamation = false;      // the exclamation icon
  bool beepWhenSilent = false;   // beep even with message warnings off
  bool clearWhenSilent = false;  // with message warnings off, empty the clipboard instead
  bool clearsSymbolValid = true;
};

struct BuildOutcome {
  enum class Status { Built, Error, Message };
  Status status = Status::Error;
  int errorCode = 0;                          // Status::Error: a code of core/errors.h, shown by ReportError
  int errorDetail = -1;                       // position or value at fault, for tests and diagnostics
  OwnMessage message;                         // Status::Message: shown when MessageWarnings is on
  Picture picture;                            // Status::Built
  int symbolWidth = 0;                        // total width along the bars' run, 0.001 cm
  int symbolHeight = 0;                       // the other extent
  std::string checkText;                      // check value read-out, where the symbology has one
  std::string supplement;                     // PDF417 codeword display, UPC/EAN supplement as encoded
  std::vector<std::string> aspectCandidates;  // PDF417 aspect ratio mode: the ratios offered, "#0.000"
  std::string rewrittenMessage;               // set when the encoder rewrites Message (POSTNET)
  bool messageRewritten = false;

  bool built() const { return status == Status::Built; }
  static BuildOutcome error(int code, int detail = -1) {
    BuildOutcome o;
    o.errorCode = code;
    o.errorDetail = detail;
    return o;
  }
  static BuildOutcome ownMessage(std::string text, std::string title = {}) {
    BuildOutcome o;
    o.status = Status::Message;
    o.message = {std::move(text), std::move(title)};
    return o;
  }
};

}  // namespace render
