#include "app/background_writer.h"

#include <sched.h>

#include <utility>

namespace app {

namespace {

// The maker, when it has to wait, is woken once the queue is half empty,
// not after every file, and the helper only when it sleeps: a futex wake-up
// costs about as much as making a label.
constexpr std::size_t kWakeMakerAt = BackgroundWriter::kMaxJobs / 2;
// A put job's buffers above this size are freed at once rather than kept in
// its slot: the slots then keep little memory between files.
constexpr std::size_t kKeptBytes = std::size_t{64} << 10;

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
  while (count_ == kMaxJobs || (count_ > 0 && queuedBytes_ >= kMaxBytes)) {
    makerWaiting_ = true;
    roomForMaker_.wait(lock);
    makerWaiting_ = false;
  }
  if (count_ == 0) output::holdStops();
  queuedBytes_ += job.size();
  // The slot's last buffers leave with job, freed once the lock is given up.
  std::swap(ring_[(head_ + count_) % kMaxJobs], job);
  ++count_;
  const bool wake = putterWaiting_;
  if (output::stopWaiting()) {
    // A stop signal waits for the queue: nothing more joins it, and the
    // helper ends the run once it is empty.
    workForPutter_.notify_one();
    for (;;) roomForMaker_.wait(lock);
  }
  lock.unlock();
  if (wake) workForPutter_.notify_one();
}

std::vector<BackgroundWriter::Failure> BackgroundWriter::wait() {
  std::unique_lock lock(mutex_);
  allDone_.wait(lock, [this] { return count_ == 0; });
  return std::exchange(failures_, {});
}

void BackgroundWriter::putLoop() {
  std::unique_lock lock(mutex_);
  for (;;) {
    while (count_ == 0 && !stopping_) {
      putterWaiting_ = true;
      workForPutter_.wait(lock);
      putterWaiting_ = false;
    }
    if (count_ == 0) return;
    // The maker fills only free slots, so this one is the helper's until
    // count_ drops.
    Job& job = ring_[head_];
    lock.unlock();
    std::string error;
    const bool written = output::putReplacement(job.file, job.data(), job.size(), &error);
    const std::size_t size = job.size();
    if (size > kKeptBytes) {
      job.text = std::string();
      job.binary = std::vector<std::uint8_t>();
    }
    lock.lock();
    head_ = (head_ + 1) % kMaxJobs;
    --count_;
    queuedBytes_ -= size;
    if (!written) failures_.push_back({std::move(job.file.path), std::move(error)});
    const bool room = makerWaiting_ && count_ <= kWakeMakerAt;
    if (count_ == 0) {
      output::releaseStops();  // ends the run here if a stop signal came meanwhile
      lock.unlock();
      allDone_.notify_all();
      roomForMaker_.notify_one();
      lock.lock();
    } else if (room) {
      lock.unlock();
      roomForMaker_.notify_one();
      lock.lock();
    }
  }
}

}  // namespace app
