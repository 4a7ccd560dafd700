#include "diskwriter/ui/activities_dialog.h"

#include <QCheckBox>
#include <QFrame>
#include <QHBoxLayout>
#include <QPushButton>
#include <QStyle>
#include <QVBoxLayout>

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

  copyFiles_ = ActivityBox("Dateien &kopieren", "copyFiles");
  recordCustomer_ = ActivityBox("Kundendaten &festhalten", "recordCustomer");
  insertName_ = ActivityBox("&Namen einfügen", "insertName");
  insertFirm_ = ActivityBox("F&irma einfügen", "insertFirm");
  copyFiles_->setChecked(stored_.copyFiles);
  recordCustomer_->setChecked(stored_.recordCustomer);
  ShowDependentBoxes(stored_.recordCustomer);
  connect(recordCustomer_, &QCheckBox::clicked, this, &TActivitiesDialog::ShowDependentBoxes);

  auto* boxes = new QVBoxLayout;
  boxes->addWidget(copyFiles_);
  boxes->addWidget(recordCustomer_);
  // The two that depend on the customer data, set in below it.
  for (QCheckBox* dependent : {insertName_, insertFirm_}) {
    auto* indented = new QHBoxLayout;
    indented->addSpacing(20);
    indented->addWidget(dependent);
    boxes->addLayout(indented);
  }
  auto* frame = new QFrame;
  frame->setFrameShape(QFrame::StyledPanel);
  frame->setFrameShadow(QFrame::Sunken);
  frame->setLayout(boxes);

  const auto makeButton = [this](const QString& text, QStyle::StandardPixmap icon, const char* objectName) {
    auto* button = new QPushButton(style()->standardIcon(icon), text);
    button->setObjectName(QString::fromLatin1(objectName));
    button->setAutoDefault(false);
    return button;
  };
  QPushButton* ok = makeButton(QStringLiteral("OK"), QStyle::SP_DialogOkButton, "okButton");
  ok->setDefault(true);
  QPushButton* cancel = makeButton(QStringLiteral("Abbruch"), QStyle::SP_DialogCancelButton, "cancelButton");
  QPushButton* help = makeButton(QStringLiteral("Hilfe"), QStyle::SP_DialogHelpButton, "helpButton");
  connect(ok, &QPushButton::clicked, this, &TActivitiesDialog::accept);
  connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
  connect(help, &QPushButton::clicked, this, [this] { OpenHelpTopic(this, kHelpActivities); });

  auto* buttons = new QHBoxLayout;
  buttons->addWidget(ok);
  buttons->addWidget(cancel);
  buttons->addWidget(help);

  auto* top = new QVBoxLayout(this);
  top->addWidget(frame);
  top->addLayout(buttons);
  top->setSizeConstraint(QLayout::SetFixedSize);
}

void TActivitiesDialog::ShowDependentBoxes(bool recordCustomer) {
  insertName_->setEnabled(recordCustomer);
  insertFirm_->setEnabled(recordCustomer);
  insertName_->setChecked(recordCustomer && stored_.insertName);
  insertFirm_->setChecked(recordCustomer && stored_.insertFirm);
}

void TActivitiesDialog::accept() {
  StoreActivities({copyFiles_->isChecked(), recordCustomer_->isChecked(), insertName_->isChecked(),
                   insertFirm_->isChecked()},
                  set_);
  QDialog::accept();
}

}  // namespace vlx
