#include "server/request_server.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <vector>

namespace server {

namespace {

// What is read of a conversation before its lines are taken: a line at the
// limit and one more block.
constexpr std::size_t kLineLimit = kMaxRequestBytes + kExecUtf8.size() + 3;  // verb, blank, CR
constexpr std::size_t kReadBlock = 64 * 1024;
// Replies a client has not read yet; past this its next request waits.
constexpr std::size_t kMaxPendingOutput = std::size_t{1} << 20;

std::string systemError(int error) { return std::strerror(error); }

std::string octal(unsigned mode) {
  char text[8];
  std::snprintf(text, sizeof text, "%04o", mode & 07777);
  return text;
}

std::string tooLongText() {
  return "stripix: the request is longer than " + std::to_string(kMaxRequestBytes) + " bytes; it is refused\n";
}

// The folder must be this user's, a folder (not a link to one) and closed
// to everyone else: the socket inside is reached only through it.
bool privateFolder(const std::string& folder, std::string* error) {
  if (::mkdir(folder.c_str(), 0700) != 0 && errno != EEXIST) {
    *error = "cannot make " + folder + ": " + systemError(errno);
    return false;
  }
  struct stat st {};
  if (::lstat(folder.c_str(), &st) != 0) {
    *error = "cannot read " + folder + ": " + systemError(errno);
    return false;
  }
  if (!S_ISDIR(st.st_mode) || st.st_uid != ::geteuid() || (st.st_mode & 077) != 0) {
    *error = folder + " is not a private folder of this user (mode " + octal(st.st_mode) + ", owner " +
             std::to_string(st.st_uid) + "); the request server will not use it";
    return false;
  }
  return true;
}

}  // namespace

SocketPlace socketPlace(std::string* error) {
  const char* runtime = std::getenv("XDG_RUNTIME_DIR");
  if (runtime == nullptr || *runtime == '\0') {
    if (error) *error = "XDG_RUNTIME_DIR is not set: the request server lives in the user's runtime folder";
    return {};
  }
  if (runtime[0] != '/') {
    if (error) *error = std::string("XDG_RUNTIME_DIR is not an absolute path: ") + runtime;
    return {};
  }
  std::string base = runtime;
  while (base.size() > 1 && base.back() == '/') base.pop_back();
  SocketPlace place;
  place.folder = base + "/stripix";
  place.socket = place.folder + "/System";
  place.lock = place.folder + "/System.lock";
  if (place.socket.size() >= sizeof(sockaddr_un{}.sun_path)) {
    if (error) *error = "the socket path is too long for the system: " + place.socket;
    return {};
  }
  return place;
}

struct RequestServer::Conversation {
  std::uint64_t id = 0;
  int fd = -1;
  // What came and is not taken yet: in from head. Lines are taken by
  // moving head, and the bytes before it are dropped only now and then, so
  // a buffer of many short lines costs no more than one long one.
  std::string in;
  std::size_t head = 0;
  std::size_t scanned = 0;   // no line end in [head, scanned)
  bool skipping = false;     // the rest of a line too long is dropped
  bool inputClosed = false;  // the client sends no more (closed, half-closed or gone)
  bool ending = false;       // END came: BYE, then close
  bool broken = false;       // the client cannot be written to
  std::string out;
  std::size_t sent = 0;
  bool watchingWrite = false;
  bool watchingRead = true;

  std::size_t unread() const { return in.size() - head; }
  // Where the next line ends; npos when its end has not come yet.
  std::size_t lineEnd() {
    const std::size_t end = in.find('\n', scanned);
    scanned = end == std::string::npos ? in.size() : end;
    return end;
  }
  // The bytes before upTo are taken.
  void consume(std::size_t upTo) {
    head = upTo;
    scanned = std::max(scanned, head);
    if (head == in.size()) {
      dropAll();
    } else if (head >= kReadBlock) {
      in.erase(0, head);
      scanned -= head;
      head = 0;
    }
  }
  void dropAll() {
    // The room a long request took goes back.
    if (in.capacity() > 4 * kReadBlock)
      std::string().swap(in);
    else
      in.clear();
    head = scanned = 0;
  }
};

RequestServer::RequestServer(Handler& handler, EventLoop& loop) : handler_(handler), loop_(loop) {}

RequestServer::~RequestServer() {
  for (auto& [id, c] : conversations_) {
    loop_.unwatch(c->fd);
    ::close(c->fd);
  }
  conversations_.clear();
  if (listenFd_ >= 0) {
    loop_.unwatch(listenFd_);
    ::close(listenFd_);
    // The name goes before the lock: a server starting next makes its own.
    ::unlink(place_.socket.c_str());
  }
  if (lockFd_ >= 0) ::close(lockFd_);
}

bool RequestServer::listen(const SocketPlace& place, std::string* error, bool* alreadyRunning) {
  if (alreadyRunning) *alreadyRunning = false;
  if (place.socket.empty()) {
    *error = "no place for the socket";
    return false;
  }
  if (!privateFolder(place.folder, error)) return false;

  // One server per user: the lock is held as long as the process lives, so a
  // server that died leaves a socket the next one may replace.
  const int lock = ::open(place.lock.c_str(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW, 0600);
  if (lock < 0) {
    *error = "cannot open " + place.lock + ": " + systemError(errno);
    return false;
  }
  if (::flock(lock, LOCK_EX | LOCK_NB) != 0) {
    const int e = errno;
    char pid[32] = {};
    const ssize_t n = ::pread(lock, pid, sizeof pid - 1, 0);
    ::close(lock);
    if (e == EWOULDBLOCK) {
      if (alreadyRunning) *alreadyRunning = true;
      std::string holder = n > 0 ? std::string(pid, static_cast<std::size_t>(n)) : std::string();
      while (!holder.empty() && (holder.back() == '\n' || holder.back() == ' ')) holder.pop_back();
      *error = "a request server already runs for this user" + (holder.empty() ? "" : " (process " + holder + ")") +
               " at " + place.socket;
    } else {
      *error = "cannot lock " + place.lock + ": " + systemError(e);
    }
    return false;
  }
  const std::string pid = std::to_string(::getpid()) + "\n";
  // The pid only names the holder in a refusal; the lock is what counts.
  const bool named =
      ::ftruncate(lock, 0) == 0 && ::pwrite(lock, pid.data(), pid.size(), 0) == static_cast<ssize_t>(pid.size());
  (void)named;

  const int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0);
  if (fd < 0) {
    *error = "cannot make a socket: " + systemError(errno);
    ::close(lock);
    return false;
  }
  sockaddr_un addr{};
  addr.sun_family = AF_UNIX;
  std::memcpy(addr.sun_path, place.socket.c_str(), place.socket.size() + 1);
  ::unlink(place.socket.c_str());  // left by a server that died; the lock is ours
  if (::bind(fd, reinterpret_cast<const sockaddr*>(&addr), sizeof addr) != 0 ||
      ::chmod(place.socket.c_str(), 0600) != 0 || ::listen(fd, 64) != 0) {
    *error = "cannot listen at " + place.socket + ": " + systemError(errno);
    ::close(fd);
    ::unlink(place.socket.c_str());
    ::close(lock);
    return false;
  }
  place_ = place;
  listenFd_ = fd;
  lockFd_ = lock;
  loop_.watch(listenFd_, true, false);
  return true;
}

void RequestServer::refuse(int fd, std::string_view reason) {
  const std::string line = std::string(kRefusedWord) + " " + std::string(reason) + "\n";
  (void)::send(fd, line.data(), line.size(), MSG_NOSIGNAL | MSG_DONTWAIT);
  ::close(fd);
}

void RequestServer::accept() {
  for (int i = 0; i < 16; ++i) {
    const int fd = ::accept4(listenFd_, nullptr, nullptr, SOCK_NONBLOCK | SOCK_CLOEXEC);
    if (fd < 0) return;  // EAGAIN, or a client gone before it was taken
    ucred peer{};
    socklen_t size = sizeof peer;
    if (::getsockopt(fd, SOL_SOCKET, SO_PEERCRED, &peer, &size) != 0 || peer.uid != ::geteuid()) {
      refuse(fd, "the server takes conversations only from its own user");
      continue;
    }
    if (conversations_.size() >= kMaxConversations) {
      refuse(fd, "too many conversations are open");
      continue;
    }
    auto c = std::make_unique<Conversation>();
    c->id = nextId_++;
    c->fd = fd;
    Conversation& conv = *c;
    byFd_[fd] = c->id;
    conversations_[c->id] = std::move(c);
    loop_.watch(fd, true, false);
    send(conv, kGreeting, {});
  }
}

void RequestServer::ready(int fd, bool readable, bool writable) {
  if (fd == listenFd_) {
    if (readable) accept();
    return;
  }
  const auto it = byFd_.find(fd);
  if (it == byFd_.end()) return;
  Conversation& c = *conversations_.at(it->second);
  if (writable) writeTo(c);
  if (readable) readFrom(c);
  updateInterest(c);
  dispatch();
}

void RequestServer::readFrom(Conversation& c) {
  if (c.inputClosed || c.ending) return;
  // Enough for the next line; the rest stays with the system until it is
  // taken, so a client that sends faster than its requests run is held up.
  char block[kReadBlock];
  while (c.unread() <= kLineLimit) {
    const ssize_t n = ::recv(c.fd, block, sizeof block, MSG_DONTWAIT);
    if (n > 0) {
      c.in.append(block, static_cast<std::size_t>(n));
      continue;
    }
    if (n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK || errno == EINTR)) return;
    // The end of its input (a half-close included) or a failure: the
    // requests already complete are still answered.
    c.inputClosed = true;
    return;
  }
}

void RequestServer::writeTo(Conversation& c) {
  while (!c.broken && c.sent < c.out.size()) {
    const ssize_t n = ::send(c.fd, c.out.data() + c.sent, c.out.size() - c.sent, MSG_NOSIGNAL | MSG_DONTWAIT);
    if (n > 0) {
      c.sent += static_cast<std::size_t>(n);
      continue;
    }
    if (n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK || errno == EINTR)) break;
    c.broken = true;  // the client is gone: what it was sent is lost with it
  }
  if (c.broken || c.sent == c.out.size()) {
    if (c.out.capacity() > 4 * kReadBlock)
      std::string().swap(c.out);
    else
      c.out.clear();
    c.sent = 0;
  } else if (c.sent > kReadBlock) {
    c.out.erase(0, c.sent);
    c.sent = 0;
  }
}

void RequestServer::updateInterest(Conversation& c) {
  const bool wantWrite = !c.broken && c.sent < c.out.size();
  const bool wantRead = !c.inputClosed && !c.broken && !c.ending && c.unread() <= kLineLimit;
  if (wantWrite != c.watchingWrite || wantRead != c.watchingRead) {
    c.watchingWrite = wantWrite;
    c.watchingRead = wantRead;
    loop_.watch(c.fd, wantRead, wantWrite);
  }
}

void RequestServer::send(Conversation& c, std::string_view header, std::string_view body) {
  if (c.broken) return;
  c.out.append(header);
  c.out += '\n';
  c.out.append(body);
  writeTo(c);
  updateInterest(c);
}

bool RequestServer::takeLine(Conversation& c, std::string& line, bool& tooLong) {
  tooLong = false;
  for (;;) {
    const std::size_t end = c.lineEnd();
    if (end == std::string::npos) {
      if (c.skipping) {
        c.dropAll();
        return false;
      }
      if (c.unread() > kLineLimit) {
        // Refused now; what follows up to the line end is dropped as it comes.
        c.dropAll();
        c.skipping = true;
        tooLong = true;
        return true;
      }
      return false;
    }
    if (c.skipping) {
      c.consume(end + 1);
      c.skipping = false;
      continue;
    }
    line.assign(c.in, c.head, end - c.head);
    c.consume(end + 1);
    if (!line.empty() && line.back() == '\r') line.pop_back();
    if (line.empty()) continue;  // blank lines are no requests
    return true;
  }
}

bool RequestServer::pendingWork(Conversation& c) {
  if (c.ending || c.broken) return false;
  if (c.out.size() - c.sent > kMaxPendingOutput) return false;
  return c.lineEnd() != std::string::npos || (!c.skipping && c.unread() > kLineLimit) || (c.skipping && c.unread() > 0);
}

// One line of the conversation; false when it has none complete.
bool RequestServer::runNext(Conversation& c) {
  if (!pendingWork(c)) return false;
  std::string line;
  bool tooLong = false;
  if (!takeLine(c, line, tooLong)) return false;
  const std::uint64_t id = c.id;
  std::string header;
  std::string body;
  if (tooLong) {
    header = "NAK";
    body = tooLongText();
  } else if (line == kEnd) {
    c.ending = true;
    c.dropAll();
    send(c, kBye, {});
    return true;
  } else {
    Request request;
    request.conversation = id;
    const auto verb = [&line](std::string_view word) {
      return line.size() >= word.size() && line.compare(0, word.size(), word) == 0 &&
             (line.size() == word.size() || line[word.size()] == ' ');
    };
    if (verb(kExecUtf8)) {
      request.utf8 = true;
      request.text = line.substr(std::min(line.size(), kExecUtf8.size() + 1));
    } else if (verb(kExec)) {
      request.text = line.substr(std::min(line.size(), kExec.size() + 1));
    } else {
      header = "NAK";
      body = "stripix: not a request: a line starts with EXEC, EXEC-UTF8 or END\n";
    }
    if (header.empty() && request.text.size() > kMaxRequestBytes) {
      header = "NAK";
      body = tooLongText();
    }
    if (header.empty()) {
      std::string().swap(line);
      running_ = true;
      Reply reply = handler_.execute(request);
      running_ = false;
      // The conversation may have gone while the request ran.
      const auto it = conversations_.find(id);
      if (it == conversations_.end()) return true;
      header = reply.refused ? "NAK" : "ACK";
      body = std::move(reply.notices);
      if (reply.failed) {
        header += " " + std::to_string(body.size()) + " FAILED";
        send(*it->second, header, body);
        return true;
      }
    }
  }
  header += " " + std::to_string(body.size());
  send(c, header, body);
  return true;
}

void RequestServer::dispatch() {
  if (running_) return;
  // One line of each conversation in turn, so none waits behind another's
  // pipeline; the loop comes back for the rest.
  std::vector<std::uint64_t> ids;
  ids.reserve(conversations_.size());
  for (const auto& entry : conversations_) ids.push_back(entry.first);
  for (const std::uint64_t id : ids) {
    auto it = conversations_.find(id);
    if (it == conversations_.end()) continue;
    runNext(*it->second);
    it = conversations_.find(id);
    if (it != conversations_.end()) updateInterest(*it->second);
  }
  // Lines that came while a request ran, in any conversation, wait for the next turn.
  bool more = false;
  for (auto& entry : conversations_) more = more || pendingWork(*entry.second);
  // Conversations that are over: after END once BYE is out, after the
  // client's end once every complete request is answered, or at once when
  // the client cannot be written to.
  std::vector<std::uint64_t> over;
  for (auto& [id, c] : conversations_) {
    const bool flushed = c->sent >= c->out.size();
    if (c->broken || (c->ending && flushed) || (c->inputClosed && !pendingWork(*c) && flushed)) over.push_back(id);
  }
  for (const std::uint64_t id : over) close(id);
  if (more) loop_.dispatchSoon();
}

void RequestServer::close(std::uint64_t id) {
  const auto it = conversations_.find(id);
  if (it == conversations_.end()) return;
  const int fd = it->second->fd;
  loop_.unwatch(fd);
  ::close(fd);
  byFd_.erase(fd);
  conversations_.erase(it);
  handler_.conversationEnded(id);
}

}  // namespace server
