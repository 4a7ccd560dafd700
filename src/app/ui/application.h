#pragma once
// The application object of the program: Qt's, with numbers in the C locale whatever
// the desktop's language, so amounts are written and read with a point everywhere; Qt's
// own texts (context menus of edit fields, standard dialogs) in German for a German
// desktop; F1 in every window.
#include <QApplication>
#include <QTranslator>

namespace vlx {

class TApplication : public QApplication {
 public:
  TApplication(int& argc, char** argv);

 private:
  QTranslator qtTexts_;
};

}  // namespace vlx
