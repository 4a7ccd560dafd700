#pragma once
// Registers the archive manager's commands 321 to 326.
#include "lha/archive_commands.h"
#include "params/workspace.h"
#include "platform/ui/command_host.h"

namespace vlx {

void RegisterLhaCommands(CommandHost& host, TWorkspace& workspace);

// The archiver and the private directory of the response file of this process.
ArchiverSetup ArchiverSetupOfProgram();

}  // namespace vlx
