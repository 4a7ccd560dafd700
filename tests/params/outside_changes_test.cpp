/*
 * Checks how customers another program added to the parameter file are taken into this program's
 * set. Each case builds our set with NextNumber one past its last record, the file's set with its
 * own NextNumber, and the common starting point of the first two records. It then compares the
 * resulting numbers and names, the count taken, the new NextNumber and the refusal text. The
 * second test pushes NextNumber to the top of the 16-bit range, where either every record is taken
 * or nothing changes and the refusal says why.
 */
#include "params/outside_changes.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "platform/cp1252.h"
#include "support/customers.h"

namespace vlx {
namespace {

using test::Customer;

// Copies the records into the array type a parameter set holds.
TAddressArray Records(const std::vector<TAddressRecord>& records) {
  TAddressArray array;
  for (const TAddressRecord& r : records) array.Add(r);
  return array;
}

// Both sides started from the file holding Anna (1) and Bert (2).
TEST(TakeOverCustomersAddedElsewhere, AddsWhatTheFileGainedAndKeepsNumbersDistinct) {
  const TAddressRecord anna = Customer(1, "Anna"), bert = Customer(2, "Bert");
  // Expected entries read "number name" in list order. For example, when both sides recorded
  // number 3, the disk record moves to 4 and NextNumber becomes 5. In the "several" case, Emil's
  // free 4 is kept, so Dora moves on to 5.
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
      {"two from elsewhere with one number",
       {anna, bert},
       {anna, bert, Customer(3, "Dora"), Customer(3, "Emil")},
       4,
       {"1 Anna", "2 Bert", "3 Dora", "4 Emil"},
       5},
      {"a number given here is not kept by a later one",
       {anna, bert, Customer(3, "Carl")},
       {anna, bert, Customer(3, "Dora"), Customer(4, "Emil")},
       4,
       {"1 Anna", "2 Bert", "3 Carl", "4 Dora", "5 Emil"},
       6},
      {"a number kept beyond the file's next one",
       {anna, bert},
       {anna, bert, Customer(9, "Dora"), Customer(1, "Emil")},
       3,
       {"1 Anna", "2 Bert", "9 Dora", "10 Emil"},
       11},
      {"a number kept at the limit",
       {anna, bert},
       {anna, bert, Customer(32767, "Dora")},
       3,
       {"1 Anna", "2 Bert", "32767 Dora"},
       32767},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    TParaSet ours;
    ours.Reset();
    ours.Addresses = Records(c.ours);
    // Our NextNumber is one past the last record, or 1 when the set is empty.
    ours.NextNumber = static_cast<std::int16_t>(c.ours.empty() ? 1 : c.ours.back().Number + 1);
    TParaSet disk;
    disk.Reset();
    disk.Addresses = Records(c.disk);
    disk.NextNumber = static_cast<std::int16_t>(c.diskNext);
    std::string refusal;
    // The third argument is the common starting point, against which records added or deleted on
    // either side are told apart.
    const std::optional<int> taken = TakeOverCustomersAddedElsewhere(ours, Records({anna, bert}), disk, refusal);
    EXPECT_EQ(test::NumbersAndNames(ours.Addresses), c.expected);
    // The count taken equals the number of records added to our set.
    EXPECT_EQ(taken, static_cast<int>(c.expected.size() - c.ours.size()));
    EXPECT_EQ(ours.NextNumber, c.expectedNext);
    // While numbers last, no refusal text is written.
    EXPECT_EQ(refusal, "");
  }
}

// A record that needs a new number gets none from kLastCustomerNumber on, as a run gets
// none: nothing is taken over then (the 16-bit number would wrap).
TEST(TakeOverCustomersAddedElsewhere, RefusesWhenTheNumbersRunOut) {
  const TAddressRecord anna = Customer(1, "Anna"), bert = Customer(2, "Bert");
  // The refusal is written in CP1252 and converted before comparing with this UTF-8 text. In the
  // first case, Carl needs one number, gets 32766, and NextNumber becomes 32767.
  struct Case {
    const char* what;
    int oursNext;
    std::vector<TAddressRecord> disk;   // the file now; its NextNumber is 3
    std::vector<std::string> expected;  // empty: refused
    int expectedNext;
    const char* refusal;  // UTF-8
  } cases[] = {
      {"the last number is given",
       32766,
       {anna, bert, Customer(1, "Carl")},
       {"1 Anna", "2 Bert", "32766 Carl"},
       32767,
       ""},
      {"ours used up",
       32767,
       {anna, bert, Customer(1, "Carl"), Customer(2, "Dora")},
       {},
       32767,
       "Für 2 Kunden reichen die Kundennummern nicht: Die nächste ist 32767, die Parameterdatei nimmt Kunden nur bis "
       "zur Nummer 32766 auf (noch 0).\nEs wurde nichts geändert."},
      {"one left for two",
       32766,
       {anna, bert, Customer(1, "Carl"), Customer(2, "Dora")},
       {},
       32766,
       "Für 2 Kunden reichen die Kundennummern nicht: Die nächste ist 32766, die Parameterdatei nimmt Kunden nur bis "
       "zur Nummer 32766 auf (noch 1).\nEs wurde nichts geändert."},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    TParaSet ours;
    ours.Reset();
    ours.Addresses = Records({anna, bert});
    // Only NextNumber varies. Our records stay the first two, so each extra record on disk clashes
    // and needs a new number.
    ours.NextNumber = static_cast<std::int16_t>(c.oursNext);
    TParaSet disk;
    disk.Reset();
    disk.Addresses = Records(c.disk);
    disk.NextNumber = 3;
    std::string refusal;
    const std::optional<int> taken = TakeOverCustomersAddedElsewhere(ours, Records({anna, bert}), disk, refusal);
    // A refusal returns no count, leaves the records untouched and keeps NextNumber where it was.
    if (c.expected.empty()) {
      EXPECT_FALSE(taken.has_value());
      EXPECT_EQ(test::NumbersAndNames(ours.Addresses), (std::vector<std::string>{"1 Anna", "2 Bert"}));
    } else {
      EXPECT_EQ(taken, static_cast<int>(c.expected.size()) - 2);
      EXPECT_EQ(test::NumbersAndNames(ours.Addresses), c.expected);
    }
    EXPECT_EQ(ours.NextNumber, c.expectedNext);
    EXPECT_EQ(Cp1252ToUtf8(refusal), c.refusal);
  }
}

}  // namespace
}  // namespace vlx
