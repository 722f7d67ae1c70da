// peak CMD [ARGS...]: runs CMD and prints its wall time, its CPU time (user
// and system, every thread) and its peak resident memory. A child's ru_maxrss also counts the memory of whoever forked
// it (the kernel keeps the larger of the old and the new image across exec), so the fork happens here, in a small
// static program, not in the Python driver.
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>

int main(int argc, char** argv) {
  if (argc < 2) {
    std::fprintf(stderr, "usage: peak CMD [ARGS...]\n");
    return 2;
  }
  const auto start = std::chrono::steady_clock::now();
  const pid_t pid = fork();
  if (pid < 0) return 2;
  if (pid == 0) {
    execvp(argv[1], argv + 1);
    _exit(127);
  }
  int status = 0;
  rusage usage{};
  if (wait4(pid, &status, 0, &usage) < 0) return 2;
  const std::chrono::duration<double, std::micro> took = std::chrono::steady_clock::now() - start;
  const auto us = [](const timeval& t) { return static_cast<double>(t.tv_sec) * 1e6 + static_cast<double>(t.tv_usec); };
  std::fprintf(stderr, "peak: wall_us=%.0f user_us=%.0f sys_us=%.0f peak_kb=%ld\n", took.count(), us(usage.ru_utime),
               us(usage.ru_stime), usage.ru_maxrss);
  return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
}
