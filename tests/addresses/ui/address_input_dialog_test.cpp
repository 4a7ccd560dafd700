/*
 * Checks the address input dialog against one AddressInput, values_, which the dialog receives at
 * construction and writes back only when OK is accepted. Cancel, an invalid payment or a character
 * outside the card's character set leave it equal to kStored. The fixture installs a scripted
 * message box service and a recording help opener for each test's lifetime, so boxes and help
 * requests are captured and inspected rather than shown. A test must set values_ before calling
 * Open, and each Open replaces the previous dialog.
 */
#include "addresses/ui/address_input_dialog.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QClipboard>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTest>
#include <string>

#include "platform/cp1252.h"
#include "platform/ui/help_opener.h"
#include "platform/ui/message_box.h"
#include "support/ui/qt_print.h"

namespace vlx {
namespace {

const AddressInput kStored{
    Ansi("Jürgen Müller"), "Firma", Ansi("Hauptstraße 12"), "50667", Ansi("Köln"), "0221 4711", 12.5f, "Erstkunde"};

class AddressInputDialogTest : public ::testing::Test {
 protected:
  // The dialog is built on values_, so any change to values_ must come before this call. Assigning
  // to dialog_ destroys a dialog opened earlier in the same test. The ASSERT here only leaves this
  // helper, not the test.
  void Open(const std::string& caption = "Adresse eingeben") {
    dialog_ = std::make_unique<TAddressInputDialog>(nullptr, caption, values_);
    dialog_->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(dialog_.get()));
  }
  // Buttons are found by object name ("okButton", "cancelButton", "helpButton"), so renaming them
  // in the dialog breaks these lookups.
  void Click(const char* button) { QTest::mouseClick(dialog_->findChild<QPushButton*>(button), Qt::LeftButton); }
  // Replaces a field's text by typing, as the user does (QTest types ASCII only; other
  // characters go in as typed text would).
  static void Retype(QLineEdit* edit, const QString& text) {
    // Emptying the field first means the field's length limit applies only to the new text.
    edit->selectAll();
    QTest::keyClick(edit, Qt::Key_Delete);
    bool ascii = true;
    for (QChar c : text) ascii = ascii && c.unicode() < 0x80;
    if (ascii)
      QTest::keyClicks(edit, text);
    else
      edit->insert(text);
  }

  // A copy of kStored for each test, so edits made through the dialog never reach kStored itself.
  AddressInput values_ = kStored;
  std::unique_ptr<TAddressInputDialog> dialog_;
  ScriptedMessageBoxService boxes_;
  // Declared after boxes_, so it is built after the service it installs and destroyed before it.
  // The same ordering holds for useHelp_ and help_.
  ScopedMessageBoxService useBoxes_{boxes_};
  RecordingHelpOpener help_;
  ScopedHelpOpener useHelp_{help_};
};

// The title comes from the caption passed to Open. The payment is shown with a point and two
// decimals: 12.5 becomes "12.50" and 0 becomes "0.00". The Name field starts with focus.
TEST_F(AddressInputDialogTest, ShowsTheValuesWithThePaymentInTwoDecimals) {
  Open(Ansi("Adresse ändern"));
  EXPECT_EQ(dialog_->windowTitle(), QStringLiteral("Adresse ändern"));
  EXPECT_EQ(dialog_->NameEdit()->text(), QStringLiteral("Jürgen Müller"));
  EXPECT_EQ(dialog_->StreetEdit()->text(), QStringLiteral("Hauptstraße 12"));
  EXPECT_EQ(dialog_->CityEdit()->text(), QStringLiteral("Köln"));
  EXPECT_EQ(dialog_->PaymentEdit()->text(), "12.50");
  EXPECT_EQ(dialog_->RemarkEdit()->toPlainText(), "Erstkunde");
  EXPECT_TRUE(dialog_->NameEdit()->hasFocus());

  values_.Payment = 0.0f;
  Open();
  EXPECT_EQ(dialog_->PaymentEdit()->text(), "0.00");
}

// Each line edit drops input beyond its limit. Typing limit+3 sevens leaves exactly limit sevens.
// The payment's limit of 11 is the length of "-131.071,99".
TEST_F(AddressInputDialogTest, EachFieldTakesOnlyAsManyCharactersAsItsLimit) {
  values_ = AddressInput{};
  Open();
  const struct {
    QLineEdit* edit;
    int limit;
  } fields[] = {{dialog_->NameEdit(), 20},      {dialog_->FirmEdit(), 20}, {dialog_->StreetEdit(), 20},
                {dialog_->PostalCodeEdit(), 5}, {dialog_->CityEdit(), 20}, {dialog_->PhoneEdit(), 20},
                {dialog_->PaymentEdit(), 11}};
  for (const auto& f : fields) {
    Retype(f.edit, QString(f.limit + 3, QLatin1Char('7')));
    EXPECT_EQ(f.edit->text(), QString(f.limit, QLatin1Char('7'))) << f.edit->objectName().toStdString();
  }
  // The remark: typed and pasted text beyond 60 characters is taken out where it went in.
  QPlainTextEdit* remark = dialog_->RemarkEdit();
  // 58 'r's leave room for 2 more. At the start, "ABCD" keeps only "AB", so the excess is removed
  // where it was inserted rather than from the end. Pasting "xyz" at the end of a full remark then
  // adds nothing, and the length stays 60.
  remark->setFocus();
  QTest::keyClicks(remark, QString(58, QLatin1Char('r')));
  QTest::keyClick(remark, Qt::Key_Home, Qt::ControlModifier);
  QTest::keyClicks(remark, "ABCD");
  EXPECT_EQ(remark->toPlainText(), "AB" + QString(58, QLatin1Char('r')));
  QApplication::clipboard()->setText("xyz");
  remark->moveCursor(QTextCursor::End);
  remark->paste();
  EXPECT_EQ(remark->toPlainText().size(), 60);
}

// Only the edited fields change. The German amount "-131.071,99" is parsed to -131071.99f, and the
// Firm keeps its stored "Firma".
TEST_F(AddressInputDialogTest, OkStoresWhatWasTypedWithAGermanAmount) {
  Open();
  Retype(dialog_->NameEdit(), QStringLiteral("Anna Schäfer"));
  Retype(dialog_->PostalCodeEdit(), "80331");
  Retype(dialog_->PaymentEdit(), "-131.071,99");  // the widest amount fits the field
  dialog_->RemarkEdit()->setFocus();
  // Ctrl+End puts the cursor after "Erstkunde", so Return starts a second line instead of
  // replacing text.
  QTest::keyClick(dialog_->RemarkEdit(), Qt::Key_End, Qt::ControlModifier);
  QTest::keyClick(dialog_->RemarkEdit(), Qt::Key_Return);
  QTest::keyClicks(dialog_->RemarkEdit(), "Rechnung");
  Click("okButton");
  EXPECT_EQ(dialog_->result(), QDialog::Accepted);
  EXPECT_EQ(values_.Name, Ansi("Anna Schäfer"));
  EXPECT_EQ(values_.PostalCode, "80331");
  EXPECT_EQ(values_.Payment, -131071.99f);
  EXPECT_EQ(values_.Remark, "Erstkunde\nRechnung");  // the record makes the break a blank
  EXPECT_EQ(values_.Firm, "Firma");
}

// Every line edit gets "99" and the remark gets extra text. After Cancel, values_ still equals
// kStored field by field.
TEST_F(AddressInputDialogTest, AbbruchLeavesEveryValueAsItWas) {
  Open();
  for (QLineEdit* edit : {dialog_->NameEdit(), dialog_->FirmEdit(), dialog_->StreetEdit(), dialog_->PostalCodeEdit(),
                          dialog_->CityEdit(), dialog_->PhoneEdit(), dialog_->PaymentEdit()})
    Retype(edit, "99");
  QTest::keyClicks(dialog_->RemarkEdit(), "neu");
  Click("cancelButton");
  EXPECT_EQ(dialog_->result(), QDialog::Rejected);
  EXPECT_EQ(values_, kStored);
}

// If the shown amount is left unedited, OK keeps the exact stored float rather than the rounded
// text. 123456789.0f is held as 123456792 in a float and is shown that way. 19.999 is shown as
// "20.00" but stays 19.999.
TEST_F(AddressInputDialogTest, AStoredAmountLeftAsShownIsKeptExactly) {
  const struct {
    float payment;
    const char* shown;
  } cases[] = {{123456789.0f, "123456792.00"},  // from an older file, wider than the field
               {19.999f, "20.00"}};
  for (const auto& c : cases) {
    values_.Payment = c.payment;
    Open();
    EXPECT_EQ(dialog_->PaymentEdit()->text(), c.shown);
    Click("okButton");
    EXPECT_EQ(values_.Payment, c.payment);
  }
}

// Help asks for context 70 and must not close or hide the dialog.
TEST_F(AddressInputDialogTest, HilfeOpensContext70AndLeavesTheDialogOpen) {
  Open();
  Click("helpButton");
  ASSERT_EQ(help_.requests.size(), 1u);
  EXPECT_EQ(help_.requests[0].context, 70);
  EXPECT_TRUE(dialog_->isVisible());
}

// Each invalid payment gives one box under the dialog's caption. The box quotes the typed text in
// „…“ and states the reason. The dialog stays open with the typed text still in the payment field,
// focus on it and the other edits kept, while values_ is unchanged. The boxes are cleared per case
// because boxes_ accumulates.
TEST_F(AddressInputDialogTest, APaymentThatIsNoAmountIsRefusedWithTheReasonAndNothingIsLost) {
  const struct {
    const char* typed;
    const char* reason;
  } cases[] = {{"1.23x", "ist kein Betrag"},
               {"0,125", "mehr als zwei Nachkommastellen"},
               {"1e38", "zwischen -131.071,99 und 131.071,99 DM"}};
  for (const auto& c : cases) {
    boxes_.boxes.clear();
    Open();
    Retype(dialog_->NameEdit(), "Neu");
    Retype(dialog_->PaymentEdit(), c.typed);
    Click("okButton");
    ASSERT_EQ(boxes_.boxes.size(), 1u) << c.typed;
    EXPECT_EQ(boxes_.boxes[0].caption, "Adresse eingeben");
    const QString& text = boxes_.boxes[0].text;
    EXPECT_TRUE(text.contains(QStringLiteral("„%1“").arg(c.typed))) << text.toStdString();
    EXPECT_TRUE(text.contains(QString::fromUtf8(c.reason))) << text.toStdString();
    EXPECT_TRUE(dialog_->isVisible()) << c.typed;
    EXPECT_EQ(dialog_->PaymentEdit()->text(), c.typed);
    EXPECT_TRUE(dialog_->PaymentEdit()->hasFocus());
    EXPECT_EQ(dialog_->NameEdit()->text(), "Neu");
    EXPECT_EQ(values_, kStored) << c.typed;
  }
}

// A city outside the card's character set is refused. The box names the field label „Stadt:“,
// focus moves to that field, the typed text stays, and values_ is untouched.
TEST_F(AddressInputDialogTest, ACharacterTheCardCannotHoldIsRefusedAndNothingIsLost) {
  Open();
  Retype(dialog_->CityEdit(), QStringLiteral("Łódź"));
  Retype(dialog_->NameEdit(), "Neu");
  Click("okButton");
  ASSERT_EQ(boxes_.boxes.size(), 1u);
  EXPECT_EQ(boxes_.boxes[0].caption, "Adresse eingeben");
  EXPECT_TRUE(boxes_.boxes[0].text.contains(QStringLiteral("„Stadt:“"))) << boxes_.boxes[0].text.toStdString();
  EXPECT_TRUE(dialog_->isVisible());
  EXPECT_EQ(dialog_->CityEdit()->text(), QStringLiteral("Łódź"));
  EXPECT_TRUE(dialog_->CityEdit()->hasFocus());
  EXPECT_EQ(values_, kStored);
}

}  // namespace
}  // namespace vlx
