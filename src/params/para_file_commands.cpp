#include "params/para_file_commands.h"

#include "params/para_file.h"
#include "platform/ansi_text.h"
#include "platform/cp1252.h"

namespace vlx {

std::string NewParaFileCaption() { return "neue Parameterdatei"; }

std::string UnsavedChangesText(const std::string& fileName) {
  // The file name keeps its case: lower-casing it would name another file here.
  if (ContainsWildcard(fileName)) return Ansi("Die letzten Änderungen sind nicht gesichert!\nTrotzdem fortfahren?");
  return Ansi("Die letzten Änderungen an ") + fileName + Ansi(" sind nicht gesichert!\nTrotzdem fortfahren?");
}

bool ConfirmDiscardChanges(ParaFileState& state, ParaFileUser& user, const std::string& caption) {
  if (!state.Modified()) return true;
  const bool yes = user.AskYesNo(caption, UnsavedChangesText(state.FileName()));
  user.RepaintNow();
  return yes;
}

void NewParaFile(ParaFileState& state, ParaFileUser& user) {
  if (ConfirmDiscardChanges(state, user, NewParaFileCaption())) state.InitNewParameters();
}

void OpenParaFile(ParaFileState& state, ParaFileUser& user) {
  const std::string caption = OpenParaFileCaption();
  if (!ConfirmDiscardChanges(state, user, caption)) return;
  std::string buffer = kParaFilePattern;
  if (!user.ChooseFileName(caption, kHelpContextOpen, buffer)) return;
  user.RepaintNow();
  state.CloseChartWindow();
  const std::string previous = state.FileName();
  state.SetFileName(buffer);
  if (ReadParaFile(state.FileName(), state.ParaSet(), user.Feedback()) == kFileDone)
    state.ApplyLoadedParaSet();
  else
    state.SetFileName(previous);
}

bool SaveParaFile(ParaFileState& state, ParaFileUser& user) {
  if (state.Untitled()) return SaveParaFileAs(state, user);
  if (WriteParaFile(state.FileName(), state.ParaSet(), user.Feedback()) != kFileDone) return false;
  state.MarkSaved();
  return true;
}

bool SaveParaFileAs(ParaFileState& state, ParaFileUser& user) {
  std::string buffer = kParaFilePattern;
  if (!user.ChooseFileName(SaveParaFileCaption(), kHelpContextSave, buffer)) return false;
  user.RepaintNow();
  state.SetFileName(buffer);
  const bool saved = WriteParaFile(state.FileName(), state.ParaSet(), user.Feedback()) == kFileDone;
  if (saved) state.MarkSaved();
  // Titled also after a failed write: a later save goes to the new name.
  state.MarkTitled();
  return saved;
}

}  // namespace vlx
