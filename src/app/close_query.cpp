#include "app/close_query.h"

#include "app/start_up.h"
#include "params/para_file_commands.h"

namespace vlx {

bool CloseQueryAsked(int startMode, bool modified, bool untitled) {
  // Started for the archive manager or Krypto alone, the program asks only about changes
  // it can save to a file: the set's own, shown as "SPEICHERN".
  return modified && (startMode == kStartNormal || !untitled);
}

bool QueryClose(TWorkspace& workspace, UserDialogs& dialogs) {
  if (CloseQueryAsked(workspace.StartMode, workspace.Modified(), workspace.Untitled())) {
    const Answer answer =
        dialogs.AskYesNoCancel(kCloseQueryCaption, CloseQueryText(workspace.FileName()), QuestionIcon::Stop);
    dialogs.RepaintNow();
    if (answer == Answer::Cancel) return false;
    if (answer == Answer::Yes && !SaveParaFile(workspace, dialogs)) return false;
    if (answer == Answer::No) workspace.DiscardChanges();
  }
  workspace.CloseChartWindow();
  return true;
}

}  // namespace vlx
