#pragma once
// A real main window for GUI tests, with every platform service replaced by a recording
// double: message boxes answer from a script, help requests and program starts are
// recorded. Each harness has a workspace of its own.
#include <QApplication>
#include <QMenu>
#include <QMenuBar>
#include <memory>
#include <string>
#include <vector>

#include "app/start_up.h"
#include "app/ui/command_registry.h"
#include "app/ui/main_window.h"
#include "platform/cp1252.h"
#include "platform/ui/help_opener.h"
#include "platform/ui/message_box.h"
#include "platform/ui/program_launcher.h"

namespace vlx::test {

class MainWindowHarness {
 public:
  MainWindowHarness() { QApplication::setQuitOnLastWindowClosed(false); }
  ~MainWindowHarness() { window.reset(); }

  // Creates the window with the handlers of every subsystem and runs its start-up with
  // these command-line words (CP1252).
  TMainWindow& Start(const std::vector<std::string>& arguments = {}) {
    window = std::make_unique<TMainWindow>(workspace);
    RegisterCommandHandlers(*window);
    window->SetUp(ParseCommandLine(arguments));
    return *window;
  }

  // Runs a command as the menu or tool bar does (posted) and lets it finish.
  void Post(int command) {
    window->PostCommand(command);
    QApplication::processEvents();
  }

  // Status field 1 and the caption as UTF-8 texts.
  std::string MessageField() const;
  std::string SaveField() const;
  QString Caption() const { return window->windowTitle(); }

  TWorkspace workspace;
  ScriptedMessageBoxService boxes;
  RecordingHelpOpener help;
  RecordingProgramLauncher launcher;
  std::unique_ptr<TMainWindow> window;

 private:
  ScopedMessageBoxService useBoxes_{boxes};
  ScopedHelpOpener useHelp_{help};
  ScopedProgramLauncher useLauncher_{launcher};
};

}  // namespace vlx::test
