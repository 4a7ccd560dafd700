#include "addresses/address_input.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "platform/cp1252.h"

namespace vlx {
namespace {

TEST(ParsePaymentTest, ReadsTheLeadingNumberWithPointOrComma) {
  const struct {
    const char* text;
    float payment;
  } cases[] = {
      {"49,90", 49.9f},   {"49.90", 49.9f},  {"  12.5", 12.5f},   {"\t7", 7.0f},      {"-3,5", -3.5f},
      {"+2", 2.0f},       {",5", 0.5f},      {"5.", 5.0f},        {"5,", 5.0f},       {"1e3", 1000.0f},
      {"1,5E2", 150.0f},  {"1e", 1.0f},      {"2e+", 2.0f},       {"12DM", 12.0f},    {"1.5,3", 1.5f},
      {"1,2.3", 1.2f},    {"", 0.0f},        {"abc", 0.0f},       {".", 0.0f},        {",", 0.0f},
      {"-", 0.0f},        {"+-1", 0.0f},     {"e5", 0.0f},        {"inf", 0.0f},      {"nan", 0.0f},
      {"0x10", 0.0f},     {"1e99", 0.0f},    {"-1e99", 0.0f},     {"1e-99", 0.0f},    {"-0", 0.0f},
      {"9999999", 9999999.0f},
  };
  for (const auto& c : cases) {
    const float parsed = ParsePayment(c.text);
    EXPECT_EQ(parsed, c.payment) << '"' << c.text << '"';
    EXPECT_FALSE(std::signbit(parsed) && parsed == 0.0f) << '"' << c.text << "\" gives -0";
  }
}

TEST(PaymentEditTextTest, TwoDecimalsWithAPointWhateverTheLocale) {
  const struct {
    float payment;
    const char* text;
  } cases[] = {{0.0f, "0.00"}, {12.5f, "12.50"}, {49.9f, "49.90"}, {-3.5f, "-3.50"},
               {12345.67f, "12345.67"}, {0.125f, "0.12"}, {0.135f, "0.14"}};
  for (const auto& c : cases) EXPECT_EQ(PaymentEditText(c.payment), c.text) << c.payment;
}

TEST(AddressInputTest, ARecordGivesAndTakesItsEightValuesOnly) {
  TAddressRecord record(7, "Anna", "Firma", Ansi("Weg 1"), "12345", Ansi("Köln"), "0221", "01.02.26", "10:15",
                        "SN-1", 42, 12.5f, "Notiz");
  const AddressInput input = AddressInputOf(record);
  EXPECT_EQ(input, (AddressInput{"Anna", "Firma", Ansi("Weg 1"), "12345", Ansi("Köln"), "0221", 12.5f, "Notiz"}));

  AddressInput changed{std::string(25, 'N'), "", "", "1234567", "", "", 49.9f, "zwei\r\nZeilen\nund mehr"};
  StoreAddressInput(changed, record);
  EXPECT_EQ(record.Name, std::string(20, 'N'));
  EXPECT_EQ(record.PostalCode, "12345");
  EXPECT_EQ(record.Payment, 49.9f);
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
