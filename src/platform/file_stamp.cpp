/*
 * Builds FileStamps from stat data, either given or read through a path with links followed; a
 * failed stat gives nullopt.
 */
#include "platform/file_stamp.h"

namespace vlx {

FileStamp StampOf(const struct stat& info) {
  return {info.st_dev, info.st_ino, info.st_size, static_cast<long long>(info.st_mtim.tv_sec), info.st_mtim.tv_nsec};
}

std::optional<FileStamp> StampOf(const std::filesystem::path& path) {
  struct stat info {};
  if (::stat(path.c_str(), &info) != 0) return std::nullopt;
  return StampOf(info);
}

}  // namespace vlx
