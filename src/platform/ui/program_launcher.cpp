#include "platform/ui/program_launcher.h"

#include <QProcess>

#include "platform/cp1252.h"

namespace vlx {
namespace {

ProgramLauncher* replacement = nullptr;

QString FromAnsi(std::string_view text) { return QString::fromStdString(Cp1252ToUtf8(text)); }

}  // namespace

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
  return replacement ? *replacement : qtLauncher;
}

ProgramLauncher* SetProgramLauncher(ProgramLauncher* launcher) {
  ProgramLauncher* previous = replacement;
  replacement = launcher;
  return previous;
}

bool StartProgram(std::string_view commandLine) {
  std::vector<std::string> words = SplitCommandLine(commandLine);
  if (words.empty() || words.front().empty()) return false;
  QStringList arguments;
  for (std::size_t i = 1; i < words.size(); ++i) arguments << FromAnsi(words[i]);
  return Launcher().StartDetached(FromAnsi(words.front()), arguments);
}

bool QtProgramLauncher::StartDetached(const QString& program, const QStringList& arguments) {
  return QProcess::startDetached(program, arguments);
}

}  // namespace vlx
