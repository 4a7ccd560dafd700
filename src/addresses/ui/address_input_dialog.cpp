/*
 * Builds a modal form for one address record and writes the edited values back only when every
 * field can be stored. The constructor makes one fixed-width line edit per field, each sized from
 * its length limit, and a three-line remark box. It lays them out in a labelled grid and adds a
 * button row below. While the user types, LimitRemark trims the remark back to its limit. On OK,
 * accept converts each field with FromQt and reads the payment only if it was edited; on any
 * refusal it shows an error, focuses that field and keeps the dialog open.
 */
#include "addresses/ui/address_input_dialog.h"

#include <QFontDatabase>
#include <QFontMetrics>
#include <QFrame>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QStyle>
#include <QTextCursor>
#include <QVBoxLayout>
#include <algorithm>
#include <optional>

#include "platform/cp1252.h"
#include "platform/ui/dialog_buttons.h"
#include "platform/ui/help_opener.h"
#include "platform/ui/message_box.h"
#include "platform/ui/qt_text.h"

namespace vlx {
namespace {

// The dialog's fixed-pitch font, 10 points.
QFont DialogFont() {
  // The style hint and fixed pitch let Qt pick another monospace font when this family is not
  // installed, so FieldWidth's measurements still hold.
  QFont font(QStringLiteral("Liberation Mono"));
  font.setStyleHint(QFont::Monospace);
  font.setFixedPitch(true);
  font.setPointSize(10);
  return font;
}

// Right-aligned and vertically centred beside its field; the buddy links the label to the edit it
// names.
QLabel* FieldLabel(const char* utf8, QWidget* buddy) {
  auto* label = new QLabel(QString::fromUtf8(utf8));
  label->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
  label->setBuddy(buddy);
  return label;
}

}  // namespace

TAddressInputDialog::TAddressInputDialog(QWidget* owner, const std::string& caption, AddressInput& values)
    : QDialog(owner), values_(values) {
  // The caption is cut to its first 255 bytes; a shorter caption is kept whole.
  setWindowTitle(ToQt(std::string_view(caption).substr(0, 255)));
  setModal(true);
  setFont(DialogFont());

  name_ = AddLineEdit("nameEdit", kNameInputLength, values.Name);
  firm_ = AddLineEdit("firmEdit", kFirmInputLength, values.Firm);
  street_ = AddLineEdit("streetEdit", kStreetInputLength, values.Street);
  postalCode_ = AddLineEdit("postalCodeEdit", kPostalCodeInputLength, values.PostalCode);
  city_ = AddLineEdit("cityEdit", kCityInputLength, values.City);
  phone_ = AddLineEdit("phoneEdit", kPhoneInputLength, values.Phone);
  // A stored amount wider than the field is shown whole, not cut (OK would store the cut
  // text).
  const std::string paymentText = PaymentEditText(values.Payment);
  // The limit is the larger of the field's constant and the length of the shown text, so a
  // 14-character amount in a narrower field keeps all 14 characters, and the field widens to
  // match.
  payment_ = AddLineEdit("paymentEdit", std::max(kPaymentInputLength, paymentText.size()), paymentText);

  remark_ = new QPlainTextEdit;
  remark_->setObjectName(QStringLiteral("remarkEdit"));
  remark_->setPlainText(ToQt(values.Remark));
  remark_->setTabChangesFocus(true);
  remark_->setLineWrapMode(QPlainTextEdit::WidgetWidth);
  // The remark box is as wide as the name field and as tall as three text lines plus 12 pixels for
  // frame and margins; long lines wrap at that width.
  remark_->setFixedSize(FieldWidth(kNameInputLength), QFontMetrics(font()).lineSpacing() * 3 + 12);
  // Runs LimitRemark on every change, typed, pasted or set by code.
  connect(remark_, &QPlainTextEdit::textChanged, this, &TAddressInputDialog::LimitRemark);

  auto* fields = new QGridLayout;
  fields->setColumnStretch(2, 1);
  const std::pair<const char*, QWidget*> rows[] = {
      {"Name:", name_},  {"Firma:", firm_},    {"Straße:", street_},   {"Postleitzahl:", postalCode_},
      {"Stadt:", city_}, {"Telefon:", phone_}, {"Zahlung:", payment_}, {"Bemerkung:", remark_},
  };
  int row = 0;
  for (const auto& [label, edit] : rows) {
    // Only the remark's label is pinned to the top, so it lines up with the first line of the
    // taller box; the other labels keep the vertical centring set in FieldLabel.
    const Qt::Alignment labelAlignment = edit == remark_ ? Qt::AlignTop | Qt::AlignRight : Qt::Alignment();
    fields->addWidget(FieldLabel(label, edit), row, 0, labelAlignment);
    fields->addWidget(edit, row, 1, Qt::AlignLeft);
    ++row;
  }
  auto* frame = new QFrame;
  frame->setObjectName(QStringLiteral("fieldFrame"));
  frame->setFrameShape(QFrame::StyledPanel);
  frame->setFrameShadow(QFrame::Sunken);
  frame->setLayout(fields);

  // Hilfe opens its page beside the dialog; the dialog stays open.
  QHBoxLayout* buttons = MakeDialogButtonRow(this, kHelpAddressInput);

  auto* top = new QVBoxLayout(this);
  top->addWidget(frame);
  top->addWidget(MakeDialogSeparator());
  top->addLayout(buttons);
  // The dialog takes exactly its layout's size and cannot be resized.
  top->setSizeConstraint(QLayout::SetFixedSize);
  name_->setFocus();
}

// Measures a run of 'W' that is one longer than the limit, with at least 6 in the run, and adds 12
// pixels. A limit of 30 measures 31 W's; a limit of 2 measures 6. In a fixed-pitch font every
// character is as wide as W.
int TAddressInputDialog::FieldWidth(std::size_t characters) const {
  // Room for every character the field takes, and a little more.
  const int shown = static_cast<int>(std::max<std::size_t>(characters, 5)) + 1;
  return QFontMetrics(font()).horizontalAdvance(QString(shown, QLatin1Char('W'))) + 12;
}

QLineEdit* TAddressInputDialog::AddLineEdit(const char* objectName, std::size_t maxLength, const std::string& text) {
  auto* edit = new QLineEdit;
  edit->setObjectName(QString::fromLatin1(objectName));
  // The limit is set before the text, so QLineEdit cuts a longer stored value to the limit when it
  // is shown.
  edit->setMaxLength(static_cast<int>(maxLength));
  edit->setText(ToQt(text));
  edit->setFixedWidth(FieldWidth(maxLength));
  return edit;
}

// Removes the `excess` characters just before the cursor, which are the ones just typed or pasted.
// With a limit of 100, a length of 105 and the cursor at 60, characters 55 to 60 go. Removing them
// fires textChanged again; that call finds no excess and returns.
void TAddressInputDialog::LimitRemark() {
  const int excess = remark_->toPlainText().size() - static_cast<int>(kRemarkInputLength);
  if (excess <= 0) return;
  QTextCursor cursor = remark_->textCursor();
  cursor.clearSelection();
  // Clamped at 0: with the cursor at 3 and an excess of 5, only 3 characters can be selected, so
  // the check below falls back to cutting the end.
  const int keep = std::max(0, cursor.position() - excess);
  cursor.setPosition(keep, QTextCursor::KeepAnchor);
  if (cursor.selectedText().size() < excess) {
    // Not all of it lies before the cursor (text set from outside): cut the end.
    cursor.movePosition(QTextCursor::End);
    cursor.movePosition(QTextCursor::Left, QTextCursor::KeepAnchor, excess);
  }
  cursor.removeSelectedText();
  // Puts the caret back where the text was removed, so typing continues there.
  remark_->setTextCursor(cursor);
}

// Checks every field in the table's order and stops at the first one that cannot be converted. The
// payment is handled after the table because it is parsed, not copied.
void TAddressInputDialog::accept() {
  struct Field {
    const char* label;
    QWidget* edit;
    QString text;
    std::string AddressInput::*member;
  };
  const Field fields[] = {
      {"Name:", name_, name_->text(), &AddressInput::Name},
      {"Firma:", firm_, firm_->text(), &AddressInput::Firm},
      {"Straße:", street_, street_->text(), &AddressInput::Street},
      {"Postleitzahl:", postalCode_, postalCode_->text(), &AddressInput::PostalCode},
      {"Stadt:", city_, city_->text(), &AddressInput::City},
      {"Telefon:", phone_, phone_->text(), &AddressInput::Phone},
      {"Bemerkung:", remark_, remark_->toPlainText(), &AddressInput::Remark},
  };
  // Works on a copy; values_ is written only after every check passes, so a refusal leaves the
  // caller's record untouched.
  AddressInput result = values_;
  for (const Field& field : fields) {
    std::optional<std::string> text = FromQt(field.text);
    if (!text) {
      // Nothing is taken; the dialog stays open with everything typed.
      ShowErrorMessage(this, FromQt(windowTitle()).value_or(""),
                       Ansi("Das Feld \xE2\x80\x9E") + Ansi(field.label) +
                           Ansi("\xE2\x80\x9C enthält Zeichen, die nicht gespeichert werden können."));
      // Focus goes to the refused field so the user can correct it.
      field.edit->setFocus();
      return;
    }
    result.*(field.member) = std::move(*text);
  }
  // An amount left as shown keeps its exact value; a typed one is taken only whole.
  if (payment_->isModified()) {
    // Text that cannot be converted counts as NotAnAmount, so it is refused like any other bad
    // amount.
    const std::optional<std::string> typed = FromQt(payment_->text());
    const PaymentReading reading = typed ? ReadPayment(*typed) : PaymentReading{PaymentReading::NotAnAmount};
    if (reading.problem != PaymentReading::None) {
      ShowErrorMessage(this, FromQt(windowTitle()).value_or(""),
                       PaymentRefusalText(Ansi(payment_->text().toStdString()), reading.problem));
      payment_->setFocus();
      // The whole refused amount is selected, so typing replaces it.
      payment_->selectAll();
      return;
    }
    result.Payment = reading.payment;
  }
  // Reached only when every field and the payment pass.
  values_ = std::move(result);
  QDialog::accept();
}

}  // namespace vlx
