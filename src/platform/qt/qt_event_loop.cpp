#include "platform/qt/qt_event_loop.h"

#include <QSocketNotifier>
#include <QTimer>

namespace platform {

namespace {

// A notifier may go while its own signal is being delivered: it is switched
// off at once (the descriptor may be reused by the next conversation) and
// deleted once the loop is back.
void retire(QSocketNotifier* notifier) {
  if (notifier == nullptr) return;
  notifier->setEnabled(false);
  notifier->deleteLater();
}

}  // namespace

QtEventLoop::QtEventLoop(QObject* parent) : QObject(parent) {}

QtEventLoop::~QtEventLoop() {
  for (auto& [fd, n] : notifiers_) {
    delete n.read;
    delete n.write;
  }
}

void QtEventLoop::watch(int fd, bool read, bool write) {
  Notifiers& n = notifiers_[fd];
  const auto make = [this, fd](QSocketNotifier::Type type) {
    auto* notifier = new QSocketNotifier(fd, type, this);
    const bool readable = type == QSocketNotifier::Read;
    connect(notifier, &QSocketNotifier::activated, this, [this, fd, readable] {
      if (server_ != nullptr) server_->ready(fd, readable, !readable);
    });
    return notifier;
  };
  if (read && n.read == nullptr) n.read = make(QSocketNotifier::Read);
  if (write && n.write == nullptr) n.write = make(QSocketNotifier::Write);
  if (n.read != nullptr) n.read->setEnabled(read);
  if (n.write != nullptr) n.write->setEnabled(write);
}

void QtEventLoop::unwatch(int fd) {
  const auto it = notifiers_.find(fd);
  if (it == notifiers_.end()) return;
  retire(it->second.read);
  retire(it->second.write);
  notifiers_.erase(it);
}

void QtEventLoop::dispatchSoon() {
  if (dispatchDue_) return;
  dispatchDue_ = true;
  QTimer::singleShot(0, this, [this] {
    dispatchDue_ = false;
    if (server_ != nullptr) server_->dispatch();
  });
}

}  // namespace platform
