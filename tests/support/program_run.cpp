/*
 * Starts test programs with fork and execve, waits for them, and opens descriptors to hand them as
 * standard streams. StartProgram builds argv and envp as null-terminated pointer arrays into
 * strings made before the fork, so the child only changes its own directory, limits, signals and
 * descriptors and then calls execve. Exit status 127 means the program could not be started or the
 * directory could not be entered; 126 means a limit or stream could not be set up.
 */
#include "support/program_run.h"

#include <fcntl.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>
#include <cstring>

#include "support/patience.h"

// The test's own environment, which Environment copies and extends.
extern char** environ;

namespace vlx::test {
namespace {

std::string NameOf(const std::string& setting) { return setting.substr(0, setting.find('=')); }

// The test's environment with `settings` added; a setting replaces a variable of its name.
std::vector<std::string> Environment(const std::vector<std::string>& settings) {
  std::vector<std::string> all;
  for (char** variable = environ; *variable != nullptr; ++variable) {
    const std::string entry = *variable;
    bool replaced = false;
    // Names are compared up to the first '=', so "LANG=de_DE.UTF-8" drops an inherited "LANG=C";
    // two settings of one name are both appended.
    for (const std::string& setting : settings) replaced = replaced || NameOf(setting) == NameOf(entry);
    if (!replaced) all.push_back(entry);
  }
  all.insert(all.end(), settings.begin(), settings.end());
  return all;
}

// The pointers point into `words`, which must stay alive and unchanged until execve; the trailing
// nullptr ends the array as execve requires.
std::vector<char*> Pointers(std::vector<std::string>& words) {
  std::vector<char*> pointers;
  for (std::string& word : words) pointers.push_back(word.data());
  pointers.push_back(nullptr);
  return pointers;
}

// In the child: puts `fd` at `target` as the start asks.
void Place(int fd, int target) {
  // kKeepStream and a descriptor already at its target are left alone; a dup2 failure ends the
  // child with 126.
  if (fd == kCloseStream) {
    ::close(target);
  } else if (fd >= 0 && fd != target && ::dup2(fd, target) < 0) {
    ::_exit(126);
  }
}

}  // namespace

pid_t StartProgram(const std::string& program, const std::vector<std::string>& args, const ProgramStart& start) {
  std::vector<std::string> words{program};
  words.insert(words.end(), args.begin(), args.end());
  std::vector<char*> argv = Pointers(words);
  std::vector<std::string> settings = Environment(start.environment);
  std::vector<char*> envp = Pointers(settings);
  const std::string cwd = start.cwd.string();
  const pid_t child = ::fork();
  if (child == 0) {
    if (!cwd.empty() && ::chdir(cwd.c_str()) != 0) ::_exit(127);
    ::alarm(kHangSeconds);
    ::signal(SIGPIPE, SIG_DFL);
    if (start.fileSizeLimit >= 0) {
      // Soft and hard limit are both set, so the program cannot raise its soft limit again.
      const struct rlimit limit = {static_cast<rlim_t>(start.fileSizeLimit), static_cast<rlim_t>(start.fileSizeLimit)};
      if (::setrlimit(RLIMIT_FSIZE, &limit) != 0) ::_exit(126);
      ::signal(SIGXFSZ, SIG_IGN);  // the write fails instead of ending the program
    }
    // Placed in order 0, 1, 2, after all other setup in the child.
    Place(start.in, 0);
    Place(start.out, 1);
    Place(start.err, 2);
    ::execve(argv[0], argv.data(), envp.data());
    ::_exit(127);
  }
  return child;
}

ProgramEnd WaitForProgram(pid_t child) {
  int status = 0;
  // A failed start (-1) gives the default end: status -1, signal 0.
  if (child < 0) return {};
  // waitpid is retried when a signal interrupted it; any other error gives the default end.
  while (::waitpid(child, &status, 0) != child)
    if (errno != EINTR) return {};
  // A normal exit gives its status and signal 0; a signal gives status -1 and the signal's number.
  return {WIFEXITED(status) ? WEXITSTATUS(status) : -1, WIFSIGNALED(status) ? WTERMSIG(status) : 0};
}

ProgramEnd RunProgram(const std::string& program, const std::vector<std::string>& args, const ProgramStart& start) {
  return WaitForProgram(StartProgram(program, args, start));
}

int OpenBrokenOutput(BrokenOutput output) {
  switch (output) {
    case BrokenOutput::kDiskFull:
      return ::open("/dev/full", O_WRONLY | O_CLOEXEC);
    case BrokenOutput::kClosedPipe: {
      int ends[2];
      // With the reading end closed, a write to the returned end raises SIGPIPE or fails with
      // EPIPE.
      if (::pipe2(ends, O_CLOEXEC) != 0) return -1;
      ::close(ends[0]);
      return ends[1];
    }
    case BrokenOutput::kClosed:
      return kCloseStream;
  }
  // Reached only for a value outside the enumerators.
  return -1;
}

int OpenForWriting(const std::filesystem::path& path) {
  return ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
}

int OpenForReading(const std::filesystem::path& path) { return ::open(path.c_str(), O_RDONLY | O_CLOEXEC); }

}  // namespace vlx::test
