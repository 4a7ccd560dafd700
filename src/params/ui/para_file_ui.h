#pragma once
// The parameter-file commands in the main window: new (111), open (112), save (113),
// save as (114) and the overview (115), and the saves the close query runs.
#include <string>

#include "params/para_file_commands.h"

namespace vlx {

class TMainWindow;

// The main window's state and dialogs for the command steps: questions as message boxes,
// the file name from TSingleFileDialog, file errors through the window's feedback.
class MainWindowParaFiles : public ParaFileState, public ParaFileUser {
 public:
  explicit MainWindowParaFiles(TMainWindow& window) : window_(window) {}

  TParaSet& ParaSet() override;
  const std::string& FileName() const override;
  void SetFileName(const std::string& fileName) override;
  bool Untitled() const override;
  bool Modified() const override;
  void InitNewParameters() override;
  void ApplyLoadedParaSet() override;
  void MarkSaved() override;
  void MarkTitled() override;
  void CloseChartWindow() override;

  bool AskYesNo(const std::string& caption, const std::string& text) override;
  bool ChooseFileName(const std::string& caption, int helpContext, std::string& buffer) override;
  UserFeedback& Feedback() override;
  void RepaintNow() override;

 private:
  TMainWindow& window_;
};

// Runs the overview dialog on the current set, then repaints.
void ShowParaOverview(TMainWindow& window);

// Sets the handlers of 111 to 115 and the close query's save and save-as.
void RegisterParaFileCommands(TMainWindow& window);

}  // namespace vlx
