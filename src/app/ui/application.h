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

// Held while the application object is made: where no window system can be reached, the
// program ends with one German line and status 1 instead of Qt's abort. Qt's messages of
// that time are shown once the window system is there.
class NoDisplayExit {
 public:
  NoDisplayExit();
  ~NoDisplayExit();
  NoDisplayExit(const NoDisplayExit&) = delete;
  NoDisplayExit& operator=(const NoDisplayExit&) = delete;
};

}  // namespace vlx
