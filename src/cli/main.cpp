// vendolux-cli: the core's file operations from the command line. Prints UTF-8.
#include <array>
#include <iostream>
#include <string>
#include <vector>

#include "cli/cli_command.h"
#include "cli/params_commands.h"
#include "cli/engine_commands.h"
#include "cli/krypto_commands.h"
#include "cli/analysis_commands.h"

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
});

void PrintUsage(std::ostream& err) {
  err << "Aufruf:\n";
  for (const Command& command : kCommands)
    if (command.run) err << "  vendolux-cli " << command.name << ' ' << command.usage << '\n';
}

}  // namespace vlx::cli

int main(int argc, char** argv) {
  using namespace vlx::cli;
  if (argc < 2) {
    PrintUsage(std::cerr);
    return kExitUsage;
  }
  const std::string name = argv[1];
  const std::vector<std::string> args(argv + 2, argv + argc);
  for (const Command& command : kCommands) {
    if (command.run && name == command.name) return command.run(args, std::cout, std::cerr);
  }
  PrintUsage(std::cerr);
  return kExitUsage;
}
