// vendolux-cli: the core's file operations from the command line. Prints UTF-8.
#include <fcntl.h>
#include <unistd.h>

#include <array>
#include <cerrno>
#include <csignal>
#include <iostream>
#include <string>
#include <string_view>
#include <vector>

#include "cli/cli_command.h"
#include "cli/cli_support.h"
#include "cli/params_commands.h"
#include "cli/engine_commands.h"
#include "cli/krypto_commands.h"
#include "cli/analysis_commands.h"
#include "cli/disk_commands.h"
#include "platform/version.h"

namespace vlx::cli {

// Each command lives in a file of its own group; add new ones here.
const std::array kCommands = std::to_array<Command>({
    {"show", "DATEI.vlx", RunShow},
    {"customers", "DATEI.vlx [--view K | --full]", RunCustomers},
    {"export", "DATEI.vlx [NUMMER...]", RunExport},
    {"resave", "EIN.vlx [AUS.vlx]", RunResave},
    {"detect", "DATEI", RunDetect},
    {"members", "DATEI", RunMembers},
    {"copy", "QUELLE ZIEL", RunCopy},
    {"find-placeholder", "name|firm QUELLDATEI", RunFindPlaceholder},
    {"stamp", "name|firm ZIELDATEI OFFSET TEXT", RunStamp},
    {"encrypt", kKryptoUsage, RunEncrypt},
    {"decrypt", kKryptoUsage, RunDecrypt},
    {"revenue", "DATEI.vlx", RunRevenue},
    {"release-date", "DATEI.vlx DATUM", RunReleaseDate},
    {"disk", kDiskUsage, RunDisk},
});

void PrintUsage(std::ostream& err) {
  err << "Aufruf:\n";
  for (const Command& command : kCommands)
    if (command.run) err << "  vendolux-cli " << command.name << ' ' << command.usage << '\n';
  err << "  vendolux-cli --help | --version\n";
}

}  // namespace vlx::cli

int main(int argc, char** argv) {
  using namespace vlx::cli;
  // A standard descriptor that is closed gets /dev/null for reading, so that no file the
  // program opens takes its number and receives output or messages; writing to it fails.
  for (int fd = 0; fd <= 2; ++fd) {
    if (::fcntl(fd, F_GETFD) == -1 && errno == EBADF) {
      const int null = ::open("/dev/null", O_RDONLY);
      if (null >= 0 && null != fd) {
        ::dup2(null, fd);
        ::close(null);
      }
    }
  }
  // Writing into a closed pipe then fails with EPIPE and is reported, instead of ending
  // the program without a word.
  std::signal(SIGPIPE, SIG_IGN);

  // The synopsis asked for goes to standard output; the version names the release.
  if (argc == 2 && (std::string_view(argv[1]) == "--help" || std::string_view(argv[1]) == "--version")) {
    OutputBuffer buffer(STDOUT_FILENO);
    std::ostream out(&buffer);
    if (std::string_view(argv[1]) == "--help")
      PrintUsage(out);
    else
      out << "vendolux-cli " VENDOLUX_VERSION "\n";
    return FinishOutput(kExitOk, out, buffer, std::cerr);
  }
  if (argc < 2) {
    PrintUsage(std::cerr);
    return kExitUsage;
  }
  const std::string name = argv[1];
  const std::vector<std::string> args(argv + 2, argv + argc);
  for (const Command& command : kCommands) {
    if (command.run && name == command.name) {
      OutputBuffer buffer(STDOUT_FILENO);
      std::ostream out(&buffer);
      const int code = command.run(args, out, std::cerr);
      return FinishOutput(code, out, buffer, std::cerr);
    }
  }
  PrintUsage(std::cerr);
  return kExitUsage;
}
