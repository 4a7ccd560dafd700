/*
 * Tests the message box layer in two ways. The first is a scripted service that hands out queued
 * answers in order and records each box it is asked to show. It is installed for a scope, so that
 * ShowMessage and ShowErrorMessage reach it. The second is the Qt-backed service, whose real box
 * is shown while a timer inspects it and clicks it. WhileShown is the shared harness for the real
 * box: it polls for the active modal QMessageBox, passes it once to a callback, and closes it if
 * it is still open so that no test blocks.
 */
#include "platform/ui/message_box.h"

#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QApplication>
#include <QElapsedTimer>
#include <QLabel>
#include <QMessageBox>
#include <QPushButton>
#include <QRegularExpression>
#include <QTimer>
#include <functional>
#include <optional>

#include "platform/cp1252.h"
#include "support/patience.h"
#include "support/ui/qt_print.h"

namespace vlx {
namespace {

// Two answers are queued for three boxes, so the error box gets none and `unanswered` ends at 1.
// Text given through Ansi is recorded as the same characters in a QString. ShowErrorMessage must
// record its caption, the Exclamation icon and only an Ok button.
TEST(ScriptedMessageBoxTest, AnswersInOrderAndRecordsEveryBox) {
  ScriptedMessageBoxService script;
  ScopedMessageBoxService use(script);
  script.Answer(MessageAnswer::No);
  script.Answer(MessageAnswer::Yes);
  // The first queued answer, No, goes to the first box even though that box also offers Cancel.
  EXPECT_EQ(ShowMessage(nullptr, "Frage", Ansi("Änderungen sichern?"), MessageIcon::Stop, MessageButtons::YesNoCancel),
            MessageAnswer::No);
  EXPECT_EQ(ShowMessage(nullptr, "Frage", "Weiter?", MessageIcon::Question, MessageButtons::YesNo), MessageAnswer::Yes);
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

// With nothing queued, each box answers as Escape would: Cancel where it is offered, otherwise No,
// otherwise Ok. Each of the four boxes adds one to `unanswered`. Show is called on the service
// directly, so no scope is needed.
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

// Scopes nest like a stack: the inner scope's destructor puts back the outer service, which
// MessageBoxes() then returns again.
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

// Shows one real box, lets `look` see it (and click) while it is open, closes it if it is
// still open, and returns the box's answer.
MessageAnswer WhileShown(const QString& caption, const QString& text, MessageIcon icon, MessageButtons buttons,
                         std::optional<MessageAnswer> defaultButton, const std::function<void(QMessageBox&)>& look) {
  // `seen` makes the callback run only on the first tick that finds the box; later ticks, while
  // the box is closing, do nothing.
  bool seen = false;
  QTimer poll;
  QElapsedTimer clock;
  clock.start();
  // The timer's ticks are delivered inside the modal event loop that Show runs, which is how the
  // lambda gets to see the open box at all.
  QObject::connect(&poll, &QTimer::timeout, [&] {
    auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
    if (!box) {
      // If no modal box has appeared within test::kHangMs, the application is asked to exit with 1
      // instead of waiting for ever.
      if (clock.elapsed() > test::kHangMs) QApplication::exit(1);
      return;
    }
    if (seen) return;
    seen = true;
    look(*box);
    // When the callback clicked nothing, reject() closes the box, so Show returns.
    if (!box->isHidden()) box->reject();  // never hang
  });
  poll.start(10);
  QtMessageBoxService service;
  // Show blocks until the box closes, which is why the poll timer must already be running at this
  // point.
  const MessageAnswer answer = service.Show(nullptr, caption, text, icon, buttons, defaultButton);
  poll.stop();
  // `seen` is false only if Show returned before any tick found the box.
  EXPECT_TRUE(seen);
  return answer;
}

// Fixes the caption and the Question icon for tests that only care about the text, the buttons and
// the default button.
MessageAnswer WhileShown(const QString& text, MessageButtons buttons, std::optional<MessageAnswer> defaultButton,
                         const std::function<void(QMessageBox&)>& look) {
  return WhileShown(QStringLiteral("Vendolux"), text, MessageIcon::Question, buttons, defaultButton, look);
}

// The real box: German buttons, the chosen icon, and the clicked answer comes back.
TEST(QtMessageBoxTest, ShowsGermanButtonsAndReturnsTheClickedOne) {
  struct Case {
    MessageButtons buttons;
    const char* click;
    MessageAnswer answer;
    QStringList labels;
  };
  const Case cases[] = {
      {MessageButtons::YesNoCancel, "&Nein", MessageAnswer::No, {"&Ja", "&Nein", "&Abbruch"}},
      {MessageButtons::YesNo, "&Ja", MessageAnswer::Yes, {"&Ja", "&Nein"}},
      {MessageButtons::OkCancel, "Abbruch", MessageAnswer::Cancel, {"OK", "Abbruch"}},
      {MessageButtons::Ok, "OK", MessageAnswer::Ok, {"OK"}},
  };
  for (const Case& c : cases) {
    QStringList labels;
    QString caption;
    QMessageBox::Icon icon = QMessageBox::NoIcon;
    // The box is asked for MessageIcon::Stop, which must appear in Qt as QMessageBox::Critical.
    const MessageAnswer answer = WhileShown(QString::fromUtf8("Vendolux beenden"), "t", MessageIcon::Stop, c.buttons,
                                            std::nullopt, [&](QMessageBox& box) {
                                              caption = box.windowTitle();
                                              icon = box.icon();
                                              // The labels are collected before the click, because
                                              // the click closes the box.
                                              for (QAbstractButton* button : box.buttons()) labels << button->text();
                                              // The comparison uses the exact label, accelerator
                                              // ampersand included, so "&Nein" clicks No.
                                              for (QAbstractButton* button : box.buttons())
                                                if (button->text() == QString::fromUtf8(c.click)) button->click();
                                            });
    EXPECT_EQ(answer, c.answer) << c.click;
    EXPECT_EQ(caption, QString::fromUtf8("Vendolux beenden"));
    EXPECT_EQ(icon, QMessageBox::Critical);
    // Both lists are sorted, so only the set of labels is checked, not the order in which the box
    // places its buttons.
    labels.sort();
    QStringList expected = c.labels;
    expected.sort();
    EXPECT_EQ(labels, expected);
  }
}

// An asked default is used when the box offers it; otherwise the default is the first affirmative
// button. For example, OkCancel asked for No gets OK, and Ok asked for Yes gets OK.
TEST(QtMessageBoxTest, DefaultButtonAsAskedOrAsBefore) {
  struct Case {
    MessageButtons buttons;
    std::optional<MessageAnswer> asked;
    const char* expected;
  } cases[] = {
      {MessageButtons::YesNo, std::nullopt, "&Ja"},
      {MessageButtons::YesNo, MessageAnswer::No, "&Nein"},
      {MessageButtons::YesNoCancel, std::nullopt, "&Ja"},
      {MessageButtons::YesNoCancel, MessageAnswer::No, "&Nein"},
      {MessageButtons::YesNoCancel, MessageAnswer::Cancel, "&Abbruch"},
      {MessageButtons::OkCancel, std::nullopt, "OK"},
      {MessageButtons::OkCancel, MessageAnswer::Cancel, "Abbruch"},
      {MessageButtons::OkCancel, MessageAnswer::No, "OK"},  // not offered: as before
      {MessageButtons::Ok, MessageAnswer::Yes, "OK"},
  };
  for (const Case& c : cases) {
    QString shown;
    WhileShown(QStringLiteral("Frage?"), c.buttons, c.asked,
               [&](QMessageBox& box) { shown = box.defaultButton() ? box.defaultButton()->text() : QString(); });
    EXPECT_EQ(shown, QString::fromUtf8(c.expected)) << static_cast<int>(c.buttons);
  }
}

// A path is never broken at a hyphen (or anywhere): its line stays whole.
TEST(QtMessageBoxTest, LinesWithPathsAreNotBroken) {
  // The path has several hyphens, where word wrapping could otherwise break the line.
  const QString path = QStringLiteral("/home/anna/Kunden-Projekte/Vertrieb-Sued/vendoplan-kunden-liste.vlx");
  const QString text = QStringLiteral("Dateifehler!\nPrüfen Sie, ob die Datei ") + path + QStringLiteral(" existiert.");
  int lines = 0;
  WhileShown(text, MessageButtons::Ok, std::nullopt, [&](QMessageBox& box) {
    auto* label = box.findChild<QLabel*>(QStringLiteral("qt_msgbox_label"));
    ASSERT_NE(label, nullptr);
    // The line count comes from the label height divided by the line spacing, rounded. For
    // example, a height of 34 with a spacing of 17 gives 2: only the two lines from the one
    // newline, so the path line was not wrapped.
    lines = qRound(static_cast<double>(label->height()) / label->fontMetrics().lineSpacing());
  });
  EXPECT_EQ(lines, 2);
}

// A line longer than the box is broken at blanks, never clipped: the label is as wide as
// it needs to be for every line it shows, a path line stays whole where the screen has
// room for it, and nothing of the text is lost.
TEST(QtMessageBoxTest, LongLinesAreWrappedNeverClipped) {
  // The advice is longer than a box line and has blanks, so it can be wrapped.
  const QString advice =
      QStringLiteral("Prüfen Sie, ob der Datenträger eingehängt ist, oder wählen Sie ein anderes Zielverzeichnis.");
  const QString shortPath = QStringLiteral("Das Zielverzeichnis /tmp/demo/kundendiskette/ gibt es nicht.");
  // Twelve repeats of a directory with no blanks make the path too wide for the screen, so no line
  // of it is expected to stay whole.
  const QString longPath = QStringLiteral("Das Zielverzeichnis /home/anna/") +
                           QStringLiteral("Vertrieb-Sued/").repeated(12) + QStringLiteral(" gibt es nicht.");
  const struct {
    const char* name;
    QString text;
    QString wholeLine;  // a line shown as it is; empty: none
  } cases[] = {
      {"a path line shorter than the advice", "Dateifehler!\n" + shortPath + "\n" + advice, shortPath},
      {"a path wider than the screen allows", "Dateifehler!\n" + longPath + "\n" + advice, {}},
      {"no path", "Dateifehler!\n" + advice + " " + advice, {}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    WhileShown(c.text, MessageButtons::Ok, std::nullopt, [&](QMessageBox& box) {
      auto* label = box.findChild<QLabel*>(QStringLiteral("qt_msgbox_label"));
      ASSERT_NE(label, nullptr);
      const QFontMetrics metrics(label->font());
      // Each line is measured against the label width below, so any wrapping must appear in the
      // text as newlines rather than being left to QLabel's own word wrap.
      const QStringList shown = label->text().split(QLatin1Char('\n'));
      // The label must not have been squeezed below the width its text asks for.
      EXPECT_LE(label->sizeHint().width(), label->width());
      for (const QString& line : shown)
        EXPECT_LE(metrics.horizontalAdvance(line), label->contentsRect().width()) << line.toStdString();
      EXPECT_LE(label->geometry().right(), box.contentsRect().right());
      // n lines need n line spacings less the leading below the last line.
      EXPECT_GE(label->height(), static_cast<int>(shown.size()) * metrics.lineSpacing() - metrics.leading());
      if (!c.wholeLine.isEmpty()) EXPECT_TRUE(shown.contains(c.wholeLine));
      static const QRegularExpression blanks(QStringLiteral("\\s+"));
      // Removing all whitespace from both sides shows that wrapping only turned blanks into line
      // breaks or added them, and that no text was dropped.
      EXPECT_EQ(QString(label->text()).remove(blanks), QString(c.text).remove(blanks));
    });
  }
}

// A default button is recorded for every box: the asked No, Yes for YesNo without an asked
// default, and Ok for the error box.
TEST(ScriptedMessageBoxTest, RecordsTheDefaultButton) {
  ScriptedMessageBoxService script;
  ScopedMessageBoxService use(script);
  ShowMessage(nullptr, "Frage", "Verwerfen?", MessageIcon::Question, MessageButtons::YesNo, MessageAnswer::No);
  ShowMessage(nullptr, "Frage", "Weiter?", MessageIcon::Question, MessageButtons::YesNo);
  ShowErrorMessage(nullptr, "Fehler", "Dateifehler!");
  ASSERT_EQ(script.boxes.size(), 3u);
  EXPECT_EQ(script.boxes[0].defaultButton, MessageAnswer::No);
  EXPECT_EQ(script.boxes[1].defaultButton, MessageAnswer::Yes);
  EXPECT_EQ(script.boxes[2].defaultButton, MessageAnswer::Ok);
}

}  // namespace
}  // namespace vlx
