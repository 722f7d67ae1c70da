#include "app/background_writer.h"

#include <utility>

namespace app {

namespace {

// Enough queued work to keep the threads busy through an uneven label,
// little enough memory and few open files. The maker, when it has to wait,
// is woken once the queue is half empty, not after every file.
constexpr std::size_t kMaxJobs = 32;
constexpr std::size_t kMaxBytes = std::size_t{4} << 20;
constexpr std::size_t kMaxPrepared = 8;

}  // namespace

BackgroundWriter::~BackgroundWriter() {
  {
    const std::lock_guard lock(mutex_);
    stopping_ = true;
  }
  workForPreparer_.notify_one();
  workForPutter_.notify_one();
  if (preparer_.joinable()) preparer_.join();
  if (putter_.joinable()) putter_.join();
}

void BackgroundWriter::write(std::string path, std::string bytes) {
  Job job;
  job.text = std::move(bytes);
  job.file.path = std::move(path);
  queue(std::move(job));
}

void BackgroundWriter::write(std::string path, std::vector<std::uint8_t> bytes) {
  Job job;
  job.binary = std::move(bytes);
  job.file.path = std::move(path);
  queue(std::move(job));
}

void BackgroundWriter::queue(Job job) {
  std::unique_lock lock(mutex_);
  // One job always fits, however large.
  roomForMaker_.wait(
      lock, [this] { return toPrepare_.empty() || (toPrepare_.size() < kMaxJobs && queuedBytes_ < kMaxBytes); });
  queuedBytes_ += job.size();
  toPrepare_.push_back(std::move(job));
  if (!preparer_.joinable()) {
    preparer_ = std::thread([this] { prepareLoop(); });
    putter_ = std::thread([this] { putLoop(); });
  }
  lock.unlock();
  workForPreparer_.notify_one();
}

std::vector<BackgroundWriter::Failure> BackgroundWriter::wait() {
  std::unique_lock lock(mutex_);
  allDone_.wait(lock, [this] { return idle(); });
  return std::exchange(failures_, {});
}

void BackgroundWriter::prepareLoop() {
  std::unique_lock lock(mutex_);
  for (;;) {
    workForPreparer_.wait(lock, [this] {
      return (stopping_ && toPrepare_.empty()) || (!toPrepare_.empty() && toPut_.size() < kMaxPrepared);
    });
    if (toPrepare_.empty()) break;
    Job job = std::move(toPrepare_.front());
    toPrepare_.pop_front();
    const bool room = toPrepare_.size() == kMaxJobs / 2 || toPrepare_.empty();
    preparing_ = true;
    lock.unlock();
    if (room) roomForMaker_.notify_one();
    job.file = output::prepareReplacement(std::move(job.file.path), job.data(), job.size());
    lock.lock();
    preparing_ = false;
    toPut_.push_back(std::move(job));
    lock.unlock();
    workForPutter_.notify_one();
    lock.lock();
  }
  lock.unlock();
  workForPutter_.notify_one();  // the putter may stop once it has put the rest
}

void BackgroundWriter::putLoop() {
  std::unique_lock lock(mutex_);
  for (;;) {
    workForPutter_.wait(lock, [this] { return !toPut_.empty() || (stopping_ && toPrepare_.empty() && !preparing_); });
    if (toPut_.empty()) return;
    Job job = std::move(toPut_.front());
    toPut_.pop_front();
    const bool room = toPut_.size() == kMaxPrepared - 1;
    putting_ = true;
    lock.unlock();
    if (room) workForPreparer_.notify_one();
    std::string error;
    const bool written = output::putReplacement(job.file, job.data(), job.size(), &error);
    lock.lock();
    putting_ = false;
    queuedBytes_ -= job.size();
    if (!written) failures_.push_back({std::move(job.file.path), std::move(error)});
    if (idle()) {
      lock.unlock();
      allDone_.notify_all();
      roomForMaker_.notify_one();  // a maker held back by the byte limit
      lock.lock();
    }
  }
}

}  // namespace app
