#pragma once
// The archiver's own window: one modeless console per started archiver, named after the
// action and the archive. It starts the program (never through a shell), shows what it
// prints in a fixed-pitch font and, when it ends, its exit status; Escape then closes it.
// Closing it while the archiver still runs only hides it; the archiver finishes its work
// and the window goes away then.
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
  // `commandLine`, `directory` and `caption` are CP1252.
  TArchiverConsole(QWidget* owner, const std::string& commandLine, const std::string& directory,
                   const std::string& caption);
  // A console that starts nothing and shows `text` (CP1252).
  explicit TArchiverConsole(QWidget* owner, const std::string& text);
  ~TArchiverConsole() override;

  QPlainTextEdit* Output() const { return output_; }
  QProcess* Process() const { return process_; }
  // The archiver has ended (or never started).
  bool Finished() const { return process_->state() == QProcess::NotRunning; }

 protected:
  void closeEvent(QCloseEvent* event) override;
  void keyPressEvent(QKeyEvent* event) override;

 private:
  void SetUp();
  void Append(const QString& text);

  QPlainTextEdit* output_;
  QProcess* process_;
  bool closeWhenDone_ = false;
};

// Starts every archiver in a console window of its own beside `owner`. Consoles whose
// archiver has ended give way to the next one, which takes the place of the last, so they
// do not pile up over the main window.
class ConsoleArchiverStarter : public ArchiverStarter {
 public:
  explicit ConsoleArchiverStarter(QWidget* owner) : owner_(owner) {}
  void Start(const std::string& commandLine, const std::string& directory, const std::string& caption) override;
  void ShowNotStarted(const std::string& text) override;

 private:
  void Show(TArchiverConsole* console);

  QWidget* owner_;
};

// The starter in use: `real` unless a test installs another.
inline ArchiverStarter& Starter(ArchiverStarter& real) { return ReplaceableService<ArchiverStarter>::Current(real); }
using ScopedArchiverStarter = ScopedService<ArchiverStarter>;

}  // namespace vlx
