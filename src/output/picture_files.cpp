#include "output/picture_files.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <array>
#include <charconv>
#include <chrono>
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

PictureFileKind pictureKindForPath(std::string_view path, int imageSaveMode) {
  using K = PictureFileKind;
  constexpr std::array<std::pair<std::string_view, K>, 4> kByExtension = {{
      {".wmf", K::Wmf}, {".bmp", K::Bmp}, {".svg", K::Svg}, {".png", K::Png}}};
  // Only the last path component carries an extension.
  const std::size_t slash = path.find_last_of('/');
  const std::string_view name = slash == std::string_view::npos ? path : path.substr(slash + 1);
  for (const auto& [extension, kind] : kByExtension)
    if (name.size() > extension.size() && endsWithNoCase(name, extension)) return kind;
  return imageSaveMode == 1 ? K::Bmp : K::Wmf;
}

std::vector<std::uint8_t> encodePicture(const render::Picture& picture, PictureFileKind kind,
                                        RasterService* raster, int dpiX, int dpiY) {
  switch (kind) {
    case PictureFileKind::Wmf: return writeWmf(picture);
    case PictureFileKind::Svg: {
      const std::string svg = writeSvg(picture);
      return {svg.begin(), svg.end()};
    }
    case PictureFileKind::Bmp:
    case PictureFileKind::Png:
      if (raster == nullptr) return {};
      return raster->encode(picture, kind, dpiX, dpiY);
  }
  return {};
}

bool writeFileAtomically(const std::string& path, const std::vector<std::uint8_t>& bytes, std::string* error) {
  return writeFileAtomically(path, bytes.data(), bytes.size(), error);
}

namespace {

// A batch writes thousands of files, so each write makes only the system
// calls it cannot do without. A new name takes four: open unnamed, write,
// link into place, close. Replacing a file adds the look-up of the old one,
// its permissions, a temporary name and the rename.

#ifdef O_TMPFILE
// Naming an unnamed file goes through /proc/self/fd (linkat without
// privileges); without /proc the named temporary is the only way. Asked once.
bool unnamedFilesPossible() {
  static const bool possible = ::access("/proc/self/fd", X_OK) == 0;
  return possible;
}
#endif

using SelfPath = std::array<char, 32>;
const char* selfPath(int fd, SelfPath& buffer);

// Gives an unnamed file the name path: 0, or the errno value (EEXIST when
// the name is taken). linkat on the descriptor itself (AT_EMPTY_PATH) spares
// the look-up through /proc, which costs as much as the rest of a small
// write; a kernel that refuses it without privileges says so at once
// (ENOENT), and the /proc path serves.
int linkUnnamed(int fd, const char* path) {
  if (::linkat(fd, "", AT_FDCWD, path, AT_EMPTY_PATH) == 0) return 0;
  if (errno != ENOENT && errno != EPERM && errno != EINVAL) return errno;
  SelfPath self;
  if (::linkat(AT_FDCWD, selfPath(fd, self), AT_FDCWD, path, AT_SYMLINK_FOLLOW) != 0) return errno;
  return 0;
}

// "/proc/self/fd/N", NUL-terminated, in the caller's buffer.
const char* selfPath(int fd, SelfPath& buffer) {
  static constexpr std::string_view kPrefix = "/proc/self/fd/";
  std::memcpy(buffer.data(), kPrefix.data(), kPrefix.size());
  char* end = std::to_chars(buffer.data() + kPrefix.size(), buffer.data() + buffer.size() - 1, fd).ptr;
  *end = '\0';
  return buffer.data();
}

// The folder part of a path as a C string, without a heap copy at the usual
// lengths.
class FolderOf {
 public:
  explicit FolderOf(const std::string& path) {
    const std::size_t slash = path.find_last_of('/');
    if (slash == std::string::npos) {
      text_ = ".";
      return;
    }
    const std::size_t length = slash == 0 ? 1 : slash;
    if (length < local_.size()) {
      std::memcpy(local_.data(), path.data(), length);
      local_[length] = '\0';
      text_ = local_.data();
    } else {
      long_ = path.substr(0, length);
      text_ = long_.c_str();
    }
  }
  FolderOf(const FolderOf&) = delete;
  FolderOf& operator=(const FolderOf&) = delete;
  const char* c_str() const { return text_; }
  std::string str() const { return text_; }

 private:
  std::array<char, 256> local_;
  std::string long_;
  const char* text_ = nullptr;
};

std::string_view nameOf(const std::string& path) {
  const std::size_t slash = path.find_last_of('/');
  return slash == std::string::npos ? std::string_view(path) : std::string_view(path).substr(slash + 1);
}

// New letters for the XXXXXX of a temporary name. linkat refuses a name that
// exists, so the letters need only differ between tries, not be secret: the
// clock and the try number, mixed (splitmix64), serve.
void fillTemporaryLetters(std::string& candidate, int attempt) {
  static constexpr char kLetters[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789";
  std::uint64_t z = static_cast<std::uint64_t>(std::chrono::steady_clock::now().time_since_epoch().count()) +
                    static_cast<std::uint64_t>(attempt + 1) * 0x9E3779B97F4A7C15ULL;
  z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ULL;
  z = (z ^ (z >> 27)) * 0x94D049BB133111EBULL;
  z ^= z >> 31;
  for (std::size_t i = candidate.size() - 6; i < candidate.size(); ++i) {
    candidate[i] = kLetters[z % 62];
    z /= 62;
  }
}

// Opens the replacement: unnamed where possible, created with mode (the
// umask and the folder's default permissions apply), else a named temporary.
int openReplacementIn(const char* folder, std::string_view name, std::string* temp, mode_t mode) {
  temp->clear();
#ifdef O_TMPFILE
  if (unnamedFilesPossible()) {
    const int fd = ::open(folder, O_TMPFILE | O_WRONLY | O_CLOEXEC, mode);
    if (fd >= 0) return fd;
    // EISDIR, EOPNOTSUPP, EINVAL: no unnamed files here; other errors recur below.
  }
#else
  (void)mode;
#endif
  *temp = folder;
  *temp += "/.";
  *temp += name;
  *temp += ".XXXXXX";
  const int fd = ::mkstemp(temp->data());
  if (fd < 0) temp->clear();
  return fd;
}

bool validName(const std::string& path) { return !path.empty() && path.back() != '/'; }

void prepareIn(Replacement& r, const std::uint8_t* bytes, std::size_t size) {
  if (!validName(r.path)) return;
  const FolderOf folder(r.path);
  r.fd = openReplacementIn(folder.c_str(), nameOf(r.path), &r.temp, 0666);
  if (r.fd < 0) {
    r.openError = errno;
    return;
  }
  r.writeError = writeAll(r.fd, bytes, size);
}

bool put(Replacement& r, const std::uint8_t* bytes, std::size_t size, std::string* error, bool linkFollowed) {
  auto fail = [&](std::string reason) {
    if (error != nullptr) *error = std::move(reason);
    return false;
  };
  const std::string& path = r.path;
  if (!validName(path)) return fail("No file name: " + path);
  const FolderOf folder(path);
  int& fd = r.fd;
  std::string& temp = r.temp;  // the replacement's name; empty while it has none
  if (fd < 0) return fail(systemReason("Cannot create a file in", folder.str(), r.openError));
  const bool unnamed = temp.empty();
  auto abandon = [&](const char* step, int err) {
    if (fd >= 0) ::close(fd);
    fd = -1;
    if (!temp.empty()) ::unlink(temp.c_str());
    return fail(systemReason(step, path, err));
  };
  if (r.writeError != 0) return abandon("Cannot write", r.writeError);

  if (unnamed) {
    // The complete file is linked in under its name, which succeeds only while
    // nothing holds the name, not even a symbolic link.
    const int linked = linkUnnamed(fd, path.c_str());
    if (linked == 0) {
      const int closed = ::close(fd);
      fd = -1;
      if (closed == 0) return true;
      const int err = errno;  // the data may not all have reached the file: take it back
      ::unlink(path.c_str());
      return fail(systemReason("Cannot write", path, err));
    }
    if (linked != EEXIST) return abandon("Cannot write", linked);
  }

  // The name is taken (or, for a named temporary, not known to be free). A
  // symbolic link is followed, so the file it names is replaced, not the
  // link: the replacement starts again beside that file.
  struct stat existing {};
  bool replacing = ::lstat(path.c_str(), &existing) == 0;
  if (replacing && S_ISLNK(existing.st_mode)) {
    if (!linkFollowed) {
      if (char* real = ::realpath(path.c_str(), nullptr)) {
        Replacement there;
        there.path = real;
        std::free(real);
        ::close(fd);
        fd = -1;
        if (!temp.empty()) ::unlink(temp.c_str());
        prepareIn(there, bytes, size);
        return put(there, bytes, size, error, true);
      }
    }
    replacing = ::stat(path.c_str(), &existing) == 0;  // a link that leads nowhere is itself replaced
  }
  if (replacing && S_ISDIR(existing.st_mode)) return abandon("Cannot replace", EISDIR);
  // Replacing: the file keeps its permissions. A new one has the usual ones,
  // which an unnamed file got when it was made and a named temporary gets here.
  mode_t mode = 0;
  if (replacing) {
    mode = existing.st_mode & 07777;
  } else if (!unnamed) {
    const mode_t mask = ::umask(0);
    ::umask(mask);
    mode = 0666 & ~mask;
  }
  if ((replacing || !unnamed) && ::fchmod(fd, mode) != 0) return abandon("Cannot write", errno);
  if (const int err = nameReplacement(fd, folder.str(), std::string(nameOf(path)), &temp); err != 0)
    return abandon("Cannot write", err);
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

}  // namespace

bool writeFileAtomically(const std::string& path, const void* data, std::size_t size, std::string* error) {
  Replacement r = prepareReplacement(path, data, size);
  return putReplacement(r, data, size, error);
}

Replacement prepareReplacement(std::string path, const void* data, std::size_t size) {
  Replacement r;
  r.path = std::move(path);
  prepareIn(r, static_cast<const std::uint8_t*>(data), size);
  return r;
}

bool putReplacement(Replacement& replacement, const void* data, std::size_t size, std::string* error) {
  return put(replacement, static_cast<const std::uint8_t*>(data), size, error, false);
}

int openReplacement(const std::string& folder, const std::string& name, std::string* temp) {
  return openReplacementIn(folder.c_str(), name, temp, 0600);
}

int nameReplacement(int fd, const std::string& folder, const std::string& name, std::string* temp) {
  if (!temp->empty()) return 0;
  std::string candidate = folder + "/." + name + ".XXXXXX";
  for (int attempt = 0; attempt < 64; ++attempt) {
    fillTemporaryLetters(candidate, attempt);
    const int linked = linkUnnamed(fd, candidate.c_str());
    if (linked == 0) {
      *temp = std::move(candidate);
      return 0;
    }
    if (linked != EEXIST) return linked;
  }
  return EEXIST;
}

}  // namespace output
