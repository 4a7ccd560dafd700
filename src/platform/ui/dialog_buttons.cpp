/*
 * Builds the standard dialog buttons. DressDialogButton sets a kind's German text, object name and
 * style icon, and pads the icon with transparent space so the text keeps a fixed distance from it.
 * MakeDialogButton creates a button that is not auto-default and dresses it. MakeDialogButtonRow
 * lays out OK, Abbruch and, for a nonzero help context, Hilfe, centred between stretches and wired
 * to the dialog. MakeDialogSeparator gives the sunken line.
 */
#include "platform/ui/dialog_buttons.h"

#include <QApplication>
#include <QDialog>
#include <QFrame>
#include <QHBoxLayout>
#include <QIcon>
#include <QKeySequence>
#include <QPainter>
#include <QPixmap>
#include <QPushButton>
#include <QStyle>

#include "platform/ui/help_opener.h"

namespace vlx {
namespace {

// Free pixels between the icon and the text.
constexpr int kIconGap = 5;

// The icon drawn at the left of a wider transparent pixmap: the button then keeps the
// gap between icon and text in every style.
QIcon WithGap(const QIcon& icon, QSize size) {
  QIcon padded;
  // Without an application object the pixmaps are drawn at ratio 1. With one, they use the
  // application's ratio, so the icon stays sharp on high-density screens.
  const qreal ratio = qApp ? qApp->devicePixelRatio() : 1.0;
  for (QIcon::Mode mode : {QIcon::Normal, QIcon::Disabled}) {
    // The size is in device pixels: a 16-pixel icon at ratio 2 gives (16 + 5) * 2 = 42 by 32.
    QPixmap pixmap(QSize(size.width() + kIconGap, size.height()) * ratio);
    pixmap.setDevicePixelRatio(ratio);
    pixmap.fill(Qt::transparent);
    QPainter painter(&pixmap);
    painter.drawPixmap(0, 0, icon.pixmap(size, ratio, mode));
    // The painter has to be finished before the pixmap is added to the icon.
    painter.end();
    padded.addPixmap(pixmap, mode);
  }
  return padded;
}

}  // namespace

void DressDialogButton(QPushButton* button, DialogButton kind) {
  QStyle* style = button->style();
  // OK's icon is the starting value; the Cancel and Help cases replace it.
  QStyle::StandardPixmap icon = QStyle::SP_DialogOkButton;
  switch (kind) {
    case DialogButton::Ok:
      button->setText(QStringLiteral("OK"));
      button->setObjectName(QStringLiteral("okButton"));
      break;
    case DialogButton::Cancel:
      button->setText(QStringLiteral("Abbruch"));
      button->setObjectName(QStringLiteral("cancelButton"));
      icon = QStyle::SP_DialogCancelButton;
      break;
    case DialogButton::Help:
      button->setText(QStringLiteral("Hilfe"));
      button->setObjectName(QStringLiteral("helpButton"));
      button->setShortcut(QKeySequence::HelpContents);
      icon = QStyle::SP_MessageBoxQuestion;
      break;
  }
  // The style's icon side for this button. The icon size set below is widened by the gap to match
  // the padded pixmap, so 16 becomes 21 by 16.
  const int side = style->pixelMetric(QStyle::PM_ButtonIconSize, nullptr, button);
  const QSize size(side, side);
  button->setIcon(WithGap(style->standardIcon(icon, nullptr, button), size));
  button->setIconSize(QSize(side + kIconGap, side));
}

QHBoxLayout* MakeDialogButtonRow(QDialog* dialog, int helpContext, std::function<void()> onOk) {
  // The layout and buttons have no parent yet; they become the dialog's children once the caller
  // adds the row to the dialog's layout.
  auto* row = new QHBoxLayout;
  row->addStretch(1);
  QPushButton* ok = MakeDialogButton(DialogButton::Ok);
  // Only OK is the default. Every button here has auto-default turned off, so Return triggers OK
  // whichever button has focus.
  ok->setDefault(true);
  // With onOk the dialog is not accepted automatically; the callback decides whether and when to
  // accept it.
  if (onOk)
    QObject::connect(ok, &QPushButton::clicked, dialog, std::move(onOk));
  else
    QObject::connect(ok, &QPushButton::clicked, dialog, &QDialog::accept);
  row->addWidget(ok);
  QPushButton* cancel = MakeDialogButton(DialogButton::Cancel);
  QObject::connect(cancel, &QPushButton::clicked, dialog, &QDialog::reject);
  row->addWidget(cancel);
  if (helpContext != 0) {
    QPushButton* help = MakeDialogButton(DialogButton::Help);
    QObject::connect(help, &QPushButton::clicked, dialog,
                     [dialog, helpContext] { OpenHelpTopic(dialog, helpContext); });
    row->addWidget(help);
  }
  row->addStretch(1);
  return row;
}

QFrame* MakeDialogSeparator() {
  auto* line = new QFrame;
  line->setFrameShape(QFrame::HLine);
  line->setFrameShadow(QFrame::Sunken);
  return line;
}

QPushButton* MakeDialogButton(DialogButton kind, QWidget* parent) {
  auto* button = new QPushButton(parent);
  button->setAutoDefault(false);
  DressDialogButton(button, kind);
  return button;
}

}  // namespace vlx
