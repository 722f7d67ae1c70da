// stripix --send: one conversation with the running program (the window or
// stripix --serve); the notices of each reply go to standard error, as the
// runner writes its messages.
#include <cstdio>
#include <string>

#include "automation/request_text.h"
#include "runner.h"
#include "server/client.h"
#include "server/request_server.h"

namespace stripix {

int runSend(const RunOptions& options) {
  std::string error;
  const server::SocketPlace place = server::socketPlace(&error);
  if (place.socket.empty()) {
    std::fprintf(stderr, "stripix: no instance to send to: %s\n", error.c_str());
    return kExitNoInstance;
  }
  server::Client client;
  switch (client.open(place.socket, &error)) {
    case server::Client::Opened::Ok: break;
    case server::Client::Opened::NoServer:
      std::fprintf(stderr, "stripix: no Stripix runs for this user (%s)\n", error.c_str());
      return kExitNoInstance;
    default: std::fprintf(stderr, "stripix: %s\n", error.c_str()); return kExitNoInstance;
  }
  std::string charset;  // the locale's, asked at the first request that is not plain ASCII
  bool refused = false;
  bool failed = false;
  for (const std::string& request : options.send) {
    // A line of the protocol is a request; its line ends are written in code notation.
    if (request.find('\n') != std::string::npos) {
      std::fputs("stripix: request refused: a request cannot hold a line end (code notation gives 13 and 10)\n",
                 stderr);
      refused = true;
      continue;
    }
    // The server converts from UTF-8 (and keeps file names as given); here
    // only the locale's own set, where it is another, becomes UTF-8.
    std::string text = request;
    if (!options.rawBytes && !automation::isPlainAscii(request)) {
      if (charset.empty()) charset = automation::localeCharset();
      auto utf8 = automation::toUtf8(request, charset, &error);
      if (!utf8) {
        std::fprintf(stderr, "stripix: request refused: %s (--bytes sends requests as bytes)\n", error.c_str());
        refused = true;
        continue;
      }
      text = std::move(*utf8);
    }
    const auto reply = client.execute(text, !options.rawBytes, &error);
    if (!reply) {
      std::fprintf(stderr, "stripix: %s\n", error.c_str());
      return kExitNoInstance;
    }
    std::fwrite(reply->notices.data(), 1, reply->notices.size(), stderr);
    refused = refused || reply->refused;
    failed = failed || reply->failed;
  }
  if (!client.end(&error)) {
    std::fprintf(stderr, "stripix: %s\n", error.c_str());
    return kExitNoInstance;
  }
  if (refused) return kExitRefused;
  return failed ? kExitActionFailed : kExitAccepted;
}

}  // namespace stripix
