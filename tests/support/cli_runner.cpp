#include "support/cli_runner.h"

#include <sys/wait.h>

#include <cstdlib>

#include "support/temp_dir.h"

namespace vlx::test {
namespace {

std::string ShellQuote(const std::string& arg) {
  std::string quoted = "'";
  for (const char c : arg) quoted += c == '\'' ? std::string("'\\''") : std::string(1, c);
  return quoted + "'";
}

}  // namespace

CliResult RunCli(const std::vector<std::string>& args) {
  const TempDir capture;
  // A run that hangs is ended and counts as failed (exit code 137).
  std::string command = "timeout -s KILL 60 " + ShellQuote(VENDOLUX_CLI);
  for (const std::string& arg : args) command += ' ' + ShellQuote(arg);
  command += " >" + ShellQuote(capture.File("out")) + " 2>" + ShellQuote(capture.File("err"));
  const int status = std::system(command.c_str());
  return {WIFEXITED(status) ? WEXITSTATUS(status) : -1, ReadFileBytes(capture.File("out")),
          ReadFileBytes(capture.File("err"))};
}

}  // namespace vlx::test
