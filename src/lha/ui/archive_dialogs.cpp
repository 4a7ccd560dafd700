/*
 * Builds the archive manager's add and member dialogs on TMultiFileDialog. The add dialog appends
 * a labelled mode box to the extra controls and writes the chosen mode into the caller's int on
 * OK; the member dialog fills the file list with an archive's stored member names instead of a
 * directory's files.
 */
#include "lha/ui/archive_dialogs.h"

#include <QBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <algorithm>

#include "lha/archive_commands.h"
#include "lha/archiver/stored_name.h"
#include "platform/ansi_text.h"
#include "platform/cp1252.h"

namespace vlx {

TLhaAddDialog::TLhaAddDialog(QWidget* owner, const std::string& caption, std::string& pathBuffer, int helpContext,
                             TStringArray& names, int& addMode)
    : TMultiFileDialog(owner, kLhaAddTemplate, caption, pathBuffer, helpContext, names), addMode_(addMode) {
  modeBox_ = new QComboBox;
  modeBox_->setObjectName(QStringLiteral("addModeBox"));
  // Editable so a mode can be typed; NoInsert keeps typed text out of the list.
  modeBox_->setEditable(true);
  modeBox_->setInsertPolicy(QComboBox::NoInsert);
  // Items are added in mode order 0 to 3, so an item's index is its mode; a mode outside that
  // range starts on the first item.
  for (int mode = 0; mode <= 3; ++mode) modeBox_->addItem(QString::fromLatin1(AddModeName(mode)));
  modeBox_->setCurrentIndex(addMode >= 0 && addMode <= 3 ? addMode : 0);
  auto* row = new QHBoxLayout;
  auto* label = new QLabel(QStringLiteral("&Modus:"));
  label->setBuddy(modeBox_);
  row->addWidget(label);
  row->addWidget(modeBox_, 1);
  ExtraControls()->addLayout(row);
}

void TLhaAddDialog::Ok() {
  // The current addMode_ is passed as the value to keep when the text names no mode.
  addMode_ = AddModeFromText(modeBox_->currentText().toStdString(), addMode_);
  TMultiFileDialog::Ok();
}

TArchiveMemberDialog::TArchiveMemberDialog(QWidget* owner, const std::string& caption, const std::string& archivePath,
                                           int helpContext, TStringArray& names)
    : TMultiFileDialog(owner, kMultiFileTemplate, caption, buffer_, helpContext, names),
      archivePath_(archivePath),
      buffer_(archivePath),
      members_(names.begin(), names.end()) {
  // A sorted list box, in the order of the file lists.
  std::stable_sort(members_.begin(), members_.end(), ListOrderLess);
}

void TArchiveMemberDialog::SetupWindow() {
  SetPathText(archivePath_);
  ClearFileList();
  // Shown as the archiver lists it; OK gives the stored name.
  for (const std::string& name : members_)
    AddFileItem(FileEntry{name, name, NameProblem::None})
        ->setText(QString::fromStdString(lzh::WithoutControls(Cp1252ToUtf8(name))));
}

}  // namespace vlx
