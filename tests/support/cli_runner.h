#pragma once
// Runs the built vendolux-cli as a separate process and captures what it printed. A run
// that hangs is killed.
#include <string>
#include <vector>

namespace vlx::test {

struct CliResult {
  int exitCode = -1;  // -1 when the process did not exit normally
  int signal = 0;     // the signal that ended it, if one did
  std::string out;
  std::string err;
};

CliResult RunCli(const std::vector<std::string>& args);
// The same with `input` as its standard input.
CliResult RunCliWithInput(const std::vector<std::string>& args, const std::string& input);
// Starts one vendolux-cli per argument list, all at once, and waits for every one.
std::vector<CliResult> RunCliAtOnce(const std::vector<std::vector<std::string>>& runs);

// Where the standard output of a run goes when it cannot be written.
enum class BrokenOutput {
  kDiskFull,    // /dev/full: every write fails with ENOSPC
  kClosedPipe,  // a pipe whose reading end is closed; SIGPIPE as by default
  kClosed,      // no descriptor 1 at all
};

// Runs vendolux-cli with such an output; `out` of the result stays empty.
CliResult RunCliWithBrokenOutput(const std::vector<std::string>& args, BrokenOutput output);

}  // namespace vlx::test
