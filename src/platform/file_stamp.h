#pragma once
// What identifies one version of a file on disk: the file (device and inode), its size and
// its modification time to the nanosecond. Another program that changed or replaced the
// file since gives another stamp.
#include <sys/stat.h>

#include <filesystem>
#include <optional>

namespace vlx {

struct FileStamp {
  dev_t device = 0;
  ino_t inode = 0;
  off_t size = 0;
  long long modifiedSeconds = 0;
  long modifiedNanoseconds = 0;

  bool operator==(const FileStamp&) const = default;
};

FileStamp StampOf(const struct stat& info);
// The stamp of the file `path` names (following symbolic links); nullopt when it is missing.
std::optional<FileStamp> StampOf(const std::filesystem::path& path);

}  // namespace vlx
