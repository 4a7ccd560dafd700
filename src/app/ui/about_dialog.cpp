/*
 * Builds the modal About box from two sunken frames stacked above a centred OK button. The upper
 * frame has the icon, with the version line under it, in column 0, and the description spanning
 * both rows in column 1. The lower frame holds the centred footer. The constructor keeps the four
 * labels for the header's accessors.
 */
#include "app/ui/about_dialog.h"

#include <QDialogButtonBox>
#include <QFrame>
#include <QGridLayout>
#include <QIcon>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

#include "app/ui/tool_bar.h"
#include "platform/ui/dialog_buttons.h"
#include "platform/version.h"

namespace vlx {

namespace {

// The frame gets a parent, so Qt deletes it with the dialog. The caller adds its own widgets and
// layout to it.
QFrame* Shade(QWidget* parent) {
  auto* frame = new QFrame(parent);
  frame->setFrameShape(QFrame::StyledPanel);
  frame->setFrameShadow(QFrame::Sunken);
  return frame;
}

}  // namespace

TAboutDialog::TAboutDialog(QWidget* parent) : QDialog(parent) {
  setWindowTitle(QStringLiteral("über den Vendolux"));
  setWindowIcon(QIcon(LoadBitmapResource(QStringLiteral("VENDOLUX"))));
  setModal(true);

  auto* upper = Shade(this);
  icon_ = new QLabel(upper);
  icon_->setPixmap(LoadBitmapResource(QStringLiteral("vendolux-48")));
  icon_->setAlignment(Qt::AlignCenter);
  // VENDOLUX_VERSION is joined to the literal at compile time, inside QStringLiteral.
  iconText_ = new QLabel(QStringLiteral("Version " VENDOLUX_VERSION), upper);
  iconText_->setAlignment(Qt::AlignHCenter | Qt::AlignTop);
  infoText_ = new QLabel(QStringLiteral("Vendolux\n"
                                        "Kundendisketten, Adreßkartei,\n"
                                        "Einnahmen, LHA-Manager und Krypto\n"
                                        "für den Softwareversand"),
                         upper);
  infoText_->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
  auto* grid = new QGridLayout(upper);
  grid->setContentsMargins(12, 10, 12, 10);
  grid->setHorizontalSpacing(24);
  grid->addWidget(icon_, 0, 0);
  grid->addWidget(iconText_, 1, 0);
  // The description spans two rows and one column, so it stands beside both the icon and its text.
  // Stretch 1 gives column 1 all the spare width, which pushes the right-aligned text to the
  // frame's edge.
  grid->addWidget(infoText_, 0, 1, 2, 1);
  grid->setColumnStretch(1, 1);

  auto* lower = Shade(this);
  footerText_ = new QLabel(QStringLiteral("Jede Kundendiskette trägt Name und Firma ihres Käufers;\n"
                                          "alle Einstellungen stehen in der Parameterdatei."),
                           lower);
  footerText_->setAlignment(Qt::AlignCenter);
  auto* lowerLayout = new QVBoxLayout(lower);
  lowerLayout->setContentsMargins(12, 8, 12, 8);
  lowerLayout->addWidget(footerText_);

  auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok, this);
  buttons->setCenterButtons(true);
  DressDialogButton(buttons->button(QDialogButtonBox::Ok), DialogButton::Ok);
  // The box has only OK, and accepted closes it through QDialog::accept.
  connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);

  auto* layout = new QVBoxLayout(this);
  layout->addWidget(upper);
  layout->addWidget(lower);
  layout->addWidget(buttons);
  // SetFixedSize makes the dialog exactly as large as its contents need and stops the user from
  // resizing it.
  layout->setSizeConstraint(QLayout::SetFixedSize);
}

}  // namespace vlx
