#include "addresses/address_input.h"

#include <charconv>
#include <cmath>
#include <limits>

namespace vlx {
namespace {

bool IsDigit(char c) { return c >= '0' && c <= '9'; }
// The blanks C's number conversion skips.
bool IsSpace(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\v' || c == '\f' || c == '\r'; }

}  // namespace

AddressInput AddressInputOf(const TAddressRecord& record) {
  return {record.Name.str(), record.Firm.str(), record.Street.str(), record.PostalCode.str(),
          record.City.str(), record.Phone.str(), record.Payment,     record.Remark.str()};
}

void StoreAddressInput(const AddressInput& input, TAddressRecord& record) {
  record.Name = input.Name;
  record.Firm = input.Firm;
  record.Street = input.Street;
  record.PostalCode = input.PostalCode;
  record.City = input.City;
  record.Phone = input.Phone;
  record.Payment = input.Payment;
  record.Remark = input.Remark;
}

std::string PaymentEditText(float payment) {
  char buffer[64];
  const auto [end, ec] =
      std::to_chars(buffer, buffer + sizeof buffer, static_cast<double>(payment), std::chars_format::fixed, 2);
  if (ec != std::errc()) return "0.00";  // not finite: no amount to show
  return std::string(buffer, end);
}

float ParsePayment(std::string_view text) {
  std::size_t i = 0;
  while (i < text.size() && IsSpace(text[i])) ++i;
  // The number in C notation, with a comma accepted for the point.
  std::string number;
  if (i < text.size() && (text[i] == '+' || text[i] == '-')) {
    if (text[i] == '-') number += '-';
    ++i;
  }
  bool digits = false;
  for (; i < text.size() && IsDigit(text[i]); ++i, digits = true) number += text[i];
  if (i < text.size() && (text[i] == '.' || text[i] == ',')) {
    number += '.';
    for (++i; i < text.size() && IsDigit(text[i]); ++i, digits = true) number += text[i];
  }
  if (!digits) return 0.0f;
  // An exponent counts only with at least one digit; "1e" is 1.
  if (i < text.size() && (text[i] == 'e' || text[i] == 'E')) {
    std::size_t j = i + 1;
    std::string exponent = "e";
    if (j < text.size() && (text[j] == '+' || text[j] == '-')) exponent += text[j++];
    const std::size_t first = j;
    for (; j < text.size() && IsDigit(text[j]); ++j) exponent += text[j];
    if (j > first) number += exponent;
  }
  double value = 0.0;
  const auto [end, ec] = std::from_chars(number.data(), number.data() + number.size(), value);
  if (ec != std::errc() || end != number.data() + number.size()) return 0.0f;
  if (!(std::fabs(value) <= std::numeric_limits<float>::max())) return 0.0f;
  const float payment = static_cast<float>(value);
  return payment == 0.0f ? 0.0f : payment;  // never "-0.00"
}

}  // namespace vlx
