// Order lists as CSV: the variants that are read alike, and the rows and files refused.
#include "addresses/order_csv.h"

#include <gtest/gtest.h>

#include <ostream>
#include <string>

#include "addresses/address_export.h"
#include "platform/cp1252.h"
#include "support/case_name.h"

namespace vlx {
namespace {

// One variant of the same two-order list: a name for the test output and the raw bytes given to
// ReadOrders.
struct ReadCase {
  const char* name;
  std::string bytes;
};
// gtest finds this overload by argument-dependent lookup and prints the case's name instead of
// dumping its bytes.
void PrintTo(const ReadCase& c, std::ostream* os) { *os << c.name; }

// Every variant holds the same two orders: Jürgen Müller of Müller & Söhne in Köln, who
// paid 1234.50, and Anna Schmidt without firm, who paid 49.90.
class OrderVariantTest : public ::testing::TestWithParam<ReadCase> {};

TEST_P(OrderVariantTest, ReadsTheSameOrders) {
  const OrderList list = ReadOrders(GetParam().bytes);
  // The streamed reason is evaluated only when the assertion fails, that is only when unreadable
  // is set, so the dereference is reached only then.
  ASSERT_FALSE(list.unreadable) << list.unreadable->reason;
  // Likewise, front() is called only on failure, when refused has at least one entry.
  ASSERT_TRUE(list.refused.empty()) << list.refused.front().reason;
  ASSERT_EQ(list.orders.size(), 2u);
  const Order& first = list.orders[0];
  EXPECT_EQ(first.address.Name, Ansi("Jürgen Müller"));
  EXPECT_EQ(first.address.Firm, Ansi("Müller & Söhne"));
  EXPECT_EQ(first.address.City, Ansi("Köln"));
  // FLOAT_EQ allows a few units in the last place, so 1234.50 compares equal whether it came from
  // "1.234,50", "1234.50" or "1 234,50".
  EXPECT_FLOAT_EQ(first.address.Payment, 1234.50f);
  EXPECT_EQ(first.line, 2);
  const Order& second = list.orders[1];
  EXPECT_EQ(second.address.Name, "Anna Schmidt");
  EXPECT_EQ(second.address.Firm, "");
  EXPECT_FLOAT_EQ(second.address.Payment, 49.90f);
  EXPECT_EQ(second.line, 3);
}

// The variants cover German grouping with a decimal comma, "," separators with CRLF and quoted
// amounts, a BOM, CP1252 bytes with one decimal ("49,9"), and columns in another order. That last
// case has alias names ("Zahlung", "Ort"), any case and a trailing colon ("FIRMA:"), and an
// unknown column that is ignored. The program's own export brings extra columns, a trailing blank
// line and a row of empty fields. The last case has spaces around quotes and a final row of blank
// quoted fields without a newline. Empty rows yield no order, so every variant gives exactly two.
INSTANTIATE_TEST_SUITE_P(
    Variants, OrderVariantTest,
    ::testing::Values(ReadCase{"semicolons utf8",
                               "Name;Firma;Stadt;DM\nJürgen Müller;Müller & Söhne;Köln;1.234,50\n"
                               "Anna Schmidt;;;49,90\n"},
                      ReadCase{"commas crlf quoted amounts",
                               "Name,Firma,Stadt,DM\r\nJürgen Müller,Müller & Söhne,Köln,\"1.234,50\"\r\n"
                               "Anna Schmidt,,,\"49,90\"\r\n"},
                      ReadCase{"utf8 with bom",
                               "\xEF\xBB\xBFName;Firma;Stadt;DM\nJürgen Müller;Müller & Söhne;Köln;1234.50\n"
                               "Anna Schmidt;;;49.90\n"},
                      ReadCase{"cp1252",
                               "Name;Firma;Stadt;DM\nJ\xFCrgen M\xFCller;M\xFCller & S\xF6hne;K\xF6ln;1234,50\n"
                               "Anna Schmidt;;;49,9\n"},
                      ReadCase{
                          "columns in another order with german and unknown names",
                          "Zahlung;Ort;Liefertermin;FIRMA:;name\n1 234,50;Köln;morgen;Müller & Söhne;Jürgen Müller\n"
                          "49,90;;;;Anna Schmidt\n"},
                      ReadCase{"our own export with numbers dates and blank lines",
                               "Nr.,Name,Firma,Straße,PLZ,Stadt,Telefon,Datum,Zeit,Seriennummer,ID,DM,Bemerkung\r\n"
                               "7,Jürgen Müller,Müller & Söhne,,,Köln,,03.02.26,10:15,,0,1234.50,\r\n"
                               "8,Anna Schmidt,,,,,,,,,0,49.90,\r\n\r\n,,,,\r\n"},
                      ReadCase{"quoted separators and blanks",
                               "Name;Firma;Stadt;DM\n\"Jürgen Müller\" ; \"Müller & Söhne\";Köln; 1.234,50 \n"
                               "Anna Schmidt;\"\";;49,90\n\" \";\" \t\";\"\";\"  \""}),
    test::ReadableCaseName());

// One-digit date and time parts come back padded to two digits, the ID is read as an integer, and
// empty date and time fields leave those values unset.
TEST(OrderCsvTest, TakesDateTimeSerialNumberAndIdWhereGiven) {
  const OrderList list = ReadOrders("Name;Datum;Zeit;Seriennummer;ID\nA;3.2.26;9:05;SN-1;42\nB;;;;\n");
  ASSERT_EQ(list.orders.size(), 2u);
  EXPECT_EQ(list.orders[0].date, "03.02.26");
  EXPECT_EQ(list.orders[0].time, "09:05");
  EXPECT_EQ(list.orders[0].serialNumber, "SN-1");
  EXPECT_EQ(list.orders[0].id, 42);
  EXPECT_FALSE(list.orders[1].date);
  EXPECT_FALSE(list.orders[1].time);
}

// "Postleitzahl", "Strasse" and "Betrag" are read as postal code, street and payment. 2.5 is exact
// in a float, so plain EQ is enough.
TEST(OrderCsvTest, ColumnsGoAlsoByTheNamesListsFromElsewhereGiveThem) {
  const OrderList list = ReadOrders("Name;Postleitzahl;Strasse;Betrag\nA;12345;Weg 1;2,50\n");
  ASSERT_EQ(list.orders.size(), 1u);
  EXPECT_EQ(list.orders[0].address.PostalCode, "12345");
  EXPECT_EQ(list.orders[0].address.Street, "Weg 1");
  EXPECT_EQ(list.orders[0].address.Payment, 2.5f);
}

TEST(OrderCsvTest, AQuotedRemarkMaySpanLinesAndTheNextRowKnowsItsLine) {
  const OrderList list = ReadOrders("Name;Bemerkung\nA;\"zwei\nZeilen\"\nB;x\n");
  ASSERT_EQ(list.orders.size(), 2u);
  EXPECT_EQ(list.orders[0].address.Remark, "zwei\nZeilen");
  EXPECT_EQ(list.orders[1].line, 4);
}

// Both our exports, the clipboard text (CP1252, ";") and the CSV file (UTF-8, ",", quoted
// where needed), read back with every value of their records, each text as wide as its field.
TEST(OrderCsvTest, OurOwnExportsReadBackWithEveryValue) {
  // The first record mixes CP1252 text with a comma inside the firm. The second fills each text
  // field to its width (20, 5, 13, 60), with the ID at the 32-bit maximum and the payment at
  // -131071.99.
  std::vector<TAddressRecord> records = {
      TAddressRecord(7, Ansi("Jürgen Müller"), Ansi("Klein & Groß, OHG"), Ansi("Hauptstraße 1"), "50667", Ansi("Köln"),
                     "0221 123", "03.02.26", "10:15", "SN-1", -5, 1234.5f, Ansi("Lieferung über Bernd")),
      TAddressRecord(8, std::string(20, 'N'), std::string(20, 'F'), std::string(20, 'S'), "12345", std::string(20, 'C'),
                     std::string(20, 'P'), "31.12.99", "23:59", std::string(13, 'X'), 2147483647, -131071.99f,
                     std::string(60, 'R')),
  };
  // Taken before the third record is added, so the clipboard text holds two records and the CSV
  // holds three.
  const std::string clipboard = ExportText(records);
  // The third record carries quotes and both separators, so the CSV export has to quote and escape
  // it to read back.
  records.push_back(TAddressRecord(9, "Anna \"Nanni\" Schmidt", "", "", "", "", "", "01.01.00", "00:00", "", 0, 0.01f,
                                   "a; b, \"c\""));
  const struct {
    std::string bytes;
    std::size_t orders;
  } exports[] = {{clipboard, 2}, {ExportCsv(records), 3}};
  // Each export must read in full, with orders in record order, so order i is compared with
  // records[i].
  for (const auto& [bytes, orders] : exports) {
    SCOPED_TRACE(bytes);
    const OrderList list = ReadOrders(bytes);
    ASSERT_FALSE(list.unreadable) << list.unreadable->reason;
    ASSERT_TRUE(list.refused.empty()) << list.refused.front().reason;
    ASSERT_EQ(list.orders.size(), orders);
    for (std::size_t i = 0; i < list.orders.size(); ++i) {
      const Order& order = list.orders[i];
      const TAddressRecord& record = records.at(i);
      // The name is converted to UTF-8 only for a readable failure message.
      EXPECT_EQ(order.address, AddressInputOf(record)) << Cp1252ToUtf8(order.address.Name);
      EXPECT_EQ(order.date, record.Date.str());
      EXPECT_EQ(order.time, record.Time.str());
      EXPECT_EQ(order.serialNumber, record.SerialNumber.str());
      EXPECT_EQ(order.id, record.Id);
    }
  }
}

// Each column is read alone, so the header is just its name and no separator appears. Row 2 has
// exactly width characters and is kept; row 3 has one more and is refused. For Name, 21 "ä" give
// "21 Zeichen lang, erlaubt sind höchstens 20".
TEST(OrderCsvTest, EachTextColumnRefusesOneCharacterMoreThanItsFieldHolds) {
  const struct {
    const char* column;
    std::size_t width;
  } columns[] = {{"Name", 20},  {"Firma", 20},   {"Straße", 20},       {"PLZ", 5},
                 {"Stadt", 20}, {"Telefon", 20}, {"Seriennummer", 13}, {"Bemerkung", 60}};
  for (const auto& c : columns) {
    // Counted in characters: "ä" is two bytes of UTF-8 and one character.
    std::string widest, tooWide;
    for (std::size_t i = 0; i < c.width; ++i) widest += "ä";
    tooWide = widest + "x";
    const OrderList list = ReadOrders(std::string(c.column) + "\n" + widest + "\n" + tooWide + "\n");
    ASSERT_EQ(list.orders.size(), 1u) << c.column;
    ASSERT_EQ(list.refused.size(), 1u) << c.column;
    EXPECT_EQ(list.refused[0].line, 3) << c.column;
    // The reason is held in CP1252, so it is converted to UTF-8 before the UTF-8 text is searched
    // for.
    EXPECT_NE(
        Cp1252ToUtf8(list.refused[0].reason)
            .find(std::to_string(c.width + 1) + " Zeichen lang, erlaubt sind höchstens " + std::to_string(c.width)),
        std::string::npos)
        << Cp1252ToUtf8(list.refused[0].reason);
  }
}

struct BadRowCase {
  const char* name;
  std::string row;         // under the header "Name;PLZ;DM;Datum;Zeit;ID"
  const char* reasonPart;  // UTF-8, a piece of the reason
};
void PrintTo(const BadRowCase& c, std::ostream* os) { *os << c.name; }

class BadOrderRowTest : public ::testing::TestWithParam<BadRowCase> {};

TEST_P(BadOrderRowTest, IsRefusedWithItsLineAndTheOthersAreKept) {
  const std::string bytes = "Name;PLZ;DM;Datum;Zeit;ID\nErste;;;;;\n" + GetParam().row + "\nDritte;;;;;\n";
  const OrderList list = ReadOrders(bytes);
  ASSERT_FALSE(list.unreadable);
  ASSERT_EQ(list.refused.size(), 1u);
  EXPECT_EQ(list.refused[0].line, 3);
  EXPECT_NE(Cp1252ToUtf8(list.refused[0].reason).find(GetParam().reasonPart), std::string::npos)
      << Cp1252ToUtf8(list.refused[0].reason);
  ASSERT_EQ(list.orders.size(), 2u);
  EXPECT_EQ(list.orders[1].address.Name, "Dritte");
  // An rfind at position 0 is a starts-with test: the printed problem begins with its line.
  EXPECT_EQ(OrderProblemText(list.refused[0]).rfind("Zeile 3: ", 0), 0u);
}

INSTANTIATE_TEST_SUITE_P(Rows, BadOrderRowTest,
                         ::testing::Values(BadRowCase{"name too long", "Einundzwanzig Zeichen;;;;;", "höchstens 20"},
                                           BadRowCase{"postal code too long", "A;123456;;;;", "höchstens 5"},
                                           BadRowCase{"no amount", "A;;12DM;;;", "kein Betrag"},
                                           BadRowCase{"finer than a pfennig", "A;;0,125;;;", "0,125"},
                                           BadRowCase{"amount too large", "A;;200.000;;;", "200.000"},
                                           BadRowCase{"no real date", "A;;;31.02.26;;", "kein Datum"},
                                           BadRowCase{"no time", "A;;;;25:00;", "keine Uhrzeit"},
                                           BadRowCase{"id no number", "A;;;;;12x", "keine ganze Zahl"},
                                           BadRowCase{"id beyond 32 bits", "A;;;;;2147483648", "keine ganze Zahl"},
                                           BadRowCase{"more fields than columns", "A;;;;;;zuviel", "Kopfzeile"},
                                           BadRowCase{"character outside cp1252",
                                                      "A\xE2\x82\xAC\xE2\x80\xA0\xC4\x80;;;;;", "Windows-Zeichensatz"},
                                           BadRowCase{"line break in a name", "\"A\nB\";;;;;", "Zeilenumbruch"}),
                         test::ReadableCaseName());

// A case where reading stops entirely, with the line at which it stopped.
struct UnreadableCase {
  const char* name;
  std::string bytes;
  int line;
};
void PrintTo(const UnreadableCase& c, std::ostream* os) { *os << c.name; }

class UnreadableOrderListTest : public ::testing::TestWithParam<UnreadableCase> {};

// Reading is all or nothing: an unreadable file yields no orders and no refused rows, even after
// rows that were valid or refused.
TEST_P(UnreadableOrderListTest, GivesNoOrdersAtAll) {
  const OrderList list = ReadOrders(GetParam().bytes);
  ASSERT_TRUE(list.unreadable);
  EXPECT_EQ(list.unreadable->line, GetParam().line);
  EXPECT_TRUE(list.orders.empty());
  EXPECT_TRUE(list.refused.empty());
}

INSTANTIATE_TEST_SUITE_P(
    Files, UnreadableOrderListTest,
    ::testing::Values(UnreadableCase{"empty", "", 1}, UnreadableCase{"no known column", "Kunde;Ware\nA;B\n", 1},
                      UnreadableCase{"a column twice", "Name;DM;Zahlung\nA;1;2\n", 1},
                      UnreadableCase{"unclosed quote", "Name\nA\n\"B\nC\n", 3},
                      UnreadableCase{"quote amid a field", "Name;DM\nA;1\n\"B\"C;2\nD;3\n", 3},
                      UnreadableCase{"unclosed quote after a refused row", "Name;DM\nA;12DM\n\"B;1\n", 3}),
    test::ReadableCaseName());

}  // namespace
}  // namespace vlx
