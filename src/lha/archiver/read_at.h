#pragma once
// Reading a stretch of an open file at an offset, whole or not at all.
#include <unistd.h>

#include <cerrno>
#include <cstddef>
#include <cstdint>

namespace vlx::lzh {

// Reads `size` bytes at `offset` into `data`; false at the end of the file or on an error.
inline bool ReadAt(int fd, std::uint64_t offset, void* data, std::size_t size) {
  auto* bytes = static_cast<char*>(data);
  while (size > 0) {
    const ssize_t got = ::pread(fd, bytes, size, static_cast<off_t>(offset));
    if (got <= 0) {
      if (got < 0 && errno == EINTR) continue;
      return false;
    }
    bytes += got;
    size -= static_cast<std::size_t>(got);
    offset += static_cast<std::uint64_t>(got);
  }
  return true;
}

}  // namespace vlx::lzh
