#include "support/cli_runner.h"

#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <csignal>
#include <cstdlib>
#include <thread>

#include "support/shell_quote.h"
#include "support/temp_dir.h"
#include "support/patience.h"

namespace vlx::test {
namespace {

CliResult Run(const std::vector<std::string>& args, const std::string* input) {
  const TempDir capture;
  // A run that hangs is ended and counts as failed (exit code 137).
  std::string command = "timeout -s KILL " + std::to_string(kHangSeconds) + " " + ShellQuote(VENDOLUX_CLI);
  for (const std::string& arg : args) command += ' ' + ShellQuote(arg);
  command += " >" + ShellQuote(capture.File("out")) + " 2>" + ShellQuote(capture.File("err"));
  if (input != nullptr) {
    WriteFileBytes(capture.File("in"), *input);
    command += " <" + ShellQuote(capture.File("in"));
  }
  const int status = std::system(command.c_str());
  return {WIFEXITED(status) ? WEXITSTATUS(status) : -1, 0, ReadFileBytes(capture.File("out")),
          ReadFileBytes(capture.File("err"))};
}

}  // namespace

CliResult RunCli(const std::vector<std::string>& args) { return Run(args, nullptr); }

CliResult RunCliWithInput(const std::vector<std::string>& args, const std::string& input) { return Run(args, &input); }

std::vector<CliResult> RunCliAtOnce(const std::vector<std::vector<std::string>>& runs) {
  std::vector<CliResult> results(runs.size());
  std::vector<std::thread> threads;
  for (std::size_t i = 0; i < runs.size(); ++i) threads.emplace_back([&, i] { results[i] = RunCli(runs[i]); });
  for (std::thread& thread : threads) thread.join();
  return results;
}

CliResult RunCliWithBrokenOutput(const std::vector<std::string>& args, BrokenOutput output) {
  const TempDir capture;
  const std::string errPath = capture.File("err");
  int outFd = -1;
  if (output == BrokenOutput::kDiskFull) {
    outFd = ::open("/dev/full", O_WRONLY | O_CLOEXEC);
  } else if (output == BrokenOutput::kClosedPipe) {
    int ends[2];
    if (::pipe2(ends, O_CLOEXEC) == 0) {
      ::close(ends[0]);
      outFd = ends[1];
    }
  }
  if (output != BrokenOutput::kClosed && outFd < 0) return {};

  std::vector<std::string> words{VENDOLUX_CLI};
  words.insert(words.end(), args.begin(), args.end());
  std::vector<char*> argv;
  for (std::string& word : words) argv.push_back(word.data());
  argv.push_back(nullptr);

  const pid_t child = ::fork();
  if (child == 0) {
    const int errFd = ::open(errPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    if (errFd < 0 || ::dup2(errFd, 2) < 0) ::_exit(126);
    if (outFd < 0)
      ::close(1);
    else if (::dup2(outFd, 1) < 0)
      ::_exit(126);
    std::signal(SIGPIPE, SIG_DFL);
    ::execv(argv[0], argv.data());
    ::_exit(127);
  }
  if (outFd >= 0) ::close(outFd);
  int status = 0;
  if (child < 0 || ::waitpid(child, &status, 0) != child) return {};
  return {WIFEXITED(status) ? WEXITSTATUS(status) : -1, WIFSIGNALED(status) ? WTERMSIG(status) : 0, "",
          ReadFileBytes(errPath)};
}

}  // namespace vlx::test
