#pragma once
// The OK, Abbruch and Hilfe buttons of the program's dialogs: German texts, the style's
// icons (a question mark for Hilfe, which cannot be mistaken for Abbruch's cross) and a
// gap between icon and text.
class QPushButton;
class QWidget;

namespace vlx {

enum class DialogButton { Ok, Cancel, Help };

// A new button of that kind, named "okButton", "cancelButton" or "helpButton", not an
// auto-default button. Hilfe also answers F1.
QPushButton* MakeDialogButton(DialogButton kind, QWidget* parent = nullptr);

// Gives a button made elsewhere (a QDialogButtonBox's) the text, icon and name of its kind.
void DressDialogButton(QPushButton* button, DialogButton kind);

}  // namespace vlx
