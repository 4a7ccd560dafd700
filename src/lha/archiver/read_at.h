#pragma once
// Reading an open file at an offset: a stretch whole or not at all, or piece by piece for
// the codec.
#include <unistd.h>

#include <cerrno>
#include <cstddef>
#include <cstdint>

#include "lha/archiver/lh5_encoder.h"
#include "lha/archiver/lzh_reader.h"

namespace vlx::lzh {

// Reads `size` bytes at `offset` into `data`; false at the end of the file or on an error.
inline bool ReadAt(int fd, std::uint64_t offset, void* data, std::size_t size) {
  return lzh_read_fd_at(&fd, offset, data, size) != 0;
}

// The codec's input: `fd` read on from `offset`, as much as one pread gives each call.
inline ReadFunction ReaderAt(int fd, std::uint64_t offset) {
  return [fd, offset](unsigned char* data, std::size_t size) mutable -> long {
    for (;;) {
      const ssize_t got = ::pread(fd, data, size, static_cast<off_t>(offset));
      if (got < 0 && errno == EINTR) continue;
      if (got > 0) offset += static_cast<std::uint64_t>(got);
      return static_cast<long>(got);
    }
  };
}

}  // namespace vlx::lzh
