#pragma once
// Modal message boxes through one replaceable service: QMessageBox in the program,
// a scripted service in tests that answers from a queue and records every box.
#include <QString>
#include <deque>
#include <optional>
#include <string_view>
#include <vector>

#include "platform/ui/replaceable_service.h"

class QWidget;

namespace vlx {

enum class MessageIcon { None, Information, Question, Exclamation, Stop };
enum class MessageButtons { Ok, OkCancel, YesNo, YesNoCancel };
enum class MessageAnswer { Ok, Cancel, Yes, No };

// The button Return presses: `requested` where the box offers it, else OK, or Yes where
// there is no OK.
MessageAnswer DefaultAnswer(MessageButtons buttons, std::optional<MessageAnswer> requested = std::nullopt);

class MessageBoxService {
 public:
  virtual ~MessageBoxService() = default;
  // `defaultButton` chooses the button Return presses (see DefaultAnswer), e.g. No for a
  // question whose Yes throws something away.
  virtual MessageAnswer Show(QWidget* owner, const QString& caption, const QString& text, MessageIcon icon,
                             MessageButtons buttons, std::optional<MessageAnswer> defaultButton = std::nullopt) = 0;
};

// The service in use (QMessageBox unless replaced).
MessageBoxService& MessageBoxes();
// Replaces the service; nullptr restores QMessageBox. Returns the previous replacement.
MessageBoxService* SetMessageBoxService(MessageBoxService* service);

// Shortcuts through the service in use. Caption and text are CP1252.
MessageAnswer ShowMessage(QWidget* owner, std::string_view caption, std::string_view text, MessageIcon icon,
                          MessageButtons buttons, std::optional<MessageAnswer> defaultButton = std::nullopt);
// The file-error box: exclamation icon and OK.
void ShowErrorMessage(QWidget* owner, std::string_view caption, std::string_view text);

// QMessageBox with German buttons. A line that holds a path is not broken: the box is
// made wide enough for it, as far as the screen allows; longer lines are broken at blanks
// to the box's width, never clipped.
class QtMessageBoxService : public MessageBoxService {
 public:
  MessageAnswer Show(QWidget* owner, const QString& caption, const QString& text, MessageIcon icon,
                     MessageButtons buttons, std::optional<MessageAnswer> defaultButton = std::nullopt) override;
};

// For tests: answers in the queued order and records caption, text, icon, buttons and
// default button of every box. With an empty queue a box is answered as if closed with
// Escape (Cancel, No or OK, whichever it offers) and counted in `unanswered`.
class ScriptedMessageBoxService : public MessageBoxService {
 public:
  struct Box {
    QWidget* owner;
    QString caption;
    QString text;
    MessageIcon icon;
    MessageButtons buttons;
    MessageAnswer defaultButton;  // as DefaultAnswer resolves it
  };

  void Answer(MessageAnswer answer) { answers_.push_back(answer); }
  MessageAnswer Show(QWidget* owner, const QString& caption, const QString& text, MessageIcon icon,
                     MessageButtons buttons, std::optional<MessageAnswer> defaultButton = std::nullopt) override;

  std::vector<Box> boxes;
  int unanswered = 0;

 private:
  std::deque<MessageAnswer> answers_;
};

using ScopedMessageBoxService = ScopedService<MessageBoxService>;

// The answer a box gives when closed without a choice.
MessageAnswer EscapeAnswer(MessageButtons buttons);

}  // namespace vlx
