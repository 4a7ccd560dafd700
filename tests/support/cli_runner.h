#pragma once
// Runs the built vendolux-cli as a separate process and captures what it printed. A run
// that hangs is ended (exit code -1).
#include <string>
#include <vector>

#include "support/program_run.h"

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

// The same with the environment and the file-size limit of `start` (whose streams are
// left aside: output and errors are captured as by RunCli).
CliResult RunCli(const std::vector<std::string>& args, const ProgramStart& start);

// Runs vendolux-cli with an output that cannot be written; `out` of the result stays empty.
CliResult RunCliWithBrokenOutput(const std::vector<std::string>& args, BrokenOutput output);

}  // namespace vlx::test
