/*
 * Runs the built command-line program through RunProgram and returns what it printed in a
 * CliResult. Standard error, and standard output unless a descriptor is passed in, go to files in
 * a temporary directory. These files are read back after the process ends. The public functions
 * differ only in what goes in: an input file, the environment and file-size limit, several runs in
 * threads, or an output that cannot be written.
 */
#include "support/cli_runner.h"

#include <unistd.h>

#include <thread>

#include "support/program_run.h"
#include "support/temp_dir.h"

namespace vlx::test {
namespace {

// Runs vendolux-cli with its output at `out` (a descriptor, or a file when -1 is given),
// its errors in a file and `input` (if any) as its standard input.
CliResult Run(const std::vector<std::string>& args, const std::string* input, int out, ProgramStart start = {}) {
  // The directory is removed when Run returns, after its files have been read back.
  const TempDir capture;
  const bool outToFile = out == -1;
  start.out = outToFile ? OpenForWriting(capture.File("out")) : out;
  start.err = OpenForWriting(capture.File("err"));
  if (input != nullptr) {
    WriteFileBytes(capture.File("in"), *input);
    start.in = OpenForReading(capture.File("in"));
  }
  const ProgramEnd end = RunProgram(VENDOLUX_CLI, args, start);
  // Only descriptors that Run opened itself are closed; an output descriptor passed in remains the
  // caller's to close.
  for (const int fd : {outToFile ? start.out : -1, start.err, input ? start.in : -1})
    if (fd >= 0) ::close(fd);
  return {end.status, end.signal, outToFile ? ReadFileBytes(capture.File("out")) : "",
          ReadFileBytes(capture.File("err"))};
}

}  // namespace

CliResult RunCli(const std::vector<std::string>& args) { return Run(args, nullptr, -1); }

CliResult RunCliWithInput(const std::vector<std::string>& args, const std::string& input) {
  return Run(args, &input, -1);
}

CliResult RunCli(const std::vector<std::string>& args, const ProgramStart& start) {
  // Only the environment and the file-size limit are copied over, so any streams set in `start`
  // are ignored.
  ProgramStart settings;
  settings.environment = start.environment;
  settings.fileSizeLimit = start.fileSizeLimit;
  return Run(args, nullptr, -1, settings);
}

std::vector<CliResult> RunCliAtOnce(const std::vector<std::vector<std::string>>& runs) {
  std::vector<CliResult> results(runs.size());
  std::vector<std::thread> threads;
  // Each thread writes only its own slot, and `results` is sized before any thread starts; all
  // threads are joined before the vector is returned.
  for (std::size_t i = 0; i < runs.size(); ++i) threads.emplace_back([&, i] { results[i] = RunCli(runs[i]); });
  for (std::thread& thread : threads) thread.join();
  return results;
}

CliResult RunCliWithBrokenOutput(const std::vector<std::string>& args, BrokenOutput output) {
  const int out = OpenBrokenOutput(output);
  // If the broken output cannot be opened, a default CliResult is returned, with exit code -1 and
  // no output.
  if (out == -1) return {};
  CliResult result = Run(args, nullptr, out);
  if (out >= 0) ::close(out);
  return result;
}

}  // namespace vlx::test
