/*
 * Binds each customer-disk menu command to its action on the shared workspace, using the host's
 * dialogs.
 */
#include "diskwriter/ui/diskwriter_commands.h"

#include "diskwriter/batch_command.h"
#include "diskwriter/disk_run.h"
#include "diskwriter/disk_settings.h"
#include "diskwriter/ui/activities_dialog.h"
#include "platform/command_ids.h"

namespace vlx {

void RegisterDiskwriterCommands(CommandHost& host, TWorkspace& workspace) {
  UserDialogs& dialogs = host.Dialogs();
  // Every handler captures host, workspace and dialogs by reference, so all three must outlive the
  // registered handlers.
  host.SetCommandHandler(cm::SourceFile, [&] { ChooseSourceFile(workspace, dialogs); });
  host.SetCommandHandler(cm::FurtherFiles, [&] { ChooseFurtherFiles(workspace, dialogs); });
  host.SetCommandHandler(cm::TargetDir, [&] { ChooseTargetDir(workspace, dialogs); });
  host.SetCommandHandler(cm::Activities, [&] {
    bool confirmed = false;
    {
      TActivitiesDialog dialog(host.Owner(), workspace.ParaSet());
      confirmed = dialog.exec() == QDialog::Accepted;
    }
    if (confirmed) ActivitiesConfirmed(workspace, dialogs);
  });
  host.SetCommandHandler(cm::Run, [&] { RunCustomerDisk(workspace, dialogs); });
  host.SetCommandHandler(cm::RunOrders, [&] { WorkOffOrders(workspace, dialogs); });
}

}  // namespace vlx
