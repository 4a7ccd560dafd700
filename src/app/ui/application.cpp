#include "app/ui/application.h"

#include <unistd.h>

#include <QLibraryInfo>
#include <QLocale>
#include <clocale>
#include <cstdlib>
#include <string>
#include <utility>
#include <vector>

#include "platform/ui/help_key.h"

namespace vlx {
namespace {

// Qt's texts in German where the user's first language is German.
bool LoadQtTexts(QTranslator& translator) {
  const QStringList languages = QLocale::system().uiLanguages();
  if (languages.isEmpty() || !languages.front().startsWith(QLatin1String("de"))) return false;
  return translator.load(QStringLiteral("qtbase_de"), QLibraryInfo::path(QLibraryInfo::TranslationsPath));
}

struct HeldMessage {
  QtMsgType type;
  QString category;
  QString text;
};
std::vector<HeldMessage> heldMessages;
QtMessageHandler previousHandler = nullptr;

std::string Environment(const char* name) {
  const char* value = std::getenv(name);
  return value ? value : "";
}

// The one line said where no window system can be reached (UTF-8, with its line end), for
// the platform and the display named in the environment (empty: none named).
std::string NoDisplayText(const std::string& platform, const std::string& display) {
  const std::string reason = !platform.empty()
                                 ? "Die Anzeige über „" + platform + "“ (QT_QPA_PLATFORM) ist nicht möglich"
                             : display.empty() ? "Keine Anzeige: DISPLAY ist nicht gesetzt"
                                               : "Die Anzeige „" + display + "“ ist nicht erreichbar";
  return "vendolux: " + reason + ". Vendolux ist ein Programm mit Fenster und braucht eine grafische Sitzung.\n";
}

void HoldMessage(QtMsgType type, const QMessageLogContext& context, const QString& text) {
  if (type != QtFatalMsg) {
    heldMessages.push_back({type, QString::fromUtf8(context.category ? context.category : ""), text});
    return;
  }
  // Qt cannot start without a window system: its advice to reinstall would mislead.
  const std::string display =
      Environment("WAYLAND_DISPLAY").empty() ? Environment("DISPLAY") : Environment("WAYLAND_DISPLAY");
  const std::string line = NoDisplayText(Environment("QT_QPA_PLATFORM"), display);
  [[maybe_unused]] const ssize_t written = ::write(STDERR_FILENO, line.data(), line.size());
  ::_exit(1);
}

}  // namespace

TApplication::TApplication(int& argc, char** argv) : QApplication(argc, argv) {
  // QApplication takes every category from the environment; numbers stay C.
  std::setlocale(LC_NUMERIC, "C");
  if (LoadQtTexts(qtTexts_)) installTranslator(&qtTexts_);
  InstallHelpKey(this);
}

NoDisplayExit::NoDisplayExit() { previousHandler = qInstallMessageHandler(HoldMessage); }

NoDisplayExit::~NoDisplayExit() {
  qInstallMessageHandler(previousHandler);
  for (const HeldMessage& message : std::exchange(heldMessages, {})) {
    const QByteArray category = message.category.toUtf8();
    const QMessageLogContext context(nullptr, 0, nullptr, category.isEmpty() ? nullptr : category.constData());
    qt_message_output(message.type, context, message.text);
  }
}

}  // namespace vlx
