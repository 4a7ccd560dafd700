#include "lha/archiver/safe_extract.h"
#include "platform/file_result.h"
#include "platform/write_all.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <random>
#include <vector>

namespace vlx::lzh {
namespace {

std::vector<std::string> SplitParts(std::string_view path) {
  std::vector<std::string> parts;
  std::string part;
  for (char c : path) {
    if (c == '/' || c == '\\') {
      parts.push_back(part);
      part.clear();
    } else {
      part += c;
    }
  }
  parts.push_back(part);
  return parts;
}

// Temporary entries are called ".vlx-" + 8 random characters + kTemporarySuffix.
constexpr char kTemporaryPrefix[] = ".vlx-";
constexpr char kTemporarySuffix[] = ".tmp";
constexpr int kNameAttempts = 100;
// As many symbolic links as the kernel follows in one path.
constexpr int kMaxLinks = 40;

std::string TemporaryName() {
  static std::random_device random;
  char suffix[16];
  std::snprintf(suffix, sizeof suffix, "%08x", static_cast<unsigned>(random()));
  return kTemporaryPrefix + std::string(suffix) + kTemporarySuffix;
}

bool IsTemporaryName(std::string_view name) {
  const std::string_view prefix(kTemporaryPrefix), suffix(kTemporarySuffix);
  return name.size() == prefix.size() + 8 + suffix.size() && name.substr(0, prefix.size()) == prefix &&
         name.substr(name.size() - suffix.size()) == suffix;
}

// Parts of a path that the kernel separates ("/" only), without empty and "." parts.
std::vector<std::string> KernelParts(std::string_view path) {
  std::vector<std::string> parts;
  std::string part;
  for (const char c : std::string(path) + "/") {
    if (c != '/') {
      part += c;
      continue;
    }
    if (!part.empty() && part != ".") parts.push_back(part);
    part.clear();
  }
  return parts;
}

std::string Joined(const std::vector<std::string>& parts) {
  std::string path;
  for (const std::string& part : parts) path += (path.empty() ? "" : "/") + part;
  return path;
}

}  // namespace

std::string WithoutControls(std::string text) {
  for (char& c : text)
    if (static_cast<unsigned char>(c) < 0x20 || c == 0x7F) c = '?';
  return text;
}

std::string ErrorText(int error) { return SystemReason(error); }

std::optional<std::string> SafeMemberPath(std::string_view path) {
  if (path.empty() || path.front() == '/' || path.front() == '\\') return std::nullopt;
  std::string result;
  for (const std::string& part : SplitParts(path)) {
    if (part.empty() || part == ".") continue;
    if (part == "..") return std::nullopt;
    if (!result.empty()) result += '/';
    result += part;
  }
  if (result.empty()) return std::nullopt;
  return result;
}

bool SymlinkStaysInside(std::string_view linkPath, std::string_view target) {
  if (target.empty() || target.front() == '/') return false;
  // Depth of the directory that holds the link.
  long depth = static_cast<long>(SplitParts(linkPath).size()) - 1;
  for (const std::string& part : SplitParts(target)) {
    if (part.empty() || part == ".") continue;
    if (part == "..") {
      if (--depth < 0) return false;
    } else {
      ++depth;
    }
  }
  return true;
}

ExtractDirectory::~ExtractDirectory() {
  if (root_ >= 0) ::close(root_);
}

bool ExtractDirectory::Open(const std::string& directory, std::string& error) {
  root_ = ::open(directory.empty() ? "." : directory.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (root_ < 0) {
    error = "Zielverzeichnis " + directory + " kann nicht geöffnet werden: " + ErrorText(errno);
    return false;
  }
  return true;
}

void ExtractDirectory::RemoveStaleOnce(int fd) {
  struct stat info {};
  if (::fstat(fd, &info) != 0 || !cleaned_.insert({info.st_dev, info.st_ino}).second) return;
  const int listed = ::openat(fd, ".", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (listed < 0) return;
  DIR* dir = ::fdopendir(listed);
  if (!dir) {
    ::close(listed);
    return;
  }
  std::vector<std::string> stale;
  while (const dirent* entry = ::readdir(dir))
    if (IsTemporaryName(entry->d_name)) stale.push_back(entry->d_name);
  ::closedir(dir);
  // One that an extraction still writes is locked by it.
  for (const std::string& name : stale) {
    const int file = ::openat(fd, name.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
    if (file < 0) continue;
    struct stat fileInfo {};
    if (::fstat(file, &fileInfo) == 0 && S_ISREG(fileInfo.st_mode) && ::flock(file, LOCK_EX | LOCK_NB) == 0)
      ::unlinkat(fd, name.c_str(), 0);
    ::close(file);
  }
}

int ExtractDirectory::OpenParent(const std::string& path, bool create, std::string& leaf, std::string& error) {
  std::vector<std::string> parts = SplitParts(path);
  leaf = parts.back();
  parts.pop_back();
  int current = ::dup(root_);
  if (current < 0) {
    error = ErrorText(errno);
    return -1;
  }
  std::string walked;
  for (const std::string& part : parts) {
    walked += part + "/";
    if (create && ::mkdirat(current, part.c_str(), 0777) != 0 && errno != EEXIST) {
      error = "Verzeichnis " + walked + " kann nicht angelegt werden: " + ErrorText(errno);
      ::close(current);
      return -1;
    }
    const int next = ::openat(current, part.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
    const int openError = errno;
    ::close(current);
    if (next < 0) {
      error = openError == ELOOP || openError == ENOTDIR
                  ? walked + " ist kein Verzeichnis (oder ein symbolischer Verweis)"
                  : "Verzeichnis " + walked + " kann nicht geöffnet werden: " + ErrorText(openError);
      return -1;
    }
    current = next;
  }
  if (create) RemoveStaleOnce(current);
  return current;
}

std::unique_ptr<ExtractDirectory::File> ExtractDirectory::CreateFile(const std::string& path, std::string& error) {
  auto file = std::unique_ptr<File>(new File);
  // Members come directory by directory: the parent of the file before is kept open and
  // shared. It was walked to without following links, and extraction never removes a
  // directory.
  const std::vector<std::string> parts = SplitParts(path);
  std::string parentPath;
  for (std::size_t i = 0; i + 1 < parts.size(); ++i) parentPath += parts[i] + "/";
  if (lastParent_ && !parts.empty() && parentPath == lastParentPath_) {
    file->finalName_ = parts.back();
  } else {
    const int parent = OpenParent(path, true, file->finalName_, error);
    if (parent < 0) return nullptr;
    lastParent_ = std::make_shared<const UniqueFd>(parent);
    lastParentPath_ = parentPath;
  }
  file->parent_ = lastParent_;
  file->directory_ = lastParent_->get();
  // Unnamed, where the file system offers it and it can be given a name later.
  if (procFd_ < 0) procFd_ = ::access("/proc/self/fd", X_OK) == 0 ? 1 : 0;
  if (procFd_ == 1) {
    file->fd_ = ::openat(file->directory_, ".", O_TMPFILE | O_WRONLY | O_CLOEXEC, 0666);
    file->unnamed_ = file->fd_ >= 0;
  }
  for (int attempt = 0; file->fd_ < 0 && attempt < kNameAttempts; ++attempt) {
    file->tempName_ = TemporaryName();
    file->fd_ = ::openat(file->directory_, file->tempName_.c_str(),
                         O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0666);
    if (file->fd_ < 0 && errno != EEXIST) break;
  }
  if (file->fd_ < 0) {
    file->tempName_.clear();
    error = path + " kann nicht angelegt werden: " + ErrorText(errno);
    return nullptr;
  }
  // In use: no other extraction takes it for a stale one (an unnamed file is locked when
  // it is given a temporary name).
  if (!file->unnamed_) ::flock(file->fd_, LOCK_EX | LOCK_NB);
  return file;
}

ExtractDirectory::File::~File() {
  if (fd_ >= 0) ::close(fd_);
  if (!tempName_.empty()) ::unlinkat(directory_, tempName_.c_str(), 0);
}

bool ExtractDirectory::File::Write(const unsigned char* data, std::size_t size) {
  if (WriteAll(fd_, data, size)) return true;
  errno_ = errno;
  return false;
}

bool ExtractDirectory::File::Commit(std::int64_t time, int mode, std::string& error) {
  if (mode >= 0) ::fchmod(fd_, static_cast<mode_t>(mode & 0777));
  if (time >= 0) {
    struct timespec times[2];
    times[0].tv_sec = times[1].tv_sec = static_cast<time_t>(time);
    times[0].tv_nsec = times[1].tv_nsec = 0;
    ::futimens(fd_, times);
  }
  if (unnamed_) {
    const std::string self = "/proc/self/fd/" + std::to_string(fd_);
    // Where the name is free, the file takes it at once; should closing fail, the name
    // goes again.
    if (::linkat(AT_FDCWD, self.c_str(), directory_, finalName_.c_str(), AT_SYMLINK_FOLLOW) == 0) {
      const int fd = fd_;
      fd_ = -1;
      if (::close(fd) != 0) {
        const int reason = errno;
        ::unlinkat(directory_, finalName_.c_str(), 0);
        error = finalName_ + " kann nicht geschrieben werden: " + ErrorText(reason);
        return false;
      }
      return true;
    }
    // Otherwise a name beside the final one first (a link cannot take the place of an
    // entry), locked, then renamed over it.
    ::flock(fd_, LOCK_EX | LOCK_NB);
    for (int attempt = 0; tempName_.empty() && attempt < kNameAttempts; ++attempt) {
      const std::string name = TemporaryName();
      if (::linkat(AT_FDCWD, self.c_str(), directory_, name.c_str(), AT_SYMLINK_FOLLOW) == 0) {
        tempName_ = name;
      } else if (errno != EEXIST) {
        break;
      }
    }
    if (tempName_.empty()) {
      error = finalName_ + " kann nicht angelegt werden: " + ErrorText(errno);
      return false;
    }
  }
  const int fd = fd_;
  fd_ = -1;
  if (::close(fd) != 0) {
    error = finalName_ + " kann nicht geschrieben werden: " + ErrorText(errno);
    return false;
  }
  if (::renameat(directory_, tempName_.c_str(), directory_, finalName_.c_str()) != 0) {
    error = finalName_ + " kann nicht angelegt werden: " + ErrorText(errno);
    return false;
  }
  tempName_.clear();
  return true;
}

bool ExtractDirectory::MakeDirectory(const std::string& path, std::string& error) {
  std::string leaf;
  const int parent = OpenParent(path, true, leaf, error);
  if (parent < 0) return false;
  bool ok = true;
  if (::mkdirat(parent, leaf.c_str(), 0777) != 0 && errno != EEXIST) {
    error = "Verzeichnis " + path + " kann nicht angelegt werden: " + ErrorText(errno);
    ok = false;
  }
  ::close(parent);
  return ok;
}

std::optional<std::string> ExtractDirectory::LinkAt(const std::vector<std::string>& parts,
                                                    const std::pair<std::string, std::string>& pending) const {
  if (Joined(parts) == pending.first) return pending.second;
  int current = ::dup(root_);
  for (std::size_t i = 0; current >= 0 && i + 1 < parts.size(); ++i) {
    const int next = ::openat(current, parts[i].c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
    ::close(current);
    current = next;
  }
  if (current < 0) return std::nullopt;  // missing, or no directory: leads nowhere
  std::string text(4096, '\0');
  const ssize_t length = ::readlinkat(current, parts.back().c_str(), text.data(), text.size());
  ::close(current);
  if (length < 0) return std::nullopt;
  text.resize(static_cast<std::size_t>(length));
  return text;
}

bool ExtractDirectory::ResolvesInside(const std::string& path, const std::string& target,
                                      const std::pair<std::string, std::string>& pending) const {
  if (target.empty() || target.front() == '/') return false;
  // Walked like the kernel: "resolved" holds parts that are no links (directories, files or
  // missing names); a link met on the way is replaced by its text.
  std::vector<std::string> resolved = KernelParts(path);
  if (resolved.empty()) return false;
  resolved.pop_back();  // the link's own directory
  std::vector<std::string> todo = KernelParts(target);
  std::reverse(todo.begin(), todo.end());
  int links = 0;
  while (!todo.empty()) {
    const std::string part = todo.back();
    todo.pop_back();
    if (part == "..") {
      if (resolved.empty()) return false;
      resolved.pop_back();
      continue;
    }
    resolved.push_back(part);
    const std::optional<std::string> text = LinkAt(resolved, pending);
    if (!text) continue;
    resolved.pop_back();
    if (++links > kMaxLinks || text->empty() || text->front() == '/') return false;
    std::vector<std::string> more = KernelParts(*text);
    todo.insert(todo.end(), more.rbegin(), more.rend());
  }
  return true;
}

bool ExtractDirectory::MakeSymlink(const std::string& path, const std::string& target, std::string& error) {
  const std::pair<std::string, std::string> pending{Joined(KernelParts(path)), target};
  bool inside = SymlinkStaysInside(path, target) && ResolvesInside(path, target, pending);
  for (std::size_t i = 0; inside && i < links_.size(); ++i)
    inside = ResolvesInside(links_[i].first, links_[i].second, pending);
  if (!inside) {
    error = "Verweis " + path + " -> " + target + " zeigt aus dem Zielverzeichnis hinaus: übergangen";
    return false;
  }
  std::string leaf;
  const int parent = OpenParent(path, true, leaf, error);
  if (parent < 0) return false;
  // Made beside its name and renamed over it, so that a failure keeps what is there.
  std::string temporary;
  int failure = 0;
  for (int attempt = 0; temporary.empty() && attempt < kNameAttempts; ++attempt) {
    const std::string name = TemporaryName();
    if (::symlinkat(target.c_str(), parent, name.c_str()) == 0) {
      temporary = name;
    } else if (errno != EEXIST) {
      failure = errno;
      break;
    }
  }
  if (!temporary.empty() && ::renameat(parent, temporary.c_str(), parent, leaf.c_str()) != 0) {
    failure = errno;
    ::unlinkat(parent, temporary.c_str(), 0);
    temporary.clear();
  }
  ::close(parent);
  if (temporary.empty()) {
    error = "Verweis " + path + " kann nicht angelegt werden: " + ErrorText(failure ? failure : EEXIST);
    return false;
  }
  links_.push_back(pending);
  return true;
}

}  // namespace vlx::lzh
