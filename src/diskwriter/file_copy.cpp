#include "diskwriter/file_copy.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <memory>

#include "platform/ansi_text.h"
#include "platform/cp1252.h"
#include "platform/path.h"

namespace vlx {
namespace {

constexpr int kDone = 1;
constexpr int kCannotRead = -1;
constexpr int kCannotWrite = -2;

class Fd {
 public:
  explicit Fd(int fd) : fd_(fd) {}
  ~Fd() {
    if (fd_ >= 0) ::close(fd_);
  }
  Fd(const Fd&) = delete;
  Fd& operator=(const Fd&) = delete;
  int get() const { return fd_; }
  // Closes now; false when closing reports an error (a delayed write error).
  bool Close() {
    const int fd = fd_;
    fd_ = -1;
    return ::close(fd) == 0;
  }

 private:
  int fd_;
};

bool WriteAll(int fd, const char* data, std::size_t count) {
  while (count > 0) {
    const ssize_t done = ::write(fd, data, count);
    if (done < 0 && errno == EINTR) continue;
    if (done <= 0) return false;
    data += done;
    count -= static_cast<std::size_t>(done);
  }
  return true;
}

// Copies through a buffer from the current offsets on.
int CopyByReadWrite(int in, int out) {
  constexpr std::size_t kBufferSize = 1 << 20;
  const auto buffer = std::make_unique<char[]>(kBufferSize);
  for (;;) {
    const ssize_t got = ::read(in, buffer.get(), kBufferSize);
    if (got < 0 && errno == EINTR) continue;
    if (got < 0) return kCannotRead;
    if (got == 0) return kDone;
    if (!WriteAll(out, buffer.get(), static_cast<std::size_t>(got))) return kCannotWrite;
  }
}

// Lets the kernel copy; falls back to read and write where it cannot.
int CopyContents(int in, int out) {
  for (;;) {
    const ssize_t done = ::copy_file_range(in, nullptr, out, nullptr, std::size_t{1} << 30, 0);
    if (done > 0) continue;
    // The end, as far as the kernel sees it; files that report no size (as in /proc)
    // are read to their real end.
    if (done == 0) return CopyByReadWrite(in, out);
    if (errno == EINTR) continue;
    if (errno == ENOSPC || errno == EDQUOT || errno == EFBIG) return kCannotWrite;
    return CopyByReadWrite(in, out);  // offsets stand after the bytes copied so far
  }
}

}  // namespace

int FileCopy(const std::string& source, const std::string& target) {
  Fd in(::open(ToNativePath(source).c_str(), O_RDONLY | O_CLOEXEC));
  struct stat sourceInfo;
  if (in.get() < 0 || ::fstat(in.get(), &sourceInfo) != 0 || S_ISDIR(sourceInfo.st_mode))
    return kCannotRead;

  // Opened without truncating first: the target may turn out to be the source itself.
  Fd out(::open(ToNativePath(target).c_str(), O_WRONLY | O_CREAT | O_CLOEXEC, 0666));
  struct stat targetInfo;
  if (out.get() < 0 || ::fstat(out.get(), &targetInfo) != 0) return kCannotWrite;
  if (targetInfo.st_dev == sourceInfo.st_dev && targetInfo.st_ino == sourceInfo.st_ino)
    return kCopyTargetIsSource;
  // A new, empty file is not truncated: ext4 flushes a truncated file on close.
  if (S_ISREG(targetInfo.st_mode) && targetInfo.st_size > 0 && ::ftruncate(out.get(), 0) != 0)
    return kCannotWrite;
  ::posix_fadvise(in.get(), 0, 0, POSIX_FADV_SEQUENTIAL);

  const int result = CopyContents(in.get(), out.get());
  if (!out.Close() && result == kDone) return kCannotWrite;
  return result;
}

std::string CopyTargetIsSourceMessage(const std::string& target) {
  return Format(Ansi("Die Datei %s kann nicht auf sich selbst kopiert werden.").c_str(),
                target.c_str());
}

}  // namespace vlx
