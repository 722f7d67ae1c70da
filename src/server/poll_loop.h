// The request server's loop without a window: poll() over the sockets, and
// the stop signals taken as events so a server stops between requests,
// never inside one.
#pragma once

#include <map>

#include "server/request_server.h"

namespace server {

class PollLoop final : public EventLoop {
 public:
  PollLoop() = default;
  ~PollLoop();
  PollLoop(const PollLoop&) = delete;
  PollLoop& operator=(const PollLoop&) = delete;

  void watch(int fd, bool read, bool write) override { watched_[fd] = {read, write}; }
  void unwatch(int fd) override { watched_.erase(fd); }
  void dispatchSoon() override { dispatchDue_ = true; }

  // SIGTERM, SIGINT and SIGHUP end run() instead of the process; call
  // before any thread is started, so every thread leaves them to the loop.
  bool takeStopSignals();
  // Ends run() once the events at hand are handled.
  void stop() { stopped_ = true; }

  // Runs until stop() or a stop signal: 0, or the signal's number.
  int run(RequestServer& server);

 private:
  struct Interest {
    bool read = false;
    bool write = false;
  };
  std::map<int, Interest> watched_;
  bool dispatchDue_ = false;
  bool stopped_ = false;
  int signalFd_ = -1;
};

}  // namespace server
