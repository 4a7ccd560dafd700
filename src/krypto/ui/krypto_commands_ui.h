#pragma once
// The handlers of the Krypto menu: the key dialogs (421, 422), the editor (430) and the
// four file commands (441, 442, 451, 452).
#include "params/workspace.h"
#include "platform/ui/command_host.h"

namespace vlx {

void RegisterKryptoCommands(CommandHost& host, TWorkspace& workspace);

// The check marks of 421 and 422 show which cipher the file commands use.
void ShowCipherMethod(CommandHost& host, int cipherMethod);

}  // namespace vlx
