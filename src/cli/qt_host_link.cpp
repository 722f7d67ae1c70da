/*
 * Moves whole buffers over a stream socket, where one call may carry only part of them, and packs
 * numbers in a byte order that does not depend on the machine.
 */
#include "qt_host_link.h"

#include <sys/socket.h>
#include <unistd.h>

#include <cerrno>

namespace stripix::host {

bool sendAll(int fd, const void* data, std::size_t size) {
  const auto* p = static_cast<const char*>(data);
  while (size > 0) {
    // Never SIGPIPE: a host that is gone is a failed file, not the end of the run.
    const ssize_t n = ::send(fd, p, size, MSG_NOSIGNAL);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return false;
    p += n;
    size -= static_cast<std::size_t>(n);
  }
  return true;
}

bool receiveAll(int fd, void* data, std::size_t size) {
  auto* p = static_cast<char*>(data);
  while (size > 0) {
    const ssize_t n = ::recv(fd, p, size, 0);
    if (n < 0 && errno == EINTR) continue;
    // recv gives 0 at end of stream, so a part cut short also counts as failure.
    if (n <= 0) return false;
    p += n;
    size -= static_cast<std::size_t>(n);
  }
  return true;
}

void appendNumber(std::string& out, std::uint32_t v) {
  // 0x1234 becomes the bytes 34 12 00 00.
  const char b[4] = {static_cast<char>(v), static_cast<char>(v >> 8), static_cast<char>(v >> 16),
                     static_cast<char>(v >> 24)};
  out.append(b, 4);
}

std::uint32_t numberAt(const unsigned char* p) {
  // The top byte is widened first: shifted as an int, 0x80 or more would reach the sign bit.
  return p[0] | (p[1] << 8) | (p[2] << 16) | (std::uint32_t{p[3]} << 24);
}

}  // namespace stripix::host
