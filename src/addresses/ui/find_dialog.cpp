/*
 * Builds the modeless find dialog that sits beside the address list and steps through its matches.
 * The constructor takes the text and case flag from the workspace, disables the list's Find
 * button, clears the list's selection through StartSearch and wires OK to Search, von vorn to
 * Restart and Abbruch to reject. Search asks FindNextAddress for the next record from start_,
 * shows it and moves start_ past it, or reports the end and closes; Restart sets start_ back to 0.
 * Whenever the dialog finishes, the list is told through FindDialogClosed, and the dialog deletes
 * itself.
 */
#include "addresses/ui/find_dialog.h"

#include <QCheckBox>
#include <QFrame>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScreen>
#include <QVBoxLayout>
#include <algorithm>

#include "addresses/address_list_commands.h"
#include "addresses/ui/address_list_dialog.h"
#include "platform/cp1252.h"
#include "platform/ui/cp1252_validator.h"
#include "platform/ui/dialog_buttons.h"
#include "platform/ui/qt_text.h"

namespace vlx {
namespace {

// Space between the list and the find dialog.
constexpr int kGap = 8;

}  // namespace

TFindDialog::TFindDialog(TAddressListDialog& list, TWorkspace& workspace, UserDialogs& dialogs)
    : QDialog(&list), list_(list), workspace_(workspace), dialogs_(dialogs) {
  setAttribute(Qt::WA_DeleteOnClose);
  setModal(false);
  setWindowTitle(ToQt(FindCaption()));

  // The Find button stays disabled while this dialog is open; the list learns that it finished
  // through FindDialogClosed.
  if (QAbstractButton* find = list_.Button(listbutton::Find)) find->setEnabled(false);
  // Löschen or Ändern cannot hit a record the user did not select or find.
  list_.StartSearch();

  auto* label = new QLabel(QStringLiteral("Suchen nach:"));
  label->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
  text_ = new QLineEdit;
  text_->setObjectName(QStringLiteral("findText"));
  text_->setMaxLength(static_cast<int>(kFindTextLength));
  text_->setValidator(new Cp1252Validator(text_));
  text_->setText(ToQt(workspace_.FindText));
  text_->selectAll();
  // Wide enough for 24 'x' in the field's own font, whatever the text.
  text_->setMinimumWidth(text_->fontMetrics().horizontalAdvance(QLatin1Char('x')) * 24);
  label->setBuddy(text_);
  caseBox_ = new QCheckBox(QStringLiteral("Groß-/Kleinschreibung beachten"));
  caseBox_->setObjectName(QStringLiteral("caseBox"));
  caseBox_->setChecked(workspace_.FindCaseSensitive);

  auto* group = new QFrame;
  group->setFrameShape(QFrame::StyledPanel);
  group->setFrameShadow(QFrame::Sunken);
  auto* fields = new QGridLayout(group);
  fields->addWidget(label, 0, 0);
  fields->addWidget(text_, 0, 1);
  fields->addWidget(caseBox_, 1, 0, 1, 2, Qt::AlignHCenter);

  auto* rule = new QFrame;
  rule->setFrameShape(QFrame::HLine);
  rule->setFrameShadow(QFrame::Sunken);

  QPushButton* ok = MakeDialogButton(DialogButton::Ok);
  ok->setDefault(true);
  restart_ = new QPushButton(QStringLiteral("von vorn"));
  restart_->setObjectName(QStringLiteral("restartButton"));
  // Only OK is the default button, so Enter searches even while von vorn has the focus.
  restart_->setAutoDefault(false);
  // Enabled by the first match; before it start_ is still 0 and there is nothing to restart.
  restart_->setEnabled(false);
  QPushButton* cancel = MakeDialogButton(DialogButton::Cancel);
  connect(ok, &QPushButton::clicked, this, &TFindDialog::Search);
  connect(restart_, &QPushButton::clicked, this, &TFindDialog::Restart);
  connect(cancel, &QPushButton::clicked, this, &QDialog::reject);

  auto* buttons = new QHBoxLayout;
  buttons->addWidget(ok);
  buttons->addWidget(restart_);
  buttons->addWidget(cancel);

  auto* top = new QVBoxLayout(this);
  top->addWidget(group);
  top->addWidget(rule);
  top->addLayout(buttons);
  layout()->setSizeConstraint(QLayout::SetFixedSize);

  // Abbruch, the window's close and a search without a match all end here.
  connect(this, &QDialog::finished, &list_, [list = &list_] { list->FindDialogClosed(); });
}

void TFindDialog::ShowBeside(QWidget* window) {
  adjustSize();
  const QRect owner = window->frameGeometry();
  const QSize size = frameGeometry().size();
  // Example: list frame from x 500 to 1100, dialog 300 wide, screen right edge 1279: 1108 + 300
  // passes the edge, so the dialog moves to 500 - 8 - 300 = 192, left of the list.
  QPoint at(owner.right() + kGap, owner.top());
  if (QScreen* screen = window->screen()) {
    const QRect area = screen->availableGeometry();
    if (at.x() + size.width() > area.right()) {
      // No room at the right: at the left of the list, else at the screen's right edge.
      at.setX(owner.left() - kGap - size.width());
      if (at.x() < area.left()) at.setX(area.right() - size.width());
    }
    // Keeps the bottom on screen; std::max keeps the upper bound at least area.top(), so
    // std::clamp gets lo <= hi and a dialog taller than the screen sits at its top.
    at.setY(std::clamp(at.y(), area.top(), std::max(area.top(), area.bottom() - size.height())));
  }
  move(at);
  show();
  raise();
  activateWindow();
}

void TFindDialog::Search() {
  const std::string text = FromQt(text_->text()).value_or(std::string());
  const int found = FindNextAddress(workspace_, text, caseBox_->isChecked(), start_);
  // Cleared on both outcomes, so no earlier match stays selected.
  list_.ClearSelection();
  if (found < 0) {
    list_.UpdateRecordButtons();
    ReportFindEnd(dialogs_);
    list_.repaint();
    // The return follows at once; the dialog is then deleted through WA_DeleteOnClose.
    close();
    return;
  }
  list_.ShowMatch(found);
  // The next OK starts after this match: a match at record 4 sets start_ to 5.
  start_ = found + 1;
  list_.UpdateRecordButtons();
  // The restart button is enabled once, on the first match after opening or after von vorn.
  if (firstSearch_) {
    restart_->setEnabled(true);
    firstSearch_ = false;
  }
}

void TFindDialog::Restart() {
  // Nothing stays selected until the next match, so Löschen or Ändern cannot hit a
  // record the user did not look for.
  list_.StartSearch();
  start_ = 0;
  firstSearch_ = true;
  restart_->setEnabled(false);
}

}  // namespace vlx
