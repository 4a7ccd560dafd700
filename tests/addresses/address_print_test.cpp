#include "addresses/address_print.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "support/scripted_dialogs.h"

namespace vlx {
namespace {

using test::ScriptedDialogs;

// Records what is printed: one string per call.
class RecordingPrinter final : public AddressPrinter {
 public:
  // Returning false here makes the printer one that cannot be addressed.
  bool StartDocument(const std::string& documentName) override {
    calls.push_back("start " + documentName);
    return addressable;
  }
  std::string DeviceName() const override { return "Laser"; }
  std::string Port() const override { return "lp0"; }
  // Keeps the widest line length it was given, so the font test can read it.
  int PrepareLines(std::size_t widestLine) override {
    widest = widestLine;
    return linesPerPage;
  }
  // Logs the line number, " _" when underlined, and either "header" or the first four characters,
  // which hold the right-aligned record number.
  void PrintLine(int line, const std::string& text, bool underlined) override {
    calls.push_back(std::to_string(line) + (underlined ? " _" : " ") +
                    (text == FullHeader() ? "header" : text.substr(0, 4)));
  }
  void EndPage() override { calls.push_back("page"); }
  void EndDocument() override { calls.push_back("end"); }

  bool addressable = true;
  int linesPerPage = 6;
  std::size_t widest = 0;
  std::vector<std::string> calls;
};

// Records are numbered 1 to count, all named N with payment 1.00.
TAddressArray Card(int count) {
  TAddressArray addresses;
  for (int i = 1; i <= count; ++i)
    addresses.Add(TAddressRecord(static_cast<std::int16_t>(i), "N", "", "", "", "", "", "", "", "", 0, 1.0f, ""));
  return addresses;
}

std::vector<int> FirstIndexes(int count) {
  std::vector<int> indexes;
  for (int i = 0; i < count; ++i) indexes.push_back(i);
  return indexes;
}

TEST(AddressPrint, HeaderOnEveryPageRecordsFromLineTwoUntilThePageIsFull) {
  const struct {
    const char* name;
    int records;
    int linesPerPage;
    std::vector<std::string> calls;
  } cases[] = {
      {"a full page, no empty page after it",
       4,
       6,
       {"start Vendolux: Adressen", "0 _header", "2    1", "3    2", "4    3", "5    4", "page", "end"}},
      {"one more goes to the next page",
       5,
       6,
       {"start Vendolux: Adressen", "0 _header", "2    1", "3    2", "4    3", "5    4", "page", "0 _header", "2    5",
        "page", "end"}},
      {"too few lines still print one record a page",
       2,
       1,
       {"start Vendolux: Adressen", "0 _header", "2    1", "page", "0 _header", "2    2", "page", "end"}},
  };
  for (const auto& c : cases) {
    ScriptedDialogs dialogs;
    RecordingPrinter printer;
    printer.linesPerPage = c.linesPerPage;
    const TAddressArray card = Card(c.records);
    EXPECT_TRUE(PrintAddresses(card, dialogs, FirstIndexes(c.records), printer)) << c.name;
    EXPECT_EQ(printer.calls, c.calls) << c.name;
    EXPECT_EQ(dialogs.busyWindows,
              (std::vector<std::string>{"Kundendaten: Drucke markierte Adressen auf Laser an Port lp0"}));
    EXPECT_EQ(dialogs.busyWindowsOpen, 0);
  }
}

TEST(AddressPrint, InSelectionOrderAtMost300) {
  ScriptedDialogs dialogs;
  RecordingPrinter printer;
  printer.linesPerPage = 1000;
  const TAddressArray card = Card(400);
  std::vector<int> indexes = FirstIndexes(400);
  std::swap(indexes[0], indexes[1]);
  ASSERT_TRUE(PrintAddresses(card, dialogs, indexes, printer));
  ASSERT_EQ(printer.calls.size(), 1u + 1 + 300 + 2);
  EXPECT_EQ(printer.calls[2], "2    2");
  EXPECT_EQ(printer.calls[3], "3    1");
  EXPECT_EQ(printer.calls[301], "301  300");
}

TEST(AddressPrint, TheFontIsChosenForTheWidestLine) {
  TAddressArray card = Card(2);
  TAddressRecord wide = card.At(1);
  wide.Payment = 1.0e12f;  // wider than its column
  card.SetRecord(1, wide);
  ScriptedDialogs dialogs;
  RecordingPrinter printer;
  // With only record 0 the header is the widest line; adding the record with the oversized payment
  // makes its line the widest.
  ASSERT_TRUE(PrintAddresses(card, dialogs, {0}, printer));
  EXPECT_EQ(printer.widest, FullHeader().size());
  ASSERT_TRUE(PrintAddresses(card, dialogs, {0, 1}, printer));
  EXPECT_EQ(printer.widest, FullLine(wide).size());
  EXPECT_GT(printer.widest, FullHeader().size());
}

TEST(AddressPrint, APrinterThatCannotBeAddressedPrintsNothing) {
  ScriptedDialogs dialogs;
  RecordingPrinter printer;
  printer.addressable = false;
  const TAddressArray card = Card(3);
  // Only StartDocument is called; then the message follows and the list is repainted.
  EXPECT_FALSE(PrintAddresses(card, dialogs, {0, 1}, printer));
  EXPECT_EQ(printer.calls, (std::vector<std::string>{"start Vendolux: Adressen"}));
  ASSERT_EQ(dialogs.informations.size(), 1u);
  EXPECT_EQ(dialogs.informations[0].caption, "Adressen drucken");
  EXPECT_EQ(dialogs.informations[0].text, "Drucker konnte nicht angesprochen werden!");
  EXPECT_EQ(dialogs.log, (std::vector<std::string>{"information", "repaint"}));
}

}  // namespace
}  // namespace vlx
