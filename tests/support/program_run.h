#pragma once
// Starts a program as a separate process, never through a shell, with its standard streams
// where the test wants them. Everything the child needs is made before the fork, so
// threaded tests may use it too. A program that hangs is ended by an alarm; SIGPIPE has
// its default action in the child, as in a shell.
#include <sys/types.h>

#include <filesystem>
#include <string>
#include <vector>

namespace vlx::test {

inline constexpr int kKeepStream = -1;   // the stream the test itself has
inline constexpr int kCloseStream = -2;  // no such descriptor at all

struct ProgramStart {
  std::filesystem::path cwd;             // empty: the test's own
  std::vector<std::string> environment;  // "NAME=value", added to the test's own
  int in = kKeepStream;                  // or a descriptor of the test's
  int out = kKeepStream;
  int err = kKeepStream;
  // How large a file the program may make, in bytes (RLIMIT_FSIZE): a write past it fails
  // with EFBIG, as on a full disk. -1: no limit.
  long long fileSizeLimit = -1;
};

struct ProgramEnd {
  int status = -1;  // the exit status; -1 when a signal ended it or it did not start
  int signal = 0;   // the signal that ended it, if one did
};

// Starts `program` with `args`; the child's pid, or -1. The test keeps its descriptors
// and closes them when it likes.
pid_t StartProgram(const std::string& program, const std::vector<std::string>& args, const ProgramStart& start);
ProgramEnd WaitForProgram(pid_t child);
ProgramEnd RunProgram(const std::string& program, const std::vector<std::string>& args, const ProgramStart& start);

// A standard output that cannot be written.
enum class BrokenOutput {
  kDiskFull,    // /dev/full: every write fails with ENOSPC
  kClosedPipe,  // a pipe whose reading end is closed; SIGPIPE as by default
  kClosed,      // no descriptor 1 at all
};
// The descriptor to pass as `out` (kCloseStream for kClosed); -1 when it cannot be made.
// The test closes a descriptor it got.
int OpenBrokenOutput(BrokenOutput output);

// A file of the test opened for a program's stream; -1 when it cannot be opened.
int OpenForWriting(const std::filesystem::path& path);
int OpenForReading(const std::filesystem::path& path);

}  // namespace vlx::test
