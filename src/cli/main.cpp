// stripix: the desktop window, or with --exec the headless runner that takes
// command-language requests and never waits for input.
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "app/controller.h"
#include "automation/interpreter.h"
#include "output/file_replacement.h"
#include "platform/headless/headless_services.h"
#include "runner.h"

#ifndef STRIPIX_VERSION
// Used only when the build does not define a version itself.
#define STRIPIX_VERSION "0.0.0"
#endif

namespace {

// The text goes out through fputs or as a %s argument, so a percent sign in it needs no doubling.
// A closing parenthesis directly followed by a double quote would end the raw literal early. The
// exit statuses listed at its end are a contract with calling scripts and have to match what main
// and the run functions return.
constexpr const char* kUsage =
    R"(Usage: stripix [CONFIG.scf]                 start the desktop window
       stripix [options] --exec 'REQUEST' ...  run requests without a window
       stripix [options] --serve [CONFIG.scf]  answer other programs' requests
                                               without a window
       stripix [--bytes] --send 'REQUEST' ...  send requests to the running
                                               program (window or --serve)

Options:
  --exec REQUEST   run one request of bracketed commands, e.g.
                   "[CODE39][MSGTEXT=ABC][BUILD/COPY][SAVEBARCODE(abc.png)]";
                   repeatable: the requests run in order in one process
  --script FILE    run the requests in FILE, one request per line
                   ("-" reads standard input); may be combined with --exec
  --serve          answer the requests of this user's other programs on the
                   socket $XDG_RUNTIME_DIR/stripix/System until "[APPEXIT]"'s
                   conversation ends (the window answers them too); one
                   server per user, a second one is refused
  --send REQUEST   send a request to the running program and wait for its
                   acknowledgement; repeatable: the requests go in order in
                   one conversation; its messages go to standard error
  --bytes          take requests as bytes of the program's character set
                   (Windows-1252), as given; without it a request is read in
                   the locale's character set (UTF-8) and converted, and a
                   character the program's set lacks refuses the request
  --save-stale     let "[SAVEBARCODE(" after a build that failed write the
                   symbol built before it (default: not saved, said on
                   standard error)
  --no             answer Cancel to every OK/Cancel prompt (default: OK)
  --help           show this help and exit
  --version        show the version and exit

Without a window, message boxes are written to standard error, the clipboard
lives in the process, "[APPNORMAL]" and "[APPMINIMIZE]" are accepted and do
nothing, and "[PRINT]" reports that no printer is available. Pictures are
saved by "[SAVEBARCODE(name)]" in the format of the name's extension: .wmf,
.svg, .bmp or .png (bitmaps at the target printer resolution, see
"[HORIZONTALDPI=" and "[VERTICALDPI="); other names follow
"[SAVEMODEMETA]"/"[SAVEMODEBMP]".

A configuration file (CONFIG.scf) given with --exec is opened before the
requests run, and "[NEW]" opens it again. There are no file dialogs without
a window: "[SAVECONFIG]" saves only to a configuration already read or
written; "[SAVECONFIG(name)]" and "[OPENCONFIG(name)]" always work, and file
names keep their letter case.

Exit status (--exec, --script and --send alike):
  0  every command was accepted
  1  a command was refused, or a request held a character the program's
     character set lacks
  2  usage error, an unreadable script, no display for the window, or
     --serve could not start (a server already runs for this user)
  3  --send found no running program to take the conversation
  4  every command was accepted, but a build, a save or a file open failed
     (the messages are on standard error)
)";

}  // namespace

// Reads all arguments into options, then checks which of them may go together, and only then
// starts one of the four ways to run, whose result becomes the exit status. Nothing runs while
// arguments are still being read, so a usage error in the last one leaves no request half done.
int main(int argc, char** argv) {
  stripix::RunOptions options;
  std::vector<std::string> positional;
  for (int i = 1; i < argc; ++i) {
    const std::string arg = argv[i];
    // Acts as soon as it is reached: an unknown option before it ends with status 2, while one
    // after it is never looked at.
    if (arg == "--help" || arg == "-h") {
      std::fputs(kUsage, stdout);
      return 0;
    }
    if (arg == "--version") {
      std::printf("stripix %s\n", STRIPIX_VERSION);
      return 0;
    }
    if (arg == "--no") {
      options.acceptPrompts = false;
    } else if (arg == "--bytes") {
      options.rawBytes = true;
    } else if (arg == "--save-stale") {
      options.saveStale = true;
    } else if (arg == "--serve") {
      options.serve = true;
    } else if (arg == "--send") {
      // The next argument is taken as the request whatever it looks like, so --send --help sends
      // the text --help. Only a missing argument is an error.
      if (i + 1 >= argc) {
        std::fprintf(stderr, "stripix: %s needs an argument\n%s", arg.c_str(), kUsage);
        return 2;
      }
      options.send.push_back(argv[++i]);
    } else if (arg == "--exec" || arg == "--script") {
      if (i + 1 >= argc) {
        std::fprintf(stderr, "stripix: %s needs an argument\n%s", arg.c_str(), kUsage);
        return 2;
      }
      // Requests and scripts share one list, which keeps their order on the command line: --exec A
      // --script F --exec B runs A, then the lines of F, then B. The increment steps over the
      // value so that the loop does not read it as an option.
      options.requests.push_back({arg == "--script", argv[++i]});
    } else if (arg.rfind("--", 0) == 0) {
      // Searching from position 0 makes this a test for the prefix only. It has to follow the
      // known options, since they start with two dashes too. An argument with a single dash, other
      // than -h, goes on to the positional ones.
      std::fprintf(stderr, "stripix: unknown option %s\n%s", arg.c_str(), kUsage);
      return 2;
    } else {
      positional.push_back(arg);
    }
  }
  if (positional.size() > 1) {
    std::fprintf(stderr, "stripix: at most one configuration file\n%s", kUsage);
    return 2;
  }
  // Without a positional argument configFile keeps its default.
  if (!positional.empty()) options.configFile = positional.front();
  // The requests go to a program that is already running, so options that would start work in this
  // process are refused. --bytes is not among them, as it also applies to sent requests. This
  // check comes before the one for --serve, so --send with both --serve and --exec gets this
  // message.
  if (!options.send.empty() && (options.serve || !options.requests.empty() || !positional.empty())) {
    std::fprintf(stderr, "stripix: --send takes no --exec, --script, --serve or configuration file\n%s", kUsage);
    return 2;
  }
  // A configuration file is still allowed with --serve.
  if (options.serve && !options.requests.empty()) {
    std::fprintf(stderr, "stripix: --serve takes no --exec or --script (send them with --send)\n%s", kUsage);
    return 2;
  }
  // Leaves before the termination handling below is set up, which is there for saves made by this
  // process.
  if (!options.send.empty()) return stripix::runSend(options);
  // A stop request waits for a save in flight.
  output::finishSavesOnTermination();
  // Has to be tested before the empty request list: a server has no requests either and would
  // otherwise open the window.
  if (options.serve) return stripix::runServe(options);
  // Flags alone do not select the headless runner: --no without --exec or --script still opens the
  // window.
  if (options.requests.empty()) return stripix::runWindow(argc, argv, options);
  return stripix::runHeadless(options);
}
