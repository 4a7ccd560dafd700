/*
 * Registers the five parameter-file menu commands on a CommandHost and hands the workspace and the
 * host's dialogs to the generic file steps. The handlers capture host, workspace and dialogs by
 * reference, so all three must outlive them.
 */
#include "params/ui/params_commands.h"

#include "params/para_file_commands.h"
#include "params/ui/overview_dialog.h"
#include "platform/command_ids.h"

namespace vlx {

void ShowParaOverview(CommandHost& host, const TWorkspace& workspace) {
  {
    // The dialog is scoped so it is gone before the repaint.
    TOverviewDialog dialog(host.Owner(), workspace.ParaSet(), workspace.FileName());
    dialog.exec();
  }
  host.Dialogs().RepaintNow();
}

void RegisterParamsCommands(CommandHost& host, TWorkspace& workspace) {
  UserDialogs& dialogs = host.Dialogs();
  host.SetCommandHandler(cm::ParaNew, [&] { NewParaFile(workspace, dialogs); });
  host.SetCommandHandler(cm::ParaOpen, [&] { OpenParaFile(workspace, dialogs); });
  host.SetCommandHandler(cm::ParaSave, [&] { SaveParaFile(workspace, dialogs); });
  host.SetCommandHandler(cm::ParaSaveAs, [&] { SaveParaFileAs(workspace, dialogs); });
  host.SetCommandHandler(cm::ParaOverview, [&] { ShowParaOverview(host, workspace); });
}

}  // namespace vlx
