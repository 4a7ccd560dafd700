// Entry point of every GUI test: offscreen platform by default, a private runtime
// directory, and one application object (the program's own) for all tests of the executable.
#include <gtest/gtest.h>

#include <QApplication>
#include <QDir>
#include <QFont>
#include <QTemporaryDir>
#include <QtGlobal>
#include <cstdlib>

#include "app/ui/application.h"

namespace {

QtMessageHandler previousHandler = nullptr;

void FilterMessages(QtMsgType type, const QMessageLogContext& context, const QString& message) {
  // The offscreen platform has no window manager to hand these to.
  if (message.contains(QLatin1String("This plugin does not support propagateSizeHints()")) ||
      message.contains(QLatin1String("This plugin does not support raise()")))
    return;
  if (previousHandler) previousHandler(type, context, message);
}

}  // namespace

int main(int argc, char** argv) {
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  QTemporaryDir runtimeDir;
  QFile::setPermissions(runtimeDir.path(), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
  qputenv("XDG_RUNTIME_DIR", runtimeDir.path().toLocal8Bit());
  previousHandler = qInstallMessageHandler(FilterMessages);

  vlx::TApplication app(argc, argv);
  // Layout checks measure text: they use the sans font the set-up installs, whichever
  // family fontconfig would pick for "sans-serif" on this machine.
  QFont font = QApplication::font();
  font.setFamilies({QStringLiteral("Liberation Sans")});
  QApplication::setFont(font);
  ::testing::InitGoogleTest(&argc, argv);
  return RUN_ALL_TESTS();
}
