#include "server/poll_loop.h"

#include <poll.h>
#include <signal.h>
#include <sys/signalfd.h>
#include <unistd.h>

#include <cerrno>
#include <vector>

namespace server {

PollLoop::~PollLoop() {
  if (signalFd_ >= 0) ::close(signalFd_);
}

bool PollLoop::takeStopSignals() {
  sigset_t set;
  ::sigemptyset(&set);
  for (const int sig : {SIGTERM, SIGINT, SIGHUP}) ::sigaddset(&set, sig);
  if (::pthread_sigmask(SIG_BLOCK, &set, nullptr) != 0) return false;
  signalFd_ = ::signalfd(-1, &set, SFD_CLOEXEC | SFD_NONBLOCK);
  return signalFd_ >= 0;
}

int PollLoop::run(RequestServer& server) {
  std::vector<pollfd> fds;
  while (!stopped_) {
    fds.clear();
    if (signalFd_ >= 0) fds.push_back({signalFd_, POLLIN, 0});
    for (const auto& [fd, interest] : watched_) {
      // A socket of no interest now is left out: its hang-up would wake the loop for nothing.
      if (!interest.read && !interest.write) continue;
      const short events = static_cast<short>((interest.read ? POLLIN : 0) | (interest.write ? POLLOUT : 0));
      fds.push_back({fd, events, 0});
    }
    const int timeout = dispatchDue_ ? 0 : -1;
    const int n = ::poll(fds.data(), fds.size(), timeout);
    if (n < 0 && errno != EINTR) return 0;
    for (const pollfd& p : fds) {
      if (p.revents == 0) continue;
      if (p.fd == signalFd_) {
        signalfd_siginfo info{};
        if (::read(signalFd_, &info, sizeof info) == static_cast<ssize_t>(sizeof info))
          return static_cast<int>(info.ssi_signo);
        continue;
      }
      if (watched_.find(p.fd) == watched_.end()) continue;  // closed by an earlier event
      // A hang-up or an error is read, so the server learns of it from recv.
      const bool readable = (p.revents & (POLLIN | POLLHUP | POLLERR)) != 0;
      const bool writable = (p.revents & POLLOUT) != 0;
      server.ready(p.fd, readable, writable);
      if (stopped_) return 0;
    }
    if (dispatchDue_) {
      dispatchDue_ = false;
      server.dispatch();
    }
  }
  return 0;
}

}  // namespace server
