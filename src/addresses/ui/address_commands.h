#pragma once
// Registers command 220, which runs the address list.
#include "params/workspace.h"
#include "platform/ui/command_host.h"

namespace vlx {

// Runs the address list modally on the host's owner, then repaints the main window.
void RunAddressList(CommandHost& host, TWorkspace& workspace);

void RegisterAddressCommands(CommandHost& host, TWorkspace& workspace);

}  // namespace vlx
