#include "output/picture_files.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <array>
#include <atomic>
#include <cerrno>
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

bool writeFileAtomically(const std::string& path, const void* data, std::size_t size, std::string* error) {
  const auto* bytes = static_cast<const std::uint8_t*>(data);
  auto fail = [&](std::string reason) {
    if (error != nullptr) *error = std::move(reason);
    return false;
  };
  if (path.empty() || path.back() == '/') return fail("No file name: " + path);
  const std::size_t slash = path.find_last_of('/');
  const std::string folder = slash == std::string::npos ? "." : (slash == 0 ? "/" : path.substr(0, slash));
  const std::string name = slash == std::string::npos ? path : path.substr(slash + 1);

  // The temporary names: the file's own with this process's id and a
  // counter, created exclusively, so two saves never share one.
  static std::atomic<unsigned> counter{0};
  static const pid_t pid = ::getpid();
  const std::string stem = folder + "/." + name + "." + std::to_string(pid) + ".";
  std::string temp;  // empty while the file has no name

  // The bytes go first into an unnamed file (O_TMPFILE) that is linked into
  // place once whole: for a new file that is one directory entry and four
  // system calls. File systems without unnamed files get a named one.
  int fd = ::open(folder.c_str(), O_TMPFILE | O_WRONLY | O_CLOEXEC, 0666);
  for (int attempt = 0; fd < 0 && attempt < 100; ++attempt) {
    temp = stem + std::to_string(counter++);
    fd = ::open(temp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
    if (fd < 0 && errno != EEXIST) break;
  }
  if (fd < 0) return fail(systemReason("Cannot create a file in", folder, errno));
  auto abandon = [&](const char* step, int err) {
    ::close(fd);
    if (!temp.empty()) ::unlink(temp.c_str());
    return fail(systemReason(step, path, err));
  };
  if (const int err = writeAll(fd, bytes, size); err != 0) return abandon("Cannot write", err);

  if (temp.empty()) {
    const std::string self = "/proc/self/fd/" + std::to_string(fd);
    if (::linkat(AT_FDCWD, self.c_str(), AT_FDCWD, path.c_str(), AT_SYMLINK_FOLLOW) == 0) {
      if (::close(fd) == 0) return true;
      const int err = errno;  // the data may not all have reached the file: take it back
      ::unlink(path.c_str());
      return fail(systemReason("Cannot write", path, err));
    }
    // The name is taken (or /proc is missing): name the file and rename it over.
    for (int attempt = 0; temp.empty() && attempt < 100; ++attempt) {
      std::string candidate = stem + std::to_string(counter++);
      if (::linkat(AT_FDCWD, self.c_str(), AT_FDCWD, candidate.c_str(), AT_SYMLINK_FOLLOW) == 0)
        temp = std::move(candidate);
      else if (errno != EEXIST)
        return abandon("Cannot create a file in", errno);
    }
    if (temp.empty()) return abandon("Cannot create a file in", EEXIST);
  }

  // Replacing: the file keeps its permissions; a new one has the usual ones
  // (0666 less the umask, applied by the kernel at creation).
  struct stat existing {};
  if (::stat(path.c_str(), &existing) == 0) {
    if (S_ISDIR(existing.st_mode)) return abandon("Cannot replace", EISDIR);
    if (::fchmod(fd, existing.st_mode & 07777) != 0) return abandon("Cannot write", errno);
  }
  // No fsync: the rename already makes a failed save leave the old file whole,
  // and flushing each picture to the disk made a batch of ten thousand labels
  // wait on the disk ten thousand times (0.7 ms each) for a guarantee against
  // power loss that no other writer of these files gives.
  if (::close(fd) != 0) {
    const int err = errno;
    ::unlink(temp.c_str());
    return fail(systemReason("Cannot write", path, err));
  }
  if (::rename(temp.c_str(), path.c_str()) != 0) {
    const int err = errno;
    ::unlink(temp.c_str());
    return fail(systemReason("Cannot replace", path, err));
  }
  return true;
}

}  // namespace output
