// Picture files: which kind a save path asks for, the bytes of each kind, and
// a write that never leaves a half-written file behind.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "output/raster_service.h"
#include "render/picture.h"

namespace output {

// The kind named by the path's extension (.wmf, .bmp, .svg, .png, any letter
// case); any other path takes the preferred kind, ImageSaveMode 0 metafile,
// 1 bitmap (other values count as metafile).
PictureFileKind pictureKindForPath(std::string_view path, int imageSaveMode);

// The file bytes of a picture: metafile and SVG here, the raster kinds through
// the platform's raster service at dpiX x dpiY. Empty on failure (also when a
// raster kind is asked for and there is no raster service).
std::vector<std::uint8_t> encodePicture(const render::Picture& picture, PictureFileKind kind,
                                        RasterService* raster, int dpiX, int dpiY);

// Writes bytes so that the path holds either its old content or all of the
// new: an unnamed file linked in under a free name, else a temporary file in
// the path's folder renamed over the path (the file is not flushed to disk:
// see the .cpp). On failure the temporary file is removed, the old file is
// untouched, false is returned and, when error is given, it receives the
// system's reason.
bool writeFileAtomically(const std::string& path, const std::vector<std::uint8_t>& bytes,
                         std::string* error = nullptr);
bool writeFileAtomically(const std::string& path, const void* data, std::size_t size, std::string* error = nullptr);

// The two steps of writeFileAtomically, for a writer that overlaps the steps
// of successive files. prepareReplacement makes the complete new file,
// unnamed where the system allows it (else as a named temporary);
// putReplacement (with the same bytes) puts it in place, or removes it and
// says why not, as writeFileAtomically would. Only the put changes the path,
// so files put in the order they were handed over appear in that order
// however their preparing overlapped.
struct Replacement {
  std::string path;
  int fd = -1;       // the new file, open; -1 when it could not be made
  std::string temp;  // a named temporary's path; empty for an unnamed file
  int openError = 0;
  int writeError = 0;
};
Replacement prepareReplacement(std::string path, const void* data, std::size_t size);
bool putReplacement(Replacement& replacement, const void* data, std::size_t size, std::string* error = nullptr);

// The two halves of such a write, for writers with their own error texts.
// openReplacement opens the file that will replace folder/name: unnamed
// (O_TMPFILE) where the file system and /proc allow it, so a run killed while
// writing leaves nothing behind, else a named temporary "." name ".XXXXXX"
// whose path goes to *temp; either with permissions 0600. -1 with errno on
// failure.
int openReplacement(const std::string& folder, const std::string& name, std::string* temp);
// Once its content is complete and synced, gives an unnamed replacement a
// temporary name beside the target (into *temp) for the rename; a named one
// keeps its own. 0, or an errno value.
int nameReplacement(int fd, const std::string& folder, const std::string& name, std::string* temp);

}  // namespace output
