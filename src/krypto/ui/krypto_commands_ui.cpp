/*
 * Binds the Krypto menu commands of a CommandHost to the workspace. The two cipher commands edit
 * the keys of their cipher and, when that reports a change, reset both check marks from the
 * workspace's cipher method. The editor command starts a program through Launch. Each of the four
 * file commands runs the KryptoFileCommand that FindKryptoFileCommand returns for its id.
 */
#include "krypto/ui/krypto_commands_ui.h"

#include <QString>
#include <QStringList>

#include "krypto/krypto_commands.h"
#include "platform/command_ids.h"
#include "platform/ui/program_launcher.h"

namespace vlx {
namespace {

// The words are native (UTF-8) texts.
bool Launch(const std::vector<std::string>& words) {
  if (words.empty()) return false;
  QStringList arguments;
  // The first word is the program; each further word becomes one argument as it stands, without
  // splitting or quoting.
  for (std::size_t i = 1; i < words.size(); ++i) arguments << QString::fromStdString(words[i]);
  return Launcher().StartDetached(QString::fromStdString(words.front()), arguments);
}

}  // namespace

void ShowCipherMethod(CommandHost& host, int cipherMethod) {
  host.CheckCommand(cm::CipherCaesar, cipherMethod == kCipherCaesar);
  host.CheckCommand(cm::CipherShift, cipherMethod == kCipherShiftRegister);
}

void RegisterKryptoCommands(CommandHost& host, TWorkspace& workspace) {
  UserDialogs& dialogs = host.Dialogs();
  for (const auto& [command, cipher] :
       {std::pair{cm::CipherCaesar, kCipherCaesar}, std::pair{cm::CipherShift, kCipherShiftRegister}}) {
    // Host, workspace and dialogs are captured by reference, so all three must outlive the
    // handlers; only the cipher is copied per command.
    host.SetCommandHandler(command, [&host, &workspace, &dialogs, cipher] {
      if (EditCipherKeys(workspace, dialogs, cipher)) ShowCipherMethod(host, workspace.CipherMethod);
    });
  }
  host.SetCommandHandler(cm::Editor,
                         [&workspace, &dialogs] { StartEditor(workspace, dialogs, ProcessEnvironment(), Launch); });
  for (int command : {cm::EncryptContinuous, cm::EncryptLines, cm::DecryptContinuous, cm::DecryptLines}) {
    const KryptoFileCommand* spec = FindKryptoFileCommand(command);
    host.SetCommandHandler(command, [&workspace, &dialogs, spec] { RunKryptoFileCommand(workspace, dialogs, *spec); });
  }
}

}  // namespace vlx
