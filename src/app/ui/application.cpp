#include "app/ui/application.h"

#include <clocale>

#include "platform/ui/help_key.h"

namespace vlx {

TApplication::TApplication(int& argc, char** argv) : QApplication(argc, argv) {
  // QApplication takes every category from the environment; numbers stay C.
  std::setlocale(LC_NUMERIC, "C");
  InstallHelpKey(this);
}

}  // namespace vlx
