#pragma once
// The archive manager's two selection dialogs, built on the program's shared ones: the
// add dialog with its add-mode box, and the member dialog that lists an archive's members
// instead of a directory's files.
#include <QComboBox>

#include "diskwriter/ui/selection_dialogs.h"

namespace vlx {

// Files of a directory to add (template 32512) and the add mode (combo box 2001: "Add",
// "Move", "Update", "Freshen"). OK takes the mode only when the box's text is exactly one
// of them; then as the multi-file dialog.
class TLhaAddDialog : public TMultiFileDialog {
  Q_OBJECT

 public:
  TLhaAddDialog(QWidget* owner, const std::string& caption, std::string& pathBuffer, int helpContext,
                TStringArray& names, int& addMode);
  QComboBox* ModeBox() const { return modeBox_; }

 protected:
  void Ok() override;

 private:
  int& addMode_;
  QComboBox* modeBox_;
};

// The members of the current archive (template 32510): path text = the archive, the
// list = `names` sorted, nothing selected. OK: the selected names in list order.
class TArchiveMemberDialog : public TMultiFileDialog {
  Q_OBJECT

 public:
  TArchiveMemberDialog(QWidget* owner, const std::string& caption, const std::string& archivePath, int helpContext,
                       TStringArray& names);

 protected:
  void SetupWindow() override;

 private:
  std::string archivePath_;
  std::string buffer_;
  std::vector<std::string> members_;
};

}  // namespace vlx
