#pragma once
// Registers command 230, which opens the revenue chart window.
#include "params/workspace.h"
#include "platform/ui/command_host.h"

namespace vlx {

// Opens the chart window beside the host's owner; nothing when one is open already.
void OpenRevenueChart(CommandHost& host, TWorkspace& workspace);

void RegisterAnalysisCommands(CommandHost& host, TWorkspace& workspace);

}  // namespace vlx
