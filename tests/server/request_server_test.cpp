// The request server on a loop of the test's own, with a handler that runs
// a loop of its own while a request runs, as a dialog does in the window:
// no request starts inside another, and the ones that came meanwhile run
// after it, in order.
#include "server/request_server.h"

#include <gtest/gtest.h>
#include <poll.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include <cstdio>

#include <map>
#include <string>
#include <thread>
#include <vector>

#include "server/client.h"
#include "support/scratch_dir.h"

namespace {

// Socket readiness by poll(), the way a toolkit's loop reports it.
class TestLoop final : public server::EventLoop {
 public:
  void watch(int fd, bool read, bool write) override { watched[fd] = {read, write}; }
  void unwatch(int fd) override { watched.erase(fd); }
  void dispatchSoon() override { dispatchDue = true; }

  // One round: waits for any watched socket (or extra) and reports them.
  // True when extra became readable.
  bool round(server::RequestServer& server, int extra = -1) {
    std::vector<pollfd> fds;
    if (extra >= 0) fds.push_back({extra, POLLIN, 0});
    for (const auto& [fd, i] : watched)
      if (i.first || i.second)
        fds.push_back({fd, static_cast<short>((i.first ? POLLIN : 0) | (i.second ? POLLOUT : 0)), 0});
    if (::poll(fds.data(), fds.size(), dispatchDue ? 0 : 10000) <= 0 && !dispatchDue) return false;
    bool extraReady = false;
    for (const pollfd& p : fds) {
      if (p.revents == 0) continue;
      if (p.fd == extra) {
        extraReady = true;
        continue;
      }
      if (watched.count(p.fd) != 0)
        server.ready(p.fd, (p.revents & (POLLIN | POLLHUP | POLLERR)) != 0, (p.revents & POLLOUT) != 0);
    }
    if (dispatchDue) {
      dispatchDue = false;
      server.dispatch();
    }
    return extraReady;
  }

  std::map<int, std::pair<bool, bool>> watched;
  bool dispatchDue = false;
};

class DialogHandler final : public server::Handler {
 public:
  server::Reply execute(const server::Request& request) override {
    ++depth;
    maxDepth = std::max(maxDepth, depth);
    order.push_back(request.text);
    if (request.text == "[DIALOG]") {
      // The dialog's own loop: the server's sockets go on being served
      // until the test says the other client's request is in.
      char byte = 0;
      (void)::write(started[1], "x", 1);
      while (!loop->round(*server, proceed[0])) {}
      (void)::read(proceed[0], &byte, 1);
      // Once more, so what came before the word is read too.
      for (const auto& [fd, interest] : std::map(loop->watched)) server->ready(fd, true, false);
    }
    --depth;
    return {request.text == "[XYZ]", false, request.text == "[DIALOG]" ? "Stripix: a dialog\n" : ""};
  }
  void conversationEnded(std::uint64_t) override { ++ended; }

  TestLoop* loop = nullptr;
  server::RequestServer* server = nullptr;
  int started[2] = {-1, -1};
  int proceed[2] = {-1, -1};
  int depth = 0;
  int maxDepth = 0;
  int ended = 0;
  std::vector<std::string> order;
};

TEST(RequestServer, NoRequestRunsInsideAnotherAndTheWaitingOnesFollowInOrder) {
  testsupport::ScratchDir scratch("stripix-server");
  const std::string folder = scratch.path("stripix");
  const server::SocketPlace place{folder, folder + "/System", folder + "/System.lock"};
  TestLoop loop;
  DialogHandler handler;
  ASSERT_EQ(::pipe(handler.started), 0);
  ASSERT_EQ(::pipe(handler.proceed), 0);
  server::RequestServer server(handler, loop);
  handler.loop = &loop;
  handler.server = &server;
  std::string error;
  ASSERT_TRUE(server.listen(place, &error)) << error;
  struct stat st {};
  ASSERT_EQ(::stat(folder.c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 0777, 0700u);

  std::vector<server::Reply> first;
  std::thread a([&] {
    server::Client c;
    std::string e;
    ASSERT_EQ(c.open(place.socket, &e), server::Client::Opened::Ok) << e;
    for (const char* r : {"[DIALOG]", "[AFTER DIALOG]"})
      if (auto reply = c.execute(r, false, &e)) first.push_back(*reply);
    c.end(&e);
  });
  std::string secondReply;
  std::thread b([&] {
    char byte = 0;
    (void)::read(handler.started[0], &byte, 1);  // the dialog is up
    // The greeting comes once the server took the conversation; the line is
    // with the server's socket once send returns; only then may the dialog end.
    const int fd = ::socket(AF_UNIX, SOCK_STREAM, 0);
    sockaddr_un addr{};
    addr.sun_family = AF_UNIX;
    std::snprintf(addr.sun_path, sizeof addr.sun_path, "%s", place.socket.c_str());
    ASSERT_EQ(::connect(fd, reinterpret_cast<const sockaddr*>(&addr), sizeof addr), 0);
    std::string in;
    const auto line = [&] {
      char ch = 0;
      std::string l;
      while (::recv(fd, &ch, 1, 0) == 1 && ch != '\n') l += ch;
      return l;
    };
    EXPECT_EQ(line(), "STRIPIX System 1");
    const std::string request = "EXEC [XYZ]\n";
    ASSERT_EQ(::send(fd, request.data(), request.size(), 0), static_cast<ssize_t>(request.size()));
    (void)::write(handler.proceed[1], "x", 1);
    secondReply = line();
    ASSERT_EQ(::send(fd, "END\n", 4, 0), 4);
    EXPECT_EQ(line(), "BYE");
    ::close(fd);
  });
  while (handler.ended < 2) loop.round(server);
  a.join();
  b.join();

  EXPECT_EQ(handler.maxDepth, 1);
  EXPECT_EQ(handler.order, (std::vector<std::string>{"[DIALOG]", "[XYZ]", "[AFTER DIALOG]"}));
  ASSERT_EQ(first.size(), 2u);
  EXPECT_FALSE(first[0].refused);
  EXPECT_EQ(first[0].notices, "Stripix: a dialog\n");
  EXPECT_EQ(secondReply, "NAK 0");
}

}  // namespace
