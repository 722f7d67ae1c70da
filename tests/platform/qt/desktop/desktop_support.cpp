/*
 * Sets up the surroundings in which the desktop tests run and the processes they need. Before the
 * first test the global environment starts a private Xvfb, points DISPLAY at it and creates the
 * one QApplication; without a server Qt runs offscreen and the X tests report why they can't run.
 * Child programs get process groups of their own, so that a signal to the negative pid reaches
 * their descendants too. Servers are started with fork and stopped by a destructor, while short
 * programs run under QProcess inside an event loop that keeps this process answering clipboard
 * requests.
 */
#include "desktop_support.h"

#include <fcntl.h>
#include <signal.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <QApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QProcess>
#include <QProcessEnvironment>
#include <QTimer>

#include <clocale>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <thread>

#include "support/required_tool.h"

namespace desktoptest {

namespace {

bool ciRun() {
  // Only the exact value "true" counts; with CI=1 an unmet condition still skips.
  const char* ci = std::getenv("CI");
  return ci != nullptr && std::string(ci) == "true";
}

// Stops a process group: SIGTERM, up to two seconds to go, then SIGKILL.
void endGroup(pid_t pid) {
  // A failed fork leaves -1 here. Negated it would address process 1, and 0 would signal the
  // caller's own group.
  if (pid <= 0) return;
  ::kill(-pid, SIGTERM);
  for (int i = 0; i < 200; ++i) {
    // waitpid gives 0 while the leader still runs, its pid once it has been reaped here, and a
    // negative value if it was reaped earlier, for example by running().
    const pid_t gone = ::waitpid(pid, nullptr, WNOHANG);
    if (gone == pid || gone < 0) {
      ::kill(-pid, SIGKILL);  // anything the leader left behind
      return;
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  ::kill(-pid, SIGKILL);
  ::waitpid(pid, nullptr, 0);
}

pid_t spawn(const std::vector<std::string>& argv, const std::string& logFile,
            const std::map<std::string, std::string>& env, int keepFd) {
  std::vector<char*> args;
  // The pointers refer to the caller's strings, which stay in place until exec replaces the
  // child's memory.
  for (const auto& a : argv) args.push_back(const_cast<char*>(a.c_str()));
  args.push_back(nullptr);
  const pid_t pid = ::fork();
  // The parent leaves here, and so does a failed fork with -1. What follows runs only in the
  // child, which ends in exec or in exit code 127.
  if (pid != 0) return pid;
  ::setpgid(0, 0);
  // A test program that dies without cleaning up takes its servers along.
  ::prctl(PR_SET_PDEATHSIG, SIGTERM);
  for (const auto& [k, v] : env) ::setenv(k.c_str(), v.c_str(), 1);
  const int log = ::open(logFile.empty() ? "/dev/null" : logFile.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
  const int none = ::open("/dev/null", O_RDONLY);
  if (none >= 0) ::dup2(none, 0);
  if (log >= 0) {
    ::dup2(log, 1);
    ::dup2(log, 2);
  }
  // Clears close-on-exec for this one descriptor, so that it survives exec under the same number.
  if (keepFd >= 0) ::fcntl(keepFd, F_SETFD, 0);
  ::execvp(args[0], args.data());
  ::_exit(127);
}

// The X server of the whole test program.
class XServer {
 public:
  // Every failure leaves the display name empty, which is how the environment learns that there is
  // no server.
  XServer() {
    if (!testsupport::onPath("Xvfb")) return;
    int fds[2];
    if (::pipe2(fds, O_CLOEXEC) != 0) return;
    // With -displayfd the server picks a free display itself and writes its number to the pipe.
    // The parent then closes its own write end; otherwise read would never report the end of the
    // pipe if the server died.
    pid_ = spawn({"Xvfb", "-displayfd", std::to_string(fds[1]), "-nolisten", "tcp", "-screen", "0", "1280x1024x24"}, "",
                 {}, fds[1]);
    ::close(fds[1]);
    // The server writes its display number once it accepts clients.
    std::string number;
    char c = 0;
    QElapsedTimer clock;
    clock.start();
    ::fcntl(fds[0], F_SETFL, O_NONBLOCK);
    while (clock.elapsed() < 20000) {
      // One byte is a digit or the closing newline, 0 means the server closed the pipe, and a
      // negative result means nothing has arrived yet. The wait lasts up to 20 seconds.
      const ssize_t n = ::read(fds[0], &c, 1);
      if (n == 1) {
        if (c == '\n') break;
        number += c;
      } else if (n == 0) {
        break;
      } else {
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
      }
    }
    ::close(fds[0]);
    if (number.empty()) {
      endGroup(pid_);
      pid_ = -1;
      return;
    }
    display_ = ":" + number;
  }
  ~XServer() { endGroup(pid_); }
  const std::string& display() const { return display_; }

 private:
  pid_t pid_ = -1;
  std::string display_;
};

class DesktopEnvironment : public ::testing::Environment {
 public:
  void SetUp() override {
    // The server must be up and DISPLAY set before QApplication is constructed, because Qt picks
    // its platform and connects at that point.
    x_ = std::make_unique<XServer>();
    if (!x_->display().empty()) {
      ::setenv("DISPLAY", x_->display().c_str(), 1);
      ::setenv("QT_QPA_PLATFORM", "xcb", 1);
    } else {
      ::unsetenv("DISPLAY");
      ::setenv("QT_QPA_PLATFORM", "offscreen", 1);
    }
    ::unsetenv("WAYLAND_DISPLAY");
    // QApplication keeps references to argc and argv, so they must outlive it.
    static int argc = 1;
    static char name[] = "desktop_tests";
    static char* argv[] = {name, nullptr};
    app_ = std::make_unique<QApplication>(argc, argv);
    // On Unix, creating the application adopts the user's locale. A decimal comma would change how
    // the C functions read and print numbers, so this has to come after it.
    std::setlocale(LC_NUMERIC, "C");
    haveX_ = !x_->display().empty() && QGuiApplication::platformName() == QLatin1String("xcb");
  }
  void TearDown() override {
    // The application is a client of the server and must close its connection before the server is
    // stopped.
    app_.reset();
    x_.reset();
  }
  static bool haveX_;

 private:
  std::unique_ptr<XServer> x_;
  std::unique_ptr<QApplication> app_;
};

bool DesktopEnvironment::haveX_ = false;

}  // namespace

bool haveX() { return DesktopEnvironment::haveX_; }

// FAIL and GTEST_SKIP return from the function they stand in, and only a void one will do, hence
// the lambdas. They don't end the test itself: the caller must return when this gives false.
bool requireThat(bool ok, const std::string& why) {
  if (ok) return true;
  if (ciRun())
    [&] { FAIL() << why << "; CI needs every checking tool"; }();
  else
    [&] { GTEST_SKIP() << why; }();
  return false;
}

bool requireX() {
  if (haveX()) return true;
  // Tells a missing Xvfb apart from one that is installed but did not start.
  if (!testsupport::requireTool("Xvfb", "xvfb")) return false;
  return requireThat(false, "the private X server did not start");
}

RunResult runServingEvents(const std::string& program, const std::vector<std::string>& args,
                           std::chrono::seconds timeout, const std::map<std::string, std::string>& env) {
  RunResult result;
  QProcess process;
  QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
  for (const auto& [k, v] : env) environment.insert(QString::fromStdString(k), QString::fromStdString(v));
  process.setProcessEnvironment(environment);
  process.setChildProcessModifier([] {
    ::setpgid(0, 0);
    ::prctl(PR_SET_PDEATHSIG, SIGTERM);
  });
  QStringList list;
  for (const auto& a : args) list << QString::fromStdString(a);
  process.start(QString::fromStdString(program), list);
  if (!process.waitForStarted(10000)) {
    result.err = "could not start " + program;
    return result;
  }
  // Taken now because processId() is 0 once the program has ended, and the group is still
  // signalled after that.
  const auto pid = static_cast<pid_t>(process.processId());
  // A real event loop: it answers the program's clipboard requests and, as
  // it waits, flushes the replies to the X server.
  QEventLoop loop;
  QTimer timer;
  timer.setSingleShot(true);
  QObject::connect(&process, &QProcess::finished, &loop, &QEventLoop::quit);
  QObject::connect(&timer, &QTimer::timeout, &loop, &QEventLoop::quit);
  timer.start(std::chrono::milliseconds(timeout));
  // A short program may have finished before the signal was connected; entering the loop then
  // would wait for the whole timeout.
  if (process.state() != QProcess::NotRunning) loop.exec();
  if (process.state() != QProcess::NotRunning) {
    ::kill(-pid, SIGKILL);
    process.waitForFinished(5000);
    result.out = process.readAllStandardOutput().toStdString();
    result.err = process.readAllStandardError().toStdString() + "\n(timed out)";
    return result;
  }
  ::kill(-pid, SIGKILL);  // whatever the program left running
  // A program ended by a signal counts as not finished too.
  result.finished = process.exitStatus() == QProcess::NormalExit;
  result.exitCode = process.exitCode();
  result.out = process.readAllStandardOutput().toStdString();
  result.err = process.readAllStandardError().toStdString();
  return result;
}

ChildServer::ChildServer(const std::vector<std::string>& argv, const std::string& logFile,
                         const std::map<std::string, std::string>& env)
    : pid_(spawn(argv, logFile, env, -1)) {}

ChildServer::~ChildServer() { endGroup(pid_); }

// The call that finds the server ended also reaps it; later calls get an error from waitpid and
// still return false.
bool ChildServer::running() { return pid_ > 0 && ::waitpid(pid_, nullptr, WNOHANG) == 0; }

BuiltSymbol::BuiltSymbol(const std::string& request) {
  // Settings come first, since the commands run on the controller they initialise. The copy
  // command then leaves the picture in the fake clipboard, where picture() finds it.
  controller.InitialiseSettings();
  interpreter.ExecuteCommands(request);
}

}  // namespace desktoptest

int main(int argc, char** argv) {
  ::testing::InitGoogleTest(&argc, argv);
  ::testing::AddGlobalTestEnvironment(new desktoptest::DesktopEnvironment);
  return RUN_ALL_TESTS();
}
