#include "app/background_writer.h"

#include <utility>

#include "output/picture_files.h"

namespace app {

namespace {

// Enough queued work to keep the writer busy through an uneven label, little
// enough memory; the maker is woken when the queue is half empty again, not
// after every file.
constexpr std::size_t kMaxJobs = 32;
constexpr std::size_t kMaxBytes = std::size_t{4} << 20;

}  // namespace

BackgroundWriter::~BackgroundWriter() {
  {
    const std::lock_guard lock(mutex_);
    stopping_ = true;
  }
  work_.notify_one();
  if (thread_.joinable()) thread_.join();
}

void BackgroundWriter::write(std::string path, std::string bytes) {
  std::unique_lock lock(mutex_);
  // One job always fits, however large.
  done_.wait(lock, [this] { return jobs_.empty() || (jobs_.size() < kMaxJobs && queuedBytes_ < kMaxBytes); });
  queuedBytes_ += bytes.size();
  jobs_.push_back({std::move(path), std::move(bytes)});
  if (!thread_.joinable()) thread_ = std::thread([this] { run(); });
  lock.unlock();
  work_.notify_one();
}

std::vector<BackgroundWriter::Failure> BackgroundWriter::wait() {
  std::unique_lock lock(mutex_);
  done_.wait(lock, [this] { return jobs_.empty() && !busy_; });
  return std::exchange(failures_, {});
}

void BackgroundWriter::run() {
  std::unique_lock lock(mutex_);
  for (;;) {
    work_.wait(lock, [this] { return stopping_ || !jobs_.empty(); });
    if (jobs_.empty()) return;
    Job job = std::move(jobs_.front());
    jobs_.pop_front();
    queuedBytes_ -= job.bytes.size();
    busy_ = true;
    const bool roomAgain = jobs_.size() == kMaxJobs / 2;
    lock.unlock();
    if (roomAgain) done_.notify_all();
    std::string error;
    const bool written = output::writeFileAtomically(job.path, job.bytes.data(), job.bytes.size(), &error);
    lock.lock();
    busy_ = false;
    if (!written) failures_.push_back({std::move(job.path), std::move(error)});
    if (jobs_.empty()) {
      lock.unlock();
      done_.notify_all();
      lock.lock();
    }
  }
}

}  // namespace app
