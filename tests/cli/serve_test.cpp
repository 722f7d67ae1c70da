// The request channel end to end: stripix --serve (and the window under a
// private Xvfb) in a process of its own, clients in others (stripix --send,
// a raw socket speaking the documented lines, socat, a second user through
// setpriv), and the faults a server must survive: clients killed
// mid-request, garbage, requests past the limit, a stuck client, a second
// server, a server that died.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <poll.h>
#include <signal.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <random>
#include <string>
#include <thread>
#include <vector>

#include "support/command_output.h"
#include "support/required_tool.h"
#include "support/scratch_dir.h"

namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;

// How long a step may take before the test calls it hung (a watchdog, not a timing).
constexpr auto kWatchdog = 60s;

std::string quote(const std::string& s) {
  std::string q = "'";
  for (char c : s) q += c == '\'' ? std::string("'\\''") : std::string(1, c);
  return q + "'";
}

// A child process: the program with its arguments in dir, environment
// changes applied ("NAME=value" sets, "-NAME" removes), standard error to a file.
pid_t spawn(const fs::path& dir, const std::vector<std::string>& argv, const std::vector<std::string>& env,
            const fs::path& err) {
  const pid_t pid = ::fork();
  if (pid != 0) return pid;
  for (const std::string& e : env) {
    if (e[0] == '-') {
      ::unsetenv(e.c_str() + 1);
    } else {
      const auto eq = e.find('=');
      ::setenv(e.substr(0, eq).c_str(), e.substr(eq + 1).c_str(), 1);
    }
  }
  if (::chdir(dir.c_str()) != 0) ::_exit(126);
  const int devNull = ::open("/dev/null", O_RDWR);
  const int errFd = ::open(err.c_str(), O_WRONLY | O_CREAT | O_APPEND, 0644);
  ::dup2(devNull, 0);
  ::dup2(devNull, 1);
  ::dup2(errFd, 2);
  std::vector<char*> args;
  for (const std::string& a : argv) args.push_back(const_cast<char*>(a.c_str()));
  args.push_back(nullptr);
  ::execvp(args[0], args.data());
  ::_exit(127);
}

// The exit status (128 + signal when killed by one); -1 when it still runs
// at the watchdog, after which it is killed.
int finish(pid_t pid, std::chrono::seconds limit = kWatchdog) {
  const auto end = std::chrono::steady_clock::now() + limit;
  int status = 0;
  for (;;) {
    const pid_t r = ::waitpid(pid, &status, WNOHANG);
    if (r == pid) return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
    if (r < 0) return -2;
    if (std::chrono::steady_clock::now() > end) {
      ::kill(pid, SIGKILL);
      ::waitpid(pid, &status, 0);
      return -1;
    }
    std::this_thread::sleep_for(10ms);
  }
}

bool running(pid_t pid) { return ::waitpid(pid, nullptr, WNOHANG) == 0; }

int connectTo(const std::string& path) {
  const int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
  sockaddr_un addr{};
  addr.sun_family = AF_UNIX;
  std::strncpy(addr.sun_path, path.c_str(), sizeof addr.sun_path - 1);
  if (::connect(fd, reinterpret_cast<const sockaddr*>(&addr), sizeof addr) != 0) {
    ::close(fd);
    return -1;
  }
  return fd;
}

// One conversation in the documented lines, as any language would speak
// it: a line out, a header line in and the bytes it announces.
class Conversation {
 public:
  explicit Conversation(const std::string& socket) : fd_(connectTo(socket)) {}
  ~Conversation() {
    if (fd_ >= 0) ::close(fd_);
  }
  bool connected() const { return fd_ >= 0; }
  int fd() const { return fd_; }

  void send(const std::string& bytes) {
    std::size_t done = 0;
    while (done < bytes.size()) {
      const ssize_t n = ::send(fd_, bytes.data() + done, bytes.size() - done, MSG_NOSIGNAL);
      if (n <= 0) return;
      done += static_cast<std::size_t>(n);
    }
  }
  // The next line without its LF; "<closed>" at the end, "<hung>" at the watchdog.
  std::string line() {
    for (;;) {
      const auto end = buffer_.find('\n');
      if (end != std::string::npos) {
        std::string l = buffer_.substr(0, end);
        buffer_.erase(0, end + 1);
        return l;
      }
      if (!fill()) return closed_ ? "<closed>" : "<hung>";
    }
  }
  std::string bytes(std::size_t n) {
    while (buffer_.size() < n)
      if (!fill()) return "<short>";
    std::string b = buffer_.substr(0, n);
    buffer_.erase(0, n);
    return b;
  }
  struct Reply {
    std::string header;  // "ACK 0", "NAK 61", "ACK 120 FAILED"
    std::string notices;
  };
  // A reply: its header and the notices the header's length announces.
  Reply reply() {
    Reply r;
    r.header = line();
    std::size_t n = 0;
    if (r.header.size() > 4) n = std::strtoul(r.header.c_str() + 4, nullptr, 10);
    r.notices = bytes(n);
    return r;
  }
  // The server closed its side: nothing more comes.
  bool atEnd() { return buffer_.empty() && !fill() && closed_; }

 private:
  bool fill() {
    pollfd p{fd_, POLLIN, 0};
    if (::poll(&p, 1, static_cast<int>(std::chrono::milliseconds(kWatchdog).count())) <= 0) return false;
    char block[65536];
    const ssize_t n = ::recv(fd_, block, sizeof block, 0);
    if (n <= 0) {
      closed_ = true;
      return false;
    }
    buffer_.append(block, static_cast<std::size_t>(n));
    return true;
  }
  int fd_;
  std::string buffer_;
  bool closed_ = false;
};

struct RunResult {
  int status = -1;
  std::string err;
};

class Serve : public testing::Test {
 protected:
  void SetUp() override {
    fs::create_directories(runtime_);
    ::chmod(runtime_.c_str(), 0700);
  }
  void TearDown() override {
    for (const pid_t pid : children_)
      if (running(pid)) {
        ::kill(pid, SIGTERM);
        if (finish(pid, 10s) == -1) ADD_FAILURE() << "a server did not stop on SIGTERM";
      }
  }

  std::string socket() const { return (runtime_ / "stripix" / "System").string(); }
  std::string runtimeEnv() const { return "XDG_RUNTIME_DIR=" + runtime_.string(); }

  // Waits until the server takes conversations (or has ended).
  bool waitForServer(pid_t pid) {
    const auto end = std::chrono::steady_clock::now() + kWatchdog;
    while (std::chrono::steady_clock::now() < end) {
      if (!running(pid)) return false;
      Conversation c(socket());
      if (c.connected() && c.line() == "STRIPIX System 1") {
        c.send("END\n");
        c.line();
        return true;
      }
      std::this_thread::sleep_for(20ms);
    }
    return false;
  }
  pid_t startServer(const std::vector<std::string>& extra = {}) {
    std::vector<std::string> argv{STRIPIX_BINARY, "--serve"};
    argv.insert(argv.end(), extra.begin(), extra.end());
    const pid_t pid = spawn(dir_, argv, {runtimeEnv(), "QT_QPA_PLATFORM=offscreen"}, dir_ / "server.err");
    children_.push_back(pid);
    return pid;
  }
  // stripix with args as a separate client process, standard error read
  // back; runtime: the runtime folder it is given ("-": none).
  RunResult run(const std::string& args, const std::string& launcher = "", const std::string& runtime = "") {
    const fs::path errFile = dir_ / "client.err";
    const std::string env = runtime == "-"    ? "env -u XDG_RUNTIME_DIR"
                            : runtime.empty() ? "env " + quote(runtimeEnv())
                                              : "env " + quote("XDG_RUNTIME_DIR=" + runtime);
    const std::string cmd = "cd " + quote(dir_.string()) + " && " + launcher + " " + env +
                            " QT_QPA_PLATFORM=offscreen timeout 60 " + STRIPIX_BINARY + " " + args +
                            " </dev/null >/dev/null 2>" + quote(errFile.string());
    const int raw = std::system(cmd.c_str());
    RunResult r;
    r.status = WIFEXITED(raw) ? WEXITSTATUS(raw) : -1;
    r.err = testsupport::slurp(errFile);
    return r;
  }
  RunResult send(const std::vector<std::string>& requests, const std::string& extra = "") {
    std::string args = extra;
    for (const std::string& r : requests) args += " --send " + quote(r);
    return run(args);
  }
  // The text a decoder reads in a picture file.
  static std::string decoded(const fs::path& png) {
    return testsupport::commandOutput("ZXingReader " + quote(png.string()) + " 2>&1");
  }

  testsupport::ScratchDir scratch_{"stripix-serve"};
  const fs::path& dir_ = scratch_.dir();
  const fs::path runtime_ = dir_ / "run";
  std::vector<pid_t> children_;
};

// Requests from other processes change what the server holds and make
// files a decoder reads; "[APPEXIT]" ends the server once its conversation
// is over, and only then, and the socket goes with it.
TEST_F(Serve, RequestsFromOtherProcessesTakeEffectAndAppExitClosesTheServer) {
  if (!testsupport::requireTool("ZXingReader", "zxing-cpp-tools")) return;
  const pid_t server = startServer();
  ASSERT_TRUE(waitForServer(server)) << testsupport::slurp(dir_ / "server.err");

  // State carries from one conversation to the next: the message set by one
  // is built by another.
  EXPECT_EQ(send({"[CODE128][MSGTEXT=Label 0001]"}).status, 0);
  const RunResult built = send({"[BUILD/COPY][SAVEBARCODE(label.png)]",
                                "[DATAMATRIX][QUIETZONES=ON][MSGTEXT=Caf\xc3\xa9][BUILD/COPY]"
                                "[SAVEBARCODE(matrix.png)]"});
  EXPECT_EQ(built.status, 0) << built.err;
  EXPECT_NE(decoded(dir_ / "label.png").find("Text:       \"Label 0001\""), std::string::npos);
  // The UTF-8 "é" of the request reaches the symbol as the program's byte 0xE9.
  EXPECT_NE(decoded(dir_ / "matrix.png").find("Bytes:      43 61 66 E9"), std::string::npos)
      << decoded(dir_ / "matrix.png");

  // "[APPEXIT]" in a conversation that stays open: another conversation
  // ending does not close the server, and the later requests still run.
  Conversation exiting(socket());
  ASSERT_EQ(exiting.line(), "STRIPIX System 1");
  exiting.send("EXEC [APPEXIT][CODE39][MSGTEXT=AFTER]\n");
  EXPECT_EQ(exiting.reply().header, "ACK 0");
  EXPECT_EQ(send({"[BEEP]"}).status, 0);
  EXPECT_TRUE(running(server));
  exiting.send("EXEC [BUILD/COPY][SAVEBARCODE(after.png)]\nEND\n");
  EXPECT_EQ(exiting.reply().header, "ACK 0");
  EXPECT_EQ(exiting.line(), "BYE");
  EXPECT_TRUE(exiting.atEnd());
  EXPECT_EQ(finish(server), 0) << testsupport::slurp(dir_ / "server.err");
  EXPECT_NE(decoded(dir_ / "after.png").find("Text:       \"AFTER\""), std::string::npos);
  EXPECT_FALSE(fs::exists(socket()));
  EXPECT_EQ(send({"[BEEP]"}).status, 3);
}

// The lines of the protocol as the documentation gives them: replies in
// order for requests sent at once, CR LF and blank lines, notices framed by
// their length, refusals of lines that are no requests, UTF-8 declared per
// request, answers after the client's half-close, END closing.
TEST_F(Serve, EveryReplyIsFramedAndTheProtocolEndsTheConversation) {
  const pid_t server = startServer();
  ASSERT_TRUE(waitForServer(server)) << testsupport::slurp(dir_ / "server.err");
  {
    Conversation c(socket());
    ASSERT_EQ(c.line(), "STRIPIX System 1");
    c.send(
        "EXEC [CODE39][MSGTEXT=AB][BUILD/COPY]\r\n"
        "\n"
        "EXEC [XYZ]\n"
        "EXEC [MSGTEXT=a~b][BUILD/COPY]\n"
        "HELLO\n"
        "EXEC\n"
        "EXEC-UTF8 [COMMENT=Caf\xc3\xa9]\n"
        "EXEC-UTF8 [COMMENT=\xe6\x97\xa5]\n");
    EXPECT_EQ(c.reply().header, "ACK 0");
    EXPECT_EQ(c.reply().header, "NAK 0");
    const auto failed = c.reply();
    EXPECT_EQ(failed.header, "ACK " + std::to_string(failed.notices.size()) + " FAILED");
    EXPECT_EQ(failed.notices.rfind("Stripix: Invalid Code 39 message!", 0), 0u) << failed.notices;
    const auto garbage = c.reply();
    EXPECT_EQ(garbage.header.rfind("NAK ", 0), 0u);
    EXPECT_NE(garbage.notices.find("not a request"), std::string::npos);
    EXPECT_EQ(c.reply().header, "ACK 0");  // an empty request does nothing
    EXPECT_EQ(c.reply().header, "ACK 0");
    const auto foreign = c.reply();
    EXPECT_EQ(foreign.header.rfind("NAK ", 0), 0u);
    EXPECT_NE(foreign.notices.find("\"\xe6\x97\xa5\" (U+65E5)"), std::string::npos) << foreign.notices;
    c.send("END\nEXEC [BEEP]\n");
    EXPECT_EQ(c.line(), "BYE");
    EXPECT_TRUE(c.atEnd());  // nothing after END is read
  }
  {
    // A client that half-closes once it has written still gets every reply.
    Conversation c(socket());
    ASSERT_EQ(c.line(), "STRIPIX System 1");
    c.send("EXEC [BEEP]\nEXEC [NOPE]\nEXEC [BEEP");  // the last line never ends: it is no request
    ::shutdown(c.fd(), SHUT_WR);
    EXPECT_EQ(c.reply().header, "ACK 0");
    EXPECT_EQ(c.reply().header, "NAK 0");
    EXPECT_TRUE(c.atEnd());
  }
  // The README's shell line.
  if (testsupport::requireTool("socat", "socat")) {
    const std::string out = testsupport::commandOutput(
        "printf 'EXEC [CODE39][MSGTEXT=ABC][BUILD/COPY][SAVEBARCODE(s.svg)]\\nEND\\n' | "
        "socat -t 60 - UNIX-CONNECT:" +
        quote(socket()));
    EXPECT_EQ(out, "STRIPIX System 1\nACK 0\nBYE\n");
    EXPECT_TRUE(fs::exists(dir_ / "s.svg"));
  }
  EXPECT_TRUE(running(server));
}

// Faults of clients and of other servers: each is refused or survived, and
// the server answers the next conversation as before.
TEST_F(Serve, FaultsAreSurvivedAndTheServerKeepsAnswering) {
  const pid_t server = startServer();
  ASSERT_TRUE(waitForServer(server)) << testsupport::slurp(dir_ / "server.err");
  const auto answers = [&](const char* after) {
    SCOPED_TRACE(after);
    EXPECT_TRUE(running(server));
    const RunResult r = send({"[CODE39][MSGTEXT=OK][BUILD/COPY]"});
    EXPECT_EQ(r.status, 0) << r.err;
  };

  // Conversations past the limit are refused in one line; the open ones go
  // on. (First, while no other conversation is open.)
  {
    std::vector<std::unique_ptr<Conversation>> open;
    for (int i = 0; i < 64; ++i) {
      open.push_back(std::make_unique<Conversation>(socket()));
      ASSERT_EQ(open.back()->line(), "STRIPIX System 1");
    }
    Conversation extra(socket());
    EXPECT_EQ(extra.line(), "REFUSED too many conversations are open");
    open.front()->send("EXEC [BEEP]\n");
    EXPECT_EQ(open.front()->reply().header, "ACK 0");
    // Ended by the protocol: once a client reads the end, the server holds
    // the conversation no more, so the next one is taken.
    for (const auto& c : open) {
      c->send("END\n");
      EXPECT_EQ(c->line(), "BYE");
      EXPECT_TRUE(c->atEnd());
    }
  }
  answers("too many conversations");

  // A client process killed in the middle of a request, one killed after
  // sending a whole request without reading its reply, and one killed
  // before the reply to a long request is written.
  for (const std::string& partial : {std::string("EXEC [CODE39][MSGTEXT=A"), std::string("EXEC [BEEP]\n"),
                                     "EXEC [PDF417][MSGTEXT=" + std::string(2000, 'x') + "][BUILD/COPY]\n"}) {
    const pid_t client = ::fork();
    if (client == 0) {
      const int fd = connectTo(socket());
      (void)::send(fd, partial.data(), partial.size(), MSG_NOSIGNAL);
      ::pause();
      ::_exit(0);
    }
    std::this_thread::sleep_for(100ms);
    ::kill(client, SIGKILL);
    ::waitpid(client, nullptr, 0);
    answers("client killed");
  }

  // Random bytes, line ends among them, in one conversation: each line is
  // refused, none stops the server; then a request is answered in it.
  {
    Conversation c(socket());
    ASSERT_EQ(c.line(), "STRIPIX System 1");
    std::mt19937 random(19);
    std::string junk(256 * 1024, '\0');
    for (char& ch : junk) ch = static_cast<char>(random());
    c.send(junk + "\nEXEC [BEEP]\n");
    std::string header;
    int replies = 0;
    while ((header = c.reply().header) != "ACK 0") {
      ASSERT_EQ(header.rfind("NAK ", 0), 0u) << header;
      ASSERT_LT(++replies, 10000);
    }
    answers("random bytes");
  }

  // Four megabytes of blank lines, then requests sent ahead of their
  // replies: taken in turn, each answered.
  {
    Conversation c(socket());
    ASSERT_EQ(c.line(), "STRIPIX System 1");
    std::string ahead(4 << 20, '\n');
    for (int i = 0; i < 5000; ++i) ahead += "EXEC [XYZ]\n";
    c.send(ahead + "EXEC [BEEP]\n");
    for (int i = 0; i < 5000; ++i) ASSERT_EQ(c.reply().header, "NAK 0") << i;
    EXPECT_EQ(c.reply().header, "ACK 0");
    answers("blank lines and requests ahead");
  }

  // A request at the limit is taken; one byte more is refused, its bytes
  // dropped to its line end, and the conversation goes on. A line that
  // never ends is refused once it passes the limit.
  {
    Conversation c(socket());
    ASSERT_EQ(c.line(), "STRIPIX System 1");
    const std::size_t limit = 1048576;
    c.send("EXEC " + std::string(limit, ' ') + "\n");
    EXPECT_EQ(c.reply().header, "ACK 0");
    c.send("EXEC " + std::string(limit + 1, ' ') + "\nEXEC [XYZ]\n");
    const auto tooLong = c.reply();
    EXPECT_EQ(tooLong.header.rfind("NAK ", 0), 0u);
    EXPECT_NE(tooLong.notices.find("longer than 1048576 bytes"), std::string::npos) << tooLong.notices;
    EXPECT_EQ(c.reply().header, "NAK 0");  // [XYZ], answered in the same conversation
    c.send("EXEC [MSGTEXT=" + std::string(3 * limit, 'A'));
    EXPECT_EQ(c.reply().header.rfind("NAK ", 0), 0u);
    c.send("]\nEXEC [BEEP]\n");
    EXPECT_EQ(c.reply().header, "ACK 0");
    answers("oversized request");
  }

  // A stuck client, holding half a line and reading nothing, and one that
  // sends requests without ever reading a reply, hold up nobody else.
  {
    Conversation stuck(socket());
    stuck.send("EXEC [CODE39][MSGTE");
    Conversation deaf(socket());
    std::string many;
    for (int i = 0; i < 2000; ++i) many += "EXEC [XYZ]\n";
    deaf.send(many);
    answers("stuck clients");
  }

  // A second server for the same user is refused clearly and changes nothing.
  const RunResult second = run("--serve");
  EXPECT_EQ(second.status, 2);
  EXPECT_NE(second.err.find("a request server already runs for this user (process " + std::to_string(server) + ")"),
            std::string::npos)
      << second.err;
  answers("second server");
}

// A server that died (SIGKILL) leaves its socket; --send finds no instance,
// and the next server takes the place.
TEST_F(Serve, ASocketLeftByADeadServerIsReplaced) {
  const pid_t dead = startServer();
  ASSERT_TRUE(waitForServer(dead));
  ::kill(dead, SIGKILL);
  EXPECT_EQ(finish(dead), 128 + SIGKILL);
  EXPECT_TRUE(fs::exists(socket()));
  const RunResult none = send({"[BEEP]"});
  EXPECT_EQ(none.status, 3);
  EXPECT_NE(none.err.find("no Stripix runs for this user"), std::string::npos) << none.err;
  const pid_t next = startServer();
  ASSERT_TRUE(waitForServer(next)) << testsupport::slurp(dir_ / "server.err");
  EXPECT_EQ(send({"[BEEP]"}).status, 0);
  // SIGTERM ends it between requests, by the signal, the socket removed.
  ::kill(next, SIGTERM);
  EXPECT_EQ(finish(next), 128 + SIGTERM);
  EXPECT_FALSE(fs::exists(socket()));
}

// The server starts only in a runtime folder that is the user's alone;
// anywhere else it says why and exits 2, listening nowhere.
TEST_F(Serve, TheServerStartsOnlyInAPrivateFolder) {
  const fs::path open = dir_ / "open";
  fs::create_directories(open / "stripix");
  ::chmod((open / "stripix").c_str(), 0755);
  const fs::path linked = dir_ / "linked";
  fs::create_directories(linked);
  fs::create_directories(dir_ / "elsewhere");
  ::chmod((dir_ / "elsewhere").c_str(), 0700);
  fs::create_directory_symlink(dir_ / "elsewhere", linked / "stripix");
  const fs::path foreign = dir_ / "foreign";
  fs::create_directories(foreign / "stripix");
  ::chmod((foreign / "stripix").c_str(), 0700);
  const bool root = ::geteuid() == 0;
  if (root) {
    EXPECT_EQ(::chown((foreign / "stripix").c_str(), 65534, 65534), 0);
  }
  struct Row {
    const char* label;
    std::string runtime;
    std::string message;
  };
  const std::vector<Row> rows = {
      {"no runtime folder", "-", "stripix: XDG_RUNTIME_DIR is not set"},
      {"a relative one", "run", "stripix: XDG_RUNTIME_DIR is not an absolute path: run"},
      {"a folder others may enter", open.string(), "open/stripix is not a private folder of this user (mode 0755"},
      {"a link to a folder", linked.string(), "stripix is not a private folder of this user"},
      {"another user's folder", foreign.string(),
       "stripix is not a private folder of this user (mode 0700, owner 65534)"},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.label);
    if (std::string(row.label) == "another user's folder" && !root) continue;
    const RunResult r = run("--serve", "", row.runtime);
    EXPECT_EQ(r.status, 2);
    EXPECT_NE(r.err.find(row.message), std::string::npos) << r.err;
  }
  EXPECT_FALSE(fs::exists(open / "stripix" / "System"));
  EXPECT_FALSE(fs::exists(dir_ / "elsewhere" / "System"));
}

// Another user reaches nothing: the private folder stops the connection, and
// with the folder and socket opened up the server's own check of the peer's
// credentials refuses the conversation.
TEST_F(Serve, AnotherUserIsRefused) {
  if (::geteuid() != 0) GTEST_SKIP() << "a second user needs root (setpriv)";
  if (!testsupport::requireTool("setpriv", "util-linux")) return;
  const pid_t server = startServer();
  ASSERT_TRUE(waitForServer(server)) << testsupport::slurp(dir_ / "server.err");
  // nobody must be able to reach its own working folder and the binary.
  ::chmod(dir_.c_str(), 0755);
  const std::string asNobody = "setpriv --reuid=nobody --regid=nogroup --clear-groups";
  const fs::path folder = runtime_ / "stripix";
  struct stat st {};
  ASSERT_EQ(::stat(folder.c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 07777, 0700u);

  const RunResult closed = run("--send '[SAVEBARCODE(nobody.svg)]'", asNobody);
  EXPECT_EQ(closed.status, 3);
  EXPECT_NE(closed.err.find("Permission denied"), std::string::npos) << closed.err;

  ::chmod(runtime_.c_str(), 0755);
  ::chmod(folder.c_str(), 0755);
  ::chmod(socket().c_str(), 0666);
  const RunResult open = run("--send '[SAVECONFIG(nobody.scf)]'", asNobody);
  ::chmod(folder.c_str(), 0700);
  ::chmod(runtime_.c_str(), 0700);
  EXPECT_EQ(open.status, 3);
  EXPECT_NE(open.err.find("the server refused the conversation: the server takes conversations only from its own user"),
            std::string::npos)
      << open.err;
  EXPECT_FALSE(fs::exists(dir_ / "nobody.scf"));
  EXPECT_TRUE(running(server));
  EXPECT_EQ(send({"[BEEP]"}).status, 0);
}

// The window under a private X server answers the same requests while it
// stays responsive, and "[APPEXIT]" closes it without the save prompt
// though the configuration changed.
TEST_F(Serve, TheWindowAnswersRequestsAndClosesOnAppExit) {
#ifndef STRIPIX_HAS_WINDOW
  GTEST_SKIP() << "this build has no window";
#endif
  if (!testsupport::requireTool("Xvfb", "xvfb") || !testsupport::requireTool("ZXingReader", "zxing-cpp-tools")) return;
  int display[2];
  ASSERT_EQ(::pipe(display), 0);
  const pid_t xvfb = ::fork();
  if (xvfb == 0) {
    ::close(display[0]);
    const int devNull = ::open("/dev/null", O_RDWR);
    ::dup2(devNull, 1);
    ::dup2(devNull, 2);
    const std::string fd = std::to_string(display[1]);
    ::execlp("Xvfb", "Xvfb", "-displayfd", fd.c_str(), "-nolisten", "tcp", "-screen", "0", "1024x768x24",
             static_cast<char*>(nullptr));
    ::_exit(127);
  }
  children_.push_back(xvfb);
  ::close(display[1]);
  std::string number;
  char ch = 0;
  pollfd p{display[0], POLLIN, 0};
  while (::poll(&p, 1, 60000) > 0 && ::read(display[0], &ch, 1) == 1 && ch != '\n') number += ch;
  ::close(display[0]);
  ASSERT_FALSE(number.empty()) << "Xvfb gave no display";

  const pid_t window =
      spawn(dir_, {STRIPIX_BINARY}, {runtimeEnv(), "DISPLAY=:" + number, "-QT_QPA_PLATFORM"}, dir_ / "window.err");
  children_.insert(children_.begin(), window);  // stopped before its X server
  ASSERT_TRUE(waitForServer(window)) << testsupport::slurp(dir_ / "window.err");

  Conversation stuck(socket());  // half a request, never finished
  stuck.send("EXEC [CODE39][MSGTEXT=STU");
  const RunResult built =
      send({"[CODE128][MSGTEXT=Window 42][COMMENT=changed][BUILD/COPY][SAVEBARCODE(window.png)]", "[XYZ]"});
  EXPECT_EQ(built.status, 1) << built.err;  // [XYZ] refused the second request
  EXPECT_NE(decoded(dir_ / "window.png").find("Text:       \"Window 42\""), std::string::npos);

  EXPECT_EQ(send({"[APPEXIT]"}).status, 0);
  // No save prompt holds it: the window closes and the program ends.
  EXPECT_EQ(finish(window), 0) << testsupport::slurp(dir_ / "window.err");
  EXPECT_FALSE(fs::exists(socket()));
}

// What a script learns from the exit status, and how request text is read,
// for the runner and for --send alike: the locale's UTF-8 converted to the
// program's Windows-1252 (file names kept as given), a character it lacks
// refusing the request, --bytes keeping the bytes; a save after a failed
// build refused unless --save-stale.
TEST_F(Serve, ExitStatusesAndEncodings) {
  if (!testsupport::requireTool("ZXingReader", "zxing-cpp-tools")) return;
  const pid_t server = startServer();
  ASSERT_TRUE(waitForServer(server)) << testsupport::slurp(dir_ / "server.err");
  std::ofstream(dir_ / "job.txt") << "[CODE39][MSGTEXT=AB][BUILD/COPY]\n[COMMENT=\xe6\x97\xa5]\n[BEEP]\n";
  const auto stale = [](const std::string& name) {
    return "[CODE39][MSGTEXT=AB][BUILD/COPY][MSGTEXT=a~b][BUILD/COPY][SAVEBARCODE(" + name + ")]";
  };
  const std::string cafe = "Caf\xc3\xa9";  // as a UTF-8 terminal types it
  struct Row {
    const char* label;
    std::string args;
    int status;
    std::string message;       // on standard error; "" when none
    std::string file;          // a file the run leaves, "" when none
    std::string decodedBytes;  // what ZXingReader reads in it ("Bytes:" line), or a text the file holds
    std::string runtime;       // the runtime folder given ("-": none; "": the server's)
    std::string absent;        // a file the run must not leave
    Row(const char* l, std::string a, int st, std::string m, std::string f = "", std::string d = "",
        std::string rt = "", std::string ab = "")
        : label(l),
          args(std::move(a)),
          status(st),
          message(std::move(m)),
          file(std::move(f)),
          decodedBytes(std::move(d)),
          runtime(std::move(rt)),
          absent(std::move(ab)) {}
  };
  const std::vector<Row> rows = {
      {"accepted", "--exec '[CODE39][MSGTEXT=ABC][BUILD/COPY]'", 0, "", "", ""},
      {"refused", "--exec '[XYZ]'", 1, "", "", ""},
      {"build failed", "--exec '[MSGTEXT=a~b][BUILD/COPY]'", 4, "Invalid Code 39 message!", "", ""},
      {"save failed", "--exec '[MSGTEXT=AB][BUILD/COPY][SAVEBARCODE(missing/x.svg)]'", 4,
       "Error Saving File: missing/x.svg", "", ""},
      {"configuration not opened", "--exec '[OPENCONFIG(none.scf)]'", 4, "Error Opening File: none.scf", "", ""},
      {"message file not opened", "--exec '[OPENMSGFILE(none.txt)]'", 4, "Error Opening File: none.txt", "", ""},
      {"start-up configuration missing", "none.scf --exec '[BEEP]'", 4, "Error Opening File: none.scf", "", ""},
      {"a refusal outranks a failure", "--exec '[MSGTEXT=a~b][BUILD/COPY][XYZ]'", 1, "Invalid Code 39", "", ""},
      {"a save after a failed build is refused", "--exec '" + stale("stale.png") + "'", 4,
       "Error Saving File: stale.png\nThe last build failed; the picture of an earlier build is not saved", "", "", "",
       "stale.png"},
      {"--save-stale writes the earlier symbol", "--save-stale --exec '" + stale("old.png") + "'", 4, "Invalid Code 39",
       "old.png", "41 42"},
      {"UTF-8 reaches a 2-D symbol as Windows-1252",
       "--exec '[DATAMATRIX][QUIETZONES=ON][MSGTEXT=" + cafe + "][BUILD/COPY][SAVEBARCODE(m.png)]'", 0, "", "m.png",
       "43 61 66 E9"},
      {"code notation gives the same byte",
       "--exec \"[DATAMATRIX][QUIETZONES=ON][MESSAGE='Caf' 233][BUILD/COPY][SAVEBARCODE(n.png)]\"", 0, "", "n.png",
       "43 61 66 E9"},
      {"--bytes keeps the UTF-8 bytes",
       "--bytes --exec '[DATAMATRIX][QUIETZONES=ON][MSGTEXT=" + cafe + "][BUILD/COPY][SAVEBARCODE(b.png)]'", 0, "",
       "b.png", "43 61 66 C3 A9"},
      {"a comment drawn as typed",
       "--exec '[CODE39][MSGTEXT=AB][COMMENT=" + cafe + "][BUILD/COPY][SAVEBARCODE(c.svg)]'", 0, "", "c.svg",
       ">Caf\xc3\xa9</text>"},
      {"a file name keeps its bytes", "--exec '[CODE39][MSGTEXT=AB][BUILD/COPY][SAVEBARCODE(" + cafe + ".svg)]'", 0, "",
       cafe + ".svg", ""},
      {"a character the program lacks",
       "--exec '[COMMENT=\xe6\x97\xa5][CODE39][MSGTEXT=AB][BUILD/COPY][SAVEBARCODE(j.svg)]'", 1,
       "stripix: request refused: \"\xe6\x97\xa5\" (U+65E5) is not in the program's character set (Windows-1252)", "",
       ""},
      {"text that is not UTF-8", "--exec '[COMMENT=Caf\xe9]'", 1,
       "stripix: request refused: the text is not UTF-8 (byte 0xE9 at offset 12)", "", ""},
      {"--bytes takes any byte", "--bytes --exec '[COMMENT=Caf\xe9]'", 0, "", "", ""},
      {"a script line refused, the others run", "--script job.txt", 1,
       "stripix: job.txt: line 2: request refused: \"\xe6\x97\xa5\" (U+65E5)", "", ""},
      {"--send accepted", "--send '[CODE39][MSGTEXT=AB][BUILD/COPY]'", 0, "", "", ""},
      {"--send refused", "--send '[BEEP]' --send '[XYZ]'", 1, "", "", ""},
      {"--send failed, its message on standard error", "--send '[MSGTEXT=a~b][BUILD/COPY]'", 4,
       "Stripix: Invalid Code 39 message!", "", ""},
      {"--send refuses a stale save", "--send '" + stale("sent.png") + "'", 4, "The last build failed", "", "", "",
       "sent.png"},
      {"--send converts UTF-8",
       "--send '[DATAMATRIX][QUIETZONES=ON][MSGTEXT=" + cafe + "][BUILD/COPY][SAVEBARCODE(s.png)]'", 0, "", "s.png",
       "43 61 66 E9"},
      {"--send --bytes keeps the bytes",
       "--bytes --send '[DATAMATRIX][QUIETZONES=ON][MSGTEXT=" + cafe + "][BUILD/COPY][SAVEBARCODE(t.png)]'", 0, "",
       "t.png", "43 61 66 C3 A9"},
      {"--send a character the program lacks", "--send '[COMMENT=\xe6\x97\xa5]'", 1, "(U+65E5)", "", ""},
      {"--send a request of two lines", "--send \"$(printf '[BEEP]\\n[BEEP]')\" --send '[BEEP]'", 1,
       "stripix: request refused: a request cannot hold a line end"},
      {"--send with no instance", "--send '[BEEP]'", 3, "stripix: no Stripix runs for this user", "", "",
       (dir_ / "none").string()},
      {"--send without a runtime folder", "--send '[BEEP]'", 3, "XDG_RUNTIME_DIR is not set", "", "", "-"},
      {"--send and --exec together", "--send '[BEEP]' --exec '[BEEP]'", 2, "--send takes no --exec", "", ""},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.label);
    const RunResult r = run(row.args, "", row.runtime);
    EXPECT_EQ(r.status, row.status) << r.err;
    if (row.message.empty()) {
      EXPECT_EQ(r.err, "");
    } else {
      EXPECT_NE(r.err.find(row.message), std::string::npos) << r.err;
    }
    if (!row.absent.empty()) {
      EXPECT_FALSE(fs::exists(dir_ / row.absent));
    }
    if (!row.file.empty()) {
      ASSERT_TRUE(fs::exists(dir_ / row.file)) << row.file;
      if (row.decodedBytes.empty()) continue;
      if (row.file.size() > 4 && row.file.substr(row.file.size() - 4) == ".png") {
        EXPECT_NE(decoded(dir_ / row.file).find("Bytes:      " + row.decodedBytes + "\n"), std::string::npos)
            << decoded(dir_ / row.file);
      } else {
        EXPECT_NE(testsupport::slurp(dir_ / row.file).find(row.decodedBytes), std::string::npos);
      }
    }
  }
}

}  // namespace
