// Picture files written beside the run, in the order handed over, so that a
// batch run makes its next picture while the system puts the last ones in
// place (the system calls of an atomic write take longer than making a
// label). The calling thread makes each new file where nothing can see it
// yet (output::prepareReplacement); one helper thread puts the files in
// place one after another, so they appear in the order they were handed
// over. Each file is written as output::writeFileAtomically writes it.
//
// The helper is started only where it can help: not for a run's first save
// (a run of one label starts no thread), and never when the process may use
// only one processor; then each save is put in place before write returns.
// A stop signal (output::finishSavesOnTermination) waits for the files
// queued: they are put in place, and then the run ends by the signal.
#pragma once

#include <array>
#include <condition_variable>
#include <cstddef>
#include <cstdint>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "output/file_replacement.h"

namespace app {

class BackgroundWriter {
 public:
  // Whether the helper thread may be used: as the processors the process
  // may run on allow, never, or from the first save on (for tests).
  enum class Helper { ByProcessors, Never, Always };
  explicit BackgroundWriter(Helper helper = Helper::ByProcessors);
  ~BackgroundWriter();  // finishes the writes still queued
  BackgroundWriter(const BackgroundWriter&) = delete;
  BackgroundWriter& operator=(const BackgroundWriter&) = delete;

  // Writes or queues the file; waits while the queue is full. The bytes are
  // kept, not copied, until the file is in place.
  void write(std::string path, std::string bytes);
  void write(std::string path, std::vector<std::uint8_t> bytes);

  struct Failure {
    std::string path;
    std::string error;  // the system's reason
  };
  // Returns once every write handed over is done: the ones that failed, in
  // their order, each reported once.
  std::vector<Failure> wait();

  // The processors this process may run on (its affinity mask, at most the
  // machine's count).
  static unsigned usableProcessors();

  // Enough prepared files to carry the helper through an uneven label, few
  // open files and little memory.
  static constexpr std::size_t kMaxJobs = 32;
  static constexpr std::size_t kMaxBytes = std::size_t{4} << 20;

 private:
  struct Job {
    std::string text;                  // the bytes, when handed over as text
    std::vector<std::uint8_t> binary;  // else these
    output::Replacement file;          // prepared: the new file, open
    const void* data() const { return binary.empty() ? static_cast<const void*>(text.data()) : binary.data(); }
    std::size_t size() const { return binary.empty() ? text.size() : binary.size(); }
  };
  void handOver(Job job);
  void putNow(Job& job);  // with no helper running
  void putLoop();

  Helper helper_;
  std::size_t savesDone_ = 0;  // before the helper started
  std::mutex mutex_;
  std::condition_variable workForPutter_;
  std::condition_variable roomForMaker_;
  std::condition_variable allDone_;
  // Prepared jobs, each holding an open file, from head_ on; count_ takes
  // in the one being put. A slot keeps the small buffers of the job it held
  // until the maker fills it again, so they are freed on the thread that
  // made them.
  std::array<Job, kMaxJobs> ring_;
  std::size_t head_ = 0;
  std::size_t count_ = 0;
  std::size_t queuedBytes_ = 0;
  bool putterWaiting_ = false;
  bool makerWaiting_ = false;
  bool stopping_ = false;
  std::vector<Failure> failures_;
  std::thread putter_;  // started with the first save that can use it
};

}  // namespace app
