#include "app/close_query.h"

#include "app/start_up.h"
#include "params/para_file_commands.h"

namespace vlx {

bool QueryClose(TWorkspace& workspace, UserDialogs& dialogs) {
  if (workspace.StartMode == kStartNormal && workspace.Modified()) {
    const Answer answer =
        dialogs.AskYesNoCancel(kCloseQueryCaption, CloseQueryText(workspace.FileName()), QuestionIcon::Stop);
    dialogs.RepaintNow();
    if (answer == Answer::Cancel) return false;
    if (answer == Answer::Yes && !SaveParaFile(workspace, dialogs)) return false;
  }
  workspace.CloseChartWindow();
  return true;
}

}  // namespace vlx
