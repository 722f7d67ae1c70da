#include "app/background_writer.h"

#include <sched.h>

#include <utility>

namespace app {

namespace {

// Enough prepared files to carry the helper through an uneven label, few
// open files and little memory. The maker, when it has to wait, is woken
// once the queue is half empty, not after every file, and the helper only
// when it sleeps: a futex wake-up costs about as much as making a label.
constexpr std::size_t kMaxJobs = 32;
constexpr std::size_t kMaxBytes = std::size_t{4} << 20;

}  // namespace

unsigned BackgroundWriter::usableProcessors() {
  unsigned machine = std::thread::hardware_concurrency();
  cpu_set_t set;
  CPU_ZERO(&set);
  if (::sched_getaffinity(0, sizeof set, &set) == 0) {
    const auto allowed = static_cast<unsigned>(CPU_COUNT(&set));
    if (machine == 0 || allowed < machine) machine = allowed;
  }
  return machine == 0 ? 1 : machine;
}

BackgroundWriter::BackgroundWriter(Helper helper) : helper_(helper) {}

BackgroundWriter::~BackgroundWriter() {
  {
    const std::lock_guard lock(mutex_);
    stopping_ = true;
  }
  workForPutter_.notify_one();
  if (putter_.joinable()) putter_.join();
}

void BackgroundWriter::write(std::string path, std::string bytes) {
  Job job;
  job.text = std::move(bytes);
  job.file.path = std::move(path);
  handOver(std::move(job));
}

void BackgroundWriter::write(std::string path, std::vector<std::uint8_t> bytes) {
  Job job;
  job.binary = std::move(bytes);
  job.file.path = std::move(path);
  handOver(std::move(job));
}

void BackgroundWriter::putNow(Job& job) {
  std::string error;
  if (!output::putReplacement(job.file, job.data(), job.size(), &error))
    failures_.push_back({std::move(job.file.path), std::move(error)});
}

void BackgroundWriter::handOver(Job job) {
  // The new file is made here, where the label was made: the helper's part,
  // the naming, costs about as much, so the two keep pace.
  job.file = output::prepareReplacement(std::move(job.file.path), job.data(), job.size());
  if (!putter_.joinable()) {
    // The processors are counted at the second save: a run of one label
    // asks nothing it does not need.
    const bool useHelper =
        helper_ == Helper::Always || (helper_ == Helper::ByProcessors && savesDone_ > 0 && usableProcessors() > 1);
    ++savesDone_;
    if (!useHelper) {
      if (helper_ == Helper::ByProcessors && savesDone_ > 1) helper_ = Helper::Never;  // counted once
      putNow(job);
      return;
    }
  }
  std::unique_lock lock(mutex_);
  if (!putter_.joinable()) putter_ = std::thread([this] { putLoop(); });
  // One job always fits, however large.
  while (!toPut_.empty() && (toPut_.size() >= kMaxJobs || queuedBytes_ >= kMaxBytes)) {
    makerWaiting_ = true;
    roomForMaker_.wait(lock);
    makerWaiting_ = false;
  }
  queuedBytes_ += job.size();
  toPut_.push_back(std::move(job));
  const bool wake = putterWaiting_;
  lock.unlock();
  if (wake) workForPutter_.notify_one();
}

std::vector<BackgroundWriter::Failure> BackgroundWriter::wait() {
  std::unique_lock lock(mutex_);
  allDone_.wait(lock, [this] { return toPut_.empty() && !putting_; });
  return std::exchange(failures_, {});
}

void BackgroundWriter::putLoop() {
  std::unique_lock lock(mutex_);
  for (;;) {
    while (toPut_.empty() && !stopping_) {
      putterWaiting_ = true;
      workForPutter_.wait(lock);
      putterWaiting_ = false;
    }
    if (toPut_.empty()) return;
    Job job = std::move(toPut_.front());
    toPut_.pop_front();
    const bool room = makerWaiting_ && toPut_.size() <= kMaxJobs / 2;
    putting_ = true;
    lock.unlock();
    if (room) roomForMaker_.notify_one();
    std::string error;
    const bool written = output::putReplacement(job.file, job.data(), job.size(), &error);
    const std::size_t size = job.size();
    std::string path = written ? std::string() : std::move(job.file.path);
    job = Job{};  // the bytes go before the lock is taken again
    lock.lock();
    putting_ = false;
    queuedBytes_ -= size;
    if (!written) failures_.push_back({std::move(path), std::move(error)});
    if (toPut_.empty()) {
      lock.unlock();
      allDone_.notify_all();
      roomForMaker_.notify_one();  // a maker held back by the byte limit
      lock.lock();
    }
  }
}

}  // namespace app
