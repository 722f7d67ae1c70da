// label_floor SOURCE_DIR OUT_DIR [--split]
//
// The floor of the label-files rows: the files of SOURCE_DIR (a run's
// labels, read into memory first, in name order) written again into the
// empty OUT_DIR with exactly the system calls a save of a new name makes
// (output::saveFile): open an unnamed file in the folder, write it, link it
// in under its name (which succeeds only while the name is free), close.
// No encoding, no parsing, no threads: what remains of a batch once every
// label is made. --split puts the naming on a second thread, as the
// program's writer does where two processors are free (the files still
// appear in order), to show the wall time two processors allow.
//
// Prints "floor: files=N wall_us=W cpu_us=C" (C: user + system time of the
// whole process).
#include <dirent.h>
#include <fcntl.h>
#include <sys/resource.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <string>
#include <thread>
#include <vector>

namespace {

struct Label {
  std::string name;
  std::string bytes;
  int fd = -1;
};

double cpuMicroseconds() {
  rusage u{};
  ::getrusage(RUSAGE_SELF, &u);
  return (u.ru_utime.tv_sec + u.ru_stime.tv_sec) * 1e6 + u.ru_utime.tv_usec + u.ru_stime.tv_usec;
}

bool readLabels(const std::string& dir, std::vector<Label>& labels) {
  DIR* d = ::opendir(dir.c_str());
  if (d == nullptr) return false;
  while (const dirent* e = ::readdir(d))
    if (e->d_name[0] != '.') labels.push_back({e->d_name, {}});
  ::closedir(d);
  std::sort(labels.begin(), labels.end(), [](const Label& a, const Label& b) { return a.name < b.name; });
  for (Label& l : labels) {
    const int fd = ::open((dir + "/" + l.name).c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) return false;
    char chunk[65536];
    ssize_t n;
    while ((n = ::read(fd, chunk, sizeof chunk)) > 0) l.bytes.append(chunk, static_cast<std::size_t>(n));
    ::close(fd);
  }
  return true;
}

bool prepare(const char* folder, Label& l) {
  l.fd = ::open(folder, O_TMPFILE | O_WRONLY | O_CLOEXEC, 0666);
  return l.fd >= 0 && ::pwrite(l.fd, l.bytes.data(), l.bytes.size(), 0) == static_cast<ssize_t>(l.bytes.size());
}

bool put(const std::string& out, const Label& l) {
  const bool linked = ::linkat(l.fd, "", AT_FDCWD, (out + "/" + l.name).c_str(), AT_EMPTY_PATH) == 0;
  return ::close(l.fd) == 0 && linked;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 3) {
    std::fprintf(stderr, "usage: label_floor SOURCE_DIR OUT_DIR [--split]\n");
    return 2;
  }
  const std::string source = argv[1];
  const std::string out = argv[2];
  const bool split = argc > 3 && std::strcmp(argv[3], "--split") == 0;
  std::vector<Label> labels;
  if (!readLabels(source, labels) || labels.empty()) {
    std::fprintf(stderr, "label_floor: cannot read %s\n", source.c_str());
    return 1;
  }
  // The names are made beforehand too: the program makes them from its script.
  const double cpu0 = cpuMicroseconds();
  const auto t0 = std::chrono::steady_clock::now();
  bool ok = true;
  if (!split) {
    for (Label& l : labels) ok = prepare(out.c_str(), l) && put(out, l) && ok;
  } else {
    // A spinning hand-over: no futex, so this stays a floor for the wall time.
    std::atomic<std::size_t> ready{0};
    std::thread putter([&] {
      for (std::size_t i = 0; i < labels.size(); ++i) {
        while (ready.load(std::memory_order_acquire) <= i) std::this_thread::yield();
        ok = put(out, labels[i]) && ok;
      }
    });
    for (std::size_t i = 0; i < labels.size(); ++i) {
      ok = prepare(out.c_str(), labels[i]) && ok;
      ready.store(i + 1, std::memory_order_release);
    }
    putter.join();
  }
  const double wall = std::chrono::duration<double, std::micro>(std::chrono::steady_clock::now() - t0).count();
  const double cpu = cpuMicroseconds() - cpu0;
  if (!ok) {
    std::fprintf(stderr, "label_floor: a file could not be written in %s\n", out.c_str());
    return 1;
  }
  std::printf("floor: files=%zu wall_us=%.0f cpu_us=%.0f\n", labels.size(), wall, cpu);
  return 0;
}
