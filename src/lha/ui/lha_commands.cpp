#include "lha/ui/lha_commands.h"

#include <QCoreApplication>
#include <QDir>
#include <QTemporaryDir>

#include <cstdlib>
#include <memory>

#include "lha/archive_commands.h"
#include "lha/ui/archiver_console.h"
#include "platform/command_ids.h"
#include "platform/cp1252.h"
#include "platform/ui/qt_text.h"

namespace vlx {

ArchiverSetup ArchiverSetupOfProgram() {
  // Made once, mode 0700, removed when the program ends.
  static QTemporaryDir responseDirectory(QDir::tempPath() + QStringLiteral("/vendolux-XXXXXX"));
  ArchiverSetup setup;
  const char* path = std::getenv("PATH");
  setup.program = FindArchiver(FromQt(QCoreApplication::applicationDirPath()).value_or(""), path ? path : "");
  if (responseDirectory.isValid()) setup.responseDirectory = FromQt(responseDirectory.path()).value_or("") + "/";
  return setup;
}

void RegisterLhaCommands(CommandHost& host, TWorkspace& workspace) {
  UserDialogs& dialogs = host.Dialogs();
  auto consoles = std::make_shared<ConsoleArchiverStarter>(host.Owner());
  auto run = [&workspace, &dialogs, consoles](auto command) {
    return [&workspace, &dialogs, consoles, command] {
      command(workspace, dialogs, Starter(*consoles), ArchiverSetupOfProgram());
    };
  };
  host.SetCommandHandler(cm::ArchiveChoose, [&] { ChooseArchive(workspace, dialogs); });
  host.SetCommandHandler(cm::ArchiveAdd, run(AddToArchive));
  host.SetCommandHandler(cm::ArchiveDelete, run(DeleteFromArchive));
  host.SetCommandHandler(cm::ArchiveExtract, run(ExtractFromArchive));
  host.SetCommandHandler(cm::ArchiveList, run(ListArchive));
  host.SetCommandHandler(cm::ArchiveSelfExtracting, run(MakeSelfExtracting));
}

}  // namespace vlx
