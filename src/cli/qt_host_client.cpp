// The statically linked program's side of the Qt host (see qt_module.h).
#include <fcntl.h>
#include <spawn.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "qt_host_link.h"
#include "qt_module.h"
#include "render/picture_bytes.h"
#include "twod/pdf417/cluster_table.h"

// Runs raster encoding and the desktop window in a separate host program. For raster files the
// first encode starts the host with one end of a socket pair, and later ones reuse it, one request
// and one answer in strict turn. A host that fails to start or breaks off is not started again.
// For the window, the host takes over the process instead.
extern char** environ;

namespace stripix {

namespace {

std::string hostPath() {
  const std::string dir = twod::pdf417::programDirectory();
  return (dir.empty() ? std::string(".") : dir) + "/" + kQtHostName;
}

}  // namespace

DeferredRasterService::~DeferredRasterService() {
  if (host_ < 0) return;
  ::close(host_);  // the host ends at the end of its requests
  int status = 0;
  while (::waitpid(hostPid_, &status, 0) < 0 && errno == EINTR) {}
}

std::vector<std::uint8_t> DeferredRasterService::encode(const render::Picture& picture, app::PictureFileKind kind,
                                                        int dpiX, int dpiY) {
  if (!tried_) {
    tried_ = true;
    int pair[2];
    const std::string path = hostPath();
    std::string error;
    // Close-on-exec keeps pair[0] out of the host. A host holding a copy of that end would see no
    // end of stream when the program closes it, and waitpid would not return.
    if (::socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, pair) != 0) {
      error = std::strerror(errno);
    } else {
      // The host's end as its descriptor 3; its standard input is not the run's.
      posix_spawn_file_actions_t actions;
      posix_spawn_file_actions_init(&actions);
      posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
      posix_spawn_file_actions_adddup2(&actions, pair[1], 3);
      std::string name = kQtHostName;
      std::string mode = "--raster";
      char* args[] = {name.data(), mode.data(), nullptr};
      pid_t pid = -1;
      // posix_spawn returns the error number itself, so strerror takes spawned and not errno.
      const int spawned = ::posix_spawn(&pid, path.c_str(), &actions, nullptr, args, environ);
      posix_spawn_file_actions_destroy(&actions);
      ::close(pair[1]);
      if (spawned != 0) {
        ::close(pair[0]);
        error = "cannot start " + path + ": " + std::strerror(spawned);
      } else {
        host_ = pair[0];
        hostPid_ = pid;
      }
    }
    if (host_ < 0) std::fprintf(stderr, "stripix: raster files need %s: %s\n", kQtModuleName, error.c_str());
  }
  if (host_ < 0) return {};
  const std::string bytes = render::pictureBytes(picture);
  std::string request;
  host::appendNumber(request, static_cast<std::uint32_t>(kind));
  host::appendNumber(request, static_cast<std::uint32_t>(dpiX));
  host::appendNumber(request, static_cast<std::uint32_t>(dpiY));
  host::appendNumber(request, static_cast<std::uint32_t>(bytes.size()));
  unsigned char length[4];
  std::vector<std::uint8_t> file;
  if (host::sendAll(host_, request.data(), request.size()) && host::sendAll(host_, bytes.data(), bytes.size()) &&
      host::receiveAll(host_, length, sizeof length)) {
    // A length of 0 still succeeds, as receiveAll has nothing to read: the caller gets an empty
    // file and the host stays for the next picture.
    file.resize(host::numberAt(length));
    if (host::receiveAll(host_, file.data(), file.size())) return file;
  }
  // The host is gone (it said why on standard error): no more raster files.
  ::close(host_);
  // Marks the host as gone, so later calls return at once and the destructor neither closes nor
  // waits a second time.
  host_ = -1;
  int status = 0;
  while (::waitpid(hostPid_, &status, 0) < 0 && errno == EINTR) {}
  return {};
}

int runWindowInHost(int argc, char** argv, const RunOptions& options) {
  const std::string path = hostPath();
  std::vector<std::string> head = {kQtHostName, "--window", options.configFile, options.acceptPrompts ? "1" : "0"};
  std::vector<char*> args;
  for (std::string& h : head) args.push_back(h.data());
  // The caller's argv keeps its program name: with argc 1 the host gets 5 arguments, the fewest
  // its main accepts for --window, and passes on argv + 4 with a count of 1.
  for (int i = 0; i < argc; ++i) args.push_back(argv[i]);
  args.push_back(nullptr);
  ::execv(path.c_str(), args.data());
  std::fprintf(stderr, "stripix: the desktop window needs %s: cannot start %s: %s\n", kQtModuleName, path.c_str(),
               std::strerror(errno));
  return 2;
}

}  // namespace stripix
