// Configuration files (".scf"): the whole settings record with the message,
// the comment, the numbering state and the open message file.
//
// A file is a text part of 62 fields, one per line (CR LF), then a raw block
// holding the numbering preamble, postamble and message byte for byte, then
// the comment line and two optional groups of number-strings:
//
//   1..62   signature, names, options, dimensions, the three raw lengths
//   63..65  raw block: P, Q and M bytes, no quotes, no line ends
//   66      comment (optional)
//   67..70  group A: comment alignment, Aztec size code, matrix module, Aztec menu flag
//   71..73  group B: Data Matrix ECC, format, tilde flag
//
// Line kinds: string ("text"), integer, long, and number-string (a number in
// its standard text form, " 25.4", written as a string). docs/config-files.md
// gives the layout field by field and the quoting rule of string fields.
//
// Parsing reads the whole file before anything is applied, so a damaged file
// changes nothing; writing goes through a temporary file in the same folder
// that replaces the old one, so a failed save never destroys it.
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "core/settings.h"

namespace automation {

inline constexpr std::string_view kConfigSignature = "STRIPIX v3.0 Configuration";
inline constexpr int kConfigReservedFresh = 2;  // field 47 of a freshly started program

// What a configuration file holds. The settings record carries the message,
// the supplement field (field 31) and the comment field (field 66).
struct ConfigData {
  core::BarCodeSettings settings;
  std::string MessageFileName;
  std::string ImageFileName;
  bool MessageFileOpen = false;
  int RatioIndex = 5;       // field 27: the ratio list selection, -1 for none
  std::string MagnifyText;  // field 28, the field texts as shown
  std::string WidthText;    // field 29
  std::string HeightText;   // field 30
  int Reserved47 = kConfigReservedFresh;
  int NumberingEnabled = 0;
  double NumberingCounter = 0;
  double NumberingStep = 1;
  double NumberingWidth = 0;
  std::string NumberingPreamble;
  std::string NumberingPostamble;
};

// Which optional parts a file held; the settings of absent parts keep their
// values when it is applied.
struct ConfigParts {
  bool comment = false;  // field 66
  bool groupA = false;   // fields 67..70
  bool groupB = false;   // fields 71..73
};

enum class ConfigParseStatus { Ok, BadSignature, Damaged };

struct ConfigParseResult {
  ConfigParseStatus status = ConfigParseStatus::Ok;
  ConfigData data;
  ConfigParts parts;
  int badField = 0;    // the field at fault when damaged
  std::string reason;  // "Input past end of file", ...
};

// The file's bytes; always all 73 fields.
std::string serializeConfiguration(const ConfigData& data);

// Reads a whole file image. Fields not in the file keep the values of base.
ConfigParseResult parseConfiguration(std::string_view bytes, const ConfigData& base = {});

// File access. Errors carry the system's text for the failure.
struct ConfigReadResult {
  bool opened = false;      // false: the file could not be read; see error
  std::string error;        // system text when not opened
  ConfigParseResult parse;  // valid when opened
};
ConfigReadResult readConfigurationFile(const std::string& path, const ConfigData& base = {});

// Saves bytes under path as output::saveFile does (file_replacement.h),
// flushed to the disk. On failure path is untouched and the system's reason
// is returned.
std::optional<std::string> writeFileReplacing(const std::string& path, std::string_view bytes);

// The file name part of a path (after the last "/" or "\").
std::string configTitleName(std::string_view path);
// "Stripix (name)" or "Stripix (Untitled)".
std::string windowTitle(std::string_view titleName);

// The texts the controller shows.
std::string badSignatureText(std::string_view path);
std::string openErrorText(std::string_view path, std::string_view reason);
std::string saveErrorText(std::string_view path, std::string_view reason);
std::string saveChangesPrompt(std::string_view configFileName, std::string_view titleName);

// Number-string form of a value: a leading blank unless negative, no leading
// zero before the point (" .5"), up to 15 significant digits.
std::string numberString(double value);

}  // namespace automation
