/*
 * Runs the install check inside the event loop. A zero-delay timer starts it once the loop runs.
 * It fires the help contents and archive list commands through the window as the menus would,
 * finds the windows they opened among the top-level widgets, prints what they show and ends the
 * loop with 0 or 1. A second timer ends the process with status 1 after 110 s.
 */
#include "app/ui/install_check.h"

#include <QApplication>
#include <QEventLoop>
#include <QPlainTextEdit>
#include <QTextBrowser>
#include <QTimer>
#include <cstdio>
#include <cstdlib>

#include "app/ui/main_window.h"
#include "lha/ui/archiver_console.h"
#include "platform/command_ids.h"
#include "platform/cp1252.h"
#include "platform/ui/help_opener.h"
#include "platform/ui/help_window.h"

namespace vlx {
namespace {

// Returns the first top-level widget of the given type, or nullptr if none is open.
template <typename Window>
Window* FindWindow() {
  for (QWidget* widget : QApplication::topLevelWidgets())
    if (auto* window = qobject_cast<Window*>(widget)) return window;
  return nullptr;
}

void Print(const QString& text) {
  // toStdString gives UTF-8. Flushing at once gets the text out before a later exit or _Exit.
  std::fputs(text.toStdString().c_str(), stdout);
  std::fflush(stdout);
}

bool CheckHelp(TMainWindow& window) {
  window.RunCommand(cm::HelpContents);
  THelpWindow* help = FindWindow<THelpWindow>();
  const QString title = help ? help->Browser()->documentTitle() : QString();
  Print(QStringLiteral("Hilfe: ") + title + QLatin1Char('\n'));
  // Passes only if the help window exists, is visible, has a title and shows exactly the contents
  // page.
  return help && help->isVisible() && !title.isEmpty() && help->Browser()->source() == HelpPageUrl(kHelpContents);
}

bool CheckArchiver(TMainWindow& window, TWorkspace& workspace, const std::string& archive) {
  // The path is UTF-8 but the parameter set holds CP1252. A path CP1252 cannot hold fails the
  // check.
  const auto cp1252 = Utf8ToCp1252(archive);
  if (!cp1252) return false;
  // The list command works on the set's source file, so the archive is placed there first.
  workspace.ParaSet().SourceFile = *cp1252;
  window.RunCommand(cm::ArchiveList);
  TArchiverConsole* console = FindWindow<TArchiverConsole>();
  if (!console) return false;
  // Waits only while the archiver still runs. Queued connections make a quit that is posted before
  // exec() starts still reach the loop.
  if (console->Process()->state() != QProcess::NotRunning) {
    QEventLoop wait;
    QObject::connect(console->Process(), &QProcess::finished, &wait, &QEventLoop::quit, Qt::QueuedConnection);
    QObject::connect(console->Process(), &QProcess::errorOccurred, &wait, &QEventLoop::quit, Qt::QueuedConnection);
    QTimer::singleShot(100000, &wait, &QEventLoop::quit);  // only a hang gets this far
    wait.exec();
  }
  const QString text = console->Output()->toPlainText();
  Print(QStringLiteral("Konsole: ") + console->windowTitle() + QLatin1Char('\n') + text);
  // Success is the console's closing line with status 0. Any other status, or no closing line,
  // fails.
  return text.contains(QStringLiteral("--- LHA beendet, Status 0 ---"));
}

}  // namespace

void StartInstallCheck(TMainWindow& window, TWorkspace& workspace, const std::string& archive) {
  // A message box the check did not expect would wait for ever; the bound only stops that
  // (below the 120 s of the test that starts the check).
  QTimer::singleShot(110000, [] {
    Print(QStringLiteral("Zeitüberschreitung\n"));
    std::_Exit(1);
  });
  // The archive is captured by value because the caller's string is gone by the time the timer
  // fires. With the window as context, the call is dropped if the window is destroyed first.
  QTimer::singleShot(0, &window, [&window, &workspace, archive] {
    // Both checks run even if help fails, so both outputs are printed.
    const bool help = CheckHelp(window);
    const bool archiver = CheckArchiver(window, workspace, archive);
    QCoreApplication::exit(help && archiver ? 0 : 1);
  });
}

}  // namespace vlx
