#include "platform/ui/message_box.h"

#include <QGuiApplication>
#include <QLabel>
#include <QMessageBox>
#include <QPushButton>
#include <QRegularExpression>
#include <QScreen>
#include <algorithm>

#include "platform/ui/qt_text.h"

namespace vlx {

MessageBoxService& MessageBoxes() {
  static QtMessageBoxService qtService;
  return ReplaceableService<MessageBoxService>::Current(qtService);
}

MessageBoxService* SetMessageBoxService(MessageBoxService* service) {
  return ReplaceableService<MessageBoxService>::Replace(service);
}

MessageAnswer ShowMessage(QWidget* owner, std::string_view caption, std::string_view text, MessageIcon icon,
                          MessageButtons buttons, std::optional<MessageAnswer> defaultButton) {
  return MessageBoxes().Show(owner, ToQt(caption), ToQt(text), icon, buttons, defaultButton);
}

void ShowErrorMessage(QWidget* owner, std::string_view caption, std::string_view text) {
  ShowMessage(owner, caption, text, MessageIcon::Exclamation, MessageButtons::Ok);
}

MessageAnswer DefaultAnswer(MessageButtons buttons, std::optional<MessageAnswer> requested) {
  const bool ok = buttons == MessageButtons::Ok || buttons == MessageButtons::OkCancel;
  if (requested) {
    switch (*requested) {
      case MessageAnswer::Ok:
        if (ok) return *requested;
        break;
      case MessageAnswer::Yes:
      case MessageAnswer::No:
        if (!ok) return *requested;
        break;
      case MessageAnswer::Cancel:
        if (buttons == MessageButtons::OkCancel || buttons == MessageButtons::YesNoCancel) return *requested;
        break;
    }
  }
  return ok ? MessageAnswer::Ok : MessageAnswer::Yes;
}

MessageAnswer EscapeAnswer(MessageButtons buttons) {
  switch (buttons) {
    case MessageButtons::Ok:
      return MessageAnswer::Ok;
    case MessageButtons::YesNo:
      return MessageAnswer::No;
    case MessageButtons::OkCancel:
    case MessageButtons::YesNoCancel:
      return MessageAnswer::Cancel;
  }
  return MessageAnswer::Cancel;
}

namespace {

// A path in a message is one unit: the label is given the width of each line that holds
// one, so that it is not broken at a hyphen or a "/", up to what QMessageBox allows on
// the screen (its own limit, less the icon and the margins).
void KeepPathLinesWhole(QMessageBox& box, QWidget* owner, const QString& text) {
  auto* label = box.findChild<QLabel*>(QStringLiteral("qt_msgbox_label"));
  if (!label) return;
  static const QRegularExpression path(QStringLiteral("\\S*/\\S*"));
  const QFontMetrics metrics(label->font());
  int widest = 0;
  for (const QString& line : text.split(QLatin1Char('\n')))
    if (path.match(line).hasMatch()) widest = std::max(widest, metrics.horizontalAdvance(line) + 4);
  if (widest == 0) return;
  QScreen* screen = owner && owner->screen() ? owner->screen() : QGuiApplication::primaryScreen();
  const int available = screen ? screen->availableGeometry().width() : 1024;
  const int boxLimit = available <= 1024 ? available : std::min(available - 480, 1000);
  const int iconAndMargins = 120;
  label->setMinimumWidth(std::min(widest, boxLimit - iconAndMargins));
}

}  // namespace

MessageAnswer QtMessageBoxService::Show(QWidget* owner, const QString& caption, const QString& text, MessageIcon icon,
                                        MessageButtons buttons, std::optional<MessageAnswer> defaultButton) {
  QMessageBox box(owner);
  box.setWindowTitle(caption);
  box.setTextFormat(Qt::PlainText);
  box.setText(text);
  switch (icon) {
    case MessageIcon::None:
      box.setIcon(QMessageBox::NoIcon);
      break;
    case MessageIcon::Information:
      box.setIcon(QMessageBox::Information);
      break;
    case MessageIcon::Question:
      box.setIcon(QMessageBox::Question);
      break;
    case MessageIcon::Exclamation:
      box.setIcon(QMessageBox::Warning);
      break;
    case MessageIcon::Stop:
      box.setIcon(QMessageBox::Critical);
      break;
  }
  // German button texts whatever the translation in use.
  auto add = [&box](QMessageBox::StandardButton button, const char* label) {
    box.addButton(button)->setText(QString::fromUtf8(label));
  };
  switch (buttons) {
    case MessageButtons::Ok:
      add(QMessageBox::Ok, "OK");
      break;
    case MessageButtons::OkCancel:
      add(QMessageBox::Ok, "OK");
      add(QMessageBox::Cancel, "Abbruch");
      break;
    case MessageButtons::YesNo:
      add(QMessageBox::Yes, "&Ja");
      add(QMessageBox::No, "&Nein");
      break;
    case MessageButtons::YesNoCancel:
      add(QMessageBox::Yes, "&Ja");
      add(QMessageBox::No, "&Nein");
      add(QMessageBox::Cancel, "&Abbruch");
      break;
  }
  switch (DefaultAnswer(buttons, defaultButton)) {
    case MessageAnswer::Ok:
      box.setDefaultButton(QMessageBox::Ok);
      break;
    case MessageAnswer::Cancel:
      box.setDefaultButton(QMessageBox::Cancel);
      break;
    case MessageAnswer::Yes:
      box.setDefaultButton(QMessageBox::Yes);
      break;
    case MessageAnswer::No:
      box.setDefaultButton(QMessageBox::No);
      break;
  }
  KeepPathLinesWhole(box, owner, text);
  switch (box.exec()) {
    case QMessageBox::Ok:
      return MessageAnswer::Ok;
    case QMessageBox::Yes:
      return MessageAnswer::Yes;
    case QMessageBox::No:
      return MessageAnswer::No;
    case QMessageBox::Cancel:
      return MessageAnswer::Cancel;
    default:
      return EscapeAnswer(buttons);
  }
}

MessageAnswer ScriptedMessageBoxService::Show(QWidget* owner, const QString& caption, const QString& text,
                                              MessageIcon icon, MessageButtons buttons,
                                              std::optional<MessageAnswer> defaultButton) {
  boxes.push_back({owner, caption, text, icon, buttons, DefaultAnswer(buttons, defaultButton)});
  if (answers_.empty()) {
    ++unanswered;
    return EscapeAnswer(buttons);
  }
  MessageAnswer answer = answers_.front();
  answers_.pop_front();
  return answer;
}

}  // namespace vlx
