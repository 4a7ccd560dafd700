/*
 * Runs a program with a fresh pseudo-terminal as its error stream and /dev/null as its output,
 * collects what it writes on the terminal, then waits for its exit status. A probe opens and
 * closes one terminal pair to learn whether any can be made.
 */
#include "support/terminal_runner.h"

#include <fcntl.h>
#include <pty.h>
#include <unistd.h>

#include <cerrno>

#include "support/program_run.h"

namespace vlx::test {

bool PseudoTerminalsAvailable() {
  int master = -1, slave = -1;
  if (::openpty(&master, &slave, nullptr, nullptr, nullptr) != 0) return false;
  ::close(master);
  ::close(slave);
  return true;
}

std::string RunWithTerminalError(const std::string& program, const std::filesystem::path& cwd,
                                 const std::vector<std::string>& args, int& status) {
  int master = -1, slave = -1;
  // Without a terminal, `status` is left as the caller set it.
  if (::openpty(&master, &slave, nullptr, nullptr, nullptr) != 0) return "(no terminal)";
  // The program gets the terminal as its error stream only.
  ::fcntl(master, F_SETFD, FD_CLOEXEC);
  ::fcntl(slave, F_SETFD, FD_CLOEXEC);
  const int null = ::open("/dev/null", O_WRONLY | O_CLOEXEC);
  ProgramStart start;
  start.cwd = cwd;
  start.out = null;
  start.err = slave;
  // The parent then closes its slave and /dev/null copies, so the read loop ends only once the
  // program's copy of the slave is gone.
  const pid_t child = StartProgram(program, args, start);
  ::close(slave);
  ::close(null);
  std::string text;
  char buffer[4096];
  for (;;) {
    const ssize_t got = ::read(master, buffer, sizeof buffer);
    if (got < 0 && errno == EINTR) continue;
    if (got <= 0) break;  // EIO once the program has closed its side
    text.append(buffer, static_cast<std::size_t>(got));
  }
  ::close(master);
  status = WaitForProgram(child).status;
  return text;
}

}  // namespace vlx::test
