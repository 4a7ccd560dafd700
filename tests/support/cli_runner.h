#pragma once
// Runs the built vendolux-cli as a separate process and captures what it printed. A run
// that takes more than a minute is killed.
#include <string>
#include <vector>

namespace vlx::test {

struct CliResult {
  int exitCode = -1;  // -1 when the process did not exit normally
  std::string out;
  std::string err;
};

CliResult RunCli(const std::vector<std::string>& args);

}  // namespace vlx::test
