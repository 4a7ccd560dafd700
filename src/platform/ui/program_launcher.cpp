/*
 * Splits a command line and starts its first word, converted from CP1252, through the replaceable
 * launcher, which in the program calls QProcess::startDetached.
 */
#include "platform/ui/program_launcher.h"

#include <QProcess>

#include "platform/ui/qt_text.h"

namespace vlx {

ProgramLauncher& Launcher() {
  static QtProgramLauncher qtLauncher;
  return ReplaceableService<ProgramLauncher>::Current(qtLauncher);
}

ProgramLauncher* SetProgramLauncher(ProgramLauncher* launcher) {
  return ReplaceableService<ProgramLauncher>::Replace(launcher);
}

bool StartProgram(std::string_view commandLine) {
  std::vector<std::string> words = SplitCommandLine(commandLine);
  // No words, or an empty first word, gives false without calling the launcher.
  if (words.empty() || words.front().empty()) return false;
  QStringList arguments;
  // Every word after the first becomes one argument, converted on its own.
  for (std::size_t i = 1; i < words.size(); ++i) arguments << ToQt(words[i]);
  return Launcher().StartDetached(ToQt(words.front()), arguments);
}

bool QtProgramLauncher::StartDetached(const QString& program, const QStringList& arguments) {
  return QProcess::startDetached(program, arguments);
}

}  // namespace vlx
