#pragma once
// Starting outside programs from a command line: split into arguments (blanks separate,
// double quotes group), started detached, never through a shell, never waited for.
#include <QString>
#include <QStringList>
#include <string>
#include <string_view>
#include <vector>

#include "platform/command_line.h"
#include "platform/ui/replaceable_service.h"

namespace vlx {

class ProgramLauncher {
 public:
  virtual ~ProgramLauncher() = default;
  // Starts `program` (looked up on PATH when it has no "/") with the arguments, detached.
  // False when it could not be started.
  virtual bool StartDetached(const QString& program, const QStringList& arguments) = 0;
};

// The launcher in use (QProcess::startDetached unless replaced).
ProgramLauncher& Launcher();
// Replaces the launcher; nullptr restores the real one. Returns the previous replacement.
ProgramLauncher* SetProgramLauncher(ProgramLauncher* launcher);

// Splits the CP1252 command line and starts its first word with the others as arguments.
// False for an empty command line or when the program could not be started.
bool StartProgram(std::string_view commandLine);

class QtProgramLauncher : public ProgramLauncher {
 public:
  bool StartDetached(const QString& program, const QStringList& arguments) override;
};

// For tests: records every start and answers with `result`.
class RecordingProgramLauncher : public ProgramLauncher {
 public:
  struct Start {
    QString program;
    QStringList arguments;
  };
  bool StartDetached(const QString& program, const QStringList& arguments) override {
    starts.push_back({program, arguments});
    return result;
  }
  std::vector<Start> starts;
  bool result = true;
};

using ScopedProgramLauncher = ScopedService<ProgramLauncher>;

}  // namespace vlx
