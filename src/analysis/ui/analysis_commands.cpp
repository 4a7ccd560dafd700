/*
 * Binds the analysis command to opening the revenue chart window, which is created only when the
 * workspace reports no chart window open.
 */
#include "analysis/ui/analysis_commands.h"

#include "analysis/ui/analysis_window.h"
#include "platform/command_ids.h"

namespace vlx {

void OpenRevenueChart(CommandHost& host, TWorkspace& workspace) {
  // The window registers its closer with the workspace while it is open, so a repeated command
  // stops here.
  if (workspace.ChartWindowOpen()) return;
  // Deletes itself when closed.
  auto* window = new TAnalysisWindow(host.Owner(), workspace, host.Dialogs());
  window->show();
}

void RegisterAnalysisCommands(CommandHost& host, TWorkspace& workspace) {
  host.SetCommandHandler(cm::Analysis, [&host, &workspace] { OpenRevenueChart(host, workspace); });
}

}  // namespace vlx
