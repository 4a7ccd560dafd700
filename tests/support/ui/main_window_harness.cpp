/*
 * Reads the status bar's message and save fields of the harness's window, converting their CP1252
 * text to UTF-8.
 */
#include "support/ui/main_window_harness.h"

#include "app/ui/status_bar.h"

namespace vlx::test {

std::string MainWindowHarness::MessageField() const {
  return Cp1252ToUtf8(window->StatusBar()->FieldText(TMainWindow::kMessageField));
}

std::string MainWindowHarness::SaveField() const {
  return Cp1252ToUtf8(window->StatusBar()->FieldText(TMainWindow::kSaveField));
}

}  // namespace vlx::test
