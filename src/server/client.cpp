#include "server/client.h"

#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

namespace server {

Client::~Client() {
  if (fd_ >= 0) ::close(fd_);
}

Client::Opened Client::open(const std::string& socketPath, std::string* error) {
  sockaddr_un addr{};
  if (socketPath.size() >= sizeof addr.sun_path) {
    *error = "the socket path is too long: " + socketPath;
    return Opened::Failed;
  }
  fd_ = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
  if (fd_ < 0) {
    *error = std::string("cannot make a socket: ") + std::strerror(errno);
    return Opened::Failed;
  }
  addr.sun_family = AF_UNIX;
  std::memcpy(addr.sun_path, socketPath.c_str(), socketPath.size() + 1);
  if (::connect(fd_, reinterpret_cast<const sockaddr*>(&addr), sizeof addr) != 0) {
    const int e = errno;
    *error = socketPath + ": " + std::strerror(e);
    return e == ENOENT || e == ECONNREFUSED ? Opened::NoServer : Opened::Failed;
  }
  std::string line;
  if (!readLine(line, error)) return Opened::Failed;
  if (line.rfind(kRefusedWord, 0) == 0) {
    *error = "the server refused the conversation: " + line.substr(std::min(line.size(), kRefusedWord.size() + 1));
    return Opened::Refused;
  }
  if (line != kGreeting) {
    *error = "not a Stripix request server: " + socketPath;
    return Opened::Failed;
  }
  return Opened::Ok;
}

bool Client::sendAll(std::string_view bytes, std::string* error) {
  while (!bytes.empty()) {
    const ssize_t n = ::send(fd_, bytes.data(), bytes.size(), MSG_NOSIGNAL);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) {
      *error = std::string("the conversation broke: ") + std::strerror(errno);
      return false;
    }
    bytes.remove_prefix(static_cast<std::size_t>(n));
  }
  return true;
}

bool Client::readLine(std::string& line, std::string* error) {
  for (;;) {
    const std::size_t end = buffer_.find('\n');
    if (end != std::string::npos) {
      line.assign(buffer_, 0, end);
      buffer_.erase(0, end + 1);
      return true;
    }
    char block[4096];
    const ssize_t n = ::recv(fd_, block, sizeof block, 0);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) {
      *error = n == 0 ? "the server closed the conversation"
                      : std::string("the conversation broke: ") + std::strerror(errno);
      return false;
    }
    buffer_.append(block, static_cast<std::size_t>(n));
  }
}

bool Client::readBytes(std::size_t n, std::string& out, std::string* error) {
  while (buffer_.size() < n) {
    char block[4096];
    const ssize_t got = ::recv(fd_, block, sizeof block, 0);
    if (got < 0 && errno == EINTR) continue;
    if (got <= 0) {
      *error = "the server closed the conversation";
      return false;
    }
    buffer_.append(block, static_cast<std::size_t>(got));
  }
  out.assign(buffer_, 0, n);
  buffer_.erase(0, n);
  return true;
}

std::optional<Reply> Client::execute(std::string_view text, bool utf8, std::string* error) {
  if (text.find('\n') != std::string_view::npos) {
    *error = "a request cannot hold a line end (code notation gives 10 and 13)";
    return std::nullopt;
  }
  std::string line(utf8 ? kExecUtf8 : kExec);
  line += ' ';
  line.append(text);
  line += '\n';
  if (!sendAll(line, error)) return std::nullopt;
  std::string header;
  if (!readLine(header, error)) return std::nullopt;
  // "ACK n" or "NAK n", then " FAILED" when an action failed.
  Reply reply;
  const bool ack = header.rfind("ACK ", 0) == 0;
  if (!ack && header.rfind("NAK ", 0) != 0) {
    *error = "not a reply: " + header;
    return std::nullopt;
  }
  reply.refused = !ack;
  std::size_t pos = 4;
  std::size_t n = 0;
  if (pos >= header.size() || header[pos] < '0' || header[pos] > '9') {
    *error = "not a reply: " + header;
    return std::nullopt;
  }
  while (pos < header.size() && header[pos] >= '0' && header[pos] <= '9' && n <= kMaxRequestBytes * 16)
    n = n * 10 + static_cast<std::size_t>(header[pos++] - '0');
  reply.failed = header.compare(pos, std::string::npos, " FAILED") == 0;
  if (!readBytes(n, reply.notices, error)) return std::nullopt;
  return reply;
}

bool Client::end(std::string* error) {
  if (!sendAll(std::string(kEnd) + "\n", error)) return false;
  std::string line;
  if (!readLine(line, error)) return false;
  if (line != kBye) {
    *error = "not a reply to END: " + line;
    return false;
  }
  return true;
}

}  // namespace server
