#pragma once
// F1 in every window of the program. A window with a Hilfe button answers it with that
// button; in any other F1 opens the window's own page, or the contents where it has none.
class QObject;
class QWidget;

namespace vlx {

// The page F1 opens in `window` (its top-level widget) when it has no Hilfe button;
// kHelpContents (0) for the contents.
void SetHelpContext(QWidget* window, int context);
int HelpContextOf(const QWidget* window);

// Makes F1 work in every window of the application `app`, for as long as it lives.
void InstallHelpKey(QObject* app);

}  // namespace vlx
