// Picture files written beside the run, in the order handed over, so that a
// batch run makes its next picture while the system writes the last ones
// (the system calls of an atomic write take longer than making a label).
// Two threads share the work: one makes each new file where nothing can see
// it yet, the other puts the files in place one after another, so the files
// appear in the order they were handed over. Each file is written as
// output::writeFileAtomically writes it.
#pragma once

#include <condition_variable>
#include <cstddef>
#include <cstdint>
#include <deque>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "output/picture_files.h"

namespace app {

class BackgroundWriter {
 public:
  BackgroundWriter() = default;
  ~BackgroundWriter();  // finishes the writes still queued
  BackgroundWriter(const BackgroundWriter&) = delete;
  BackgroundWriter& operator=(const BackgroundWriter&) = delete;

  // Queues the write; waits while the queue is full. The bytes are kept,
  // not copied, until the file is in place.
  void write(std::string path, std::string bytes);
  void write(std::string path, std::vector<std::uint8_t> bytes);

  struct Failure {
    std::string path;
    std::string error;  // the system's reason
  };
  // Returns once every write handed over is done: the ones that failed, in
  // their order, each reported once.
  std::vector<Failure> wait();

 private:
  struct Job {
    std::string text;                  // the bytes, when handed over as text
    std::vector<std::uint8_t> binary;  // else these
    output::Replacement file;          // its path; once prepared, the file made
    const void* data() const { return binary.empty() ? static_cast<const void*>(text.data()) : binary.data(); }
    std::size_t size() const { return binary.empty() ? text.size() : binary.size(); }
  };
  void queue(Job job);
  void prepareLoop();
  void putLoop();
  bool idle() const { return toPrepare_.empty() && toPut_.empty() && !preparing_ && !putting_; }

  std::mutex mutex_;
  // Each thread sleeps on its own condition, woken only when it can go on.
  std::condition_variable roomForMaker_;
  std::condition_variable workForPreparer_;
  std::condition_variable workForPutter_;
  std::condition_variable allDone_;
  std::deque<Job> toPrepare_;
  std::deque<Job> toPut_;  // prepared, each holding an open file
  std::size_t queuedBytes_ = 0;
  bool preparing_ = false;
  bool putting_ = false;
  bool stopping_ = false;
  std::vector<Failure> failures_;
  std::thread preparer_;  // both started with the first write
  std::thread putter_;
};

}  // namespace app
