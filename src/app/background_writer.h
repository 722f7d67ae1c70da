// Picture files written on a thread of their own, in the order handed over,
// so that a batch run makes its next picture while the system writes the
// last one (the system calls of an atomic write take longer than making a
// label). Each file is written as output::writeFileAtomically writes it.
#pragma once

#include <condition_variable>
#include <cstddef>
#include <cstdint>
#include <deque>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace app {

class BackgroundWriter {
 public:
  BackgroundWriter() = default;
  ~BackgroundWriter();  // finishes the writes still queued
  BackgroundWriter(const BackgroundWriter&) = delete;
  BackgroundWriter& operator=(const BackgroundWriter&) = delete;

  // Queues the write; waits while the queue is full.
  void write(std::string path, std::string bytes);

  struct Failure {
    std::string path;
    std::string error;  // the system's reason
  };
  // Returns once every write handed over is done: the ones that failed, in
  // their order, each reported once.
  std::vector<Failure> wait();

 private:
  struct Job {
    std::string path;
    std::string bytes;
  };
  void run();

  std::mutex mutex_;
  std::condition_variable work_;  // a job queued, or stopping
  std::condition_variable done_;  // room in the queue, or all done
  std::deque<Job> jobs_;
  std::size_t queuedBytes_ = 0;
  bool busy_ = false;  // the thread is writing a job taken off the queue
  bool stopping_ = false;
  std::vector<Failure> failures_;
  std::thread thread_;  // started with the first write
};

}  // namespace app
