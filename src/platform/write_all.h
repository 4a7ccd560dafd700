#pragma once
// Writing a whole buffer to a file descriptor.
#include <unistd.h>

#include <cerrno>
#include <cstddef>

namespace vlx {

// Writes `size` bytes of `data` to `fd`, going on after interruptions and short writes.
// False when a write fails, errno telling why (EIO when it wrote nothing); `written` then
// counts the bytes that went out before.
inline bool WriteAll(int fd, const void* data, std::size_t size, std::size_t* written = nullptr) {
  const auto* bytes = static_cast<const char*>(data);
  std::size_t done = 0;
  bool ok = true;
  while (done < size) {
    const ssize_t n = ::write(fd, bytes + done, size - done);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) {
      if (n == 0) errno = EIO;
      ok = false;
      break;
    }
    done += static_cast<std::size_t>(n);
  }
  if (written != nullptr) *written = done;
  return ok;
}

}  // namespace vlx
