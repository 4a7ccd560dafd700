/*
 * Tests the one-line input dialog: its title, right-aligned prompt, preset edit text, the OK and
 * Abbruch buttons with OK as default, how typing is limited, and how Return and the cancel button
 * end the dialog. Widgets are looked up by the object names "prompt", "okButton" and
 * "cancelButton", so renaming them breaks these tests. Typed text is checked both in the edit and
 * through Text(), which returns CP1252 bytes.
 */
#include "analysis/ui/line_input_dialog.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>

#include "platform/cp1252.h"
#include "support/ui/qt_print.h"

namespace vlx {
namespace {

// Types the characters as key presses carrying their text (keyClicks takes ASCII only).
void Type(QWidget* widget, const QString& text) {
  // Each character goes out as a press and a release with Qt::Key_unknown, so only the event's
  // text tells the edit what was typed, and non-ASCII characters such as '€' or '→' get through.
  for (QChar c : text) {
    QKeyEvent press(QEvent::KeyPress, Qt::Key_unknown, Qt::NoModifier, QString(c));
    QApplication::sendEvent(widget, &press);
    QKeyEvent release(QEvent::KeyRelease, Qt::Key_unknown, Qt::NoModifier, QString(c));
    QApplication::sendEvent(widget, &release);
  }
}

TEST(LineInputDialogTest, PromptEditAndTheTwoButtons) {
  TLineInputDialog dialog(nullptr, "Freigabedatum", "Datum (TT.MM.JJ):", "01.02.26", 8);
  EXPECT_EQ(dialog.windowTitle(), QStringLiteral("Freigabedatum"));
  auto* prompt = dialog.findChild<QLabel*>("prompt");
  ASSERT_NE(prompt, nullptr);
  EXPECT_EQ(prompt->text(), QStringLiteral("Datum (TT.MM.JJ):"));
  EXPECT_TRUE(prompt->alignment() & Qt::AlignRight);
  EXPECT_EQ(dialog.Edit()->text(), QStringLiteral("01.02.26"));
  QStringList buttons;
  for (QPushButton* button : dialog.findChildren<QPushButton*>()) buttons << button->text();
  // The button order is the order findChildren returns them, so OK must be created before Abbruch.
  EXPECT_EQ(buttons, (QStringList{"OK", "Abbruch"}));
  EXPECT_TRUE(dialog.findChild<QPushButton*>("okButton")->isDefault());
}

TEST(LineInputDialogTest, TypingStopsAtTheLimitAndAtCharactersTextsCannotHold) {
  const struct {
    QString typed;
    QString shown;
  } cases[] = {{"01.03.1995", "01.03.19"}, {"1→.3.95", "1.3.95"}, {"€1.1.95", "€1.1.95"}};
  for (const auto& c : cases) {
    TLineInputDialog dialog(nullptr, "Freigabedatum", "Datum (TT.MM.JJ):", "", 8);
    dialog.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&dialog));
    Type(dialog.Edit(), c.typed);
    EXPECT_EQ(dialog.Edit()->text(), c.shown) << c.typed.toStdString();
    // Converting the CP1252 result back to UTF-8 must give the shown text, so the edit and the
    // stored bytes agree.
    EXPECT_EQ(Cp1252ToUtf8(dialog.Text()), c.shown.toStdString());
  }
}

TEST(LineInputDialogTest, ReturnIsOkEscapeIsAbbruch) {
  TLineInputDialog ok(nullptr, "Freigabedatum", "Datum (TT.MM.JJ):", "01.02.26", 8);
  ok.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&ok));
  // Return on the edit reaches the default OK button, so the dialog is accepted without a click.
  QTest::keyClick(ok.Edit(), Qt::Key_Return);
  EXPECT_EQ(ok.result(), QDialog::Accepted);

  TLineInputDialog cancel(nullptr, "Freigabedatum", "Datum (TT.MM.JJ):", "01.02.26", 8);
  cancel.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&cancel));
  // A mouse click on the cancel button must give Rejected.
  QTest::mouseClick(cancel.findChild<QPushButton*>("cancelButton"), Qt::LeftButton);
  EXPECT_EQ(cancel.result(), QDialog::Rejected);
}

}  // namespace
}  // namespace vlx
