#pragma once
// Runs a file operation as an unprivileged user ("nobody"), so that permission bits bind even when
// the tests run as root (root reads and writes every file regardless of its mode).
#include <sys/types.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <functional>
#include <stdexcept>

namespace vlx::test {

constexpr uid_t kNobody = 65534;

// Result of fn (between -100 and 100), run in a child process as "nobody" when root. An
// ordinary user has no second identity to switch to: fn then runs as the tester, who owns
// the test's files; SetRunnerPermissions gives such files the modes the tests mean.
inline int RunUnprivileged(const std::function<int()>& fn) {
  if (::geteuid() != 0) return fn();
  const pid_t child = ::fork();
  if (child < 0) throw std::runtime_error("fork failed");
  if (child == 0) {
    if (::setgid(kNobody) != 0 || ::setuid(kNobody) != 0) ::_exit(255);
    ::_exit(fn() + 100);
  }
  int status = 0;
  ::waitpid(child, &status, 0);
  if (!WIFEXITED(status) || WEXITSTATUS(status) == 255) throw std::runtime_error("unprivileged run failed");
  return WEXITSTATUS(status) - 100;
}

// Lets the unprivileged user into a test directory and create files in it.
inline void OpenToEveryone(const std::filesystem::path& dir) {
  std::filesystem::permissions(dir, std::filesystem::perms::all);
}

// Gives `path` the mode `mode`, whose "others" bits are meant for the runner of
// RunUnprivileged. As root that runner is "nobody", to whom they apply; otherwise it is the
// file's owner, so the owner gets the others bits instead of its own.
inline void SetRunnerPermissions(const std::filesystem::path& path, std::filesystem::perms mode) {
  using std::filesystem::perms;
  if (::geteuid() != 0) {
    const auto others = static_cast<unsigned>(mode & perms::others_all);
    mode = (mode & ~perms::owner_all) | static_cast<perms>(others << 6);
  }
  std::filesystem::permissions(path, mode);
}

}  // namespace vlx::test
