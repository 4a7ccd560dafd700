#pragma once
// The application object of the program: Qt's, with numbers in the C locale whatever
// the desktop's language, so amounts are written and read with a point everywhere; F1 in
// every window.
#include <QApplication>

namespace vlx {

class TApplication : public QApplication {
 public:
  TApplication(int& argc, char** argv);
};

}  // namespace vlx
