/*
 * Decides from the stored path texts alone and never looks at the file system, so a chosen path
 * that no longer exists still enables its command.
 */
#include "diskwriter/disk_command_rules.h"

#include "platform/ansi_text.h"

namespace vlx {

bool FurtherFilesEnabled(std::string_view sourceFile) { return !ContainsWildcard(sourceFile); }

bool RunEnabled(std::string_view sourceFile, std::string_view targetDir) {
  return !ContainsWildcard(sourceFile) && !ContainsWildcard(targetDir);
}

bool OrdersEnabled(std::string_view sourceFile) { return !ContainsWildcard(sourceFile); }

}  // namespace vlx
