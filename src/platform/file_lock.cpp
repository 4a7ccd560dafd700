/*
 * Serializes changes to a file between processes with an exclusive flock on the directory that
 * holds it, found after following symbolic links. Lock releases any held lock, opens that
 * directory and retries a non-blocking flock every 20 ms until the wait ends; directory_ then
 * keeps the descriptor, and with it the lock. LockForChange reports only a busy lock, so an
 * unavailable directory lets the change go ahead unlocked.
 */
#include "platform/file_lock.h"

#include <fcntl.h>
#include <sys/file.h>

#include <cerrno>
#include <cstdlib>
#include <string>
#include <system_error>
#include <thread>

#include "platform/cp1252.h"

namespace vlx {

namespace fs = std::filesystem;

std::chrono::milliseconds FileChangeLock::DefaultWait() {
  if (const char* text = std::getenv("VENDOLUX_LOCK_WAIT")) {
    char* end = nullptr;
    const long seconds = std::strtol(text, &end, 10);
    // The value must be a whole decimal count from 0 to 3600 seconds: "15" waits 15 s, while "15s"
    // or "-1" falls back to 30 s.
    if (end != text && *end == '\0' && seconds >= 0 && seconds <= 3600) return std::chrono::seconds(seconds);
  }
  return std::chrono::seconds(30);
}

fs::path FileChangeLock::GuardedDirectory(const fs::path& file) {
  std::error_code error;
  fs::path path = fs::absolute(file, error);
  if (error) path = file;
  // Follow the chain of links as the writer does; a dangling or missing name stays.
  for (int hops = 0; hops < 40 && fs::is_symlink(fs::symlink_status(path, error)); ++hops) {
    const fs::path target = fs::read_symlink(path, error);
    if (error) break;
    path = target.is_absolute() ? target : path.parent_path() / target;
  }
  fs::path directory = path.parent_path();
  // A bare relative name has no parent, so the current directory is locked.
  return directory.empty() ? fs::path(".") : directory;
}

FileChangeLock::Result FileChangeLock::Lock(const fs::path& file, std::chrono::milliseconds wait) {
  Unlock();
  UniqueFd directory(::open(GuardedDirectory(file).c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
  if (directory.get() < 0) return Result::kUnavailable;
  const auto giveUp = std::chrono::steady_clock::now() + wait;
  for (;;) {
    if (::flock(directory.get(), LOCK_EX | LOCK_NB) == 0) {
      directory_ = std::move(directory);
      return Result::kLocked;
    }
    // An interrupted call is retried like a busy lock; any other error gives up at once.
    if (errno != EWOULDBLOCK && errno != EINTR) return Result::kUnavailable;
    if (std::chrono::steady_clock::now() >= giveUp) return Result::kBusy;
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  }
}

std::string FileBusyText(const std::string& path) {
  return Ansi("Die Datei ") + path +
         Ansi(
             " wird gerade von einem anderen Programm geändert.\nEs wurde nichts geändert. Versuchen Sie es bitte "
             "gleich noch einmal.");
}

bool LockForChange(FileChangeLock& lock, const std::string& path, UserFeedback& feedback, const std::string& caption) {
  // Only a busy result stops the change; locked and unavailable both return true.
  if (lock.Lock(path) != FileChangeLock::Result::kBusy) return true;
  feedback.ShowError(caption, FileBusyText(path));
  return false;
}

}  // namespace vlx
