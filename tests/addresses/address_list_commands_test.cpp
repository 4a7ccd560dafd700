/*
 * Exercises the address list commands against a workspace, with scripted dialogs standing in for
 * the user and a recording listener collecting change notifications. Payments are summed in cents.
 * That lets the running total, which the commands take by reference, be compared exactly with a
 * fresh TotalCents of the card after each change. The fixture wires the listener into the
 * workspace before each test. Tests that loop over cases reset the parameters, the recorded
 * changes and the dialog script at the top of each pass, so no case sees the previous one's
 * answers or log.
 */
#include "addresses/address_list_commands.h"

#include <gtest/gtest.h>

#include <new>
#include <optional>
#include <string>
#include <vector>

#include "addresses/address_export.h"
#include "addresses/address_input.h"
#include "platform/cp1252.h"
#include "support/recording_listener.h"
#include "support/scripted_dialogs.h"

namespace vlx {
namespace {

using test::ScriptedDialogs;

// Builds a record with only number, name, payment and remark set; date and time are fixed, every
// other text is empty and the Id is 0, so tests differ only in what they pass.
TAddressRecord Customer(std::int16_t number, std::string_view name, float payment, std::string_view remark = "") {
  return TAddressRecord(number, name, "", "", "", "", "", "01.02.95", "10:00", "", 0, payment, remark);
}

class AddressListCommandsTest : public ::testing::Test {
 protected:
  // Registers the listener before any test body runs, so every notification the workspace sends
  // ends up as a string in changes_.
  void SetUp() override { workspace_.SetListener(&listener_); }
  TAddressArray& Addresses() { return workspace_.ParaSet().Addresses; }
  // Collects the names in array order, so deletions can be checked both for which records went and
  // for the order of those left.
  std::vector<std::string> Names() const {
    std::vector<std::string> names;
    for (const TAddressRecord& r : workspace_.ParaSet().Addresses) names.push_back(r.Name.str());
    return names;
  }

  TWorkspace workspace_;
  std::vector<std::string> changes_;
  test::RecordingListener listener_{changes_};
  ScriptedDialogs dialogs_;
};

// The total text puts the amount on a second line, padded on the left to six characters: 10.0 plus
// 15.5 gives 2550 cents and the text " 25.50".
TEST(AddressTotal, SumOfThePaymentsAsShownWithTwoDecimals) {
  const struct {
    const char* name;
    std::vector<float> payments;
    const char* text;
  } cases[] = {
      {"empty card", {}, "Summe DM:\n  0.00"},
      {"two payments", {10.0f, 15.5f}, "Summe DM:\n 25.50"},
      {"cents of floats", {149.95f, 0.1f, 0.2f}, "Summe DM:\n150.25"},
      {"a tie rounds as the list shows it", {0.125f}, "Summe DM:\n  0.12"},
      {"negative", {-12.5f, 2.0f}, "Summe DM:\n-10.50"},
  };
  for (const auto& c : cases) {
    TAddressArray addresses;
    // Summing in cents per payment: 149.95, 0.1 and 0.2 count as 14995, 10 and 20, giving 15025
    // and "150.25"; 0.125 counts as 12, as its list text shows.
    for (float p : c.payments) addresses.Add(Customer(1, "A", p));
    EXPECT_EQ(TotalText(TotalCents(addresses)), c.text) << c.name;
  }
}

TEST(AddressTotal, ManyPaymentsKeepEveryPfennig) {
  // 20,000 × 149.95 in single precision would be off by several marks.
  TAddressArray addresses;
  for (int i = 0; i < 20000; ++i) addresses.Add(Customer(1, "A", 149.95f));
  // 20,000 payments of 14995 cents give 299,900,000 cents; a text wider than six characters is not
  // cut.
  EXPECT_EQ(TotalText(TotalCents(addresses)), "Summe DM:\n2999000.00");
}

TEST(AddressTotal, EachPaymentCountsAsItsListTextSays) {
  // Strips the caption and the leading blanks from the total text of one payment. PaymentCents
  // must then give exactly the cents PaymentText shows, including for the ties and the negative
  // value in this list.
  for (float p : {0.005f, 0.015f, 0.125f, 0.375f, 1.005f, 2.675f, 49.9f, 1234.56f, 99999.99f, -0.125f}) {
    std::string shown = TotalText(PaymentCents(p)).substr(std::string("Summe DM:\n").size());
    shown.erase(0, shown.find_first_not_of(' '));
    EXPECT_EQ(shown, PaymentText(p)) << p;
  }
}

TEST_F(AddressListCommandsTest, ChangeKeepsTheSumRightAndTheRecordsOwnFields) {
  // Every field is set, so the test can tell which fields the change dialog rewrites and which it
  // leaves alone.
  const TAddressRecord before(7, "Alt", "Firma", "Weg 1", "50667", Ansi("Köln"), "0221", "15.03.95", "10:05", "SN-1",
                              4711, 10.0f, "Bemerkung");
  const struct {
    const char* name;
    std::optional<float> typedPayment;  // nullopt: Abbruch
    double total;
  } cases[] = {{"OK with 15.00", 15.0f, 2500}, {"OK with 9.99", 9.99f, 1999}, {"Abbruch", std::nullopt, 2000}};
  for (const auto& c : cases) {
    workspace_.InitNewParameters();
    dialogs_ = ScriptedDialogs();
    Addresses().Add(Customer(1, "Andere", 10.0f));
    Addresses().Add(before);
    double total = TotalCents(Addresses());
    ASSERT_EQ(total, 2000);
    // Without a scripted answer the dialog is cancelled; with one, the edited input carries a new
    // name and the typed payment.
    if (c.typedPayment) {
      AddressInput typed = AddressInputOf(before);
      typed.Name = "Neu";
      typed.Payment = *c.typedPayment;
      dialogs_.addressAnswers = {typed};
    }
    // Index 1 is the changed record. The result is true only when the dialog was confirmed, and
    // total is moved in place from the old payment to the new one.
    EXPECT_EQ(ChangeAddress(workspace_, dialogs_, 1, total), c.typedPayment.has_value()) << c.name;
    ASSERT_EQ(dialogs_.addressesAsked.size(), 1u);
    EXPECT_EQ(Cp1252ToUtf8(dialogs_.addressesAsked[0].caption), "Adresse ändern");
    // The dialog must open with the record's current values.
    EXPECT_EQ(dialogs_.addressesAsked[0].shown, AddressInputOf(before));
    EXPECT_EQ(total, c.total) << c.name;
    EXPECT_EQ(total, TotalCents(Addresses())) << c.name;
    // Only a confirmed change marks the workspace modified.
    EXPECT_EQ(workspace_.Modified(), c.typedPayment.has_value()) << c.name;
    const TAddressRecord after = Addresses().At(1);
    EXPECT_EQ(after.Name, c.typedPayment ? "Neu" : "Alt") << c.name;
    // What the dialog does not show stays as it was.
    EXPECT_EQ(after.Number, 7);
    EXPECT_EQ(after.Date, "15.03.95");
    EXPECT_EQ(after.Time, "10:05");
    EXPECT_EQ(after.SerialNumber, "SN-1");
    EXPECT_EQ(after.Id, 4711);
    // The other record must stay untouched.
    EXPECT_EQ(Addresses().At(0).Name, "Andere");
  }
}

TEST_F(AddressListCommandsTest, DeleteAsksOnceAndLowersTheSum) {
  // Removing B at index 1 leaves 1000 + 3000 + 4000 cents. Removing indexes 3, 0 and 2, given in
  // that order, leaves only B with 1550, and the question then names the count.
  const struct {
    std::vector<int> selected;
    const char* question;
    std::vector<std::string> left;
    double cents;
  } cases[] = {
      {{1}, "Soll der markierte Eintrag gelöscht werden?", {"A", "C", "D"}, 1000 + 3000 + 4000},
      {{3, 0, 2}, "Sollen die 3 markierten Einträge gelöscht werden?", {"B"}, 1550},
  };
  for (const auto& c : cases) {
    workspace_.InitNewParameters();
    changes_.clear();
    dialogs_ = ScriptedDialogs();
    // Numbers run 1 to 4 from the growing count, and the payments 10.00, 15.50, 30.00 and 40.00
    // add up to 9550 cents.
    for (auto [name, payment] : {std::pair{"A", 10.0f}, {"B", 15.5f}, {"C", 30.0f}, {"D", 40.0f}})
      Addresses().Add(Customer(static_cast<std::int16_t>(Addresses().Count() + 1), name, payment));
    double total = TotalCents(Addresses());
    // The one scripted Yes confirms the deletion.
    dialogs_.answers = {Answer::Yes};
    EXPECT_TRUE(DeleteAddresses(workspace_, dialogs_, c.selected, total));
    ASSERT_EQ(dialogs_.questions.size(), 1u);
    EXPECT_EQ(Cp1252ToUtf8(dialogs_.questions[0].caption), "Adressen löschen");
    EXPECT_EQ(Cp1252ToUtf8(dialogs_.questions[0].text), c.question);
    EXPECT_EQ(dialogs_.questions[0].icon, QuestionIcon::Question);
    EXPECT_TRUE(dialogs_.questions[0].noIsDefault);
    // The list is repainted only after the question has been answered.
    EXPECT_EQ(dialogs_.log, (std::vector<std::string>{"question", "repaint"}));
    EXPECT_EQ(Names(), c.left);
    EXPECT_EQ(total, c.cents);
    EXPECT_EQ(total, TotalCents(Addresses()));
    EXPECT_TRUE(workspace_.Modified());
    // The listener hears first that the data is unsaved, then that the customers changed.
    EXPECT_EQ(changes_, (std::vector<std::string>{"unsaved", "customers"}));
  }
}

// With No, nothing is removed and the total stays; neither the listener nor a repaint is
// triggered.
TEST_F(AddressListCommandsTest, DeleteAnsweredNoKeepsEverything) {
  Addresses().Add(Customer(1, "A", 10.0f));
  double total = 1000;
  dialogs_.answers = {Answer::No};
  EXPECT_FALSE(DeleteAddresses(workspace_, dialogs_, {0}, total));
  EXPECT_EQ(Addresses().Count(), 1);
  EXPECT_EQ(total, 1000);
  EXPECT_FALSE(workspace_.Modified());
  EXPECT_TRUE(changes_.empty());
  EXPECT_EQ(dialogs_.repaints, 0);
}

TEST_F(AddressListCommandsTest, DeleteTakesTheSelectedRecordWhenNumbersRepeat) {
  // A file may carry one number twice; the selected record goes, not the first of that number.
  Addresses().Add(Customer(5, "first", 1.0f));
  Addresses().Add(Customer(6, "other", 2.0f));
  Addresses().Add(Customer(5, "second", 4.0f));
  double total = TotalCents(Addresses());
  dialogs_.answers = {Answer::Yes};
  // Removing index 2 takes the 4.00 payment, leaving 100 + 200 = 300 cents.
  ASSERT_TRUE(DeleteAddresses(workspace_, dialogs_, {2}, total));
  EXPECT_EQ(Names(), (std::vector<std::string>{"first", "other"}));
  EXPECT_EQ(total, 300);
}

TEST_F(AddressListCommandsTest, DeletingTheLastRecordGreysListAndChart) {
  Addresses().Add(Customer(1, "A", 10.0f));
  // Notifying the workspace first enables the customer commands, so the test can see them switch
  // off once the card is empty.
  workspace_.CustomersChanged();
  ASSERT_TRUE(workspace_.CustomerCommandsEnabled());
  double total = 1000;
  dialogs_.answers = {Answer::Yes};
  ASSERT_TRUE(DeleteAddresses(workspace_, dialogs_, {0}, total));
  EXPECT_EQ(Addresses().Count(), 0);
  EXPECT_FALSE(workspace_.CustomerCommandsEnabled());
  // The last notification is the customer change that greys the commands.
  EXPECT_EQ(changes_.back(), "customers");
  EXPECT_EQ(total, 0);
}

TEST_F(AddressListCommandsTest, SearchStepsFromMatchToMatchAndKeepsItsState) {
  Addresses().Add(Customer(1, Ansi("MÜLLER"), 10.0f));
  Addresses().Add(Customer(2, "Schmidt", 12.5f));
  Addresses().Add(Customer(3, Ansi("Müller"), 7.0f));
  // An empty text matches every record in turn.
  EXPECT_EQ(FindNextAddress(workspace_, "", false, 0), 0);
  EXPECT_EQ(FindNextAddress(workspace_, "", false, 1), 1);
  // MÜLLER at 0 matches "müller" only when case is ignored, the umlaut included. From start 1 the
  // next match is Müller at 2. "12.50" finds Schmidt through the payment written with two
  // decimals. A start equal to the count finds nothing, even for the empty text.
  const struct {
    const char* text;
    bool caseSensitive;
    int start;
    int found;
  } cases[] = {
      {"müller", false, 0, 0}, {"müller", false, 1, 2}, {"müller", true, 0, -1}, {"Müller", true, 0, 2},
      {"12.50", false, 0, 1},  {"x", false, 0, -1},     {"", false, 3, -1},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(FindNextAddress(workspace_, Ansi(c.text), c.caseSensitive, c.start), c.found) << c.text;
    // Each search stores its text and case flag in the workspace, whether or not it found a
    // record.
    EXPECT_EQ(workspace_.FindText, Ansi(c.text));
    EXPECT_EQ(workspace_.FindCaseSensitive, c.caseSensitive);
  }
  // A longer text is stored cut to 255 characters.
  FindNextAddress(workspace_, std::string(300, 'a'), false, 0);
  EXPECT_EQ(workspace_.FindText, std::string(255, 'a'));
}

TEST_F(AddressListCommandsTest, SearchEndIsToldThenRepainted) {
  // The message comes before the repaint.
  ReportFindEnd(dialogs_);
  ASSERT_EQ(dialogs_.informations.size(), 1u);
  EXPECT_EQ(dialogs_.informations[0].caption, "Suchen");
  EXPECT_EQ(dialogs_.informations[0].text, "Suchtext nicht gefunden oder Ende der Daten erreicht!");
  EXPECT_EQ(dialogs_.log, (std::vector<std::string>{"information", "repaint"}));
}

TEST_F(AddressListCommandsTest, CopyHandsTheSelectedRowsInListOrderToTheClipboard) {
  // 120 records with growing payments and a remark containing a semicolon feed both the text and
  // the CSV export.
  for (int i = 0; i < 120; ++i)
    Addresses().Add(Customer(static_cast<std::int16_t>(i + 1), "N" + std::to_string(i), 1.5f * i, "a;b"));
  // Rows are copied in the order given, not sorted, and a selection of 101 rows is cut to its
  // first 100.
  const struct {
    const char* name;
    std::vector<int> selected;
    std::vector<int> rows;
  } cases[] = {
      {"one", {7}, {7}},
      {"in the given order", {9, 3}, {9, 3}},
      {"at most 100",
       [] {
         std::vector<int> v;
         for (int i = 0; i < 101; ++i) v.push_back(i);
         return v;
       }(),
       [] {
         std::vector<int> v;
         for (int i = 0; i < 100; ++i) v.push_back(i);
         return v;
       }()},
  };
  for (const auto& c : cases) {
    dialogs_ = ScriptedDialogs();
    std::string text, csv;
    int busyDuringPut = -1;
    // The put callback records both clipboard texts and how many busy windows are open while it
    // runs.
    ASSERT_TRUE(CopyAddresses(Addresses(), dialogs_, c.selected, [&](const std::string& t, const std::string& v) {
      text = t;
      csv = v;
      busyDuringPut = dialogs_.busyWindowsOpen;
    }));
    std::vector<TAddressRecord> expected;
    for (int i : c.rows) expected.push_back(Addresses().At(i));
    // The clipboard receives exactly what the two export functions make of the selected rows.
    EXPECT_EQ(text, ExportText(expected)) << c.name;
    EXPECT_EQ(csv, ExportCsv(expected)) << c.name;
    // The busy window is open during the put and closed afterwards, and a successful copy shows no
    // message.
    EXPECT_EQ(busyDuringPut, 1);
    EXPECT_EQ(dialogs_.busyWindows,
              (std::vector<std::string>{"Kundendaten: Kopiere markierte Kundendaten in die Zwischenablage..."}));
    EXPECT_EQ(dialogs_.busyWindowsOpen, 0);
    EXPECT_TRUE(dialogs_.informations.empty());
  }
}

// An allocation failure inside the put makes the copy return false. The log shows the busy window
// closed before the message and the repaint.
TEST_F(AddressListCommandsTest, CopyWithoutMemoryTellsSoAfterTheBusyWindowClosed) {
  Addresses().Add(Customer(1, "A", 1.0f));
  EXPECT_FALSE(CopyAddresses(Addresses(), dialogs_, {0},
                             [](const std::string&, const std::string&) { throw std::bad_alloc(); }));
  ASSERT_EQ(dialogs_.informations.size(), 1u);
  EXPECT_EQ(dialogs_.informations[0].caption, "Adressen kopieren");
  EXPECT_EQ(Cp1252ToUtf8(dialogs_.informations[0].text), "Nicht genügend Speicher zum Kopieren in die Zwischenablage!");
  EXPECT_EQ(dialogs_.log, (std::vector<std::string>{"busy", "busy closed", "information", "repaint"}));
}

}  // namespace
}  // namespace vlx
