#include "params/recovery_copies.h"

#include <sys/stat.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <system_error>

#include "params/para_file.h"
#include "platform/path.h"
#include "platform/replace_file.h"
#include "platform/write_all.h"

namespace vlx {

namespace fs = std::filesystem;

namespace {

// FNV-1a: a stable short name for a path of any length.
std::uint64_t HashOf(const std::string& text) {
  std::uint64_t hash = 14695981039346656037ull;
  for (const unsigned char c : text) {
    hash ^= c;
    hash *= 1099511628211ull;
  }
  return hash;
}

// Whether `a` was modified before `b`, to the nanosecond.
bool Older(const struct stat& a, const struct stat& b) {
  return a.st_mtim.tv_sec != b.st_mtim.tv_sec ? a.st_mtim.tv_sec < b.st_mtim.tv_sec
                                              : a.st_mtim.tv_nsec < b.st_mtim.tv_nsec;
}

}  // namespace

fs::path RecoveryCopies::DefaultDirectory() {
  const char* state = std::getenv("XDG_STATE_HOME");
  if (state && *state == '/') return fs::path(state) / "vendolux";
  const char* home = std::getenv("HOME");
  if (home && *home == '/') return fs::path(home) / ".local" / "state" / "vendolux";
  return {};
}

fs::path RecoveryCopies::CopyPath(const std::string& paraFile) const {
  char name[40];
  std::snprintf(name, sizeof name, "%016llx.vlx", static_cast<unsigned long long>(HashOf(paraFile)));
  return directory_ / name;
}

bool RecoveryCopies::Keep(const std::string& paraFile, const TParaSet& set) const {
  if (directory_.empty() || UnwritableValue(set)) return false;
  std::error_code error;
  fs::create_directories(directory_, error);
  if (error || ::chmod(directory_.c_str(), 0700) != 0) return false;
  // Our own file: a link planted at its name gives way, it is never written through.
  ReplaceFile out(ReplaceFile::AtLink::kReplace);
  if (out.Open(CopyPath(paraFile)) != ReplaceFile::Opened::kYes) return false;
  const std::string text = ParaFileText(set);
  if (::fchmod(out.fd(), 0600) != 0 || !WriteAll(out.fd(), text.data(), text.size())) return false;
  return out.Commit();
}

void RecoveryCopies::Remove(const std::string& paraFile) const {
  if (directory_.empty()) return;
  std::error_code ignored;
  fs::remove(CopyPath(paraFile), ignored);
}

std::optional<RecoveryCopies::Offer> RecoveryCopies::NewerCopy(const std::string& paraFile) const {
  if (directory_.empty()) return std::nullopt;
  const fs::path copy = CopyPath(paraFile);
  struct stat copyInfo {
  }, fileInfo{};
  if (::stat(copy.c_str(), &copyInfo) != 0 || !S_ISREG(copyInfo.st_mode)) return std::nullopt;
  // A copy of the file's own moment stays: where the file system's clock is coarse, a change
  // kept right after a save gets the time of the save.
  if (::stat(ToNativePath(paraFile).c_str(), &fileInfo) == 0 && Older(copyInfo, fileInfo)) {
    Remove(paraFile);
    return std::nullopt;
  }
  std::tm local{};
  const std::time_t when = copyInfo.st_mtim.tv_sec;
  localtime_r(&when, &local);
  char savedAt[32];
  std::snprintf(savedAt, sizeof savedAt, "%02d.%02d.%02d, %02d:%02d", local.tm_mday, local.tm_mon + 1,
                local.tm_year % 100, local.tm_hour, local.tm_min);
  return Offer{copy.string(), savedAt};
}

}  // namespace vlx
