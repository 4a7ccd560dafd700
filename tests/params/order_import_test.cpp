// Orders taken into a parameter set: their numbers, dates and stored values, and the
// customer numbers left before the last one.
#include "params/order_import.h"

#include <gtest/gtest.h>

#include <cstdint>

#include "platform/cp1252.h"

namespace vlx {
namespace {

// New records follow the existing one and are numbered from NextNumber 41, so 41 and 42 are used
// and NextNumber ends at 43. An order with its own date and time keeps them; one without gets the
// given now, with seconds dropped: 2027-01-09 08:07:06 becomes "09.01.27" and "08:07".
TEST(AppendOrdersTest, NumbersOnFromNextNumberAndDatesAsTheListSaysElseNow) {
  TParaSet set;
  set.Addresses.Add(TAddressRecord(40, "Alt", "", "", "", "", "", "01.01.26", "12:00", "", 0, 1.0f, ""));
  set.NextNumber = 41;
  Order anna;
  anna.address = {"Anna", "Firma", Ansi("Weg 1"), "12345", Ansi("Köln"), "0221", 49.9f, "Notiz"};
  anna.date = "03.02.26";
  anna.time = "09:05";
  anna.serialNumber = "SN-1";
  anna.id = 42;
  Order bert;
  bert.address.Name = "Bert";

  AppendOrders(set, {anna, bert}, DateTime{2027, 1, 9, 8, 7, 6});
  ASSERT_EQ(set.Addresses.Count(), 3);
  EXPECT_EQ(set.NextNumber, 43);
  const TAddressRecord& first = set.Addresses.At(1);
  EXPECT_EQ(first.Number, 41);
  EXPECT_EQ(AddressInputOf(first), anna.address);
  EXPECT_EQ(first.Date, "03.02.26");
  EXPECT_EQ(first.Time, "09:05");
  EXPECT_EQ(first.SerialNumber, "SN-1");
  EXPECT_EQ(first.Id, 42);
  const TAddressRecord& second = set.Addresses.At(2);
  EXPECT_EQ(second.Number, 42);
  EXPECT_EQ(second.Name, "Bert");
  EXPECT_EQ(second.Date, "09.01.27");
  EXPECT_EQ(second.Time, "08:07");
  EXPECT_EQ(second.SerialNumber, "");
  EXPECT_EQ(second.Id, 0);
}

// A file takes customers up to number 32766, so the count left is 32767 minus next. Next 1 leaves
// 32766, 32766 leaves 1, and 32767 leaves 0.
TEST(CustomerNumbersLeftTest, CountsUpToTheLastNumberAFileTakes) {
  const struct {
    std::int16_t next;
    int left;
  } cases[] = {{1, 32766}, {32765, 2}, {32766, 1}, {32767, 0}};
  for (const auto& c : cases) {
    TParaSet set;
    set.NextNumber = c.next;
    EXPECT_EQ(CustomerNumbersLeft(set), c.left) << c.next;
  }
}

}  // namespace
}  // namespace vlx
