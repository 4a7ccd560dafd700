#pragma once
// The OK, Abbruch and Hilfe buttons of the program's dialogs: German texts, the style's
// icons (a question mark for Hilfe, which cannot be mistaken for Abbruch's cross) and a
// gap between icon and text.
#include <functional>

class QDialog;
class QFrame;
class QHBoxLayout;
class QPushButton;
class QWidget;

namespace vlx {

enum class DialogButton { Ok, Cancel, Help };

// A new button of that kind, named "okButton", "cancelButton" or "helpButton", not an
// auto-default button. Hilfe also answers F1.
QPushButton* MakeDialogButton(DialogButton kind, QWidget* parent = nullptr);

// Gives a button made elsewhere (a QDialogButtonBox's) the text, icon and name of its kind.
void DressDialogButton(QPushButton* button, DialogButton kind);

// The row under a dialog's controls, centred: OK (the default button; it accepts the
// dialog, or runs `onOk` when given), Abbruch (rejects) and, for a help context other
// than 0, Hilfe, which opens that page beside the dialog and leaves it open.
QHBoxLayout* MakeDialogButtonRow(QDialog* dialog, int helpContext = 0, std::function<void()> onOk = {});

// The sunken line between a dialog's controls and its buttons.
QFrame* MakeDialogSeparator();

}  // namespace vlx
