#include "app/ui/application.h"

#include <clocale>

namespace vlx {

TApplication::TApplication(int& argc, char** argv) : QApplication(argc, argv) {
  // QApplication takes every category from the environment; numbers stay C.
  std::setlocale(LC_NUMERIC, "C");
}

}  // namespace vlx
