#pragma once
// "Suchen": the modeless find dialog beside the address list. Each "OK" selects the next
// record that holds the search text, paging the list to it; "von vorn" starts again at
// the first record. Only one exists at a time; the search text and case flag outlive it
// in the workspace.
#include <QDialog>

#include "params/workspace.h"
#include "platform/user_dialogs.h"

class QCheckBox;
class QLineEdit;
class QPushButton;

namespace vlx {

class TAddressListDialog;

class TFindDialog final : public QDialog {
  Q_OBJECT

 public:
  // Deletes itself when closed.
  TFindDialog(TAddressListDialog& list, TWorkspace& workspace, UserDialogs& dialogs);

  // Shows the dialog beside `window`, inside the screen.
  void ShowBeside(QWidget* window);

  // "OK": the next match, or the message and the end of the search.
  void Search();
  // "von vorn".
  void Restart();

  QLineEdit* TextField() const { return text_; }
  QCheckBox* CaseBox() const { return caseBox_; }
  QPushButton* RestartButton() const { return restart_; }
  int SearchStart() const { return start_; }

 private:
  TAddressListDialog& list_;
  TWorkspace& workspace_;
  UserDialogs& dialogs_;
  QLineEdit* text_;
  QCheckBox* caseBox_;
  QPushButton* restart_;
  int start_ = 0;
  bool firstSearch_ = true;
};

}  // namespace vlx
