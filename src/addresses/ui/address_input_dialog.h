#pragma once
// The address input dialog: one customer's name, firm, street, postal code, city,
// telephone, payment and remark. The customer-disk run opens it as "Adresse eingeben",
// the address list as "Adresse ändern". The caller's values change only on OK.
#include <QDialog>
#include <string>

#include "addresses/address_input.h"

class QLineEdit;
class QPlainTextEdit;
class QPushButton;

namespace vlx {

inline constexpr int kHelpAddressInput = 70;

class TAddressInputDialog : public QDialog {
  Q_OBJECT

 public:
  // `values` must outlive the dialog; the caption is CP1252.
  TAddressInputDialog(QWidget* owner, const std::string& caption, AddressInput& values);

  QLineEdit* NameEdit() const { return name_; }
  QLineEdit* FirmEdit() const { return firm_; }
  QLineEdit* StreetEdit() const { return street_; }
  QLineEdit* PostalCodeEdit() const { return postalCode_; }
  QLineEdit* CityEdit() const { return city_; }
  QLineEdit* PhoneEdit() const { return phone_; }
  QLineEdit* PaymentEdit() const { return payment_; }
  QPlainTextEdit* RemarkEdit() const { return remark_; }

 public slots:
  void accept() override;

 private:
  int FieldWidth(std::size_t characters) const;
  QLineEdit* AddLineEdit(const char* objectName, std::size_t maxLength, const std::string& text);
  // Keeps the remark within its limit: what goes beyond it is taken out again where it
  // was typed or pasted.
  void LimitRemark();

  AddressInput& values_;
  QLineEdit* name_;
  QLineEdit* firm_;
  QLineEdit* street_;
  QLineEdit* postalCode_;
  QLineEdit* city_;
  QLineEdit* phone_;
  QLineEdit* payment_;
  QPlainTextEdit* remark_;
};

}  // namespace vlx
