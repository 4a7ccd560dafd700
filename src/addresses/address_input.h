#pragma once
// The eight values the address input dialog edits, shared by the customer-disk run
// ("Adresse eingeben") and the address list ("Adresse ändern"): how the payment is shown
// in its edit field and how a typed payment is read. Texts are CP1252.
#include <cstddef>
#include <cstdint>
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
// Room for the largest amount written with a sign and thousands separators ("-131.071,99").
inline constexpr std::size_t kPaymentInputLength = 11;
inline constexpr std::size_t kRemarkInputLength = TAddressRecord::kRemarkLength;

// The eight values of a record, and the record with these eight values put in (the texts
// cut to their fields, line breaks of the remark made blanks). Number, date, time, serial
// number and ID are left as they are.
AddressInput AddressInputOf(const TAddressRecord& record);
void StoreAddressInput(const AddressInput& input, TAddressRecord& record);

// The payment as its edit field shows it: two decimals, a point, whatever the locale.
std::string PaymentEditText(float payment);

// The largest amount, in pfennigs, that the file's single-precision payment holds to the
// pfennig: every amount up to it reads back as typed, 131072.01 would not (from 2^17 on
// the floats lie 1/64 apart).
inline constexpr std::int64_t kMaxPaymentCents = 13107199;

// A typed payment read as German users write it, or why it cannot be taken.
struct PaymentReading {
  enum Problem {
    None,
    NotAnAmount,  // not a number, or one with something after it ("12DM", "1.23x")
    TooPrecise,   // finer than a pfennig ("0,125")
    TooLarge,     // beyond kMaxPaymentCents either way ("1e38", "200.000")
  } problem = None;
  float payment = 0.0f;  // when problem is None
};

// Blanks at the ends are dropped; an empty text is 0. A comma is the decimal separator
// ("1.234,50", "1 234,50", "1234,50", also "49,-"); without a comma a point followed by
// one or two digits is one ("1234.50"), otherwise points separate thousands ("1.234" is
// 1234). Thousands groups have three digits. An optional sign in front; a plain number
// may have an exponent ("1e3"). Read exactly, never rounded and never cut.
PaymentReading ReadPayment(std::string_view text);

// The message for a refused payment, naming the typed text (CP1252).
std::string PaymentRefusalText(std::string_view text, PaymentReading::Problem problem);

}  // namespace vlx
