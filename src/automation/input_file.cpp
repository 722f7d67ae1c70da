#include "automation/input_file.h"

#include <fcntl.h>
#include <poll.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>

namespace automation {

namespace {

constexpr std::size_t kBlock = 64 * 1024;

std::string systemText(int err) { return std::strerror(err != 0 ? err : EIO); }

std::string notRegular(const struct stat& st) {
  // A folder says so in the system's words, as reading one always did.
  return S_ISDIR(st.st_mode) ? systemText(EISDIR) : std::string(kNotRegularFile);
}

}  // namespace

int openInputFile(const std::string& path, std::string* error, bool* wrongKind) {
  bool ignored = false;
  bool& refusedForKind = wrongKind ? *wrongKind : ignored;
  refusedForKind = false;
  // Looked at before opening, so no device or FIFO is ever opened (opening
  // some devices acts on them), and again after, in case the name moved.
  struct stat st {};
  if (::stat(path.c_str(), &st) != 0) {
    *error = systemText(errno);
    return -1;
  }
  if (!S_ISREG(st.st_mode)) {
    *error = notRegular(st);
    refusedForKind = true;
    return -1;
  }
  const int fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
  if (fd < 0) {
    *error = systemText(errno);
    return -1;
  }
  if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
    refusedForKind = !S_ISREG(st.st_mode);
    *error = refusedForKind ? notRegular(st) : systemText(errno);
    ::close(fd);
    return -1;
  }
  const int flags = ::fcntl(fd, F_GETFL);
  if (flags >= 0) ::fcntl(fd, F_SETFL, flags & ~O_NONBLOCK);
  return fd;
}

InputFileRead readInputFile(const std::string& path, std::size_t limit) {
  InputFileRead out;
  const int fd = openInputFile(path, &out.error);
  if (fd < 0) return out;
  auto tooLarge = [&] {
    ::close(fd);
    out.tooLarge = true;
    out.error = kFileTooLarge;
    std::string().swap(out.bytes);
    return out;
  };
  struct stat st {};
  const std::size_t size = ::fstat(fd, &st) == 0 && st.st_size > 0 ? static_cast<std::size_t>(st.st_size) : 0;
  if (size > limit) return tooLarge();

  // Room for the size the file gives and one byte more to meet its end, so
  // a file that tells its size is read without moving the bytes; one that
  // grows, or gives no size (/proc), grows the room up to limit + 1 bytes.
  std::string& bytes = out.bytes;
  bytes.resize(std::min(std::max(size, kBlock - 1), limit) + 1);
  std::size_t used = 0;
  for (;;) {
    if (used == bytes.size()) {
      if (used > limit) return tooLarge();
      bytes.resize(std::min(limit + 1, std::max(used * 2, used + kBlock)));
    }
    const ssize_t n = ::read(fd, bytes.data() + used, bytes.size() - used);
    if (n < 0) {
      if (errno == EINTR) continue;
      out.error = systemText(errno);
      ::close(fd);
      std::string().swap(bytes);
      return out;
    }
    if (n == 0) break;
    used += static_cast<std::size_t>(n);
  }
  ::close(fd);
  if (used > limit) return tooLarge();
  bytes.resize(used);
  out.ok = true;
  return out;
}

bool LineReader::fill() {
  if (start_ > 0) {
    buffer_.erase(0, start_);
    scan_ -= start_;
    start_ = 0;
  }
  const std::size_t old = buffer_.size();
  // Never more room than the longest line, its line end and one block.
  if (buffer_.capacity() < old + kBlock)
    buffer_.reserve(std::min(std::max(buffer_.capacity() * 2, old + kBlock), limit_ + 2 + kBlock));
  buffer_.resize(old + kBlock);
  for (;;) {
    const ssize_t n = ::read(fd_, buffer_.data() + old, kBlock);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK)) {
      // Standard input handed over non-blocking: wait for it as a blocking read would.
      pollfd p{fd_, POLLIN, 0};
      ::poll(&p, 1, -1);
      continue;
    }
    if (n < 0) {
      error_ = systemText(errno);
      failed_ = true;
      buffer_.resize(old);
      return false;
    }
    buffer_.resize(old + static_cast<std::size_t>(n));
    if (n == 0) end_ = true;
    return n > 0;
  }
}

LineReader::Result LineReader::next(std::string& line) {
  for (;;) {
    const std::size_t lf = buffer_.find('\n', scan_);
    if (lf != std::string::npos) {
      std::size_t length = lf - start_;
      if (length > 0 && buffer_[lf - 1] == '\r') --length;
      ++lines_;
      if (length > limit_) return Result::TooLong;
      line.assign(buffer_, start_, length);
      start_ = scan_ = lf + 1;
      return Result::Line;
    }
    scan_ = buffer_.size();
    // No line end yet: the line is too long once it cannot fit even when the
    // last byte turns out to be the CR of a CR LF.
    const std::size_t pending = buffer_.size() - start_;
    if (pending > limit_ + 1 || (pending == limit_ + 1 && buffer_.back() != '\r')) {
      ++lines_;
      return Result::TooLong;
    }
    if (failed_) return Result::Failed;
    if (end_) {
      if (pending == 0) return Result::End;
      std::size_t length = pending;
      if (buffer_.back() == '\r') --length;
      ++lines_;
      line.assign(buffer_, start_, length);
      start_ = scan_ = buffer_.size();
      return Result::Line;
    }
    fill();
  }
}

}  // namespace automation
