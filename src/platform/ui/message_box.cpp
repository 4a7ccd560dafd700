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

// Room the label leaves for the icon and the margins.
constexpr int kIconAndMargins = 120;
// Pixels a line keeps free at its end.
constexpr int kLineSlack = 4;

// The longest start of `word` no wider than `width` (at least one character), ending
// after a "/" where one lies within it.
qsizetype FittingPrefix(const QString& word, const QFontMetrics& metrics, int width) {
  qsizetype fits = 1;
  while (fits < word.size() && metrics.horizontalAdvance(word.left(fits + 1)) <= width) ++fits;
  const qsizetype slash = word.left(fits).lastIndexOf(QLatin1Char('/'));
  return slash > 0 && slash + 1 < fits ? slash + 1 : fits;
}

// `line` broken at blanks into lines no wider than `width`; a word wider than that is
// broken where it must be.
QStringList WrappedLine(const QString& line, const QFontMetrics& metrics, int width) {
  if (metrics.horizontalAdvance(line) <= width) return {line};
  QStringList lines;
  QString current;
  for (QString word : line.split(QLatin1Char(' '))) {
    const QString joined = current.isEmpty() ? word : current + QLatin1Char(' ') + word;
    if (metrics.horizontalAdvance(joined) <= width) {
      current = joined;
      continue;
    }
    if (!current.isEmpty()) lines << current;
    while (metrics.horizontalAdvance(word) > width) {
      const qsizetype cut = FittingPrefix(word, metrics, width);
      lines << word.left(cut);
      word = word.mid(cut);
    }
    current = word;
  }
  lines << current;
  return lines;
}

// The text is laid out before QMessageBox sizes the box: a line that holds a path is one
// unit, never broken at a hyphen or a "/", as long as the screen has room for it; every
// other line is broken at blanks to the width of the box (the widest path line, at least
// what QMessageBox itself would wrap at). The label is given the width of its widest line,
// so QMessageBox, which wraps only what it finds too wide, neither clips nor breaks a line.
void LayOutText(QMessageBox& box, QWidget* owner, const QString& text) {
  auto* label = box.findChild<QLabel*>(QStringLiteral("qt_msgbox_label"));
  if (!label) return;
  static const QRegularExpression path(QStringLiteral("\\S*/\\S*"));
  const QFontMetrics metrics(label->font());
  QScreen* screen = owner && owner->screen() ? owner->screen() : QGuiApplication::primaryScreen();
  const int available = screen ? screen->availableGeometry().width() : 1024;
  // QMessageBox's own limits: it wraps beyond the soft one and never grows beyond the hard one.
  const int hardLimit = (available <= 1024 ? available : std::min(available - 480, 1000)) - kIconAndMargins;
  const int softLimit = std::min(available / 2, 500) - kIconAndMargins;
  int width = softLimit;
  const QStringList lines = text.split(QLatin1Char('\n'));
  for (const QString& line : lines)
    if (path.match(line).hasMatch()) width = std::max(width, metrics.horizontalAdvance(line) + kLineSlack);
  width = std::min(width, hardLimit);

  QStringList laidOut;
  int widest = 0;
  for (const QString& line : lines) {
    for (const QString& part : WrappedLine(line, metrics, width - kLineSlack)) {
      laidOut << part;
      widest = std::max(widest, metrics.horizontalAdvance(part) + kLineSlack);
    }
  }
  label->setText(laidOut.join(QLatin1Char('\n')));
  label->setMinimumWidth(widest);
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
  LayOutText(box, owner, text);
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
