/*
 * Moves the eight editable values between a customer record and the address dialog, formats the
 * payment for its edit field, and parses typed payments. ReadPayment trims blanks and takes a sign
 * and an optional exponent. It then decides which mark is the decimal separator and checks
 * thousands grouping with GroupedDigits. The amount is built exactly as an integer count of
 * pfennigs and only then turned into a float. PaymentRefusalText turns each refusal reason into
 * the message the user sees.
 */
#include "addresses/address_input.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <limits>
#include <optional>

#include "platform/cp1252.h"

namespace vlx {
namespace {

bool IsDigit(char c) { return c >= '0' && c <= '9'; }

}  // namespace

AddressInput AddressInputOf(const TAddressRecord& record) {
  return {record.Name.str(), record.Firm.str(),  record.Street.str(), record.PostalCode.str(),
          record.City.str(), record.Phone.str(), record.Payment,      record.Remark.str()};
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
  // Fixed notation with two decimals, so 49.5f becomes "49.50".
  const auto [end, ec] =
      std::to_chars(buffer, buffer + sizeof buffer, static_cast<double>(payment), std::chars_format::fixed, 2);
  if (ec != std::errc()) return "0.00";  // not finite: no amount to show
  return std::string(buffer, end);
}

namespace {

bool IsBlank(char c) { return c == ' ' || c == '\t'; }

// The digits of a number part with thousands separators `separators`: the first group
// one to three digits without a needless leading zero, each further group three.
// nullopt when the grouping is wrong; a part without separators is taken as it is.
std::optional<std::string> GroupedDigits(std::string_view part, std::string_view separators, bool& grouped) {
  std::string digits;
  std::size_t groupLength = 0;
  std::size_t groups = 0;
  for (char c : part) {
    if (IsDigit(c)) {
      digits += c;
      ++groupLength;
    } else if (separators.find(c) != std::string_view::npos) {
      // A separator closes a group, so it may not come first or directly after another separator.
      // For example, "1.234" gives "1234", while "01.234" (leading zero) and "12.34" (short group)
      // are refused.
      if (groupLength == 0 || (groups == 0 && (groupLength > 3 || digits.front() == '0')) ||
          (groups > 0 && groupLength != 3))
        return std::nullopt;
      ++groups;
      groupLength = 0;
    } else {
      return std::nullopt;
    }
  }
  // The last group also needs three digits, so "1.2345" fails. A part with no separator passes at
  // any length, including empty.
  if (groups > 0 && groupLength != 3) return std::nullopt;
  grouped = groups > 0;
  return digits;
}

bool AllDigits(std::string_view text) { return std::all_of(text.begin(), text.end(), IsDigit); }

}  // namespace

PaymentReading ReadPayment(std::string_view text) {
  PaymentReading reading;
  while (!text.empty() && IsBlank(text.front())) text.remove_prefix(1);
  while (!text.empty() && IsBlank(text.back())) text.remove_suffix(1);
  // An empty or all-blank text reads as 0 with no problem.
  if (text.empty()) return reading;
  // refuse records the problem and returns the reading with its payment still 0.
  const auto refuse = [&reading](PaymentReading::Problem problem) {
    reading.problem = problem;
    return reading;
  };

  bool negative = false;
  if (text.front() == '+' || text.front() == '-') {
    negative = text.front() == '-';
    text.remove_prefix(1);
  }
  // An exponent, only after a plain number ("1e3", "1,5E2").
  long exponent = 0;
  bool hasExponent = false;
  // Everything after the first e or E is the power, so "1e3e4" is refused because its power holds
  // a letter.
  if (const std::size_t e = text.find_first_of("eE"); e != std::string_view::npos) {
    std::string_view power = text.substr(e + 1);
    text = text.substr(0, e);
    bool negativePower = false;
    if (!power.empty() && (power.front() == '+' || power.front() == '-')) {
      negativePower = power.front() == '-';
      power.remove_prefix(1);
    }
    if (power.empty() || !AllDigits(power)) return refuse(PaymentReading::NotAnAmount);
    hasExponent = true;
    // The power is capped at 100000 so the accumulation cannot overflow. An exponent that large
    // ends as TooLarge or TooPrecise, unless the digits are all zero.
    for (char c : power) exponent = std::min(exponent * 10 + (c - '0'), 100000L);
    if (negativePower) exponent = -exponent;
  }

  // A comma is the decimal separator. Without one, a single point with one or two digits
  // after it is; more points, or one with three digits after it, group thousands; a
  // point that cannot be read as grouping is the decimal point after all ("1234.567").
  std::string_view fraction;
  std::optional<std::string> wholeDigits;
  bool grouped = false;
  const std::size_t comma = text.find(',');
  const std::size_t point = text.find('.');
  const bool onePoint = point != std::string_view::npos && text.rfind('.') == point;
  if (comma != std::string_view::npos) {
    fraction = text.substr(comma + 1);
    // Before a comma, blanks, points and the other listed separator may group thousands:
    // "1.234,50" gives the whole part "1234" and the fraction "50".
    wholeDigits = GroupedDigits(text.substr(0, comma), " .\xA0", grouped);
    // The dashes count as no pfennigs only when whole digits precede them, so ",-" alone is
    // refused.
    if ((fraction == "-" || fraction == "--") && wholeDigits && !wholeDigits->empty()) fraction = {};  // "49,-"
  } else if (onePoint && text.size() - point - 1 <= 2) {
    fraction = text.substr(point + 1);
    wholeDigits = GroupedDigits(text.substr(0, point), " \xA0", grouped);
  } else {
    // "1.234" is read here as 1234. "1234.567" fails the grouping and is retried below with its
    // point as the decimal point.
    wholeDigits = GroupedDigits(text, " .\xA0", grouped);
    if (!wholeDigits && onePoint) {
      fraction = text.substr(point + 1);
      wholeDigits = GroupedDigits(text.substr(0, point), " \xA0", grouped);
    }
  }
  // Refused when the grouping is bad or the fraction has a non-digit. Also refused with no digits
  // at all ("+" or ".") or with an exponent on a grouped number ("1.234e2").
  if (!wholeDigits || !AllDigits(fraction) || (wholeDigits->empty() && fraction.empty()) || (grouped && hasExponent))
    return refuse(PaymentReading::NotAnAmount);

  // The amount is digits × 10^(exponent − decimals); in pfennigs two places more.
  std::string digits = *wholeDigits + std::string(fraction);
  // For example, "1,5E2" has digits "15", exponent 2 and one decimal, so scale is 3 and the amount
  // is 15 × 10^3 = 15000 pfennigs, which is 150.00 DM.
  long scale = exponent - static_cast<long>(fraction.size()) + 2;
  const std::size_t firstDigit = digits.find_first_not_of('0');
  if (firstDigit == std::string::npos) return reading;  // zero, never "-0.00"
  digits.erase(0, firstDigit);
  // Trailing zeros make up for a negative scale. "0,120" has digits "120" and scale -1, and
  // dropping one zero gives 12 pfennigs. "0,125" has no zero to drop and is TooPrecise.
  while (scale < 0 && !digits.empty() && digits.back() == '0') {
    digits.pop_back();
    ++scale;
  }
  if (scale < 0) return refuse(PaymentReading::TooPrecise);
  // More than ten significant digits always exceed kMaxPaymentCents, and this check keeps the
  // int64 loop below from overflowing.
  if (static_cast<long>(digits.size()) + scale > 10) return refuse(PaymentReading::TooLarge);
  std::int64_t cents = 0;
  for (char c : digits) cents = cents * 10 + (c - '0');
  for (long i = 0; i < scale; ++i) cents *= 10;
  if (cents > kMaxPaymentCents) return refuse(PaymentReading::TooLarge);
  const double amount = static_cast<double>(cents) / 100.0;
  // The sign is applied only after the magnitude checks, so the same limit holds below zero.
  reading.payment = static_cast<float>(negative ? -amount : amount);
  return reading;
}

// Ties the fixed limits written in the TooLarge message to kMaxPaymentCents; changing the constant
// breaks the build until the message is updated.
static_assert(kMaxPaymentCents == 13107199, "the refusal below names the largest amount");

std::string PaymentRefusalText(std::string_view text, PaymentReading::Problem problem) {
  // The text is shown as passed, between an opening and a closing mark given as UTF-8 bytes and
  // converted by Ansi.
  const std::string typed = Ansi("\xE2\x80\x9E") + std::string(text) + Ansi("\xE2\x80\x9C");
  switch (problem) {
    case PaymentReading::None:
      return {};
    case PaymentReading::NotAnAmount:
      return typed + Ansi(
                         " ist kein Betrag.\nGeben Sie den Betrag in DM ein, zum Beispiel 1.234,50 oder 1234,50 "
                         "oder 1234.50.");
    case PaymentReading::TooPrecise:
      return typed + Ansi(" hat mehr als zwei Nachkommastellen.\nBeträge werden auf den Pfennig genau gespeichert.");
    case PaymentReading::TooLarge:
      return typed + Ansi(
                         " ist mehr, als die Parameterdatei auf den Pfennig genau speichern kann.\nDer Betrag muß "
                         "zwischen -131.071,99 und 131.071,99 DM liegen.");
  }
  // Reached only for a value outside the enum, which gets an empty message, as None does.
  return {};
}

}  // namespace vlx
