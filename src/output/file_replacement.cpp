#include "output/file_replacement.h"

#include <fcntl.h>
#include <limits.h>
#include <signal.h>
#include <sys/mman.h>
#include <sys/prctl.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <array>
#include <atomic>
#include <cerrno>
#include <charconv>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <mutex>
#include <new>
#include <utility>

namespace output {

namespace {

// ---------------------------------------------------------------- the critical section
//
// Signals and the helper process belong to the whole process, so this state
// is the process's: one lock that every save holds while a temporary name
// exists or a file is being written in place, and the page it shares with
// the helper.

// The temporary name that exists while the lock is held, for the helper:
// it removes that name, if it still names that file, once the run is gone.
struct Pending {
  std::atomic<int> armed;
  dev_t dev;
  ino_t ino;
  char path[PATH_MAX];
};
static_assert(std::atomic<int>::is_always_lock_free);

struct Guard {
  std::mutex window;
  Pending* pending = nullptr;  // shared with the helper; null while there is none
  bool helperTried = false;
  // For the signal handler, which may take no lock: whether a critical
  // section runs, how many writers hold saves not yet in place, and a stop
  // signal that came meanwhile.
  std::atomic<int> inSection{0};
  std::atomic<int> holders{0};
  std::atomic<int> stopSignal{0};
  // finishSavesOnTermination() was called; the handlers go in with the
  // first critical section or queued save, so a run that makes neither
  // changes no signal's disposition.
  std::atomic<bool> wanted{false};
  std::once_flag installed;
};

// Never destroyed: a signal may take the lock while the process exits.
Guard& guard() {
  static Guard* const kGuard = new Guard;
  return *kGuard;
}

// The helper: a child of the run that outlives it (so it is never left a
// zombie of the run while the run goes on), in a process group of its own
// (so a kill of the run's group leaves it to clean up), holding only the
// read end of a pipe whose write end the run holds.
// It wakes when the run is gone, however it ended, and removes the pending
// temporary, if any. It keeps standard output and error open, so whoever
// reads them sees their end only once the cleaning is done. Being a copy of
// a threaded process, it makes only system calls.
[[noreturn]] void helperMain(Pending* pending, int readEnd, int writeEnd) {
  ::close(writeEnd);
  ::setpgid(0, 0);
  ::prctl(PR_SET_NAME, "stripix-guard", 0, 0, 0);
  sigset_t none;
  ::sigemptyset(&none);
  ::sigprocmask(SIG_SETMASK, &none, nullptr);
  ::close(0);
  if (readEnd > 3) ::syscall(SYS_close_range, 3u, static_cast<unsigned>(readEnd - 1), 0u);
  ::syscall(SYS_close_range, static_cast<unsigned>(readEnd + 1), ~0u, 0u);
  char byte = 0;
  while (::read(readEnd, &byte, 1) < 0 && errno == EINTR) {}
  if (pending->armed.load() != 0) {
    struct stat st {};
    if (::lstat(pending->path, &st) == 0 && st.st_dev == pending->dev && st.st_ino == pending->ino)
      ::unlink(pending->path);
  }
  ::_exit(0);
}

// With the lock held. Without a helper (no fork possible) saves go on; only
// a SIGKILL in the critical section could then leave a temporary.
void startHelper(Guard& g) {
  g.helperTried = true;
  void* page = ::mmap(nullptr, sizeof(Pending), PROT_READ | PROT_WRITE, MAP_SHARED | MAP_ANONYMOUS, -1, 0);
  if (page == MAP_FAILED) return;
  auto* pending = new (page) Pending{};
  int lifeline[2];
  if (::pipe2(lifeline, O_CLOEXEC) != 0) {
    ::munmap(page, sizeof(Pending));
    return;
  }
  const pid_t helper = ::_Fork();
  if (helper == 0) helperMain(pending, lifeline[0], lifeline[1]);
  ::close(lifeline[0]);
  if (helper < 0) {
    ::close(lifeline[1]);
    ::munmap(page, sizeof(Pending));
    return;
  }
  g.pending = pending;  // the write end stays open, close-on-exec, until the run ends
}

// Ends the process by sig as if no handler had been there.
void endBySignal(int sig) {
  struct sigaction plain {};
  plain.sa_handler = SIG_DFL;
  ::sigemptyset(&plain.sa_mask);
  ::sigaction(sig, &plain, nullptr);
  sigset_t one;
  ::sigemptyset(&one);
  ::sigaddset(&one, sig);
  ::sigprocmask(SIG_UNBLOCK, &one, nullptr);
  ::raise(sig);
  ::_exit(128 + sig);
}

// A stop signal outside a critical section, with no saves queued, ends the
// run at once; otherwise it is kept, and whichever of the section and the
// writer finishes last ends the run. (A signal that slips in just as a
// section opens can end the run inside it; the helper then removes the
// temporary, as after SIGKILL.)
void onStopSignal(int sig) {
  Guard& g = guard();
  g.stopSignal.store(sig);
  if (g.inSection.load() == 0 && g.holders.load() == 0 && g.stopSignal.exchange(0) == sig) endBySignal(sig);
}

// Ends the run by a kept stop signal once nothing holds it back any more.
void endIfStopped(Guard& g) {
  if (g.inSection.load() != 0 || g.holders.load() != 0) return;
  if (const int sig = g.stopSignal.exchange(0); sig != 0) endBySignal(sig);
}

void installStopHandlers(Guard& g) {
  if (!g.wanted.load()) return;
  std::call_once(g.installed, [] {
    for (const int sig : {SIGTERM, SIGINT, SIGHUP}) {
      struct sigaction current {};
      if (::sigaction(sig, nullptr, &current) != 0 || current.sa_handler != SIG_DFL) continue;
      struct sigaction handler {};
      handler.sa_handler = onStopSignal;
      handler.sa_flags = SA_RESTART;
      ::sigemptyset(&handler.sa_mask);
      ::sigaction(sig, &handler, nullptr);
    }
  });
}

// Holds the lock for one critical section; arm() names the temporary that
// exists within it.
class CriticalSection {
 public:
  CriticalSection() : lock_(guard().window) {
    Guard& g = guard();
    installStopHandlers(g);
    if (!g.helperTried) startHelper(g);
    g.inSection.store(1);
  }
  ~CriticalSection() {
    disarm();
    Guard& g = guard();
    g.inSection.store(0);
    endIfStopped(g);
  }
  CriticalSection(const CriticalSection&) = delete;
  CriticalSection& operator=(const CriticalSection&) = delete;

  void arm(const std::string& temp, const struct stat& file) {
    Pending* p = guard().pending;
    if (p == nullptr || temp.size() >= sizeof p->path) return;
    std::memcpy(p->path, temp.c_str(), temp.size() + 1);
    p->dev = file.st_dev;
    p->ino = file.st_ino;
    p->armed.store(1);
  }
  void disarm() {
    if (Pending* p = guard().pending) p->armed.store(0);
  }

 private:
  std::lock_guard<std::mutex> lock_;
};

// ---------------------------------------------------------------- names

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

std::string_view nameOf(std::string_view path) {
  const std::size_t slash = path.find_last_of('/');
  return slash == std::string_view::npos ? path : path.substr(slash + 1);
}

// "." name "." and six letters, the name cut (at a character boundary) so
// the whole fits in NAME_MAX. linkat refuses a name that exists, so the
// letters need only differ between tries, not be secret: the clock and the
// try number, mixed (splitmix64), serve.
std::string temporaryPath(const char* folder, std::string_view name, int attempt) {
  constexpr std::size_t kMarks = 8;  // the two dots and six letters
  std::size_t keep = std::min(name.size(), std::size_t{NAME_MAX} - kMarks);
  while (keep > 0 && keep < name.size() && (static_cast<unsigned char>(name[keep]) & 0xC0) == 0x80) --keep;
  std::string path = folder;
  path += "/.";
  path += name.substr(0, keep);
  path += ".XXXXXX";
  static constexpr char kLetters[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789";
  std::uint64_t z = static_cast<std::uint64_t>(std::chrono::steady_clock::now().time_since_epoch().count()) +
                    static_cast<std::uint64_t>(attempt + 1) * 0x9E3779B97F4A7C15ULL;
  z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ULL;
  z = (z ^ (z >> 27)) * 0x94D049BB133111EBULL;
  z ^= z >> 31;
  for (std::size_t i = path.size() - 6; i < path.size(); ++i) {
    path[i] = kLetters[z % 62];
    z /= 62;
  }
  return path;
}

// ---------------------------------------------------------------- system calls

// A batch writes thousands of files, so each save makes only the system
// calls it cannot do without. A new name takes four: open unnamed, write,
// link into place, close. Replacing a file adds the look-up of the old one,
// the check that the user may write it, the new file's own status, its
// permissions (when they differ), a temporary name and the rename.

// Writes everything from offset 0 on; 0 or the system's error.
int writeAll(int fd, const std::uint8_t* bytes, std::size_t size) {
  std::size_t done = 0;
  while (done < size) {
    const ssize_t n = ::pwrite(fd, bytes + done, size - done, static_cast<off_t>(done));
    if (n < 0) {
      if (errno == EINTR) continue;
      return errno;
    }
    if (n == 0) return ENOSPC;
    done += static_cast<std::size_t>(n);
  }
  return 0;
}

// takeOwnerAndMode() could not give the new file the old one's owner or
// group: it is written in place instead.
constexpr int kOwnerRefused = -1;

// Gives the new file fd (its status own) the owner, group and permission
// bits of the file it replaces (old). The owner and group first: a change
// of owner clears set-id bits. 0, kOwnerRefused, or the error of the mode.
int takeOwnerAndMode(int fd, const struct stat& own, const struct stat& old) {
  const uid_t uid = old.st_uid == own.st_uid ? static_cast<uid_t>(-1) : old.st_uid;
  const gid_t gid = old.st_gid == own.st_gid ? static_cast<gid_t>(-1) : old.st_gid;
  if ((uid != static_cast<uid_t>(-1) || gid != static_cast<gid_t>(-1)) && ::fchown(fd, uid, gid) != 0)
    return kOwnerRefused;
  if ((own.st_mode & 07777) != (old.st_mode & 07777) && ::fchmod(fd, old.st_mode & 07777) != 0) return errno;
  return 0;
}

using SelfPath = std::array<char, 32>;

// "/proc/self/fd/N", NUL-terminated, in the caller's buffer.
const char* selfPath(int fd, SelfPath& buffer) {
  static constexpr std::string_view kPrefix = "/proc/self/fd/";
  std::memcpy(buffer.data(), kPrefix.data(), kPrefix.size());
  char* end = std::to_chars(buffer.data() + kPrefix.size(), buffer.data() + buffer.size() - 1, fd).ptr;
  *end = '\0';
  return buffer.data();
}

// linkUnnamed() could not name the file at all: the named temporary serves.
constexpr int kCannotName = -2;

// Whether /proc can name an unnamed file; asked once, and only by a run
// whose kernel refuses linkat on the descriptor itself.
bool procNamesFiles() {
  static const bool possible = ::access("/proc/self/fd", X_OK) == 0;
  return possible;
}

// Gives an unnamed file the name path: 0, the errno value (EEXIST when the
// name is taken), or kCannotName. linkat on the descriptor itself
// (AT_EMPTY_PATH) spares the look-up through /proc, which costs as much as
// the rest of a small write; a kernel that refuses it without privileges
// says so at once (ENOENT), and the /proc path serves where there is one.
int linkUnnamed(int fd, const char* path) {
  if (::linkat(fd, "", AT_FDCWD, path, AT_EMPTY_PATH) == 0) return 0;
  if (errno != ENOENT && errno != EPERM && errno != EINVAL) return errno;
  if (!procNamesFiles()) return kCannotName;
  SelfPath self;
  if (::linkat(AT_FDCWD, selfPath(fd, self), AT_FDCWD, path, AT_SYMLINK_FOLLOW) != 0) return errno;
  return 0;
}

// Errors that say a folder has no unnamed files at all (rather than that
// this user may not make one), and the mark of files the run cannot name.
bool noUnnamedFiles(int err) {
  return err == EOPNOTSUPP || err == EISDIR || err == EINVAL || err == ENOSYS || err == kCannotName;
}

// An unnamed file in folder with the usual permissions (the umask and the
// folder's default ACL apply); -1 with errno, EOPNOTSUPP where there are
// none. Whether it can be named is found when it is linked.
int openUnnamed(const char* folder) {
#ifdef O_TMPFILE
  return ::open(folder, O_TMPFILE | O_WRONLY | O_CLOEXEC, 0666);
#else
  (void)folder;
  errno = EOPNOTSUPP;
  return -1;
#endif
}

void closeQuietly(int& fd) {
  if (fd >= 0) ::close(fd);
  fd = -1;
}

void syncFolder(const char* folder) {
  const int dirFd = ::open(folder, O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (dirFd >= 0) {
    ::fsync(dirFd);
    ::close(dirFd);
  }
}

bool sameFile(const struct stat& a, const struct stat& b) { return a.st_dev == b.st_dev && a.st_ino == b.st_ino; }

// ---------------------------------------------------------------- the save

constexpr const char* kNotRegular = "not a regular file";
constexpr const char* kNulInName = "a file name cannot hold a NUL character";

struct Outcome {
  bool ok = true;
  SaveFailure failure;
};

Outcome failed(const char* step, const std::string& subject, const std::string& reason) {
  return {false, {std::string(step) + " " + shownName(subject), reason}};
}
Outcome failed(const char* step, const std::string& subject, int err) {
  return failed(step, subject, std::strerror(err));
}

bool validName(const std::string& path) { return !path.empty() && path.back() != '/' && !holdsNul(path); }

Outcome invalidName(const std::string& path) {
  if (holdsNul(path)) return failed("Cannot write", path, kNulInName);
  return {false, {"No file name", shownName(path)}};
}

// What the name leads to, found the way the system opens it.
struct Target {
  std::string path;  // the name to rename over (the end of a followed link)
  bool followed = false;
  bool danglingLink = false;  // a link that leads nowhere: replaced itself
  struct stat st {};
};

// 0, EAGAIN when the name changed while looking, or the errno value.
int findTarget(const std::string& path, const struct stat& named, Target& t) {
  t.path = path;
  t.st = named;
  if (!S_ISLNK(named.st_mode)) return 0;
  // Opened as the system opens a name: the protected-symlinks rule of
  // shared folders and every folder's permissions apply to each link.
  const int fd = ::open(path.c_str(), O_PATH | O_CLOEXEC);
  if (fd < 0) {
    if (errno != ENOENT) return errno;
    t.danglingLink = true;
    return 0;
  }
  int err = 0;
  if (::fstat(fd, &t.st) != 0) {
    err = errno;
  } else {
    // Where the opened file is named, as the system tells it; without /proc,
    // as the links read. Either is taken only when it names the very file
    // that was opened.
    std::array<char, PATH_MAX> buffer;
    SelfPath self;
    const ssize_t n = ::readlink(selfPath(fd, self), buffer.data(), buffer.size());
    if (n > 0 && static_cast<std::size_t>(n) < buffer.size() && buffer[0] == '/') {
      t.path.assign(buffer.data(), static_cast<std::size_t>(n));
    } else if (char* real = ::realpath(path.c_str(), nullptr)) {
      t.path = real;
      std::free(real);
    } else {
      err = errno;
    }
    struct stat there {};
    if (err == 0 && (::lstat(t.path.c_str(), &there) != 0 || !sameFile(there, t.st))) err = EAGAIN;
  }
  ::close(fd);
  t.followed = true;
  return err;
}

// Writes the file in place, keeping everything but its content. 0, EAGAIN
// when the name no longer leads to the file looked at, or the errno value.
int writeInPlace(const std::string& path, const struct stat& expected, const std::uint8_t* bytes, std::size_t size,
                 Durability durability) {
  int fd = ::open(path.c_str(), O_WRONLY | O_NOCTTY | O_NONBLOCK | O_CLOEXEC);
  if (fd < 0) return errno;
  struct stat st {};
  if (::fstat(fd, &st) != 0) {
    const int err = errno;
    ::close(fd);
    return err;
  }
  if (!sameFile(st, expected) || !S_ISREG(st.st_mode)) {
    ::close(fd);
    return EAGAIN;
  }
  // The room first, beyond the end and without changing the size: a disk
  // without it refuses before a byte of the old content is overwritten.
  const auto oldSize = static_cast<std::size_t>(st.st_size);
  if (size > oldSize && ::fallocate(fd, FALLOC_FL_KEEP_SIZE, st.st_size, static_cast<off_t>(size - oldSize)) != 0 &&
      errno != EOPNOTSUPP && errno != ENOSYS && errno != EINVAL) {
    const int err = errno;
    ::close(fd);
    return err;
  }
  int err = writeAll(fd, bytes, size);
  if (err == 0 && size < oldSize && ::ftruncate(fd, static_cast<off_t>(size)) != 0) err = errno;
  if (err == 0 && durability == Durability::Flushed && ::fsync(fd) != 0) err = errno;
  if (::close(fd) != 0 && err == 0) err = errno;
  return err;
}

// Without unnamed files: the whole new file under a temporary name in the
// folder, then linked in under a free name, or renamed over the target (a
// file, whose owner, group and mode it takes, or a link that leads
// nowhere). The temporary exists for the whole write, inside the critical
// section. nameTaken: the free name was taken meanwhile; writeInPlaceInstead:
// the file cannot be replaced whole. Neither is a failure.
Outcome saveThroughTemporary(const Target& t, bool renameOver, bool replacing, const std::uint8_t* bytes,
                             std::size_t size, Durability durability, bool& nameTaken, bool& writeInPlaceInstead) {
  nameTaken = false;
  writeInPlaceInstead = false;
  const FolderOf folder(t.path);
  CriticalSection section;
  std::string temp;
  int fd = -1;
  for (int attempt = 0; attempt < 64 && fd < 0; ++attempt) {
    temp = temporaryPath(folder.c_str(), nameOf(t.path), attempt);
    fd = ::open(temp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
    if (fd < 0 && errno != EEXIST) break;
  }
  if (fd < 0) {
    const int err = errno;
    if (replacing && (err == EACCES || err == EPERM)) {
      writeInPlaceInstead = true;
      return {};
    }
    return failed("Cannot create a file in", folder.str(), err);
  }
  struct stat own {};
  int err = ::fstat(fd, &own) != 0 ? errno : 0;
  if (err == 0) section.arm(temp, own);
  auto abandon = [&](const char* step, int e) {
    ::close(fd);
    ::unlink(temp.c_str());
    return failed(step, t.path, e);
  };
  if (err != 0) return abandon("Cannot write", err);
  if ((err = writeAll(fd, bytes, size)) != 0) return abandon("Cannot write", err);
  if (replacing) {
    if (const int taken = takeOwnerAndMode(fd, own, t.st); taken == kOwnerRefused) {
      ::close(fd);
      ::unlink(temp.c_str());
      writeInPlaceInstead = true;
      return {};
    } else if (taken != 0) {
      return abandon("Cannot write", taken);
    }
  }
  if (durability == Durability::Flushed && ::fsync(fd) != 0) return abandon("Cannot write", errno);
  if (::close(fd) != 0) {
    err = errno;
    ::unlink(temp.c_str());
    return failed("Cannot write", t.path, err);
  }
  if (!renameOver) {
    // Only while the name is still free.
    if (::link(temp.c_str(), t.path.c_str()) != 0) {
      err = errno;
      ::unlink(temp.c_str());
      if (err == EEXIST) {
        nameTaken = true;
        return {};
      }
      return failed("Cannot write", t.path, err);
    }
    ::unlink(temp.c_str());
  } else if (::rename(temp.c_str(), t.path.c_str()) != 0) {
    err = errno;
    ::unlink(temp.c_str());
    if (replacing && (err == EPERM || err == EACCES)) {
      writeInPlaceInstead = true;
      return {};
    }
    return failed("Cannot replace", t.path, err);
  }
  if (durability == Durability::Flushed) syncFolder(folder.c_str());
  return {};
}

Outcome put(Replacement& r, const std::uint8_t* bytes, std::size_t size, Durability durability) {
  const std::string& path = r.path;
  int& fd = r.fd;
  if (!validName(path)) {
    closeQuietly(fd);
    return invalidName(path);
  }
  struct FdCloser {
    int& fd;
    ~FdCloser() { closeQuietly(fd); }
  } closer{fd};

  // The complete file linked in under its name, which succeeds only while
  // nothing holds the name, not even a symbolic link: 0, EEXIST, or the
  // failure already reported.
  Outcome linkFailure;
  auto linkNew = [&]() -> int {
    if (durability == Durability::Flushed && ::fsync(fd) != 0) {
      linkFailure = failed("Cannot write", path, errno);
      return -1;
    }
    const int linked = linkUnnamed(fd, path.c_str());
    if (linked == EEXIST) return EEXIST;
    if (linked == kCannotName) {
      // Looked at again, and saved through a named temporary.
      closeQuietly(fd);
      r.openError = kCannotName;
      r.writeError = 0;
      return EEXIST;
    }
    if (linked != 0) {
      linkFailure = failed("Cannot write", path, linked);
      return -1;
    }
    const int closed = ::close(fd);
    fd = -1;
    if (closed != 0) {
      const int err = errno;  // the data may not all have reached the file: take it back
      ::unlink(path.c_str());
      linkFailure = failed("Cannot write", path, err);
      return -1;
    }
    if (durability == Durability::Flushed) syncFolder(FolderOf(path).c_str());
    return 0;
  };
  // Most saves in a batch make a new name: the link is tried before any
  // look at the name.
  if (fd >= 0 && r.writeError == 0) {
    if (const int linked = linkNew(); linked == 0)
      return {};
    else if (linked != EEXIST)
      return linkFailure;
  }

  // A few rounds for a name that changes while it is looked at.
  for (int round = 0; round < 8; ++round) {
    struct stat named {};
    if (::lstat(path.c_str(), &named) != 0) {
      if (errno != ENOENT) return failed("Cannot write", path, errno);
      // A free name.
      if (fd < 0 && !noUnnamedFiles(r.openError)) {
        const FolderOf folder(path);
        return failed("Cannot create a file in", folder.str(), r.openError);
      }
      if (fd < 0) {
        Target t;
        t.path = path;
        bool taken = false, inPlace = false;
        Outcome o = saveThroughTemporary(t, false, false, bytes, size, durability, taken, inPlace);
        if (!o.ok || !taken) return o;
        continue;
      }
      if (r.writeError != 0) return failed("Cannot write", path, r.writeError);
      if (const int linked = linkNew(); linked == 0)
        return {};
      else if (linked != EEXIST)
        return linkFailure;
      continue;
    }

    // A taken name.
    Target t;
    if (const int err = findTarget(path, named, t); err == EAGAIN) {
      continue;
    } else if (err != 0) {
      return failed("Cannot replace", path, err);
    }
    const bool replacingFile = !t.danglingLink;
    if (replacingFile) {
      if (S_ISDIR(t.st.st_mode)) return failed("Cannot replace", path, EISDIR);
      if (!S_ISREG(t.st.st_mode)) return failed("Cannot replace", path, kNotRegular);
      if (::faccessat(AT_FDCWD, path.c_str(), W_OK, AT_EACCESS) != 0) {
        const int err = errno;
        // The folder would not take the replacement either: say so, as
        // before the file's own permission was asked.
        if (fd < 0 && !t.followed && (r.openError == EACCES || r.openError == EPERM || r.openError == EROFS))
          return failed("Cannot create a file in", FolderOf(path).str(), r.openError);
        return failed("Cannot replace", path, err);
      }
    }
    if (r.writeError != 0 && !t.followed) return failed("Cannot write", path, r.writeError);

    // The replacement belongs beside the file it replaces.
    if (t.followed && r.openError != kCannotName) {
      closeQuietly(fd);
      r.openError = 0;
      r.writeError = 0;
      fd = openUnnamed(FolderOf(t.path).c_str());
      if (fd < 0)
        r.openError = errno;
      else
        r.writeError = writeAll(fd, bytes, size);
      if (r.writeError != 0) return failed("Cannot write", path, r.writeError);
    }

    bool inPlace = replacingFile && t.st.st_nlink > 1;
    if (!inPlace && fd < 0) {
      if (!noUnnamedFiles(r.openError)) {
        if (!replacingFile) return failed("Cannot create a file in", FolderOf(t.path).str(), r.openError);
        inPlace = true;  // the folder takes no new file; the file itself is writable
      } else {
        bool taken = false;
        Outcome o = saveThroughTemporary(t, true, replacingFile, bytes, size, durability, taken, inPlace);
        if (!o.ok || !inPlace) return o;
      }
    }

    struct stat own {};
    if (!inPlace) {
      if (::fstat(fd, &own) != 0) return failed("Cannot write", path, errno);
      if (replacingFile) {
        if (const int taken = takeOwnerAndMode(fd, own, t.st); taken == kOwnerRefused)
          inPlace = true;
        else if (taken != 0)
          return failed("Cannot write", path, taken);
      }
    }
    if (!inPlace) {
      if (durability == Durability::Flushed && ::fsync(fd) != 0) return failed("Cannot write", path, errno);
      const FolderOf folder(t.path);
      const std::string_view name = nameOf(t.path);
      CriticalSection section;
      std::string temp;
      int linked = EEXIST;
      for (int attempt = 0; attempt < 64 && linked == EEXIST; ++attempt) {
        temp = temporaryPath(folder.c_str(), name, attempt);
        section.arm(temp, own);
        linked = linkUnnamed(fd, temp.c_str());
      }
      if (linked == kCannotName) {
        closeQuietly(fd);
        r.openError = kCannotName;
        r.writeError = 0;
        continue;
      }
      if (linked != 0) return failed("Cannot write", path, linked);
      // The close comes before the rename: a network file system reports a
      // failed write only there.
      const int closed = ::close(fd);
      fd = -1;
      if (closed != 0) {
        const int err = errno;
        ::unlink(temp.c_str());
        return failed("Cannot write", path, err);
      }
      if (::rename(temp.c_str(), t.path.c_str()) != 0) {
        const int err = errno;
        ::unlink(temp.c_str());
        // A sticky folder lets only the file's owner rename over it.
        if (!replacingFile || (err != EPERM && err != EACCES)) return failed("Cannot replace", path, err);
        inPlace = true;
      } else {
        section.disarm();
        if (durability == Durability::Flushed) syncFolder(folder.c_str());
        return {};
      }
    }

    closeQuietly(fd);
    int err = 0;
    {
      CriticalSection section;
      err = writeInPlace(t.path, t.st, bytes, size, durability);
    }
    if (err == EAGAIN) continue;
    if (err != 0) return failed("Cannot write", path, err);
    return {};
  }
  return failed("Cannot replace", path, EAGAIN);
}

}  // namespace

bool holdsNul(std::string_view name) { return name.find('\0') != std::string_view::npos; }

std::string shownName(std::string_view name) {
  std::string shown;
  shown.reserve(name.size());
  for (char c : name) {
    if (c == '\0')
      shown += "\\0";
    else
      shown += c;
  }
  return shown;
}

Replacement prepareReplacement(std::string path, const void* data, std::size_t size) {
  Replacement r;
  r.path = std::move(path);
  if (!validName(r.path)) return r;
  r.fd = openUnnamed(FolderOf(r.path).c_str());
  if (r.fd < 0) {
    r.openError = errno;
    return r;
  }
  r.writeError = writeAll(r.fd, static_cast<const std::uint8_t*>(data), size);
  return r;
}

std::optional<SaveFailure> putReplacement(Replacement& replacement, const void* data, std::size_t size,
                                          Durability durability) {
  Outcome o = put(replacement, static_cast<const std::uint8_t*>(data), size, durability);
  if (o.ok) return std::nullopt;
  return std::move(o.failure);
}

std::optional<SaveFailure> saveFile(const std::string& path, const void* data, std::size_t size,
                                    Durability durability) {
  Replacement r = prepareReplacement(path, data, size);
  return putReplacement(r, data, size, durability);
}

bool putReplacement(Replacement& replacement, const void* data, std::size_t size, std::string* error) {
  const auto failure = putReplacement(replacement, data, size, Durability::Cached);
  if (failure && error != nullptr) *error = failure->text();
  return !failure;
}

bool writeFileAtomically(const std::string& path, const std::vector<std::uint8_t>& bytes, std::string* error) {
  return writeFileAtomically(path, bytes.data(), bytes.size(), error);
}

bool writeFileAtomically(const std::string& path, const void* data, std::size_t size, std::string* error) {
  Replacement r = prepareReplacement(path, data, size);
  return putReplacement(r, data, size, error);
}

void finishSavesOnTermination() { guard().wanted.store(true); }  // made now, not first in a signal handler

void holdStops() {
  Guard& g = guard();
  installStopHandlers(g);
  g.holders.fetch_add(1);
}

void releaseStops() {
  Guard& g = guard();
  g.holders.fetch_sub(1);
  endIfStopped(g);
}

bool stopWaiting() { return guard().stopSignal.load() != 0; }

}  // namespace output
