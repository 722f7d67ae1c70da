// What the program and its Qt host program say to each other over their
// socket: a request is the file kind, the two resolutions and the picture's
// bytes; the answer is the file's bytes (none: it could not be made). Each
// part is a little-endian 32-bit number, bytes with their length first.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

namespace stripix::host {

// Sends or receives all of the bytes; false when the other side is gone.
bool sendAll(int fd, const void* data, std::size_t size);
bool receiveAll(int fd, void* data, std::size_t size);

void appendNumber(std::string& out, std::uint32_t v);
std::uint32_t numberAt(const unsigned char* p);

}  // namespace stripix::host
