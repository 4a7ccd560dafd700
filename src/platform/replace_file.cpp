#include "platform/replace_file.h"

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <optional>
#include <string_view>
#include <system_error>

#include "platform/atomic_file.h"
#include "platform/write_all.h"

namespace vlx {
namespace {

namespace fs = std::filesystem;

// As many symbolic links as the kernel follows in one path.
constexpr int kMaxLinks = 40;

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
  const bool existed = ::fstatat(dirFd_, name_.c_str(), &existing, AT_SYMLINK_NOFOLLOW) == 0;
  if (!existed && errno != ENOENT) {
    Discard();
    return Opened::kFailed;
  }
  if (existed && S_ISLNK(existing.st_mode)) {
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
  if (existed) {
    if (exclude && existing.st_dev == exclude->device && existing.st_ino == exclude->inode) {
      Discard();
      return Opened::kExcluded;
    }
    // A read-only file stays read-only, even where its directory would let it be replaced.
    bool opened = false;
    if (S_ISREG(existing.st_mode) && ::faccessat(dirFd_, name_.c_str(), W_OK, AT_EACCESS) == 0) {
      vlx_remove_stale_temporary(dirFd_, name_.c_str());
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
  const int kind = temporary_ == Temporary::kNamed ? VLX_TEMPORARY_NAMED : VLX_TEMPORARY_ANY;
  if (!vlx_atomic_create(&temporaryFile_, dirFd_, name_.c_str(), permissions, kind)) {
    error = errno;
    return false;
  }
  fd_ = temporaryFile_.fd;
  mode_ = Mode::kTemporary;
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
    case Mode::kTemporary:
      fd_ = -1;  // closed by the commit
      ok = vlx_atomic_commit(&temporaryFile_, 1, VLX_REPLACE_EXISTING) == VLX_COMMITTED;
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
  if (mode_ == Mode::kTemporary) {
    vlx_atomic_discard(&temporaryFile_);
    fd_ = -1;
  }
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
  written_ = 0;
  writtenBack_ = 0;
  errno = error;
}

}  // namespace vlx
