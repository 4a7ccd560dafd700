/*
 * Adapts the main window to the generic parameter-file steps: MainWindowParaFiles plays both the
 * state role and the user role those steps expect, and passes every call on to the TMainWindow it
 * refers to. RegisterParaFileCommands installs handlers that build a fresh adapter on the stack
 * each time a command runs, so no adapter outlives one command. Every handler captures the window
 * by reference, so the window must outlive its handlers.
 */
#include "params/ui/para_file_ui.h"

#include "app/command_ids.h"
#include "app/program_state.h"
#include "app/ui/main_window.h"
#include "diskwriter/ui/selection_dialogs.h"
#include "params/ui/overview_dialog.h"
#include "platform/cp1252.h"
#include "platform/ui/message_box.h"

namespace vlx {

TParaSet& MainWindowParaFiles::ParaSet() { return window_.ParaSet(); }
const std::string& MainWindowParaFiles::FileName() const { return window_.FileName(); }
void MainWindowParaFiles::SetFileName(const std::string& fileName) { window_.SetFileName(fileName); }
bool MainWindowParaFiles::Untitled() const { return window_.Untitled(); }
bool MainWindowParaFiles::Modified() const { return window_.Modified(); }
void MainWindowParaFiles::InitNewParameters() { window_.InitNewParameters(); }
void MainWindowParaFiles::ApplyLoadedParaSet() { window_.ApplyLoadedParaSet(); }
void MainWindowParaFiles::MarkSaved() { window_.MarkSaved(); }

void MainWindowParaFiles::MarkTitled() {
  window_.SetUntitled(false);
  // A set that is titled but not in its file is "loaded and changed": "&speichern" is
  // enabled, so the write that failed can be repeated under the new name.
  if (window_.Modified()) window_.EnableCommand(cm::ParaSave, true);
  // The caption is built in CP1252 and converted for Qt; for example, file name "a.vlx" gives
  // "Vendolux: a.vlx".
  window_.setWindowTitle(QString::fromStdString(Cp1252ToUtf8("Vendolux: " + window_.FileName())));
}

void MainWindowParaFiles::CloseChartWindow() { Program().CloseChartWindow(); }

bool MainWindowParaFiles::AskYesNo(const std::string& caption, const std::string& text) {
  // Any answer other than Yes gives false.
  return ShowMessage(&window_, caption, text, MessageIcon::Stop, MessageButtons::YesNo) == MessageAnswer::Yes;
}

bool MainWindowParaFiles::ChooseFileName(const std::string& caption, int helpContext, std::string& buffer) {
  TSingleFileDialog dialog(&window_, kSingleFileTemplate, caption, buffer, helpContext);
  return dialog.exec() == QDialog::Accepted;
}

UserFeedback& MainWindowParaFiles::Feedback() { return window_; }

void MainWindowParaFiles::RepaintNow() { window_.RepaintAtOnce(); }

void ShowParaOverview(TMainWindow& window) {
  {
    // The dialog is scoped so it is destroyed before the repaint, which then draws the window
    // without it.
    TOverviewDialog dialog(&window, window.ParaSet(), window.FileName());
    dialog.exec();
  }
  window.RepaintAtOnce();
}

void RegisterParaFileCommands(TMainWindow& window) {
  // run turns a step taking (state, user) into a handler; the one adapter is passed as both
  // arguments, since it implements both interfaces.
  auto run = [&window](auto command) {
    return [&window, command] {
      MainWindowParaFiles host(window);
      command(host, host);
    };
  };
  window.SetCommandHandler(cm::ParaNew, run([](auto& s, auto& u) { NewParaFile(s, u); }));
  window.SetCommandHandler(cm::ParaOpen, run([](auto& s, auto& u) { OpenParaFile(s, u); }));
  window.SetCommandHandler(cm::ParaSave, run([](auto& s, auto& u) { SaveParaFile(s, u); }));
  window.SetCommandHandler(cm::ParaSaveAs, run([](auto& s, auto& u) { SaveParaFileAs(s, u); }));
  window.SetCommandHandler(cm::ParaOverview, [&window] { ShowParaOverview(window); });
  // Unlike the menu handlers, these return the step's result to the close query.
  window.SetSaveFunctions(
      [&window] {
        MainWindowParaFiles host(window);
        return SaveParaFile(host, host);
      },
      [&window] {
        MainWindowParaFiles host(window);
        return SaveParaFileAs(host, host);
      });
}

}  // namespace vlx
