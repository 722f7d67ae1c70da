#include "twod/pdf417/cluster_table.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <array>
#include <cerrno>

namespace twod::pdf417 {

namespace {

bool isPattern(const std::string& field) {
  if (field.size() != 8) return false;
  int sum = 0;
  for (char c : field) {
    if (c < '1' || c > '6') return false;
    sum += c - '0';
  }
  return sum == 17;
}

}  // namespace

ClusterTableLoad parseClusterTable(std::string_view text) {
  ClusterTableLoad load;
  auto table = std::make_shared<ClusterTable>();
  std::size_t pos = 0;
  const int total = kClusters * kCodewordValues;
  for (int i = 0; i < total; ++i) {
    // Skip separators, then take the field up to the next one.
    while (pos < text.size() &&
           (text[pos] == ',' || text[pos] == '\n' || text[pos] == '\r' || text[pos] == ' ' || text[pos] == '\t'))
      ++pos;
    std::string field;
    while (pos < text.size() && text[pos] != ',' && text[pos] != '\n' && text[pos] != '\r') {
      if (text[pos] != ' ' && text[pos] != '\t') field.push_back(text[pos]);
      ++pos;
    }
    if (field.empty()) {
      load.error = "the file ends after " + std::to_string(i) + " of " + std::to_string(total) + " patterns";
      return load;
    }
    // Every pattern must be one a symbol can carry, or the rows come out wrong.
    if (!isPattern(field)) {
      load.error = "field " + std::to_string(i + 1) + " is not a pattern: " + field;
      return load;
    }
    table->patterns[static_cast<std::size_t>(i / kCodewordValues)][static_cast<std::size_t>(i % kCodewordValues)] =
        std::move(field);
  }
  load.table = std::move(table);
  return load;
}

// Plain system calls and string joins: the C++ streams and paths would
// bring their locale machinery into the program's start-up.
namespace {

std::string joined(const std::string& dir, const std::string& name) {
  if (dir.empty()) return name;
  return dir.back() == '/' ? dir + name : dir + "/" + name;
}

// The file as far as it reads (a read error ends it, and the table then
// says what is missing); false when it cannot be opened.
bool readWhole(const std::string& path, std::string& out) {
  const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) return false;
  std::array<char, 16384> chunk;
  for (;;) {
    const ssize_t n = ::read(fd, chunk.data(), chunk.size());
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) break;
    out.append(chunk.data(), static_cast<std::size_t>(n));
  }
  ::close(fd);
  return true;
}

}  // namespace

ClusterTableLoad loadClusterTable(const std::string& path) {
  std::string file = path;
  if (file.empty() || file.front() != '/') {
    const std::string dir = programDirectory();
    if (!dir.empty()) file = joined(dir, file);
  }
  std::string text;
  if (!readWhole(file, text)) {
    ClusterTableLoad load;
    load.path = file;
    load.error = "cannot open " + load.path;
    return load;
  }
  ClusterTableLoad load = parseClusterTable(text);
  load.path = file;
  return load;
}

std::string programDirectory() {
  std::array<char, 4096> buffer;
  const ssize_t n = ::readlink("/proc/self/exe", buffer.data(), buffer.size());
  if (n <= 0 || static_cast<std::size_t>(n) >= buffer.size()) return {};
  const std::string exe(buffer.data(), static_cast<std::size_t>(n));
  const std::size_t slash = exe.find_last_of('/');
  if (slash == std::string::npos) return {};
  return slash == 0 ? "/" : exe.substr(0, slash);
}

std::string defaultClusterTablePath() {
  const std::string dir = programDirectory();
  if (dir.empty()) return kClusterFileName;
  // Beside the program in the build tree; an installed program (PREFIX/bin)
  // has it in PREFIX/share/stripix. The program's directory is absolute and
  // plain (from /proc), so its parent is the text before its last "/".
  const std::string beside = joined(dir, kClusterFileName);
  const std::string installed =
      dir.substr(0, dir == "/" ? 0 : dir.find_last_of('/')) + "/share/stripix/" + kClusterFileName;
  struct stat st {};
  if (::stat(beside.c_str(), &st) != 0 && ::stat(installed.c_str(), &st) == 0 && S_ISREG(st.st_mode)) return installed;
  return beside;
}

}  // namespace twod::pdf417
