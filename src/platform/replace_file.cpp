#include "platform/replace_file.h"

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <optional>
#include <random>
#include <string_view>
#include <system_error>

#include "platform/write_all.h"

namespace vlx {
namespace {

namespace fs = std::filesystem;

// As many symbolic links as the kernel follows in one path.
constexpr int kMaxLinks = 40;
// A temporary file is called "." + the target's name + this (+ "-" and a random part when
// that name is taken). One by that name that nobody holds locked was left by an output
// that was killed before it finished; the next output for the same target removes it.
constexpr std::string_view kTemporarySuffix = ".vlxneu";
constexpr int kNameAttempts = 100;

// The file at the end of the chain of symbolic links that starts at `path`: the path
// itself when it is no link or does not exist.
std::optional<fs::path> FollowLinks(fs::path path) {
  for (int links = 0; links <= kMaxLinks; ++links) {
    struct stat info {};
    if (::lstat(path.c_str(), &info) != 0 || !S_ISLNK(info.st_mode)) return path;
    std::error_code error;
    const fs::path next = fs::read_symlink(path, error);
    if (error) return std::nullopt;
    path = next.is_absolute() ? next : path.parent_path() / next;
  }
  return std::nullopt;
}

std::string TemporaryName(const std::string& target, bool random) {
  std::string tail(kTemporarySuffix);
  if (random) {
    static thread_local std::mt19937_64 generator{std::random_device{}()};
    static constexpr char kDigits[] = "0123456789abcdefghijklmnopqrstuvwxyz";
    tail += '-';
    for (int i = 0; i < 8; ++i) tail += kDigits[generator() % 36];
  }
  // The name stays within the file system's limit; the lock keeps a shortened name that
  // another target shares from harm.
  std::string name = "." + target;
  if (name.size() + tail.size() > NAME_MAX) name.resize(NAME_MAX - tail.size());
  return name + tail;
}

// Removes the temporary file `name` when nobody holds it locked.
void RemoveStale(int dirFd, const std::string& name) {
  const int fd = ::openat(dirFd, name.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
  if (fd < 0) return;
  struct stat info {};
  if (::fstat(fd, &info) == 0 && S_ISREG(info.st_mode) && ::flock(fd, LOCK_EX | LOCK_NB) == 0)
    ::unlinkat(dirFd, name.c_str(), 0);
  ::close(fd);
}

bool ClearNonBlocking(int fd) {
  const int flags = ::fcntl(fd, F_GETFL);
  return flags >= 0 && ::fcntl(fd, F_SETFL, flags & ~O_NONBLOCK) == 0;
}

}  // namespace

int OpenRegularFile(const fs::path& path, struct stat* info) {
  struct stat local {};
  struct stat& status = info ? *info : local;
  // Devices are not even opened; a pipe that takes the file's place meanwhile is opened
  // without waiting for a writer and refused all the same.
  // errno tells why a file is refused; for one that is no regular file, what it is.
  const auto notRegular = [&status] {
    errno = S_ISDIR(status.st_mode) ? EISDIR : ENODEV;
    return -1;
  };
  if (::stat(path.c_str(), &status) != 0) return -1;
  if (!S_ISREG(status.st_mode)) return notRegular();
  const int fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
  if (fd < 0) return -1;
  if (::fstat(fd, &status) != 0 || !S_ISREG(status.st_mode) || !ClearNonBlocking(fd)) {
    const int error = S_ISREG(status.st_mode) ? errno : (S_ISDIR(status.st_mode) ? EISDIR : ENODEV);
    ::close(fd);
    errno = error;
    return -1;
  }
  return fd;
}

void SyncDirectoryOf(const fs::path& path) {
  const fs::path directory = path.has_parent_path() ? path.parent_path() : fs::path(".");
  const int fd = ::open(directory.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd < 0) return;
  ::fsync(fd);
  ::close(fd);
}

ReplaceFile::~ReplaceFile() { Discard(); }

ReplaceFile::Opened ReplaceFile::Open(const fs::path& target, const FileIdentity* exclude) {
  Discard();
  const std::optional<fs::path> resolved = atLink_ == AtLink::kFollow ? FollowLinks(target) : target;
  if (!resolved) return Opened::kFailed;
  name_ = resolved->filename().string();
  if (name_.empty() || name_ == "." || name_ == "..") return Opened::kFailed;
  const fs::path directory = resolved->has_parent_path() ? resolved->parent_path() : fs::path(".");
  dirFd_ = ::open(directory.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  // A directory that may not be listed can still be written; it is only not synced then.
  if (dirFd_ < 0 && errno == EACCES) dirFd_ = ::open(directory.c_str(), O_PATH | O_DIRECTORY | O_CLOEXEC);
  if (dirFd_ < 0) return Opened::kFailed;

  struct stat existing {};
  targetExisted_ = ::fstatat(dirFd_, name_.c_str(), &existing, AT_SYMLINK_NOFOLLOW) == 0;
  if (!targetExisted_ && errno != ENOENT) {
    Discard();
    return Opened::kFailed;
  }
  if (targetExisted_ && S_ISLNK(existing.st_mode)) {
    // Only with AtLink::kReplace (links were followed otherwise): the link gives way,
    // unless it leads to the excluded file, which an output in its place would hide.
    struct stat linked {};
    if (exclude && ::fstatat(dirFd_, name_.c_str(), &linked, 0) == 0 && linked.st_dev == exclude->device &&
        linked.st_ino == exclude->inode) {
      Discard();
      return Opened::kExcluded;
    }
    return OpenNew();
  }
  if (targetExisted_) {
    if (exclude && existing.st_dev == exclude->device && existing.st_ino == exclude->inode) {
      Discard();
      return Opened::kExcluded;
    }
    // A read-only file stays read-only, even where its directory would let it be replaced.
    bool opened = false;
    if (S_ISREG(existing.st_mode) && ::faccessat(dirFd_, name_.c_str(), W_OK, AT_EACCESS) == 0) {
      RemoveStale(dirFd_, TemporaryName(name_, false));
      opened = existing.st_nlink > 1 ? OpenInPlace(existing) : OpenReplacement(existing);
    } else if (!S_ISREG(existing.st_mode) && !S_ISDIR(existing.st_mode)) {
      opened = OpenInPlace(existing);
    } else if (S_ISDIR(existing.st_mode)) {
      errno = EISDIR;  // why, for the message
    }
    if (!opened) Discard();
    return opened ? Opened::kYes : Opened::kFailed;
  }
  return OpenNew();
}

ReplaceFile::Opened ReplaceFile::OpenNew() {
  RemoveStale(dirFd_, TemporaryName(name_, false));
  int error = 0;
  if (!CreateTemporary(permissions_ == kNoPermissions ? 0666 : permissions_, error)) {
    Discard();
    return Opened::kFailed;
  }
  return Opened::kYes;
}

bool ReplaceFile::OpenReplacement(const struct stat& existing) {
  int error = 0;
  // Given permissions are masked by the umask as the file is created; the target's are
  // set once owner and group are right.
  const bool given = permissions_ != kNoPermissions;
  if (!CreateTemporary(given ? permissions_ : 0600, error))
    return (error == EACCES || error == EPERM) && OpenInPlace(existing);
  // The same file system (the target is no mount point), owner, group and permissions.
  struct stat made {};
  bool same = ::fstat(fd_, &made) == 0 && made.st_dev == existing.st_dev;
  if (same && (made.st_uid != existing.st_uid || made.st_gid != existing.st_gid))
    same = ::fchown(fd_, existing.st_uid, existing.st_gid) == 0;
  if (same && !given) same = ::fchmod(fd_, existing.st_mode & 07777) == 0;
  if (same) return true;
  DiscardTemporary();
  return OpenInPlace(existing);
}

bool ReplaceFile::CreateTemporary(mode_t permissions, int& error) {
  if (temporary_ == Temporary::kUnnamedWherePossible && ::access("/proc/self/fd", X_OK) == 0) {
    fd_ = ::openat(dirFd_, ".", O_TMPFILE | O_WRONLY | O_CLOEXEC, permissions);
    if (fd_ >= 0) {
      mode_ = Mode::kUnnamed;
    } else if (errno != EOPNOTSUPP && errno != EISDIR && errno != EINVAL) {
      error = errno;
      return false;
    }
  }
  for (int attempt = 0; fd_ < 0; ++attempt) {
    if (attempt == kNameAttempts) {
      error = EEXIST;
      return false;
    }
    const std::string name = TemporaryName(name_, attempt > 0);
    fd_ = ::openat(dirFd_, name.c_str(), O_CREAT | O_EXCL | O_WRONLY | O_NOFOLLOW | O_CLOEXEC, permissions);
    if (fd_ >= 0) {
      temporaryName_ = name;
      mode_ = Mode::kNamed;
    } else if (errno != EEXIST) {
      error = errno;
      return false;
    }
  }
  // Marks the output as in progress, so that it is not taken for a stale one.
  ::flock(fd_, LOCK_EX | LOCK_NB);
  return true;
}

bool ReplaceFile::OpenInPlace(const struct stat& existing) {
  fd_ = ::openat(dirFd_, name_.c_str(), O_WRONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
  if (fd_ < 0) return false;
  mode_ = S_ISREG(existing.st_mode) ? Mode::kInPlace : Mode::kAsItIs;
  struct stat now {};
  if (::fstat(fd_, &now) != 0 || now.st_dev != existing.st_dev || now.st_ino != existing.st_ino) return false;
  if (!ClearNonBlocking(fd_)) return false;
  return mode_ == Mode::kAsItIs || inPlaceStart_ == InPlaceStart::kKept || ::ftruncate(fd_, 0) == 0;
}

bool ReplaceFile::LinkUnnamed() {
  const std::string self = "/proc/self/fd/" + std::to_string(fd_);
  if (!targetExisted_) {
    if (::linkat(AT_FDCWD, self.c_str(), dirFd_, name_.c_str(), AT_SYMLINK_FOLLOW) == 0) return true;
    if (errno != EEXIST) return false;  // else a file of that name came meanwhile: replace it
  }
  // There is no way to link a file over another: it gets a temporary name first.
  for (int attempt = 0; temporaryName_.empty(); ++attempt) {
    if (attempt == kNameAttempts) return false;
    const std::string name = TemporaryName(name_, attempt > 0);
    if (::linkat(AT_FDCWD, self.c_str(), dirFd_, name.c_str(), AT_SYMLINK_FOLLOW) == 0) {
      temporaryName_ = name;
    } else if (errno != EEXIST) {
      return false;
    }
  }
  if (::renameat(dirFd_, temporaryName_.c_str(), dirFd_, name_.c_str()) != 0) return false;
  temporaryName_.clear();
  return true;
}

bool ReplaceFile::Write(const void* data, std::size_t n) {
  std::size_t done = 0;
  const bool ok = WriteAll(fd_, data, n, &done);
  Wrote(done);
  return ok;
}

void ReplaceFile::Wrote(std::size_t n) {
  written_ += static_cast<off_t>(n);
  if (mode_ == Mode::kAsItIs || written_ - writtenBack_ < kWritebackStep) return;
  // Only started here, not waited for: the disk writes while the output is being made.
  ::sync_file_range(fd_, writtenBack_, written_ - writtenBack_, SYNC_FILE_RANGE_WRITE);
  writtenBack_ = written_;
}

bool ReplaceFile::Commit() {
  bool ok = fd_ >= 0;
  switch (mode_) {
    case Mode::kClosed:
    case Mode::kAsItIs:
      break;
    case Mode::kInPlace:
      if (ok && inPlaceStart_ == InPlaceStart::kKept) {
        const off_t end = ::lseek(fd_, 0, SEEK_CUR);
        ok = end >= 0 && ::ftruncate(fd_, end) == 0;
      }
      ok = ok && ::fsync(fd_) == 0;
      break;
    case Mode::kNamed:
      ok = ok && ::fsync(fd_) == 0 && ::renameat(dirFd_, temporaryName_.c_str(), dirFd_, name_.c_str()) == 0;
      if (ok) temporaryName_.clear();
      break;
    case Mode::kUnnamed:
      ok = ok && ::fsync(fd_) == 0 && LinkUnnamed();
      break;
  }
  if (mode_ == Mode::kInPlace || mode_ == Mode::kAsItIs) {
    // A delayed write error may show only when closing.
    const int fd = fd_;
    fd_ = -1;
    if (::close(fd) != 0) ok = false;
  } else if (ok) {
    ::fsync(dirFd_);  // makes the new name last; where a directory cannot be synced it has to do without
  }
  Discard();
  return ok;
}

void ReplaceFile::DiscardTemporary() {
  // Removed while still locked by this output.
  if (!temporaryName_.empty()) ::unlinkat(dirFd_, temporaryName_.c_str(), 0);
  temporaryName_.clear();
  if (fd_ >= 0) ::close(fd_);
  fd_ = -1;
  mode_ = Mode::kClosed;
}

void ReplaceFile::Discard() {
  // Cleaning up after a failure keeps the failure's errno.
  const int error = errno;
  DiscardTemporary();
  if (dirFd_ >= 0) ::close(dirFd_);
  dirFd_ = -1;
  name_.clear();
  targetExisted_ = false;
  written_ = 0;
  writtenBack_ = 0;
  errno = error;
}

}  // namespace vlx
