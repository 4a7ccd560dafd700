#include "app/ui/application.h"

#include <QLibraryInfo>
#include <QLocale>
#include <clocale>

#include "platform/ui/help_key.h"

namespace vlx {
namespace {

// Qt's texts in German where the user's first language is German.
bool LoadQtTexts(QTranslator& translator) {
  const QStringList languages = QLocale::system().uiLanguages();
  if (languages.isEmpty() || !languages.front().startsWith(QLatin1String("de"))) return false;
  return translator.load(QStringLiteral("qtbase_de"), QLibraryInfo::path(QLibraryInfo::TranslationsPath));
}

}  // namespace

TApplication::TApplication(int& argc, char** argv) : QApplication(argc, argv) {
  // QApplication takes every category from the environment; numbers stay C.
  std::setlocale(LC_NUMERIC, "C");
  if (LoadQtTexts(qtTexts_)) installTranslator(&qtTexts_);
  InstallHelpKey(this);
}

}  // namespace vlx
