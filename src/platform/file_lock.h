#pragma once
// The lock that lets one program at a time change a file: taken before the file is read
// and held until its new version has replaced it, so two programs that both read, change
// and write the file (a disk run from a script beside the open window, two archivers
// adding to one archive) cannot lose each other's changes.
//
// The lock is an exclusive advisory lock (flock) on the directory that holds the file,
// after following symbolic links: that directory stays the same object when the file is
// replaced by rename, which a lock on the file's own inode would not survive. All files
// of one directory share the lock; it is held only for the short read-change-write.
#include <chrono>
#include <filesystem>
#include <string>

#include "platform/unique_fd.h"
#include "platform/user_feedback.h"

namespace vlx {

class FileChangeLock {
 public:
  enum class Result {
    kLocked,
    kBusy,         // another program held it for the whole wait
    kUnavailable,  // the directory cannot be locked (missing, unreadable, a file system
                   // without locks): the change goes on unlocked, as it did before locks
  };

  // How long Lock waits for another program by default: 30 s, or the whole seconds
  // given in the environment variable VENDOLUX_LOCK_WAIT.
  static std::chrono::milliseconds DefaultWait();

  FileChangeLock() = default;
  FileChangeLock(FileChangeLock&&) = default;
  FileChangeLock& operator=(FileChangeLock&&) = default;

  // Waits up to `wait` for the lock that guards changes of `file` (which need not exist).
  Result Lock(const std::filesystem::path& file, std::chrono::milliseconds wait = DefaultWait());
  // Gives the lock back (also when destroyed).
  void Unlock() { directory_ = UniqueFd(); }
  bool Held() const { return directory_.get() >= 0; }

  // The directory whose lock guards `file`: that of the file a chain of symbolic links
  // ends at, else that of `file` itself.
  static std::filesystem::path GuardedDirectory(const std::filesystem::path& file);

 private:
  UniqueFd directory_;
};

// The message when another program held the lock for the whole wait (CP1252).
std::string FileBusyText(const std::string& path);

// Takes `lock` for changing `path`; when another program holds it all the wait, tells the
// user with `caption` and returns false: then nothing may be changed.
bool LockForChange(FileChangeLock& lock, const std::string& path, UserFeedback& feedback, const std::string& caption);

}  // namespace vlx
