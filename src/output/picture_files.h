// Picture files: the kind chosen by the file's extension, and writing that
// never leaves a half-written file behind.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "app/services.h"

namespace output {

// .wmf .bmp .svg .png (any letter case); other names follow ImageSaveMode (0 wmf, 1 bmp).
app::PictureFileKind pictureKindForPath(const std::string& path, int imageSaveMode);

// Writes to a temporary file in the same folder and renames it over path.
bool writeFileAtomically(const std::string& path, const std::vector<std::uint8_t>& bytes, std::string* error);

}  // namespace output
