// The request server on Qt's loop: a socket notifier for each readiness the
// server asks for, so the window keeps painting and answering the user
// while conversations come and go. Requests run from the notifiers, on the
// window's thread.
#pragma once

#include <QObject>

#include <map>
#include <memory>

#include "server/request_server.h"

class QSocketNotifier;

namespace platform {

class QtEventLoop final : public QObject, public server::EventLoop {
 public:
  explicit QtEventLoop(QObject* parent = nullptr);
  ~QtEventLoop() override;

  // The server the notifiers report to; set before it listens.
  void attach(server::RequestServer* server) { server_ = server; }

  void watch(int fd, bool read, bool write) override;
  void unwatch(int fd) override;
  void dispatchSoon() override;

 private:
  struct Notifiers {
    QSocketNotifier* read = nullptr;
    QSocketNotifier* write = nullptr;
  };
  server::RequestServer* server_ = nullptr;
  std::map<int, Notifiers> notifiers_;
  bool dispatchDue_ = false;
};

}  // namespace platform
