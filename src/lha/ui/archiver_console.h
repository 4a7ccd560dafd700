#pragma once
// The archiver's own window: one modeless console per started archiver. It starts the
// program (never through a shell), shows what it prints in a fixed-pitch font and, when
// it ends, its exit status. Closing it while the archiver still runs only hides it; the
// archiver finishes its work and the window goes away then.
#include <QPlainTextEdit>
#include <QProcess>
#include <QWidget>

#include <string>

#include "lha/archive_commands.h"
#include "platform/ui/replaceable_service.h"

namespace vlx {

class TArchiverConsole : public QWidget {
  Q_OBJECT

 public:
  // `commandLine` and `directory` are CP1252.
  TArchiverConsole(QWidget* owner, const std::string& commandLine, const std::string& directory);
  // A console that starts nothing and shows `text` (CP1252).
  explicit TArchiverConsole(QWidget* owner, const std::string& text);
  ~TArchiverConsole() override;

  QPlainTextEdit* Output() const { return output_; }
  QProcess* Process() const { return process_; }

 protected:
  void closeEvent(QCloseEvent* event) override;

 private:
  void SetUp();
  void Append(const QString& text);

  QPlainTextEdit* output_;
  QProcess* process_;
  bool closeWhenDone_ = false;
};

// Starts every archiver in a console window of its own beside `owner`.
class ConsoleArchiverStarter : public ArchiverStarter {
 public:
  explicit ConsoleArchiverStarter(QWidget* owner) : owner_(owner) {}
  void Start(const std::string& commandLine, const std::string& directory) override;
  void ShowNotStarted(const std::string& text) override;

 private:
  QWidget* owner_;
};

// The starter in use: `real` unless a test installs another.
inline ArchiverStarter& Starter(ArchiverStarter& real) { return ReplaceableService<ArchiverStarter>::Current(real); }
using ScopedArchiverStarter = ScopedService<ArchiverStarter>;

}  // namespace vlx
