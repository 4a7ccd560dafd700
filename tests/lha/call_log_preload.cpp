// Preloaded into vendolux-lha and vendolux-cli by their tests, and linked into the
// ReplaceFile test: while VENDOLUX_CALL_LOG names a file, writes the order of these calls
// into it, one line each:
//   "open PATH"                    a file or directory opened (path as passed)
//   "lock directory PATH"          an exclusive flock taken on a directory
//   "unlock directory PATH"        that lock given back (flock or close)
//   "fsync directory", "fsync file PATH"
//   "renameat OLD NEW", "linkat OLD NEW", "unlink PATH"  (names as passed)
// PATH of a descriptor is the one the system gives it ("... (deleted)" for an unnamed file).
#undef _FORTIFY_SOURCE  // open is defined here, not inlined from the headers
#include <dlfcn.h>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdarg>
#include <cstdlib>
#include <cstring>
#include <string>

namespace {

template <typename Function>
Function Next(const char* name) {
  return reinterpret_cast<Function>(::dlsym(RTLD_NEXT, name));
}

using OpenFunction = int (*)(const char*, int, ...);
using CloseFunction = int (*)(int);

OpenFunction RealOpen() {
  static const auto next = Next<OpenFunction>("open");
  return next;
}
CloseFunction RealClose() {
  static const auto next = Next<CloseFunction>("close");
  return next;
}

bool Logging() { return std::getenv("VENDOLUX_CALL_LOG") != nullptr; }

void Log(const std::string& line) {
  const char* path = std::getenv("VENDOLUX_CALL_LOG");
  if (!path) return;
  const int fd = RealOpen()(path, O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC, 0600);
  if (fd < 0) return;
  const std::string text = line + "\n";
  [[maybe_unused]] const ssize_t written = ::write(fd, text.data(), text.size());
  RealClose()(fd);
}

// The path the system gives an open descriptor.
std::string PathOf(int fd) {
  char path[4096];
  const std::string self = "/proc/self/fd/" + std::to_string(fd);
  const ssize_t length = ::readlink(self.c_str(), path, sizeof path - 1);
  return length > 0 ? std::string(path, static_cast<std::size_t>(length)) : "?";
}

bool IsDirectory(int fd) {
  struct stat info {};
  return ::fstat(fd, &info) == 0 && S_ISDIR(info.st_mode);
}

// The directories locked through flock, by descriptor (the programs lock from one thread).
constexpr int kMaxLocked = 16;
int locked[kMaxLocked];
int lockedCount = 0;

bool Unlocked(int fd) {
  for (int i = 0; i < lockedCount; ++i) {
    if (locked[i] != fd) continue;
    locked[i] = locked[--lockedCount];
    return true;
  }
  return false;
}

}  // namespace

extern "C" int open(const char* path, int flags, ...) {
  mode_t mode = 0;
  if ((flags & O_CREAT) != 0 || (flags & O_TMPFILE) == O_TMPFILE) {
    va_list arguments;
    va_start(arguments, flags);
    mode = va_arg(arguments, mode_t);
    va_end(arguments);
  }
  if (Logging()) Log(std::string("open ") + path);
  return RealOpen()(path, flags, mode);
}

extern "C" int flock(int fd, int operation) {
  static const auto next = Next<int (*)(int, int)>("flock");
  const int result = next(fd, operation);
  if (result == 0 && Logging() && IsDirectory(fd)) {
    if ((operation & LOCK_EX) != 0 && lockedCount < kMaxLocked) {
      locked[lockedCount++] = fd;
      Log("lock directory " + PathOf(fd));
    } else if ((operation & LOCK_UN) != 0 && Unlocked(fd)) {
      Log("unlock directory " + PathOf(fd));
    }
  }
  return result;
}

extern "C" int close(int fd) {
  if (lockedCount > 0 && Unlocked(fd)) Log("unlock directory " + PathOf(fd));
  return RealClose()(fd);
}

extern "C" int fsync(int fd) {
  static const auto next = Next<int (*)(int)>("fsync");
  if (Logging()) Log(IsDirectory(fd) ? std::string("fsync directory") : "fsync file " + PathOf(fd));
  return next(fd);
}

extern "C" int unlink(const char* path) {
  static const auto next = Next<int (*)(const char*)>("unlink");
  Log(std::string("unlink ") + path);
  return next(path);
}

extern "C" int renameat(int oldDirectory, const char* oldPath, int newDirectory, const char* newPath) {
  static const auto next = Next<int (*)(int, const char*, int, const char*)>("renameat");
  Log(std::string("renameat ") + oldPath + " " + newPath);
  return next(oldDirectory, oldPath, newDirectory, newPath);
}

extern "C" int linkat(int oldDirectory, const char* oldPath, int newDirectory, const char* newPath, int flags) {
  static const auto next = Next<int (*)(int, const char*, int, const char*, int)>("linkat");
  Log(std::string("linkat ") + oldPath + " " + newPath);
  return next(oldDirectory, oldPath, newDirectory, newPath, flags);
}
