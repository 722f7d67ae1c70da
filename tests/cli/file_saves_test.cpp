// Saves through the real program: what replacing a file keeps and refuses
// (as root and, through setpriv, as the ordinary user nobody), names that
// hold a NUL, names at the length limit, runs stopped in the middle of a
// batch of saves, and the memory a very large raster file takes.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <grp.h>
#include <pwd.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <random>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include "automation/config_file.h"
#include "support/scratch_dir.h"

extern char** environ;

namespace {

namespace fs = std::filesystem;

using testsupport::slurp;

void spit(const fs::path& p, const std::string& bytes) {
  std::ofstream(p, std::ios::binary | std::ios::trunc) << bytes;
}

std::set<std::string> entries(const fs::path& dir) {
  std::set<std::string> names;
  for (const auto& e : fs::directory_iterator(dir)) names.insert(e.path().filename().string());
  return names;
}

struct Account {
  uid_t uid = 0;
  gid_t gid = 0;
};

// The ordinary user the permission cases run as.
Account nobody() {
  Account a{65534, 65534};
  if (const passwd* p = ::getpwnam("nobody")) a.uid = p->pw_uid;
  if (const group* g = ::getgrnam("nogroup")) a.gid = g->gr_gid;
  return a;
}

struct Finished {
  int exitStatus = -1;  // -1 when ended by a signal
  int signal = 0;
  std::string err;
  long maxRssKb = 0;
};

// The program running, standard error read from a pipe. Reading it to its
// end also waits for the helper that cleans up after the run, which keeps
// standard error open until it is done.
class Running {
 public:
  Running(const fs::path& cwd, const std::string& program, const std::vector<std::string>& args,
          const std::string& input, bool asNobody) {
    std::vector<std::string> argv;
    if (asNobody) argv = {"setpriv", "--reuid=nobody", "--regid=nogroup", "--clear-groups"};
    argv.push_back(program);
    argv.insert(argv.end(), args.begin(), args.end());
    std::vector<char*> cargv;
    for (auto& a : argv) cargv.push_back(a.data());
    cargv.push_back(nullptr);
    std::vector<std::string> env{"QT_QPA_PLATFORM=offscreen"};
    for (char** e = environ; *e != nullptr; ++e)
      if (std::strncmp(*e, "QT_QPA_PLATFORM=", 16) != 0) env.emplace_back(*e);
    std::vector<char*> cenv;
    for (auto& e : env) cenv.push_back(e.data());
    cenv.push_back(nullptr);
    const std::string dir = cwd.string();

    int in[2], err[2];
    if (::pipe2(in, O_CLOEXEC) != 0 || ::pipe2(err, O_CLOEXEC) != 0) return;
    pid_ = ::fork();
    if (pid_ == 0) {
      ::dup2(in[0], 0);
      ::dup2(err[1], 2);
      const int devNull = ::open("/dev/null", O_WRONLY);
      ::dup2(devNull, 1);
      if (::chdir(dir.c_str()) != 0) ::_exit(126);
      ::execvpe(cargv[0], cargv.data(), cenv.data());
      ::_exit(127);
    }
    ::close(in[0]);
    ::close(err[1]);
    errFd_ = err[0];
    std::size_t done = 0;
    while (done < input.size()) {
      const ssize_t n = ::write(in[1], input.data() + done, input.size() - done);
      if (n <= 0) break;
      done += static_cast<std::size_t>(n);
    }
    ::close(in[1]);
  }
  Running(const Running&) = delete;
  Running& operator=(const Running&) = delete;
  ~Running() {
    if (pid_ > 0) finish();
  }

  pid_t pid() const { return pid_; }
  void kill(int sig) const { ::kill(pid_, sig); }

  Finished finish() {
    Finished f;
    char buf[4096];
    for (ssize_t n; (n = ::read(errFd_, buf, sizeof buf)) > 0;) f.err.append(buf, static_cast<std::size_t>(n));
    ::close(errFd_);
    int status = 0;
    rusage usage{};
    while (::wait4(pid_, &status, 0, &usage) < 0 && errno == EINTR) {}
    pid_ = -1;
    if (WIFEXITED(status)) f.exitStatus = WEXITSTATUS(status);
    if (WIFSIGNALED(status)) f.signal = WTERMSIG(status);
    f.maxRssKb = usage.ru_maxrss;
    return f;
  }

 private:
  pid_t pid_ = -1;
  int errFd_ = -1;
};

class FileSaves : public testing::Test {
 protected:
  void SetUp() override {
    // Searchable by the ordinary user, whatever the umask.
    fs::permissions(dir_, fs::perms::owner_all | fs::perms::group_read | fs::perms::group_exec |
                              fs::perms::others_read | fs::perms::others_exec);
    root_ = ::geteuid() == 0;
  }
  // A copy of the program the ordinary user can run wherever the build is.
  std::string programForNobody() {
    const fs::path copy = dir_ / "stripix";
    if (!fs::exists(copy)) {
      fs::copy_file(STRIPIX_BINARY, copy);
      fs::permissions(copy, fs::perms::owner_all | fs::perms::group_read | fs::perms::group_exec |
                                fs::perms::others_read | fs::perms::others_exec);
    }
    return copy.string();
  }

  Finished run(const fs::path& cwd, const std::vector<std::string>& args, const std::string& input = "",
               bool asNobody = false) {
    Running r(cwd, asNobody ? programForNobody() : std::string(STRIPIX_BINARY), args, input, asNobody);
    return r.finish();
  }

  testsupport::ScratchDir scratch_{"stripix-saves"};
  const fs::path& dir_ = scratch_.dir();
  bool root_ = false;
};

// ---------------------------------------------------------------- replacing a file

enum class Kind { Picture, Configuration };

struct SaveRow {
  const char* label;
  bool asNobody = false;
  bool needsRoot = false;  // the set-up gives files to other users
  // The usual set-up: folder `sub` of the mode, root's or nobody's, holding
  // the file "old" of the mode, root's or nobody's.
  const char* sub = nullptr;
  mode_t folderMode = 0755;
  bool nobodysFolder = false;
  mode_t fileMode = 0644;
  bool nobodysFile = false;
  // Instead of the usual set-up, for the rows out of that pattern: makes the
  // folder and what the name holds; returns the folder to run in.
  std::function<fs::path(const fs::path& base, const std::string& name)> setUp = nullptr;
  bool longName = false;  // the name takes all 255 bytes
  bool saved = false;
  const char* pictureMessage = nullptr;  // a refusal's text on standard error
  const char* configMessage = nullptr;
  bool sameFile = false;  // written in place: the same inode
};

constexpr mode_t kAnyMode = 07777 + 1;

// Owner, group and mode of what the name holds before and after must agree
// (unless the row says otherwise), the folder must hold exactly what it held.
TEST_F(FileSaves, ReplacingAFileKeepsWhatItHadOrRefuses) {
  const Account user = nobody();
  auto usualSetUp = [&](const fs::path& base, const SaveRow& row, const std::string& name) {
    const fs::path d = base / row.sub;
    fs::create_directories(d);
    EXPECT_EQ(::chown(d.c_str(), row.nobodysFolder ? user.uid : 0, static_cast<gid_t>(-1)), 0);
    EXPECT_EQ(::chmod(d.c_str(), row.folderMode), 0);
    const fs::path p = d / name;
    spit(p, "old");
    EXPECT_EQ(::chown(p.c_str(), row.nobodysFile ? user.uid : 0, row.nobodysFile ? user.gid : 0), 0);
    EXPECT_EQ(::chmod(p.c_str(), row.fileMode), 0);
    return d;
  };
  const std::vector<SaveRow> rows = {
      {.label = "nobody over his own 0444 file: refused, unchanged",
       .asNobody = true,
       .needsRoot = true,
       .sub = "open",
       .folderMode = 0777,
       .fileMode = 0444,
       .nobodysFile = true,
       .saved = false,
       .pictureMessage = "Cannot replace NAME: Permission denied",
       .configMessage = "Error Saving File: NAME - Permission denied"},
      {.label = "nobody over root's 0666 file in a sticky folder: written in place, as echo > file",
       .asNobody = true,
       .needsRoot = true,
       .sub = "sticky",
       .folderMode = 01777,
       .fileMode = 0666,
       .saved = true,
       .sameFile = true},
      {.label = "nobody over root's 0666 file in an open folder: in place, root keeps it",
       .asNobody = true,
       .needsRoot = true,
       .sub = "open",
       .folderMode = 0777,
       .fileMode = 0666,
       .saved = true,
       .sameFile = true},
      {.label = "nobody over his own file in a read-only folder: in place",
       .asNobody = true,
       .needsRoot = true,
       .sub = "ro",
       .folderMode = 0755,
       .fileMode = 0644,
       .nobodysFile = true,
       .saved = true,
       .sameFile = true},
      {.label = "nobody over root's 0644 file in a read-only folder: refused",
       .asNobody = true,
       .needsRoot = true,
       .sub = "ro",
       .folderMode = 0755,
       .fileMode = 0644,
       .saved = false,
       .pictureMessage = "Cannot create a file in .: Permission denied",
       .configMessage = "Error Saving File: NAME - Permission denied"},
      {.label = "nobody over his own 0640 file in his folder: replaced whole, mode kept",
       .asNobody = true,
       .needsRoot = true,
       .sub = "own",
       .folderMode = 0755,
       .nobodysFolder = true,
       .fileMode = 0640,
       .nobodysFile = true,
       .saved = true},
      {.label = "root over nobody's 0640 file: replaced whole, owner and group kept",
       .needsRoot = true,
       .sub = "rootdir",
       .folderMode = 0755,
       .fileMode = 0640,
       .nobodysFile = true,
       .saved = true},
      {.label = "root over a 0444 file: written, as root may, and still 0444",
       .needsRoot = true,
       .sub = "rootdir",
       .folderMode = 0755,
       .fileMode = 0444,
       .saved = true},
      {.label = "a file with a second hard link: in place, both names show the new content",
       .setUp =
           [](const fs::path& b, const std::string& n) {
             const fs::path d = b / "linked";
             fs::create_directories(d);
             spit(d / n, "old");
             fs::create_hard_link(d / n, d / ("other-" + n));
             return d;
           },
       .saved = true,
       .sameFile = true},
      {.label = "a FIFO: refused, left as it is",
       .setUp =
           [](const fs::path& b, const std::string& n) {
             const fs::path d = b / "fifo";
             fs::create_directories(d);
             EXPECT_EQ(::mkfifo((d / n).c_str(), 0644), 0);
             return d;
           },
       .saved = false,
       .pictureMessage = "Cannot replace NAME: not a regular file",
       .configMessage = "Error Saving File: NAME - not a regular file"},
      {.label = "a folder: refused",
       .setUp =
           [](const fs::path& b, const std::string& n) {
             const fs::path d = b / "dir";
             fs::create_directories(d / n);
             return d;
           },
       .saved = false,
       .pictureMessage = "Cannot replace NAME: Is a directory",
       .configMessage = "Error Saving File: NAME - Is a directory"},
      {.label = "a free 255-byte name: made",
       .setUp = [](const fs::path& b, const std::string&) { return b / "long"; },
       .longName = true,
       .saved = true},
      {.label = "a taken 255-byte name: replaced whole",
       .setUp =
           [](const fs::path& b, const std::string& n) {
             const fs::path d = b / "long";
             fs::create_directories(d);
             spit(d / n, "old");
             return d;
           },
       .longName = true,
       .saved = true},
  };

  for (const Kind kind : {Kind::Picture, Kind::Configuration}) {
    const bool picture = kind == Kind::Picture;
    for (const SaveRow& row : rows) {
      SCOPED_TRACE(std::string(picture ? "picture: " : "configuration: ") + row.label);
      if (row.needsRoot && !root_) {
        std::printf("skipped without root: %s\n", row.label);
        continue;
      }
      const bool longName = row.longName;
      const std::string ext = picture ? ".svg" : ".scf";
      const std::string name = longName ? std::string(255 - ext.size(), 'n') + ext : "f" + ext;
      const fs::path base = dir_ / (picture ? "p" : "c");
      fs::remove_all(base);
      fs::create_directories(base);
      const fs::path d = row.setUp ? row.setUp(base, name) : usualSetUp(base, row, name);
      fs::create_directories(d);
      const fs::path target = d / name;
      struct stat before {};
      const bool existed = ::lstat(target.c_str(), &before) == 0;
      std::set<std::string> expectedNames = entries(d);
      if (row.saved) expectedNames.insert(name);

      const std::string request =
          picture ? "[CODE39][MSGTEXT=AB][BUILD/COPY][SAVEBARCODE(" + name + ")]" : "[SAVECONFIG(" + name + ")]";
      const Finished f = run(d, {"--exec", request}, "", row.asNobody);
      // A failed save is reported (exit status 4), not refused.
      EXPECT_EQ(f.exitStatus, row.saved ? 0 : 4) << f.err;
      EXPECT_EQ(entries(d), expectedNames);  // nothing left beside it

      struct stat after {};
      ASSERT_EQ(::lstat(target.c_str(), &after), 0);
      if (!row.saved) {
        std::string message = picture ? row.pictureMessage : row.configMessage;
        if (const auto at = message.find("NAME"); at != std::string::npos) message.replace(at, 4, name);
        EXPECT_NE(f.err.find(message), std::string::npos) << f.err;
        EXPECT_EQ(after.st_ino, before.st_ino);
        EXPECT_EQ(after.st_mode, before.st_mode);
        if (S_ISREG(after.st_mode)) {
          EXPECT_EQ(slurp(target), "old");
        }
        continue;
      }
      EXPECT_EQ(f.err, "");
      const std::string content = slurp(target);
      EXPECT_EQ(content.rfind(picture ? "<?xml" : "\"STRIPIX", 0), 0u) << content.substr(0, 40);
      if (!existed) continue;
      EXPECT_EQ(after.st_mode, before.st_mode);
      EXPECT_EQ(after.st_uid, before.st_uid);
      EXPECT_EQ(after.st_gid, before.st_gid);
      EXPECT_EQ(after.st_nlink, before.st_nlink);
      EXPECT_EQ(after.st_ino == before.st_ino, row.sameFile);
      if (before.st_nlink > 1) {
        EXPECT_EQ(slurp(d / ("other-" + name)), content);
      }
    }
  }
}

// A link is followed as the system opens the name, so a link another user
// planted in a shared sticky folder is refused where the kernel's
// protected-symlinks rule refuses following it (when that rule is on); a
// link elsewhere leads to the file it names, which is replaced, the link
// staying a link. The oracle is the system itself: opening the link for
// writing, as root, the way `echo >> link` would.
TEST_F(FileSaves, LinksAreFollowedAsTheSystemOpensThem) {
  if (!root_) GTEST_SKIP() << "needs root to plant another user's link";
  const Account user = nobody();
  const fs::path elsewhere = dir_ / "elsewhere";
  fs::create_directories(elsewhere);
  const fs::path shared = dir_ / "shared";
  fs::create_directories(shared);
  ASSERT_EQ(::chmod(shared.c_str(), 01777), 0);
  const fs::path mine = dir_ / "mine";
  fs::create_directories(mine);

  struct Row {
    const char* label;
    fs::path folder;
    bool plantedByNobody;
  };
  for (const Row& row : {Row{"a link in an ordinary folder", mine, false},
                         Row{"nobody's link in a sticky world-writable folder", shared, true}}) {
    SCOPED_TRACE(row.label);
    const fs::path real = elsewhere / "real.svg";
    spit(real, "old");
    ASSERT_EQ(::chmod(real.c_str(), 0640), 0);
    const fs::path link = row.folder / "f.svg";
    fs::remove(link);
    fs::create_symlink(real, link);
    if (row.plantedByNobody) {
      ASSERT_EQ(::lchown(link.c_str(), user.uid, user.gid), 0);
    }
    const int probe = ::open(link.c_str(), O_WRONLY | O_APPEND);
    const bool systemFollows = probe >= 0;
    if (probe >= 0) ::close(probe);
    if (row.plantedByNobody && systemFollows)
      std::printf("fs.protected_symlinks is off here: the planted link is followed, as the system does\n");
    const std::set<std::string> names = entries(row.folder);

    const Finished f = run(row.folder, {"--exec", "[CODE39][MSGTEXT=AB][BUILD/COPY][SAVEBARCODE(f.svg)]"});
    EXPECT_EQ(f.exitStatus, 0);
    EXPECT_TRUE(fs::is_symlink(link));
    EXPECT_EQ(entries(row.folder), names);
    EXPECT_EQ(entries(elsewhere), std::set<std::string>{"real.svg"});
    if (systemFollows) {
      EXPECT_EQ(f.err, "");
      EXPECT_EQ(slurp(real).rfind("<?xml", 0), 0u);
      EXPECT_EQ(fs::status(real).permissions() & fs::perms::mask, fs::perms(0640));
    } else {
      EXPECT_NE(f.err.find("Cannot replace f.svg: Permission denied"), std::string::npos) << f.err;
      EXPECT_EQ(slurp(real), "old");
    }
  }
}

// ---------------------------------------------------------------- names holding a NUL

// The system takes a NUL for the end of a name; such a name would have put
// the save into notes.txt. Each file command refuses it (exit status 1),
// says so with the NUL shown, and touches nothing; a configuration naming
// such a file is damaged.
TEST_F(FileSaves, NamesHoldingANulAreRefusedByEveryFileCommand) {
  using namespace std::string_literals;
  struct Row {
    const char* label;
    std::string line;
    int exitStatus;
    std::string message;
  };
  const std::vector<Row> rows = {
      {"picture", "[CODE39][MSGTEXT=AB][BUILD/COPY][SAVEBARCODE(notes.txt\0.png)]"s, 1,
       "Invalid File Name: notes.txt\\0.png\nA file name cannot hold a NUL character."},
      {"configuration save", "[SAVECONFIG(notes.txt\0.scf)]"s, 1, "Invalid File Name: notes.txt\\0.scf"},
      {"configuration open", "[OPENCONFIG(notes.txt\0.scf)]"s, 1, "Invalid File Name: notes.txt\\0.scf"},
      {"message file open", "[OPENMSGFILE(notes.txt\0.txt)]"s, 1, "Invalid File Name: notes.txt\\0.txt"},
      {"message read", "[READMSGFILE(notes.txt\0.txt)]"s, 1, "Invalid File Name: notes.txt\\0.txt"},
      {"a configuration naming its message file with a NUL", "[OPENCONFIG(nul2.scf)]"s, 4,
       "Error Opening File: nul2.scf - Bad value in field 2"},
      {"a configuration naming its picture file with a NUL", "[OPENCONFIG(nul3.scf)]"s, 4,
       "Error Opening File: nul3.scf - Bad value in field 3"},
  };
  // Configurations whose name fields hold a NUL, from one this program wrote.
  ASSERT_EQ(run(dir_, {"--exec", "[CODE39][MSGTEXT=AB][SAVECONFIG(good.scf)]"}).exitStatus, 0);
  const std::string good = slurp(dir_ / "good.scf");
  for (const int field : {2, 3}) {
    std::string bad = good;
    std::size_t line = 0;
    for (int i = 1; i < field; ++i) line = bad.find("\r\n", line) + 2;
    bad.insert(line + 1, "notes.txt\0.txt"s);
    spit(dir_ / ("nul" + std::to_string(field) + ".scf"), bad);
  }
  spit(dir_ / "notes.txt", "notes");
  const std::set<std::string> names = entries(dir_);
  for (const Row& row : rows) {
    SCOPED_TRACE(row.label);
    const Finished f = run(dir_, {"--script", "-"}, row.line + "\n");
    EXPECT_EQ(f.exitStatus, row.exitStatus) << f.err;
    EXPECT_NE(f.err.find(row.message), std::string::npos) << f.err;
    EXPECT_EQ(slurp(dir_ / "notes.txt"), "notes");
    EXPECT_EQ(entries(dir_), names);
  }
}

// ---------------------------------------------------------------- stopped runs

// Batches that replace existing files, pictures and configurations, stopped
// 200 times at random moments by SIGKILL and SIGTERM: no temporary file is
// ever left, and every file holds either its old content or a whole new one.
TEST_F(FileSaves, StoppedBatchesLeaveNoTemporaryFile) {
  constexpr int kTargets = 8;
  struct Batch {
    const char* label;
    Kind kind;
    int sig;
    int runs;
  };
  const Batch batches[] = {{"pictures, SIGKILL", Kind::Picture, SIGKILL, 60},
                           {"pictures, SIGTERM", Kind::Picture, SIGTERM, 40},
                           {"configurations, SIGKILL", Kind::Configuration, SIGKILL, 60},
                           {"configurations, SIGTERM", Kind::Configuration, SIGTERM, 40}};
  std::mt19937 random(20260516);
  int kills = 0;
  for (const Batch& batch : batches) {
    SCOPED_TRACE(batch.label);
    const bool picture = batch.kind == Kind::Picture;
    const fs::path d = dir_ / (picture ? "pictures" : "configurations");
    fs::create_directories(d);
    const std::string ext = picture ? ".svg" : ".scf";
    // The whole pictures a save can leave: one per message.
    std::set<std::string> whole;
    if (picture) {
      for (int m = 0; m < 5; ++m) {
        ASSERT_EQ(run(d, {"--exec", "[CODE128][MSGTEXT=M" + std::to_string(m) + "][BUILD/COPY][SAVEBARCODE(w.svg)]"})
                      .exitStatus,
                  0);
        whole.insert(slurp(d / "w.svg"));
      }
      fs::remove(d / "w.svg");
    }
    std::string script = picture ? "[CODE128][MSGTEXT=M0][BUILD/COPY][SAVEBARCODE(go.svg)]\n"
                                 : "[CODE128][MSGTEXT=M0][SAVECONFIG(go.scf)]\n";
    for (int i = 0; i < 2000; ++i) {
      const std::string target = "t" + std::to_string(i % kTargets) + ext;
      script += picture ? "[MSGTEXT=M" + std::to_string(i % 5) + "][BUILD/COPY][SAVEBARCODE(" + target + ")]\n"
                        : "[MSGTEXT=M" + std::to_string(i) + "][SAVECONFIG(" + target + ")]\n";
    }
    spit(dir_ / "script.txt", script);
    for (int t = 0; t < kTargets; ++t) spit(d / ("t" + std::to_string(t) + ext), "old");
    std::set<std::string> names = entries(d);
    names.insert("go" + ext);

    std::uniform_int_distribution<int> delayMicros(0, 10000);
    for (int k = 0; k < batch.runs; ++k) {
      fs::remove(d / ("go" + ext));
      Running r(d, STRIPIX_BINARY, {"--script", (dir_ / "script.txt").string()}, "", false);
      // Saving has begun once the first file is there; then a moment later.
      for (int wait = 0; wait < 100000 && !fs::exists(d / ("go" + ext)); ++wait) ::usleep(100);
      ::usleep(static_cast<useconds_t>(delayMicros(random)));
      r.kill(batch.sig);
      const Finished f = r.finish();
      ++kills;
      if (batch.sig == SIGKILL)
        EXPECT_EQ(f.signal, SIGKILL);
      else
        EXPECT_TRUE(f.signal == SIGTERM || f.exitStatus == 0) << f.exitStatus << " " << f.signal;
      ASSERT_EQ(entries(d), names) << "after kill " << kills;
      for (int t = 0; t < kTargets; ++t) {
        const fs::path target = d / ("t" + std::to_string(t) + ext);
        const std::string content = slurp(target);
        if (content == "old") continue;
        if (picture) {
          EXPECT_EQ(whole.count(content), 1u) << target << " after kill " << kills;
        } else {
          const auto read = automation::readConfigurationFile(target.string());
          EXPECT_TRUE(read.opened && read.parse.status == automation::ConfigParseStatus::Ok)
              << target << " after kill " << kills << ": " << read.parse.reason;
        }
      }
    }
  }
  EXPECT_EQ(kills, 200);
}

// A run that saves one new file installs no stop handler (the file has no
// name until it is complete), so SIGTERM ends it at once, at any moment:
// the name then holds nothing or the whole file, never a part of it.
TEST_F(FileSaves, StoppedSingleSaveShowsNoPartialFile) {
  const std::string request = "[DATAMATRIX][MSGTEXT=" + std::string(1500, 'Q') + "][BUILD/COPY][SAVEBARCODE(one.svg)]";
  ASSERT_EQ(run(dir_, {"--exec", request}).exitStatus, 0);
  const std::string whole = slurp(dir_ / "one.svg");
  ASSERT_GT(whole.size(), 10000u);
  std::mt19937 random(20261221);
  std::uniform_int_distribution<int> delayMicros(0, 8000);
  for (int k = 0; k < 40; ++k) {
    fs::remove(dir_ / "one.svg");
    Running r(dir_, STRIPIX_BINARY, {"--exec", request}, "", false);
    ::usleep(static_cast<useconds_t>(delayMicros(random)));
    r.kill(SIGTERM);
    const Finished f = r.finish();
    EXPECT_TRUE(f.signal == SIGTERM || f.exitStatus == 0) << f.exitStatus << " " << f.signal;
    EXPECT_EQ(entries(dir_).count("one.svg") == 0 ? whole : slurp(dir_ / "one.svg"), whole) << "run " << k;
    // Nothing else: no temporary of any kind.
    const bool there = fs::exists(dir_ / "one.svg");
    EXPECT_EQ(entries(dir_), there ? std::set<std::string>{"one.svg"} : std::set<std::string>{}) << "run " << k;
  }
}

// ---------------------------------------------------------------- memory

// The largest Data Matrix at 7200 dpi is a 20818 x 20818 image (54 MB at
// one bit per pixel): painted and compressed a band at a time, the whole
// run stays under the 64 MiB the README states.
TEST_F(FileSaves, LargestDataMatrixPngAt7200DpiStaysWithinItsStatedMemory) {
#if defined(__SANITIZE_ADDRESS__)
  GTEST_SKIP() << "the sanitizer's own memory is no measure";
#endif
  const std::string request = "[DATAMATRIX][MSGTEXT=" + std::string(3000, '1') +
                              "][HORIZONTALDPI=7200][VERTICALDPI=7200][BUILD/COPY][SAVEBARCODE(dm.png)]";
  const Finished f = run(dir_, {"--exec", request});
  ASSERT_EQ(f.exitStatus, 0) << f.err;
  const std::string png = slurp(dir_ / "dm.png");
  ASSERT_GT(png.size(), 33u);
  auto be32 = [&](std::size_t at) {
    return (static_cast<unsigned long>(static_cast<unsigned char>(png[at])) << 24) |
           (static_cast<unsigned long>(static_cast<unsigned char>(png[at + 1])) << 16) |
           (static_cast<unsigned long>(static_cast<unsigned char>(png[at + 2])) << 8) |
           static_cast<unsigned long>(static_cast<unsigned char>(png[at + 3]));
  };
  EXPECT_EQ(be32(16), 20818u);
  EXPECT_EQ(be32(20), 20818u);
  EXPECT_EQ(png[24], 1);  // one bit per pixel
  EXPECT_LT(f.maxRssKb, 64L * 1024) << "peak " << f.maxRssKb << " KB";
  std::printf("peak memory of the 7200 dpi Data Matrix PNG: %ld KB\n", f.maxRssKb);
}

}  // namespace
