/*
 * Registers the archive manager's commands with the host and puts together the ArchiverSetup they
 * run with. Every command except choosing an archive goes through `run`, which on each call passes
 * the workspace, the dialogs, the starter in use and a freshly built setup.
 */
#include "lha/ui/lha_commands.h"

#include <QCoreApplication>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <system_error>

#include "lha/archive_commands.h"
#include "lha/ui/archiver_console.h"
#include "platform/command_ids.h"
#include "platform/cp1252.h"
#include "platform/path.h"
#include "platform/private_directory.h"
#include "platform/ui/qt_text.h"

namespace vlx {

namespace {

// The response file's private directory, made once and removed when the program ends.
struct PrivateDirectory {
  // A null TMPDIR is passed on as it is; the destructor removes only a non-empty path, and any
  // error of remove_all is ignored.
  std::string path = MakePrivateDirectory(std::getenv("TMPDIR"));
  ~PrivateDirectory() {
    std::error_code ignored;
    if (!path.empty()) std::filesystem::remove_all(path, ignored);
  }
};

}  // namespace

ArchiverSetup ArchiverSetupOfProgram() {
  // A function-local static: the directory is made on the first call only and removed when the
  // program exits.
  static const PrivateDirectory responseDirectory;
  ArchiverSetup setup;
  const char* path = std::getenv("PATH");
  // An unset PATH is searched as an empty string.
  setup.program = FindArchiver(FromQt(QCoreApplication::applicationDirPath()).value_or(""), path ? path : "");
  setup.responseDirectory = FromNativePath(responseDirectory.path).value_or("");
  return setup;
}

void RegisterLhaCommands(CommandHost& host, TWorkspace& workspace) {
  UserDialogs& dialogs = host.Dialogs();
  // Shared by every handler so the console starter lives as long as any of them;
  // Starter(*consoles) is looked up at each call, so a starter a test installs later is the one
  // used.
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
