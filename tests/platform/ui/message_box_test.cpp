#include "platform/ui/message_box.h"

#include <QAbstractButton>
#include <QApplication>
#include <QMessageBox>
#include <QPushButton>
#include <QTimer>
#include <gtest/gtest.h>

#include <optional>

#include "platform/cp1252.h"
#include "support/ui/qt_print.h"

namespace vlx {
namespace {

TEST(ScriptedMessageBoxTest, AnswersInOrderAndRecordsEveryBox) {
  ScriptedMessageBoxService script;
  ScopedMessageBoxService use(script);
  script.Answer(MessageAnswer::No);
  script.Answer(MessageAnswer::Yes);
  EXPECT_EQ(ShowMessage(nullptr, "Frage", Ansi("Änderungen sichern?"), MessageIcon::Stop,
                        MessageButtons::YesNoCancel),
            MessageAnswer::No);
  EXPECT_EQ(ShowMessage(nullptr, "Frage", "Weiter?", MessageIcon::Question, MessageButtons::YesNo),
            MessageAnswer::Yes);
  ShowErrorMessage(nullptr, Ansi("Parameterdatei öffnen"), "Dateifehler!");

  ASSERT_EQ(script.boxes.size(), 3u);
  EXPECT_EQ(script.boxes[0].text, QString::fromUtf8("Änderungen sichern?"));
  EXPECT_EQ(script.boxes[0].icon, MessageIcon::Stop);
  EXPECT_EQ(script.boxes[0].buttons, MessageButtons::YesNoCancel);
  EXPECT_EQ(script.boxes[2].caption, QString::fromUtf8("Parameterdatei öffnen"));
  EXPECT_EQ(script.boxes[2].icon, MessageIcon::Exclamation);
  EXPECT_EQ(script.boxes[2].buttons, MessageButtons::Ok);
  EXPECT_EQ(script.unanswered, 1);
}

TEST(ScriptedMessageBoxTest, UnscriptedBoxesAnswerAsEscape) {
  const std::pair<MessageButtons, MessageAnswer> cases[] = {
      {MessageButtons::Ok, MessageAnswer::Ok},
      {MessageButtons::OkCancel, MessageAnswer::Cancel},
      {MessageButtons::YesNo, MessageAnswer::No},
      {MessageButtons::YesNoCancel, MessageAnswer::Cancel},
  };
  ScriptedMessageBoxService script;
  for (const auto& [buttons, answer] : cases)
    EXPECT_EQ(script.Show(nullptr, "c", "t", MessageIcon::None, buttons), answer);
  EXPECT_EQ(script.unanswered, 4);
}

TEST(ScriptedMessageBoxTest, ScopeRestoresThePreviousService) {
  ScriptedMessageBoxService outer;
  ScopedMessageBoxService useOuter(outer);
  {
    ScriptedMessageBoxService inner;
    ScopedMessageBoxService useInner(inner);
    EXPECT_EQ(&MessageBoxes(), &inner);
  }
  EXPECT_EQ(&MessageBoxes(), &outer);
}

// The real box: German buttons, the chosen icon, and the clicked answer comes back.
TEST(QtMessageBoxTest, ShowsGermanButtonsAndReturnsTheClickedOne) {
  struct Case {
    MessageButtons buttons;
    const char* click;
    MessageAnswer answer;
    QStringList labels;
    std::optional<MessageAnswer> defaultAnswer;
    const char* defaultLabel;  // the button Return presses
  };
  const Case cases[] = {
      {MessageButtons::YesNoCancel, "&Nein", MessageAnswer::No, {"&Ja", "&Nein", "&Abbruch"}, {}, "&Ja"},
      {MessageButtons::YesNo, "&Ja", MessageAnswer::Yes, {"&Ja", "&Nein"}, {}, "&Ja"},
      {MessageButtons::YesNo, "&Nein", MessageAnswer::No, {"&Ja", "&Nein"}, MessageAnswer::No, "&Nein"},
      {MessageButtons::OkCancel, "Abbruch", MessageAnswer::Cancel, {"OK", "Abbruch"}, {}, "OK"},
      {MessageButtons::Ok, "OK", MessageAnswer::Ok, {"OK"}, {}, "OK"},
  };
  for (const Case& c : cases) {
    QStringList labels;
    QString caption;
    QMessageBox::Icon icon = QMessageBox::NoIcon;
    QString defaultLabel;
    bool clicked = false;
    QTimer poll;
    int ticks = 0;
    QObject::connect(&poll, &QTimer::timeout, [&] {
      auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
      if (!box) {
        if (++ticks > 200) QApplication::exit(1);
        return;
      }
      if (clicked) return;
      clicked = true;
      caption = box->windowTitle();
      icon = box->icon();
      for (QAbstractButton* button : box->buttons()) labels << button->text();
      if (box->defaultButton()) defaultLabel = box->defaultButton()->text();
      for (QAbstractButton* button : box->buttons())
        if (button->text() == QString::fromUtf8(c.click)) button->click();
      if (!box->isHidden()) box->reject();  // never hang
    });
    poll.start(10);
    QtMessageBoxService service;
    const MessageAnswer answer = service.Show(nullptr, QString::fromUtf8("Vendolux beenden"),
                                              "t", MessageIcon::Stop, c.buttons, c.defaultAnswer);
    poll.stop();
    EXPECT_EQ(answer, c.answer) << c.click;
    EXPECT_EQ(caption, QString::fromUtf8("Vendolux beenden"));
    EXPECT_EQ(icon, QMessageBox::Critical);
    labels.sort();
    QStringList expected = c.labels;
    expected.sort();
    EXPECT_EQ(labels, expected);
    EXPECT_EQ(defaultLabel, QString::fromUtf8(c.defaultLabel)) << c.click;
  }
}

}  // namespace
}  // namespace vlx
