#pragma once
// One sub-command of vendolux-cli. Arguments exclude the program and command names.
// Exit codes: 0 success, 1 file error (message on err), 2 wrong usage (usage on err).
#include <ostream>
#include <span>
#include <string>
#include <vector>

namespace vlx::cli {

enum ExitCode { kExitOk = 0, kExitFileError = 1, kExitUsage = 2 };

using CommandFunction = int (*)(const std::vector<std::string>& args, std::ostream& out, std::ostream& err);

struct Command {
  const char* name;
  const char* usage;  // the arguments, shown after "vendolux-cli NAME "
  CommandFunction run;
  const char* summary;  // what it does, one line of --help
};

}  // namespace vlx::cli
