/*
 * Fills the main window's command table. The shell's own commands come first, then each subsystem
 * registers with the same window and its workspace. SetCommandHandler replaces by command id, so a
 * later registration for the same id overrides an earlier one.
 */
#include "app/ui/command_registry.h"

#include "addresses/ui/address_commands.h"
#include "analysis/ui/analysis_commands.h"
#include "app/ui/about_dialog.h"
#include "app/ui/main_window.h"
#include "diskwriter/ui/diskwriter_commands.h"
#include "krypto/ui/krypto_commands_ui.h"
#include "lha/ui/lha_commands.h"
#include "params/ui/params_commands.h"
#include "platform/command_ids.h"
#include "platform/ui/help_opener.h"

namespace vlx {

void RegisterShellCommands(TMainWindow& window) {
  // The handlers capture the window by reference. The window stores them itself, so they never
  // outlive it.
  window.SetCommandHandler(cm::AddressMode, [&window] { window.EnterAddressMode(); });
  window.SetCommandHandler(cm::LhaMode, [&window] { window.EnterLhaMode(); });
  window.SetCommandHandler(cm::KryptoMode, [&window] { window.EnterKryptoMode(); });
  window.SetCommandHandler(cm::Back, [&window] { window.EnterMainMode(); });
  window.SetCommandHandler(cm::HelpContents, [&window] { OpenHelpContents(&window); });
  window.SetCommandHandler(cm::About, [&window] {
    {
      TAboutDialog dialog(&window);
      dialog.exec();
    }
    window.RepaintAtOnce();
  });
}

void RegisterCommandHandlers(TMainWindow& window) {
  RegisterShellCommands(window);
  RegisterParamsCommands(window, window.Workspace());
  RegisterAnalysisCommands(window, window.Workspace());
  RegisterLhaCommands(window, window.Workspace());
  RegisterKryptoCommands(window, window.Workspace());
  RegisterDiskwriterCommands(window, window.Workspace());
  RegisterAddressCommands(window, window.Workspace());
}

}  // namespace vlx
