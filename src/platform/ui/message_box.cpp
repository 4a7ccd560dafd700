#include "platform/ui/message_box.h"

#include <QMessageBox>
#include <QPushButton>

#include "platform/ui/qt_text.h"

namespace vlx {

MessageBoxService& MessageBoxes() {
  static QtMessageBoxService qtService;
  return ReplaceableService<MessageBoxService>::Current(qtService);
}

MessageBoxService* SetMessageBoxService(MessageBoxService* service) {
  return ReplaceableService<MessageBoxService>::Replace(service);
}

MessageAnswer ShowMessage(QWidget* owner, std::string_view caption, std::string_view text,
                          MessageIcon icon, MessageButtons buttons, std::optional<MessageAnswer> defaultAnswer) {
  return MessageBoxes().Show(owner, ToQt(caption), ToQt(text), icon, buttons, defaultAnswer);
}

void ShowErrorMessage(QWidget* owner, std::string_view caption, std::string_view text) {
  ShowMessage(owner, caption, text, MessageIcon::Exclamation, MessageButtons::Ok);
}

MessageAnswer EscapeAnswer(MessageButtons buttons) {
  switch (buttons) {
    case MessageButtons::Ok: return MessageAnswer::Ok;
    case MessageButtons::YesNo: return MessageAnswer::No;
    case MessageButtons::OkCancel:
    case MessageButtons::YesNoCancel: return MessageAnswer::Cancel;
  }
  return MessageAnswer::Cancel;
}

MessageAnswer QtMessageBoxService::Show(QWidget* owner, const QString& caption, const QString& text,
                                        MessageIcon icon, MessageButtons buttons,
                                        std::optional<MessageAnswer> defaultAnswer) {
  QMessageBox box(owner);
  box.setWindowTitle(caption);
  box.setText(text);
  switch (icon) {
    case MessageIcon::None: box.setIcon(QMessageBox::NoIcon); break;
    case MessageIcon::Information: box.setIcon(QMessageBox::Information); break;
    case MessageIcon::Question: box.setIcon(QMessageBox::Question); break;
    case MessageIcon::Exclamation: box.setIcon(QMessageBox::Warning); break;
    case MessageIcon::Stop: box.setIcon(QMessageBox::Critical); break;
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
  QMessageBox::StandardButton defaultButton =
      buttons == MessageButtons::Ok || buttons == MessageButtons::OkCancel ? QMessageBox::Ok : QMessageBox::Yes;
  if (defaultAnswer) {
    switch (*defaultAnswer) {
      case MessageAnswer::Ok: defaultButton = QMessageBox::Ok; break;
      case MessageAnswer::Cancel: defaultButton = QMessageBox::Cancel; break;
      case MessageAnswer::Yes: defaultButton = QMessageBox::Yes; break;
      case MessageAnswer::No: defaultButton = QMessageBox::No; break;
    }
  }
  box.setDefaultButton(defaultButton);
  switch (box.exec()) {
    case QMessageBox::Ok: return MessageAnswer::Ok;
    case QMessageBox::Yes: return MessageAnswer::Yes;
    case QMessageBox::No: return MessageAnswer::No;
    case QMessageBox::Cancel: return MessageAnswer::Cancel;
    default: return EscapeAnswer(buttons);
  }
}

MessageAnswer ScriptedMessageBoxService::Show(QWidget* owner, const QString& caption,
                                              const QString& text, MessageIcon icon,
                                              MessageButtons buttons,
                                              std::optional<MessageAnswer> defaultAnswer) {
  boxes.push_back({owner, caption, text, icon, buttons, defaultAnswer});
  if (answers_.empty()) {
    ++unanswered;
    return EscapeAnswer(buttons);
  }
  MessageAnswer answer = answers_.front();
  answers_.pop_front();
  return answer;
}

}  // namespace vlx
