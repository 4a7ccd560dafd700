#pragma once
// The parameter-file commands in the menus: new (111), open (112), save (113),
// save as (114) and the overview (115).
#include "params/workspace.h"
#include "platform/ui/command_host.h"

namespace vlx {

// Runs the overview dialog on the current set, then repaints.
void ShowParaOverview(CommandHost& host, const TWorkspace& workspace);

void RegisterParamsCommands(CommandHost& host, TWorkspace& workspace);

}  // namespace vlx
