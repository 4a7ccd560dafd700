#include "params/para_file_commands.h"

#include "params/para_file.h"
#include "platform/ansi_text.h"
#include "platform/cp1252.h"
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
  if (ReadParaFile(workspace.FileName(), workspace.ParaSet(), dialogs) == kFileDone)
    workspace.ApplyLoadedParaSet(dialogs);
  else
    workspace.SetFileName(previous);
}

bool SaveParaFile(TWorkspace& workspace, UserDialogs& dialogs) {
  if (workspace.Untitled()) return SaveParaFileAs(workspace, dialogs);
  if (WriteParaFile(workspace.FileName(), workspace.ParaSet(), dialogs) != kFileDone) return false;
  workspace.MarkSaved();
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
  workspace.SetFileName(ParaFileNameToSave(buffer));
  const bool saved = WriteParaFile(workspace.FileName(), workspace.ParaSet(), dialogs) == kFileDone;
  if (saved) workspace.MarkSaved();
  // Titled also after a failed write: a later save goes to the new name.
  workspace.MarkTitled();
  return saved;
}

}  // namespace vlx
