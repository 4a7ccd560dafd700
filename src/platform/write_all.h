#pragma once
// Writing a whole buffer to a file descriptor (in C as well, for the self-extractor).
#include <errno.h>
#include <stddef.h>
#include <unistd.h>

// Writes `size` bytes of `data` to `fd`, going on after interruptions and short writes.
// 0 when a write fails, errno telling why (EIO when it wrote nothing); `written` (may be
// NULL) then counts the bytes that went out before.
static inline int vlx_write_all(int fd, const void* data, size_t size, size_t* written) {
  const char* bytes = (const char*)data;
  size_t done = 0;
  int ok = 1;
  while (done < size) {
    const ssize_t n = write(fd, bytes + done, size - done);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) {
      if (n == 0) errno = EIO;
      ok = 0;
      break;
    }
    done += (size_t)n;
  }
  if (written != NULL) *written = done;
  return ok;
}

#ifdef __cplusplus
namespace vlx {

inline bool WriteAll(int fd, const void* data, std::size_t size, std::size_t* written = nullptr) {
  return vlx_write_all(fd, data, size, written) != 0;
}

}  // namespace vlx
#endif
