// Drives command 441 (encrypt continuously) in the program's own main window, as the menu
// runs it: the file selection dialog gets the path typed in and OK, everything after it
// (repaint, status text, progress window, the engine on its thread, KryptoFile) is the
// program's. Prints the nanoseconds from OK to the end of the command, then ends.
// Usage: vendolux-krypto-command-bench FILE   (the output goes beside it, ".enc")
#include <QApplication>
#include <QDialog>
#include <QLineEdit>
#include <QPushButton>
#include <QTimer>
#include <chrono>
#include <cstdio>
#include <cstdlib>

#include "app/start_up.h"
#include "app/ui/command_registry.h"
#include "app/ui/main_window.h"
#include "platform/command_ids.h"
#include "platform/cp1252.h"

int main(int argc, char** argv) {
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  QApplication app(argc, argv);
  if (argc != 2) {
    std::fprintf(stderr, "usage: %s FILE\n", argv[0]);
    return 2;
  }
  const QString path = QString::fromLocal8Bit(argv[1]);

  vlx::TWorkspace workspace;
  vlx::TMainWindow window(workspace);
  vlx::RegisterCommandHandlers(window);
  window.SetUp(vlx::ParseCommandLine({"/krypto"}));
  window.show();
  QApplication::processEvents();

  using Clock = std::chrono::steady_clock;
  Clock::time_point ok;
  QTimer answer;
  answer.setInterval(1);
  QObject::connect(&answer, &QTimer::timeout, [&] {
    auto* dialog = qobject_cast<QDialog*>(QApplication::activeModalWidget());
    if (!dialog) return;
    auto* edit = dialog->findChild<QLineEdit*>("nameEdit");
    if (ok != Clock::time_point() || !edit) {
      // A message box: the command failed.
      std::fprintf(stderr, "%s\n", dialog->windowTitle().toLocal8Bit().constData());
      std::exit(1);
    }
    edit->setText(path);
    ok = Clock::now();
    dialog->findChild<QPushButton*>("okButton")->click();
  });
  answer.start();
  window.RunCommand(vlx::cm::EncryptContinuous);
  const Clock::time_point end = Clock::now();

  const std::string expected = vlx::Cp1252ToUtf8(workspace.KryptoFile);
  if (ok == Clock::time_point() || !expected.ends_with(".enc")) {
    std::fprintf(stderr, "command 441 did not complete (KryptoFile %s)\n", expected.c_str());
    return 1;
  }
  std::printf("%lld\n", static_cast<long long>(std::chrono::duration_cast<std::chrono::nanoseconds>(end - ok).count()));
  return 0;
}
