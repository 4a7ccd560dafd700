#pragma once
// The eight values the address input dialog edits, shared by the customer-disk run
// ("Adresse eingeben") and the address list ("Adresse ändern"): how the payment is shown
// in its edit field and how a typed payment is read. Texts are CP1252.
#include <cstddef>
#include <string>
#include <string_view>

#include "addresses/address_record.h"

namespace vlx {

struct AddressInput {
  std::string Name;
  std::string Firm;
  std::string Street;
  std::string PostalCode;
  std::string City;
  std::string Phone;
  float Payment = 0.0f;
  std::string Remark;

  friend bool operator==(const AddressInput&, const AddressInput&) = default;
};

// What each edit field accepts at most, in characters.
inline constexpr std::size_t kNameInputLength = TAddressRecord::kNameLength;
inline constexpr std::size_t kFirmInputLength = TAddressRecord::kFirmLength;
inline constexpr std::size_t kStreetInputLength = TAddressRecord::kStreetLength;
inline constexpr std::size_t kPostalCodeInputLength = TAddressRecord::kPostalCodeLength;
inline constexpr std::size_t kCityInputLength = TAddressRecord::kCityLength;
inline constexpr std::size_t kPhoneInputLength = TAddressRecord::kPhoneLength;
inline constexpr std::size_t kPaymentInputLength = 7;
inline constexpr std::size_t kRemarkInputLength = TAddressRecord::kRemarkLength;

// The eight values of a record, and the record with these eight values put in (the texts
// cut to their fields, line breaks of the remark made blanks). Number, date, time, serial
// number and ID are left as they are.
AddressInput AddressInputOf(const TAddressRecord& record);
void StoreAddressInput(const AddressInput& input, TAddressRecord& record);

// The payment as its edit field shows it: two decimals, a point, whatever the locale.
std::string PaymentEditText(float payment);

// A typed payment: leading blanks skipped, then a decimal number whose decimal separator
// is a point or a comma ("49,90" and "49.90" are both 49.9), with an optional sign and
// exponent; the number ends at the first character that does not belong to it. A text
// without a leading number, or one beyond the range of the amount, gives 0.
float ParsePayment(std::string_view text);

}  // namespace vlx
