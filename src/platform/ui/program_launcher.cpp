#include "platform/ui/program_launcher.h"

#include <QProcess>

#include "platform/ui/qt_text.h"

namespace vlx {

std::vector<std::string> SplitCommandLine(std::string_view commandLine) {
  std::vector<std::string> words;
  std::string word;
  bool inWord = false;  // a word has begun, possibly as an empty quoted one
  bool quoted = false;
  for (char c : commandLine) {
    if (c == '"') {
      quoted = !quoted;
      inWord = true;
    } else if ((c == ' ' || c == '\t') && !quoted) {
      if (inWord) words.push_back(word);
      word.clear();
      inWord = false;
    } else {
      word += c;
      inWord = true;
    }
  }
  if (inWord) words.push_back(word);
  return words;
}

ProgramLauncher& Launcher() {
  static QtProgramLauncher qtLauncher;
  return ReplaceableService<ProgramLauncher>::Current(qtLauncher);
}

ProgramLauncher* SetProgramLauncher(ProgramLauncher* launcher) {
  return ReplaceableService<ProgramLauncher>::Replace(launcher);
}

bool StartProgram(std::string_view commandLine) {
  std::vector<std::string> words = SplitCommandLine(commandLine);
  if (words.empty() || words.front().empty()) return false;
  QStringList arguments;
  for (std::size_t i = 1; i < words.size(); ++i) arguments << ToQt(words[i]);
  return Launcher().StartDetached(ToQt(words.front()), arguments);
}

bool QtProgramLauncher::StartDetached(const QString& program, const QStringList& arguments) {
  return QProcess::startDetached(program, arguments);
}

}  // namespace vlx
