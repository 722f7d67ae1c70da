// A client of the request channel (stripix --send, the tests and the load
// benchmark): one conversation, each request sent once its predecessor is
// answered, so no reply waits behind a request still being written.
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "server/request_server.h"

namespace server {

class Client {
 public:
  Client() = default;
  ~Client();
  Client(const Client&) = delete;
  Client& operator=(const Client&) = delete;

  enum class Opened { Ok, NoServer, Refused, Failed };
  // Connects to the socket and reads the greeting. NoServer: nothing
  // listens there (no socket, or one left by a server that died); Refused:
  // the server turned the conversation down; the reason in *error.
  Opened open(const std::string& socketPath, std::string* error);

  // Sends one request (UTF-8 when utf8, else the program's character set)
  // and reads its reply; nullopt with the reason when the conversation broke.
  std::optional<Reply> execute(std::string_view text, bool utf8, std::string* error);
  // END, and the server's BYE; false when the conversation broke first.
  bool end(std::string* error);

 private:
  bool sendAll(std::string_view bytes, std::string* error);
  bool readLine(std::string& line, std::string* error);
  bool readBytes(std::size_t n, std::string& out, std::string* error);

  int fd_ = -1;
  std::string buffer_;
};

}  // namespace server
