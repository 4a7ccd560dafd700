#include "lha/archiver/safe_extract.h"
#include "platform/write_all.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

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

}  // namespace

std::string ErrorText(int error) {
  switch (error) {
    case ENOENT: return "Datei oder Verzeichnis nicht gefunden";
    case EACCES:
    case EPERM: return "keine Berechtigung";
    case ENOSPC:
    case EDQUOT: return "Auf dem Datenträger ist kein Platz mehr";
    case EROFS: return "der Datenträger ist schreibgeschützt";
    case EISDIR: return "ist ein Verzeichnis";
    case ENOTDIR: return "ein Teil des Pfades ist kein Verzeichnis";
    case EEXIST: return "ist schon vorhanden";
    case EIO: return "Ein-/Ausgabefehler";
    case ENAMETOOLONG: return "der Name ist zu lang";
    default: return std::strerror(error);
  }
}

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
  return current;
}

std::unique_ptr<ExtractDirectory::File> ExtractDirectory::CreateFile(const std::string& path, std::string& error) {
  auto file = std::unique_ptr<File>(new File);
  file->directory_ = OpenParent(path, true, file->finalName_, error);
  if (file->directory_ < 0) return nullptr;
  std::random_device random;
  for (int attempt = 0; attempt < 100; ++attempt) {
    char suffix[16];
    std::snprintf(suffix, sizeof suffix, "%08x", static_cast<unsigned>(random()));
    file->tempName_ = ".vlx-" + std::string(suffix) + ".tmp";
    file->fd_ = ::openat(file->directory_, file->tempName_.c_str(),
                         O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0666);
    if (file->fd_ >= 0 || errno != EEXIST) break;
  }
  if (file->fd_ < 0) {
    error = path + " kann nicht angelegt werden: " + ErrorText(errno);
    return nullptr;
  }
  return file;
}

ExtractDirectory::File::~File() {
  if (fd_ >= 0) {
    ::close(fd_);
    ::unlinkat(directory_, tempName_.c_str(), 0);
  }
  if (directory_ >= 0) ::close(directory_);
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
  if (::close(fd_) != 0) {
    fd_ = -1;
    error = finalName_ + " kann nicht geschrieben werden: " + ErrorText(errno);
    ::unlinkat(directory_, tempName_.c_str(), 0);
    return false;
  }
  fd_ = -1;
  if (::renameat(directory_, tempName_.c_str(), directory_, finalName_.c_str()) != 0) {
    error = finalName_ + " kann nicht angelegt werden: " + ErrorText(errno);
    ::unlinkat(directory_, tempName_.c_str(), 0);
    return false;
  }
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

bool ExtractDirectory::MakeSymlink(const std::string& path, const std::string& target, std::string& error) {
  if (!SymlinkStaysInside(path, target)) {
    error = "Verweis " + path + " -> " + target + " zeigt aus dem Zielverzeichnis hinaus: übergangen";
    return false;
  }
  std::string leaf;
  const int parent = OpenParent(path, true, leaf, error);
  if (parent < 0) return false;
  ::unlinkat(parent, leaf.c_str(), 0);
  bool ok = true;
  if (::symlinkat(target.c_str(), parent, leaf.c_str()) != 0) {
    error = "Verweis " + path + " kann nicht angelegt werden: " + ErrorText(errno);
    ok = false;
  }
  ::close(parent);
  return ok;
}

}  // namespace vlx::lzh
