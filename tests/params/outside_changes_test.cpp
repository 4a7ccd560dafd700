#include "params/outside_changes.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "support/customers.h"

namespace vlx {
namespace {

using test::Customer;

TAddressArray Records(const std::vector<TAddressRecord>& records) {
  TAddressArray array;
  for (const TAddressRecord& r : records) array.Add(r);
  return array;
}

// Both sides started from the file holding Anna (1) and Bert (2).
TEST(TakeOverCustomersAddedElsewhere, AddsWhatTheFileGainedAndKeepsNumbersDistinct) {
  const TAddressRecord anna = Customer(1, "Anna"), bert = Customer(2, "Bert");
  struct Case {
    const char* what;
    std::vector<TAddressRecord> ours;  // this program's set now (NextNumber past its records)
    std::vector<TAddressRecord> disk;  // the file now
    int diskNext;
    std::vector<std::string> expected;
    int expectedNext;
  } cases[] = {
      {"nothing changed on disk",
       {anna, bert, Customer(3, "Carl")},
       {anna, bert},
       3,
       {"1 Anna", "2 Bert", "3 Carl"},
       4},
      {"the other program recorded one, we none",
       {anna, bert},
       {anna, bert, Customer(3, "Dora")},
       4,
       {"1 Anna", "2 Bert", "3 Dora"},
       4},
      {"both recorded one with the same number",
       {anna, bert, Customer(3, "Carl")},
       {anna, bert, Customer(3, "Dora")},
       4,
       {"1 Anna", "2 Bert", "3 Carl", "4 Dora"},
       5},
      // Numbers given elsewhere stay where they are free: one may have been printed already.
      {"several from elsewhere, in their order",
       {anna, bert, Customer(3, "Carl")},
       {anna, bert, Customer(3, "Dora"), Customer(4, "Emil")},
       5,
       {"1 Anna", "2 Bert", "3 Carl", "5 Dora", "4 Emil"},
       6},
      {"a customer deleted here stays deleted", {anna}, {anna, bert}, 3, {"1 Anna"}, 3},
      {"one deleted elsewhere stays here", {anna, bert}, {bert}, 3, {"1 Anna", "2 Bert"}, 3},
      {"a duplicate recorded elsewhere counts once more",
       {anna, bert},
       {anna, bert, bert},
       3,
       {"1 Anna", "2 Bert", "3 Bert"},
       4},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    TParaSet ours;
    ours.Reset();
    ours.Addresses = Records(c.ours);
    ours.NextNumber = static_cast<std::int16_t>(c.ours.empty() ? 1 : c.ours.back().Number + 1);
    TParaSet disk;
    disk.Reset();
    disk.Addresses = Records(c.disk);
    disk.NextNumber = static_cast<std::int16_t>(c.diskNext);
    const int taken = TakeOverCustomersAddedElsewhere(ours, Records({anna, bert}), disk);
    EXPECT_EQ(test::NumbersAndNames(ours.Addresses), c.expected);
    EXPECT_EQ(taken, static_cast<int>(c.expected.size() - c.ours.size()));
    EXPECT_EQ(ours.NextNumber, c.expectedNext);
  }
}

}  // namespace
}  // namespace vlx
