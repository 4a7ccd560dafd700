#include "params/para_file_commands.h"

#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "params/outside_changes.h"
#include "params/para_file.h"
#include "params/recovery_copies.h"
#include "platform/ansi_text.h"
#include "platform/cp1252.h"
#include "platform/file_lock.h"
#include "platform/path.h"

namespace vlx {

std::string NewParaFileCaption() { return "neue Parameterdatei"; }

std::string UnsavedChangesText(const std::string& fileName) {
  // The file name keeps its case: lower-casing it would name another file here.
  if (ContainsWildcard(fileName)) return Ansi("Die letzten Änderungen sind nicht gesichert!\nTrotzdem fortfahren?");
  return Ansi("Die letzten Änderungen an ") + fileName + Ansi(" sind nicht gesichert!\nTrotzdem fortfahren?");
}

bool ConfirmDiscardChanges(TWorkspace& workspace, UserDialogs& dialogs, const std::string& caption) {
  if (!workspace.Modified()) return true;
  // Yes throws the changes away: Return must not.
  const bool yes = dialogs.AskYesNo(caption, UnsavedChangesText(workspace.FileName()), QuestionIcon::Stop, true);
  dialogs.RepaintNow();
  if (yes) workspace.DiscardChanges();
  return yes;
}

void NewParaFile(TWorkspace& workspace, UserDialogs& dialogs) {
  if (ConfirmDiscardChanges(workspace, dialogs, NewParaFileCaption())) workspace.InitNewParameters();
}

void OpenParaFile(TWorkspace& workspace, UserDialogs& dialogs) {
  const std::string caption = OpenParaFileCaption();
  if (!ConfirmDiscardChanges(workspace, dialogs, caption)) return;
  std::string buffer = kParaFilePattern;
  if (!dialogs.ChooseFile(caption, kHelpContextOpen, buffer)) return;
  dialogs.RepaintNow();
  workspace.CloseChartWindow();
  const std::string previous = workspace.FileName();
  // Absolute, so a later change of the current directory cannot redirect a save.
  workspace.SetFileName(AbsolutePath(buffer));
  if (!LoadParaFile(workspace, dialogs)) workspace.SetFileName(previous);
}

std::string RecoveryOfferText(const std::string& fileName, const std::string& savedAt) {
  return Ansi("Für die Parameterdatei ") + fileName + Ansi(" gibt es eine Sicherungskopie vom ") + savedAt +
         Ansi(
             " Uhr mit Änderungen, die nicht gespeichert wurden (Vendolux wurde nicht ordnungsgemäß beendet).\n"
             "Soll die Sicherungskopie geladen werden?\n(Nein: Die Sicherungskopie wird gelöscht.)");
}

namespace {

// When a recovery copy of the workspace's file is newer than the file, asks whether to
// load it (default No, which removes it); true when `set` was replaced by it.
bool RestoreRecoveryCopy(const TWorkspace& workspace, UserDialogs& dialogs, TParaSet& set) {
  const RecoveryCopies* copies = workspace.Recovery();
  if (!copies) return false;
  const auto offer = copies->NewerCopy(workspace.FileName());
  if (!offer) return false;
  const bool restore = dialogs.AskYesNo(OpenParaFileCaption(), RecoveryOfferText(workspace.FileName(), offer->savedAt),
                                        QuestionIcon::Question, true);
  dialogs.RepaintNow();
  if (!restore) {
    copies->Remove(workspace.FileName());
    return false;
  }
  return ReadParaFile(offer->copyPath, set, dialogs) == kFileDone;
}

}  // namespace

bool LoadParaFile(TWorkspace& workspace, UserDialogs& dialogs) {
  FileStamp stamp;
  if (ReadParaFile(workspace.FileName(), workspace.ParaSet(), dialogs, &stamp) != kFileDone) return false;
  const TAddressArray inFile = workspace.ParaSet().Addresses;
  const bool restored = RestoreRecoveryCopy(workspace, dialogs, workspace.ParaSet());
  workspace.ApplyLoadedParaSet(dialogs, stamp);
  if (restored) {
    // The file stays as it is; the restored changes are unsaved until the user saves.
    workspace.RememberFile(stamp, inFile);
    workspace.MarkModified();
  }
  return true;
}

namespace {

// Shows only the error of a read that failed; a read that succeeds says nothing.
class FailureOnlyFeedback : public UserFeedback {
 public:
  explicit FailureOnlyFeedback(UserFeedback& target) : target_(target) {}
  void ShowStatus(const std::string&) override {}
  void ShowError(const std::string& caption, const std::string& text) override { errors_.push_back({caption, text}); }
  void SetBusy(bool busy) override { target_.SetBusy(busy); }
  void ShowFirstError() {
    if (!errors_.empty()) target_.ShowError(errors_.front().first, errors_.front().second);
  }

 private:
  UserFeedback& target_;
  std::vector<std::pair<std::string, std::string>> errors_;
};

// Before saving over the set's own file: when another program changed it since this set
// read or wrote it, asks, and takes over the customers recorded there. False when nothing
// may be written.
bool TakeOverChangesMadeElsewhere(TWorkspace& workspace, UserDialogs& dialogs) {
  const std::optional<FileStamp>& seen = workspace.FileStampSeen();
  if (!seen) return true;
  const std::optional<FileStamp> now = StampOf(ToNativePath(workspace.FileName()));
  if (!now || *now == *seen) return true;
  const bool takeOver = dialogs.AskYesNo(SaveParaFileCaption(), ChangedElsewhereText(workspace.FileName()),
                                         QuestionIcon::Exclamation, true);
  dialogs.RepaintNow();
  if (!takeOver) return false;
  TParaSet onDisk;
  FailureOnlyFeedback quiet(dialogs);
  if (ReadParaFile(workspace.FileName(), onDisk, quiet) != kFileDone) {
    quiet.ShowFirstError();
    return false;
  }
  std::string refusal;
  const std::optional<int> taken =
      TakeOverCustomersAddedElsewhere(workspace.ParaSet(), workspace.CustomersSeen(), onDisk, refusal);
  if (!taken) {
    dialogs.ShowError(SaveParaFileCaption(), refusal);
    return false;
  }
  if (*taken > 0) {
    workspace.CloseChartWindow();
    workspace.CustomersChanged();
  }
  return true;
}

}  // namespace

bool SaveParaFile(TWorkspace& workspace, UserDialogs& dialogs) {
  if (workspace.Untitled()) return SaveParaFileAs(workspace, dialogs);
  FileChangeLock lock;
  if (!LockForChange(lock, workspace.FileName(), dialogs, SaveParaFileCaption())) return false;
  return SaveParaFileUnderLock(workspace, dialogs);
}

bool SaveParaFileUnderLock(TWorkspace& workspace, UserDialogs& dialogs) {
  if (!TakeOverChangesMadeElsewhere(workspace, dialogs)) return false;
  FileStamp stamp;
  if (WriteParaFile(workspace.FileName(), workspace.ParaSet(), dialogs, &stamp) != kFileDone) return false;
  workspace.MarkSaved(stamp);
  return true;
}

std::string ParaFileNameToSave(const std::string& chosen) {
  const PathParts parts = SplitPath(chosen);
  const std::string name = parts.extension.empty() ? chosen + ".vlx" : chosen;
  return AbsolutePath(name);
}

bool SaveParaFileAs(TWorkspace& workspace, UserDialogs& dialogs) {
  std::string buffer = kParaFilePattern;
  if (!dialogs.ChooseFile(SaveParaFileCaption(), kHelpContextSave, buffer)) return false;
  dialogs.RepaintNow();
  const std::string previous = workspace.FileName();
  const bool hadFile = !workspace.Untitled();
  workspace.SetFileName(ParaFileNameToSave(buffer));
  FileChangeLock lock;
  if (!LockForChange(lock, workspace.FileName(), dialogs, SaveParaFileCaption())) {
    workspace.MarkTitled();
    return false;
  }
  FileStamp stamp;
  const bool saved = WriteParaFile(workspace.FileName(), workspace.ParaSet(), dialogs, &stamp) == kFileDone;
  if (saved) {
    // The changes are in a file now: the copy kept for the old one is done with.
    if (hadFile && workspace.Recovery() && previous != workspace.FileName()) workspace.Recovery()->Remove(previous);
    workspace.MarkSaved(stamp);
  }
  // Titled also after a failed write: a later save goes to the new name.
  workspace.MarkTitled();
  return saved;
}

}  // namespace vlx
