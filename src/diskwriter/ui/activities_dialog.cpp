/*
 * Shows the four activity flags from the parameter set as check boxes and writes them back only
 * when OK accepts the dialog. stored_ keeps the flags as they were at opening. While customer
 * recording is off, the two dependent boxes are cleared and disabled; when it is switched on
 * again, they are restored from stored_.
 */
#include "diskwriter/ui/activities_dialog.h"

#include <QCheckBox>
#include <QFrame>
#include <QHBoxLayout>
#include <QStyle>
#include <QVBoxLayout>

#include "platform/ui/dialog_buttons.h"
#include "platform/ui/help_opener.h"
#include "platform/ui/qt_text.h"

namespace vlx {
namespace {

QCheckBox* ActivityBox(const char* utf8, const char* objectName) {
  auto* box = new QCheckBox(QString::fromUtf8(utf8));
  box->setObjectName(QString::fromLatin1(objectName));
  return box;
}

}  // namespace

TActivitiesDialog::TActivitiesDialog(QWidget* owner, TParaSet& set)
    : QDialog(owner), set_(set), stored_(ActivitiesOf(set)) {
  setWindowTitle(ToQt(ActivitiesCaption()));
  setModal(true);

  copyFiles_ = ActivityBox("Dateien kopieren", "copyFiles");
  recordCustomer_ = ActivityBox("Kundendaten festhalten", "recordCustomer");
  insertName_ = ActivityBox("Namen einfügen", "insertName");
  insertFirm_ = ActivityBox("Firma einfügen", "insertFirm");
  copyFiles_->setChecked(stored_.copyFiles);
  recordCustomer_->setChecked(stored_.recordCustomer);
  ShowDependentBoxes(stored_.recordCustomer);
  // clicked fires only on user action, carrying the new state, so the setChecked calls above do
  // not trigger it. Re-enabling restores the stored flags, not whatever was last ticked.
  connect(recordCustomer_, &QCheckBox::clicked, this, &TActivitiesDialog::ShowDependentBoxes);

  auto* boxes = new QVBoxLayout;
  boxes->addWidget(copyFiles_);
  boxes->addWidget(recordCustomer_);
  // The two that depend on the customer data, set in below it.
  for (QCheckBox* dependent : {insertName_, insertFirm_}) {
    auto* indented = new QHBoxLayout;
    // The 20-pixel indent shows that the two boxes depend on the one above them.
    indented->addSpacing(20);
    indented->addWidget(dependent);
    boxes->addLayout(indented);
  }
  auto* frame = new QFrame;
  frame->setFrameShape(QFrame::StyledPanel);
  frame->setFrameShadow(QFrame::Sunken);
  frame->setLayout(boxes);

  QHBoxLayout* buttons = MakeDialogButtonRow(this, kHelpActivities);

  auto* top = new QVBoxLayout(this);
  top->addWidget(frame);
  top->addLayout(buttons);
  // With a fixed size, the dialog takes the size of its contents and cannot be resized.
  top->setSizeConstraint(QLayout::SetFixedSize);
}

void TActivitiesDialog::ShowDependentBoxes(bool recordCustomer) {
  insertName_->setEnabled(recordCustomer);
  insertFirm_->setEnabled(recordCustomer);
  insertName_->setChecked(recordCustomer && stored_.insertName);
  insertFirm_->setChecked(recordCustomer && stored_.insertFirm);
}

void TActivitiesDialog::accept() {
  // Disabled boxes are unchecked, so without customer recording both insert flags are stored as
  // false.
  StoreActivities(
      {copyFiles_->isChecked(), recordCustomer_->isChecked(), insertName_->isChecked(), insertFirm_->isChecked()},
      set_);
  QDialog::accept();
}

}  // namespace vlx
