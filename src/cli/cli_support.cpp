#include "cli/cli_support.h"

#include <filesystem>

#include "cli/cli_command.h"
#include "params/para_file.h"
#include "platform/cp1252.h"
#include "platform/path.h"

namespace vlx::cli {

int Usage(std::ostream& err, const char* command, const char* arguments) {
  err << "Aufruf: vendolux-cli " << command << ' ' << arguments << '\n';
  return kExitUsage;
}

std::optional<std::string> PathArgument(const std::string& arg, std::ostream& err) {
  auto path = FromNativePath(std::filesystem::path(arg));
  if (!path) err << "Der Dateiname " << arg << " kann nicht verwendet werden.\n";
  return path;
}

void PrintMessage(std::ostream& err, const std::string& cp1252) { err << Cp1252ToUtf8(cp1252) << '\n'; }

int FileError(std::ostream& err, const std::string& path, int code) {
  PrintMessage(err, FileErrorText(path, code));
  return kExitFileError;
}

}  // namespace vlx::cli
