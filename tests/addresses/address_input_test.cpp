/*
 * Tests how typed payment texts are read into a float or refused, that every pfennig amount up to
 * the limit survives the float, how a payment is shown for editing, and which record fields the
 * address dialog gives and takes. The payment cases run as one parameterized test, one run per
 * table row.
 */
#include "addresses/address_input.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <string>

#include "platform/cp1252.h"
#include "support/case_name.h"

namespace vlx {
namespace {

// One typed text and what is stored, or why it is refused.
struct PaymentCase {
  // PrintTo prints only this, so a failing case is shown by its name.
  const char* name;
  const char* text;
  PaymentReading::Problem problem;
  // Checked only when problem is None; refused cases carry 0.0f unused.
  float payment;
};

// gtest calls this to print a parameter; otherwise it would print the struct's raw bytes.
void PrintTo(const PaymentCase& c, std::ostream* os) { *os << c.name; }

// Value-parameterized; the instantiation below gives it one PaymentCase per run.
class ReadPaymentTest : public testing::TestWithParam<PaymentCase> {};

TEST_P(ReadPaymentTest, StoresTheAmountAsTypedOrRefusesIt) {
  const PaymentCase& c = GetParam();
  const PaymentReading reading = ReadPayment(c.text);
  EXPECT_EQ(reading.problem, c.problem) << '"' << c.text << '"';
  // A refused text has no payment to compare.
  if (c.problem != PaymentReading::None) return;
  // Exact float equality: the reader must give the same float as the literal, e.g. 1234.5f for
  // "1.234,50".
  EXPECT_EQ(reading.payment, c.payment) << '"' << c.text << '"';
  // EXPECT_EQ alone would accept -0, because -0.0f == 0.0f; "-0,00" must store plain zero.
  EXPECT_FALSE(std::signbit(reading.payment) && reading.payment == 0.0f) << '"' << c.text << "\" gives -0";
}

// Short aliases for the four outcomes keep each case to a short line.
constexpr auto kOk = PaymentReading::None;
constexpr auto kNot = PaymentReading::NotAnAmount;
// Finer than a pfennig, as in "0,125".
constexpr auto kFine = PaymentReading::TooPrecise;
constexpr auto kLarge = PaymentReading::TooLarge;

INSTANTIATE_TEST_SUITE_P(
    Texts, ReadPaymentTest,
    testing::Values(
        // As German users write amounts.
        PaymentCase{"ThousandsDotDecimalComma", "1.234,50", kOk, 1234.5f},
        PaymentCase{"DecimalComma", "1234,50", kOk, 1234.5f}, PaymentCase{"DecimalPoint", "1234.50", kOk, 1234.5f},
        PaymentCase{"ThousandsBlank", "1 234,50", kOk, 1234.5f},
        PaymentCase{"ThousandsNoBreakSpace",
                    "1\xA0"
                    "234,50",
                    kOk, 1234.5f},
        PaymentCase{"ThousandsBlankDecimalPoint", "1 234.50", kOk, 1234.5f},
        PaymentCase{"ThousandsDotsBeyondTheLargest", "1.234.567", kLarge, 0.0f},
        PaymentCase{"ThousandsDotWholeDm", "12.500", kOk, 12500.0f}, PaymentCase{"CommaDash", "49,-", kOk, 49.0f},
        PaymentCase{"CommaOneDecimal", "49,9", kOk, 49.9f}, PaymentCase{"PointOneDecimal", "12.5", kOk, 12.5f},
        PaymentCase{"ShownByTheDialog", "12345.67", kOk, 12345.67f},
        PaymentCase{"BlanksAtTheEnds", " \t 12,50 ", kOk, 12.5f}, PaymentCase{"Negative", "-3,50", kOk, -3.5f},
        PaymentCase{"Plus", "+2", kOk, 2.0f}, PaymentCase{"NoWholeDigits", ",5", kOk, 0.5f},
        PaymentCase{"TrailingComma", "5,", kOk, 5.0f}, PaymentCase{"TrailingPoint", "5.", kOk, 5.0f},
        PaymentCase{"Empty", "", kOk, 0.0f}, PaymentCase{"OnlyBlanks", "   ", kOk, 0.0f},
        PaymentCase{"NegativeZero", "-0,00", kOk, 0.0f}, PaymentCase{"ZerosBeyondPfennigs", "12,500", kOk, 12.5f},
        PaymentCase{"Exponent", "1e3", kOk, 1000.0f}, PaymentCase{"ExponentWithComma", "1,5E2", kOk, 150.0f},
        PaymentCase{"NegativeExponent", "125e-2", kOk, 1.25f},
        // A first group never begins with 0: "0.500" groups nothing, its point is the decimal point.
        PaymentCase{"LeadingZeroBeforeThreeDigitsIsNoGroup", "0.500", kOk, 0.5f},
        PaymentCase{"LeadingZeroGroupBeforeAComma", "0.500,00", kNot, 0.0f},
        PaymentCase{"LeadingZeroGroupWithABlank", "0 500", kNot, 0.0f},
        // The largest amount the file holds to the pfennig, and one pfennig more.
        PaymentCase{"Largest", "131.071,99", kOk, 131071.99f},
        PaymentCase{"LargestNegative", "-131 071,99", kOk, -131071.99f},
        PaymentCase{"OnePfennigMore", "131.072,00", kLarge, 0.0f},
        PaymentCase{"OnePfennigMoreNegative", "-131.072,00", kLarge, 0.0f},
        PaymentCase{"Exponent38", "1e38", kLarge, 0.0f}, PaymentCase{"Exponent308", "1e308", kLarge, 0.0f},
        PaymentCase{"HugeExponent", "1e99999999999", kLarge, 0.0f},
        PaymentCase{"ManyDigits", "12345678901234567890", kLarge, 0.0f},
        // Finer than a pfennig.
        PaymentCase{"ThreeDecimals", "0,125", kFine, 0.0f},
        PaymentCase{"PointThreeDecimalsNotGrouping", "1234.567", kFine, 0.0f},
        PaymentCase{"TinyExponent", "1e-99", kFine, 0.0f},
        // Not an amount: nothing is taken from the front of it.
        PaymentCase{"Letters", "abc", kNot, 0.0f}, PaymentCase{"AmountWithUnit", "12 DM", kNot, 0.0f},
        PaymentCase{"AmountWithTrailingLetter", "1.23x", kNot, 0.0f}, PaymentCase{"TwoCommas", "1,2,3", kNot, 0.0f},
        PaymentCase{"EnglishThousands", "1,234.50", kNot, 0.0f}, PaymentCase{"BadGroup", "1.23,50", kNot, 0.0f},
        PaymentCase{"FourDigitGroup", "1.2345,00", kNot, 0.0f},
        PaymentCase{"PointsThenTwoDigits", "1.234.50", kNot, 0.0f},
        PaymentCase{"LeadingSeparator", ".234,50", kNot, 0.0f}, PaymentCase{"BlankAfterSign", "- 5", kNot, 0.0f},
        PaymentCase{"OnlyComma", ",", kNot, 0.0f}, PaymentCase{"OnlyPoint", ".", kNot, 0.0f},
        PaymentCase{"OnlySign", "-", kNot, 0.0f}, PaymentCase{"CommaDashAlone", ",-", kNot, 0.0f},
        PaymentCase{"TwoSigns", "+-1", kNot, 0.0f}, PaymentCase{"ExponentWithoutDigits", "1e", kNot, 0.0f},
        PaymentCase{"ExponentAlone", "e5", kNot, 0.0f}, PaymentCase{"ExponentAfterGroups", "1.234e2", kNot, 0.0f},
        PaymentCase{"Infinity", "inf", kNot, 0.0f}, PaymentCase{"NotANumber", "nan", kNot, 0.0f},
        PaymentCase{"Hexadecimal", "0x10", kNot, 0.0f}),
    test::ReadableCaseName());

// Walks all kMaxPaymentCents + 1 amounts, so a float that loses a pfennig fails at its cent count.
TEST(ReadPaymentTest, EveryAmountUpToTheLargestReadsBackToThePfennig) {
  // What the lists, the sum and the file show of the stored float is the amount typed.
  for (std::int64_t cents = 0; cents <= kMaxPaymentCents; ++cents) {
    // Divided in double, then rounded once to float.
    const float payment = static_cast<float>(static_cast<double>(cents) / 100.0);
    // Back to cents by rounding to the nearest integer; e.g. 13107199 cents, the largest case,
    // give a float near 131071.99 that rounds back to 13107199. ASSERT stops at the first loss
    // instead of reporting thousands.
    ASSERT_EQ(std::nearbyint(static_cast<double>(payment) * 100.0), static_cast<double>(cents)) << cents;
  }
  // The largest amount survives the whole way from German text through ReadPayment to PaymentText.
  EXPECT_EQ(PaymentText(ReadPayment("131.071,99").payment), "131071.99");
  // One pfennig more is no longer held: the limit is the largest possible.
  const float beyond = static_cast<float>(13107201 / 100.0);
  EXPECT_NE(PaymentText(beyond), "131072.01");
}

TEST(PaymentEditTextTest, TwoDecimalsWithAPointWhateverTheLocale) {
  const struct {
    float payment;
    const char* text;
  } cases[] = {{0.0f, "0.00"},          {12.5f, "12.50"}, {49.9f, "49.90"}, {-3.5f, "-3.50"},
               {12345.67f, "12345.67"}, {0.125f, "0.12"}, {0.135f, "0.14"}};
  // The expected texts pin the rounding: 0.125f is exactly 0.125 and gives 0.12, while 0.135f lies
  // slightly above 0.135 and gives 0.14.
  for (const auto& c : cases) EXPECT_EQ(PaymentEditText(c.payment), c.text) << c.payment;
}

// AddressInputOf copies the eight dialog values out; StoreAddressInput writes them back cut to the
// record's widths and with line breaks turned into blanks.
TEST(AddressInputTest, ARecordGivesAndTakesItsEightValuesOnly) {
  TAddressRecord record(7, "Anna", "Firma", Ansi("Weg 1"), "12345", Ansi("Köln"), "0221", "01.02.26", "10:15", "SN-1",
                        42, 12.5f, "Notiz");
  const AddressInput input = AddressInputOf(record);
  // Compared whole; the values follow the record's order, with the payment between phone and
  // remark.
  EXPECT_EQ(input, (AddressInput{"Anna", "Firma", Ansi("Weg 1"), "12345", Ansi("Köln"), "0221", 12.5f, "Notiz"}));

  // Each value exceeds what the record holds: 25 N's against 20, seven digits against five, and a
  // remark broken by both CRLF and LF.
  AddressInput changed{std::string(25, 'N'), "", "", "1234567", "", "", 49.9f, "zwei\r\nZeilen\nund mehr"};
  StoreAddressInput(changed, record);
  // Cut to 20 characters rather than refused.
  EXPECT_EQ(record.Name, std::string(20, 'N'));
  EXPECT_EQ(record.PostalCode, "12345");
  EXPECT_EQ(record.Payment, 49.9f);
  // A \r\n pair and a lone \n each become one blank.
  EXPECT_EQ(record.Remark, "zwei Zeilen und mehr");
  // What the dialog does not show stays.
  EXPECT_EQ(record.Number, 7);
  EXPECT_EQ(record.Date, "01.02.26");
  EXPECT_EQ(record.Time, "10:15");
  EXPECT_EQ(record.SerialNumber, "SN-1");
  EXPECT_EQ(record.Id, 42);
}

}  // namespace
}  // namespace vlx
