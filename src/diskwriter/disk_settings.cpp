/*
 * Implements the commands that choose the master file, the further files and the target directory,
 * and converts the activity flags between the parameter set and the dialog's struct. Each chooser
 * lets its dialog edit a copy of the stored value and writes it back only after OK and its checks.
 * Taking a master also resets the placeholder offsets and the further files, and passes the
 * detected archive type and its commands to the workspace. MarkModified follows every change.
 * DiskSettingsChanged follows only master and target changes.
 */
#include "diskwriter/disk_settings.h"

#include <cerrno>

#include "lha/archive_command_rules.h"
#include "lha/archive_scanner.h"
#include "platform/ansi_text.h"
#include "platform/cp1252.h"
#include "platform/file_result.h"
#include "platform/path.h"

namespace vlx {

std::string SourceFileCaption() { return "Quelldatei"; }
std::string FurtherFilesCaption() { return "weitere Dateien"; }
std::string TargetDirCaption() { return "Zielverzeichnis"; }
std::string ActivitiesCaption() { return Ansi("Aktivitäten"); }

bool ChooseSourceFile(TWorkspace& workspace, UserDialogs& dialogs) {
  TParaSet& set = workspace.ParaSet();
  std::string buffer = set.SourceFile;
  // The dialog opens at the stored path. A cancelled dialog returns before anything is written.
  if (!dialogs.ChooseFile(SourceFileCaption(), kHelpSourceFile, buffer)) return false;
  dialogs.RepaintNow();
  if (ContainsWildcard(buffer)) {
    dialogs.ShowError(SourceFileCaption(), StarInChosenPathText(buffer, false));
    return false;
  }
  // A master that cannot be read (a name typed wrong, a file gone) is refused before
  // anything changes: the further files and the offsets stay.
  errno = 0;
  // errno is cleared just before, so the code passed to ShowFileError comes from the detection, or
  // is 0. The code treats kArchiveTypeNew as a master that cannot be read.
  const int type = DetectArchiveType(buffer, &dialogs);
  if (type == kArchiveTypeNew) {
    ShowFileError(dialogs, SourceFileCaption(), buffer, kFileCannotRead, errno);
    return false;
  }
  set.SourceFile = buffer;
  // Also for the same file again: it may have been rebuilt with other offsets.
  set.NamePos = -1;
  set.FirmPos = -1;
  // Further files are picked from the master's directory, so a new master empties the list.
  set.MoreFiles.Clear();
  workspace.MarkModified();
  workspace.DiskSettingsChanged();
  workspace.SetArchiveType(type, ArchiveCommandsForMaster(type));
  return true;
}

bool ChooseFurtherFiles(TWorkspace& workspace, UserDialogs& dialogs) {
  TParaSet& set = workspace.ParaSet();
  std::string directory = DirectoryOf(set.SourceFile);
  // The dialog edits a copy that starts with the current selection. Cancel keeps the old list.
  TStringArray names = set.MoreFiles;
  if (!dialogs.ChooseFiles(FurtherFilesCaption(), kHelpFurtherFiles, directory, names)) return false;
  dialogs.RepaintNow();
  set.MoreFiles = std::move(names);
  workspace.MarkModified();
  return true;
}

bool ChooseTargetDir(TWorkspace& workspace, UserDialogs& dialogs) {
  TParaSet& set = workspace.ParaSet();
  std::string buffer = set.TargetDir;
  if (!dialogs.ChooseDirectory(TargetDirCaption(), kHelpTargetDir, buffer)) return false;
  dialogs.RepaintNow();
  if (ContainsWildcard(buffer)) {
    dialogs.ShowError(TargetDirCaption(), StarInChosenPathText(WithTrailingSlash(buffer), true));
    return false;
  }
  // Kept with a trailing slash, the same form the wildcard error shows.
  set.TargetDir = WithTrailingSlash(buffer);
  workspace.MarkModified();
  workspace.DiskSettingsChanged();
  return true;
}

WriteActivities ActivitiesOf(const TParaSet& set) {
  return {set.CopyFiles != 0, set.RecordCustomer != 0, set.InsertName != 0, set.InsertFirm != 0};
}

void StoreActivities(const WriteActivities& activities, TParaSet& set) {
  set.CopyFiles = activities.copyFiles ? 1 : 0;
  set.RecordCustomer = activities.recordCustomer ? 1 : 0;
  // Example: recordCustomer false with insertName true stores InsertName 0. ActivitiesOf then
  // reports insertName false, so the dialog's tick is lost.
  set.InsertName = activities.recordCustomer && activities.insertName ? 1 : 0;
  set.InsertFirm = activities.recordCustomer && activities.insertFirm ? 1 : 0;
}

void ActivitiesConfirmed(TWorkspace& workspace, UserDialogs& dialogs) {
  dialogs.RepaintNow();
  // Unlike the master and target commands, this does not call DiskSettingsChanged.
  workspace.MarkModified();
}

}  // namespace vlx
