#pragma once
// The customer-disk commands of the menu "Schreiben": master file (121), further files
// (122), target directory (123), activities (124), "Los!" (125) and
// "Aufträge abarbeiten..." (126).
#include "params/workspace.h"
#include "platform/ui/command_host.h"

namespace vlx {

void RegisterDiskwriterCommands(CommandHost& host, TWorkspace& workspace);

}  // namespace vlx
