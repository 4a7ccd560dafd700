// Preloaded into vendolux-lha by its tests, and linked into the ReplaceFile test: writes
// the order of syncs, renames, links and file removals into the file named by
// VENDOLUX_CALL_LOG, one line each ("fsync directory", "fsync file PATH", "renameat OLD NEW",
// "linkat OLD NEW", "unlink PATH"; names as passed, PATH of a synced file as the system
// names its descriptor).
#include <dlfcn.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <cstring>
#include <string>

namespace {

void Log(const std::string& line) {
  const char* path = std::getenv("VENDOLUX_CALL_LOG");
  if (!path) return;
  const int fd = ::open(path, O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC, 0600);
  if (fd < 0) return;
  const std::string text = line + "\n";
  [[maybe_unused]] const ssize_t written = ::write(fd, text.data(), text.size());
  ::close(fd);
}

// The path the system gives an open descriptor ("... (deleted)" for an unnamed file).
std::string PathOf(int fd) {
  char path[4096];
  const std::string self = "/proc/self/fd/" + std::to_string(fd);
  const ssize_t length = ::readlink(self.c_str(), path, sizeof path - 1);
  return length > 0 ? std::string(path, static_cast<std::size_t>(length)) : "?";
}

template <typename Function>
Function Next(const char* name) {
  return reinterpret_cast<Function>(::dlsym(RTLD_NEXT, name));
}

}  // namespace

extern "C" int fsync(int fd) {
  static const auto next = Next<int (*)(int)>("fsync");
  struct stat info {};
  if (std::getenv("VENDOLUX_CALL_LOG") && ::fstat(fd, &info) == 0)
    Log(S_ISDIR(info.st_mode) ? std::string("fsync directory") : "fsync file " + PathOf(fd));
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
