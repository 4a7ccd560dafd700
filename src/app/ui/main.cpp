// The program: one main window, started in the mode the command line chooses.
#include <QApplication>
#include <QSessionManager>
#include <QTimer>
#include <cstdio>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "app/start_up.h"
#include "app/ui/application.h"
#include "app/ui/command_registry.h"
#include "app/ui/install_check.h"
#include "app/ui/main_window.h"
#include "params/recovery_copies.h"
#include "platform/cp1252.h"
#include "platform/version.h"

namespace {

// With VENDOLUX_STARTUP_MARKER set, the program prints the marker once the main window
// has been painted for the first time and ends (start-up benchmark).
class FirstPaintMarker : public QObject {
 public:
  explicit FirstPaintMarker(QByteArray marker) : marker_(std::move(marker)) {}

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override {
    if (event->type() == QEvent::Paint && !done_) {
      done_ = true;
      QTimer::singleShot(0, [this] {
        std::fprintf(stdout, "%s\n", marker_.constData());
        std::fflush(stdout);
        QCoreApplication::exit(0);
      });
    }
    return QObject::eventFilter(watched, event);
  }

 private:
  QByteArray marker_;
  bool done_ = false;
};

}  // namespace

int main(int argc, char** argv) {
  // Answered before any window system is needed, so it works on a text console too.
  if (argc == 2 && (std::string_view(argv[1]) == "--help" || std::string_view(argv[1]) == "--version")) {
    const std::string text =
        std::string_view(argv[1]) == "--help" ? vlx::CommandLineSynopsis() : "vendolux " VENDOLUX_VERSION "\n";
    return std::fputs(text.c_str(), stdout) >= 0 && std::fflush(stdout) == 0 ? 0 : 1;
  }
  auto noDisplay = std::make_unique<vlx::NoDisplayExit>();
  vlx::TApplication app(argc, argv);
  noDisplay.reset();
  QApplication::setApplicationName(QStringLiteral("vendolux"));

  std::vector<std::string> arguments;
  const QStringList words = QApplication::arguments();
  for (qsizetype i = 1; i < words.size(); ++i) {
    const std::string utf8 = words[i].toStdString();
    // A word CP1252 cannot hold stays recognisable; its file cannot be opened and is
    // reported as such.
    arguments.push_back(vlx::Utf8ToCp1252(utf8).value_or(vlx::Ansi(utf8)));
  }

  vlx::TWorkspace workspace;
  const vlx::RecoveryCopies recovery(vlx::RecoveryCopies::DefaultDirectory());
  workspace.SetRecoveryCopies(&recovery);
  vlx::TMainWindow window(workspace);
  vlx::RegisterCommandHandlers(window);
  window.SetUp(vlx::ParseCommandLine(arguments));
  // The session ends (log-out, shut-down): the same close query as closing the window.
  QObject::connect(&app, &QGuiApplication::commitDataRequest, &window, [&window](QSessionManager& manager) {
    if (manager.allowsInteraction() && !window.CanClose()) manager.cancel();
    manager.release();
  });

  std::unique_ptr<FirstPaintMarker> marker;
  if (const QByteArray text = qgetenv("VENDOLUX_STARTUP_MARKER"); !text.isEmpty()) {
    marker = std::make_unique<FirstPaintMarker>(text);
    window.ClientArea()->installEventFilter(marker.get());
  }
  window.show();
  if (const QByteArray archive = qgetenv("VENDOLUX_INSTALL_CHECK"); !archive.isEmpty())
    vlx::StartInstallCheck(window, workspace, archive.toStdString());
  return app.exec();
}
