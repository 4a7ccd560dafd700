#include "addresses/ui/address_commands.h"

#include "addresses/ui/address_list_dialog.h"
#include "platform/command_ids.h"
#include "platform/ui/dialog_owner.h"

namespace vlx {

void RunAddressList(CommandHost& host, TWorkspace& workspace) {
  {
    TAddressListDialog dialog(host.Owner(), workspace, host.Dialogs());
    // Questions, messages and busy windows of its buttons belong to the list.
    const ScopedDialogOwner owner(&dialog);
    dialog.exec();
  }
  host.Dialogs().RepaintNow();
}

void RegisterAddressCommands(CommandHost& host, TWorkspace& workspace) {
  host.SetCommandHandler(cm::AddressList, [&host, &workspace] { RunAddressList(host, workspace); });
}

}  // namespace vlx
