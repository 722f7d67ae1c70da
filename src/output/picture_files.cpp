#include "output/picture_files.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <array>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <string>
#include <utility>

#include "output/svg_writer.h"
#include "output/wmf_writer.h"

namespace output {

namespace {

bool endsWithNoCase(std::string_view text, std::string_view suffix) {
  if (text.size() < suffix.size()) return false;
  const std::string_view tail = text.substr(text.size() - suffix.size());
  for (std::size_t i = 0; i < suffix.size(); ++i) {
    char c = tail[i];
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    if (c != suffix[i]) return false;
  }
  return true;
}

std::string systemReason(const char* what, const std::string& path, int err) {
  return std::string(what) + " " + path + ": " + std::strerror(err);
}

// Writes everything; 0 or the system's error.
int writeAll(int fd, const std::uint8_t* bytes, std::size_t size) {
  std::size_t done = 0;
  while (done < size) {
    const ssize_t n = ::write(fd, bytes + done, size - done);
    if (n < 0) {
      if (errno == EINTR) continue;
      return errno;
    }
    done += static_cast<std::size_t>(n);
  }
  return 0;
}

}  // namespace

app::PictureFileKind pictureKindForPath(std::string_view path, int imageSaveMode) {
  using K = app::PictureFileKind;
  constexpr std::array<std::pair<std::string_view, K>, 4> kByExtension = {{
      {".wmf", K::Wmf}, {".bmp", K::Bmp}, {".svg", K::Svg}, {".png", K::Png}}};
  // Only the last path component carries an extension.
  const std::size_t slash = path.find_last_of('/');
  const std::string_view name = slash == std::string_view::npos ? path : path.substr(slash + 1);
  for (const auto& [extension, kind] : kByExtension)
    if (name.size() > extension.size() && endsWithNoCase(name, extension)) return kind;
  return imageSaveMode == 1 ? K::Bmp : K::Wmf;
}

std::vector<std::uint8_t> encodePicture(const render::Picture& picture, app::PictureFileKind kind,
                                        app::RasterService* raster, int dpiX, int dpiY) {
  switch (kind) {
    case app::PictureFileKind::Wmf: return writeWmf(picture);
    case app::PictureFileKind::Svg: {
      const std::string svg = writeSvg(picture);
      return {svg.begin(), svg.end()};
    }
    case app::PictureFileKind::Bmp:
    case app::PictureFileKind::Png:
      if (raster == nullptr) return {};
      return raster->encode(picture, kind, dpiX, dpiY);
  }
  return {};
}

bool writeFileAtomically(const std::string& path, const std::vector<std::uint8_t>& bytes, std::string* error) {
  return writeFileAtomically(path, bytes.data(), bytes.size(), error);
}

namespace {

struct Place {
  std::string folder;
  std::string name;
};

Place placeOf(const std::string& path) {
  const std::size_t slash = path.find_last_of('/');
  if (slash == std::string::npos) return {".", path};
  return {slash == 0 ? "/" : path.substr(0, slash), path.substr(slash + 1)};
}

}  // namespace

bool writeFileAtomically(const std::string& givenPath, const void* data, std::size_t size, std::string* error) {
  const auto* bytes = static_cast<const std::uint8_t*>(data);
  auto fail = [&](std::string reason) {
    if (error != nullptr) *error = std::move(reason);
    return false;
  };
  if (givenPath.empty() || givenPath.back() == '/') return fail("No file name: " + givenPath);

  // A symbolic link is followed, so the file it names is replaced, not the link.
  std::string path = givenPath;
  struct stat link {};
  if (::lstat(path.c_str(), &link) == 0 && S_ISLNK(link.st_mode)) {
    if (char* real = ::realpath(path.c_str(), nullptr)) {
      path = real;
      std::free(real);
    }
  }
  const Place place = placeOf(path);

  std::string temp;  // the replacement's name; empty while it has none
  int fd = openReplacement(place.folder, place.name, &temp);
  if (fd < 0) return fail(systemReason("Cannot create a file in", place.folder, errno));
  auto abandon = [&](const char* step, int err) {
    if (fd >= 0) ::close(fd);
    if (!temp.empty()) ::unlink(temp.c_str());
    return fail(systemReason(step, path, err));
  };
  if (const int err = writeAll(fd, bytes, size); err != 0) return abandon("Cannot write", err);

  struct stat existing {};
  const bool replacing = ::stat(path.c_str(), &existing) == 0;
  if (replacing && S_ISDIR(existing.st_mode)) return abandon("Cannot replace", EISDIR);
  // Replacing: the file keeps its permissions; a new one has the usual ones.
  const mode_t mask = ::umask(0);
  ::umask(mask);
  const mode_t mode = replacing ? (existing.st_mode & 07777) : (0666 & ~mask);
  if (::fchmod(fd, mode) != 0) return abandon("Cannot write", errno);
  if (!replacing && temp.empty()) {
    // A new file: the complete unnamed file is linked in under its name.
    const std::string self = "/proc/self/fd/" + std::to_string(fd);
    if (::linkat(AT_FDCWD, self.c_str(), AT_FDCWD, path.c_str(), AT_SYMLINK_FOLLOW) == 0) {
      const int closed = ::close(fd);
      fd = -1;
      if (closed == 0) return true;
      const int err = errno;  // the data may not all have reached the file: take it back
      ::unlink(path.c_str());
      return fail(systemReason("Cannot write", path, err));
    }
    if (errno != EEXIST) return abandon("Cannot write", errno);
  }
  if (const int err = nameReplacement(fd, place.folder, place.name, &temp); err != 0) return abandon("Cannot write", err);
  // No fsync: the rename already makes a failed save leave the old file whole,
  // and flushing each picture to the disk made a batch of ten thousand labels
  // wait on the disk ten thousand times (0.7 ms each) for a guarantee against
  // power loss. Configuration files, which are not regenerated, are flushed.
  const int closed = ::close(fd);
  fd = -1;
  if (closed != 0) return abandon("Cannot write", errno);
  if (::rename(temp.c_str(), path.c_str()) != 0) return abandon("Cannot replace", errno);
  return true;
}

int openReplacement(const std::string& folder, const std::string& name, std::string* temp) {
  temp->clear();
#ifdef O_TMPFILE
  // Naming an unnamed file goes through /proc/self/fd (linkat without
  // privileges); without /proc the named temporary is the only way.
  if (::access("/proc/self/fd", X_OK) == 0) {
    const int fd = ::open(folder.c_str(), O_TMPFILE | O_WRONLY | O_CLOEXEC, 0600);
    if (fd >= 0) return fd;
    // EISDIR, EOPNOTSUPP, EINVAL: no unnamed files here; other errors recur below.
  }
#endif
  *temp = folder + "/." + name + ".XXXXXX";
  const int fd = ::mkstemp(temp->data());
  if (fd < 0) temp->clear();
  return fd;
}

int nameReplacement(int fd, const std::string& folder, const std::string& name, std::string* temp) {
  if (!temp->empty()) return 0;
  const std::string self = "/proc/self/fd/" + std::to_string(fd);
  for (int attempt = 0; attempt < 64; ++attempt) {
    // A fresh unique name: mkstemp makes one, the link takes its place.
    std::string candidate = folder + "/." + name + ".XXXXXX";
    const int probe = ::mkstemp(candidate.data());
    if (probe < 0) return errno;
    ::close(probe);
    ::unlink(candidate.c_str());
    if (::linkat(AT_FDCWD, self.c_str(), AT_FDCWD, candidate.c_str(), AT_SYMLINK_FOLLOW) == 0) {
      *temp = std::move(candidate);
      return 0;
    }
    if (errno != EEXIST) return errno;
  }
  return EEXIST;
}

}  // namespace output
