// The request channel: other programs of the same user open a conversation
// on a Unix domain socket in the user's runtime folder and send requests in
// the command language, each answered with an acknowledgement. The framing
// is lines (docs/request-server.md):
//
//   server: "STRIPIX System 1" once the peer is accepted
//   client: "EXEC request" | "EXEC-UTF8 request" | "END"
//   server: "ACK n" | "NAK n", " FAILED" when an action failed, then n bytes
//           of notices; "BYE" after END, and the socket is closed.
//
// The server knows no toolkit and no interpreter: a Handler runs each
// request, and an EventLoop (a poll loop, or Qt's through socket notifiers)
// says when a socket is ready. Every socket is non-blocking, so a slow or
// stuck client only ever holds its own buffers. Requests run one at a time
// on the loop's thread; while one runs (it may show a dialog, which runs a
// loop of its own) the others wait.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <string_view>

namespace server {

// The words of the protocol.
inline constexpr std::string_view kGreeting = "STRIPIX System 1";
inline constexpr std::string_view kExec = "EXEC";
inline constexpr std::string_view kExecUtf8 = "EXEC-UTF8";
inline constexpr std::string_view kEnd = "END";
inline constexpr std::string_view kBye = "BYE";
inline constexpr std::string_view kRefusedWord = "REFUSED";
// The text of one request at most (as one line of a script).
inline constexpr std::size_t kMaxRequestBytes = std::size_t{1} << 20;
// Conversations open at once; a further one is refused.
inline constexpr std::size_t kMaxConversations = 64;

// The socket's folder and name: $XDG_RUNTIME_DIR/stripix/System. Empty, with
// the reason, when XDG_RUNTIME_DIR is not set or not an absolute path.
struct SocketPlace {
  std::string folder;
  std::string socket;
  std::string lock;
};
SocketPlace socketPlace(std::string* error);

struct Request {
  std::uint64_t conversation = 0;
  std::string text;
  bool utf8 = false;  // EXEC-UTF8: the text is UTF-8
};

struct Reply {
  bool refused = false;  // negative acknowledgement
  bool failed = false;   // every command accepted, but a build, a save or a file open failed
  std::string notices;   // the messages the request gave, one "Title: text" line each
};

class Handler {
 public:
  virtual Reply execute(const Request& request) = 0;
  // The conversation is over: closed by END, or its client went away.
  virtual void conversationEnded(std::uint64_t conversation) = 0;

 protected:
  ~Handler() = default;
};

// What the server asks of the loop that drives it.
class EventLoop {
 public:
  // Tells the loop which readiness of fd to report to RequestServer::ready;
  // the first call for an fd starts watching it.
  virtual void watch(int fd, bool read, bool write) = 0;
  virtual void unwatch(int fd) = 0;
  // RequestServer::dispatch is to be called soon, from the loop, once the
  // events at hand are handled (more requests are waiting).
  virtual void dispatchSoon() = 0;

 protected:
  ~EventLoop() = default;
};

class RequestServer {
 public:
  RequestServer(Handler& handler, EventLoop& loop);
  ~RequestServer();  // closes every conversation and removes the socket
  RequestServer(const RequestServer&) = delete;
  RequestServer& operator=(const RequestServer&) = delete;

  // Takes the folder (made 0700 when missing; refused unless it is the
  // user's own and private), the lock that makes this the user's one server,
  // and the socket. False, with the reason, when another server holds the
  // lock (alreadyRunning) or anything fails.
  bool listen(const SocketPlace& place, std::string* error, bool* alreadyRunning = nullptr);
  const std::string& socketPath() const { return place_.socket; }

  // From the loop: fd is readable and/or writable (or has hung up).
  void ready(int fd, bool readable, bool writable);
  // Runs the requests waiting, one per conversation in turn.
  void dispatch();

  std::size_t conversations() const { return conversations_.size(); }

 private:
  struct Conversation;
  void accept();
  void refuse(int fd, std::string_view reason);
  void readFrom(Conversation& c);
  void writeTo(Conversation& c);
  bool takeLine(Conversation& c, std::string& line, bool& tooLong);
  bool runNext(Conversation& c);
  void send(Conversation& c, std::string_view header, std::string_view body);
  void updateInterest(Conversation& c);
  void close(std::uint64_t id);
  bool pendingWork(Conversation& c);

  Handler& handler_;
  EventLoop& loop_;
  SocketPlace place_;
  int listenFd_ = -1;
  int lockFd_ = -1;
  std::uint64_t nextId_ = 1;
  std::map<std::uint64_t, std::unique_ptr<Conversation>> conversations_;
  std::map<int, std::uint64_t> byFd_;
  bool running_ = false;  // a request is being run: no other starts
};

}  // namespace server
