/*
 * Checks the address record and the address array. Texts are cut to fixed lengths and cleaned of
 * control characters whenever they are set. The array removes, replaces and finds records by
 * index, number or text. Records are laid out as fixed-width list lines for the views and as one
 * full print line. Payments are written with two decimals and a point, as printf does in the C
 * locale, and searching uses the same written text as the lines do.
 */
#include "addresses/address_record.h"

#include <gtest/gtest.h>

#include <clocale>
#include <cmath>
#include <cstdio>
#include <string>
#include <vector>

#include "platform/cp1252.h"
#include "support/case_name.h"
#include "support/german_locale.h"

namespace vlx {
namespace {

// The name passes through Ansi; date and time are fixed and the other texts are empty.
TAddressRecord Record(int number, const char* name, float payment = 0.0f, int id = 0) {
  return TAddressRecord(static_cast<std::int16_t>(number), Ansi(name), "", "", "", "", "", "17.12.26", "09:30", "", id,
                        payment, "");
}

TEST(AddressRecord, TextsAreCutToTheirMaximumLengths) {
  const std::string long60 = std::string(70, 'r');
  // Each text is longer than its field, so the expected values give the limits. They are 20 for
  // name, firm, street, city and phone, 5 for the postal code, 8 for the date, 5 for the time, 13
  // for the serial number and 60 for the remark.
  const TAddressRecord r(1, "123456789012345678901234", "Firma Firma Firma Firma", "Street Street Street X", "1234567",
                         "City City City City City", "0123456789012345678901", "17.12.2026", "09:30:15",
                         "SN-12345678901234", 5, 1.0f, long60);
  EXPECT_EQ(r.Name, "12345678901234567890");
  EXPECT_EQ(r.Firm, "Firma Firma Firma Fi");
  EXPECT_EQ(r.Street, "Street Street Street");
  EXPECT_EQ(r.PostalCode, "12345");
  EXPECT_EQ(r.City, "City City City City ");
  EXPECT_EQ(r.Phone, "01234567890123456789");
  EXPECT_EQ(r.Date, "17.12.20");
  EXPECT_EQ(r.Time, "09:30");
  EXPECT_EQ(r.SerialNumber, "SN-1234567890");
  EXPECT_EQ(r.Remark, std::string(60, 'r'));
}

TEST(AddressRecord, LineBreaksAndOtherControlCharactersInTextsBecomeBlanks) {
  // CR, LF, tab and bytes such as 0x01, 0x1B, 0x1F and 0x7F become a blank, bytes from 0x80 up are
  // kept, and CR LF becomes a single blank. The cut to 60 comes after the replacement, so 58
  // characters, CR LF and XY end as the 58, a blank and X.
  const struct {
    const char* stored;
    const char* expected;
  } cases[] = {
      {"erste Zeile\r\nzweite\ndritte\rvierte", "erste Zeile zweite dritte vierte"},
      {"1234567890\n", "1234567890 "},  // a break among the last bytes
      // a lone CR inside the bytes searched eight at a time
      {"1234567\r9", "1234567 9"},
      {"Zeile eins\rZeile zwei", "Zeile eins Zeile zwei"},
      {"\n", " "},
      {"a\r\n\r\nb", "a  b"},
      // CR LF counts as one break, so the text after it moves up before the cut
      {"1234567890123456789012345678901234567890123456789012345678\r\nXY",
       "1234567890123456789012345678901234567890123456789012345678 X"},
      {"Tab\there", "Tab here"},
      {"a\x01"
       "b\x1F"
       "c\x7F"
       "d",
       "a b c d"},
      // a control character inside the bytes searched eight at a time, and none there
      {"1234567\x7F"
       "9",
       "1234567 9"},
      {"12345678\x1B", "12345678 "},
      {"\xE4\x80\x81\xA0\xFF plain", "\xE4\x80\x81\xA0\xFF plain"},
      // a break behind the kept part changes nothing
      {"123456789012345678901234567890123456789012345678901234567890\nmehr",
       "123456789012345678901234567890123456789012345678901234567890"},
  };
  TAddressRecord r = Record(1, "x");
  for (const auto& c : cases) {
    // Assigning to a field applies the same cleaning and cut as the constructor.
    r.Remark = c.stored;
    EXPECT_EQ(r.Remark, c.expected) << c.stored;
  }
  // The name follows the same rule: two CR LF pairs give two blanks.
  r.Name = "a\r\n\r\nb";
  EXPECT_EQ(r.Name, "a  b");
}

TEST(AddressArray, RemovingTheFirstOfThreeKeepsTheOrder) {
  TAddressArray array;
  array.Add(Record(1, "Erster"));
  array.Add(Record(2, "Zweiter"));
  array.Add(Record(3, "Dritter"));
  array.RemoveAt(0);
  ASSERT_EQ(array.Count(), 2);
  EXPECT_EQ(array.GetRecord(0).Name, "Zweiter");
  EXPECT_EQ(array.GetRecord(1).Name, "Dritter");
}

TEST(AddressArray, RemovingSeveralInOnePassKeepsTheOthersInOrder) {
  const struct {
    std::vector<int> removed;
    std::string left;
  } cases[] = {
      {{}, "ABCDEF"}, {{0}, "BCDEF"}, {{5}, "ABCDE"}, {{4, 1, 2}, "ADF"}, {{3, 3, 0}, "BCEF"}, {{0, 1, 2, 3, 4, 5}, ""},
  };
  for (const auto& c : cases) {
    TAddressArray array;
    for (char name : std::string("ABCDEF")) array.Add(Record(1, std::string(1, name).c_str()));
    // Indexes may come in any order and may repeat. {3, 3, 0} removes D once and A, leaving BCEF,
    // and an empty list removes nothing.
    array.RemoveAt(c.removed);
    std::string left;
    for (const TAddressRecord& r : array) left += r.Name.str();
    EXPECT_EQ(left, c.left);
  }
}

TEST(AddressArray, SetRecordOverwritesEveryField) {
  TAddressArray array;
  array.Add(Record(1, "Alt", 5.0f, 9));
  const TAddressRecord replacement(4, "Neu", "F", "S", "12345", "C", "P", "01.01.26", "08:00", "SN", 77, 12.5f, "R");
  array.SetRecord(0, replacement);
  // Equality of the whole record shows that no field of the old one survives.
  EXPECT_EQ(array.GetRecord(0), replacement);
}

TEST(AddressArray, IndexOfNumberFindsTheFirstOrNone) {
  TAddressArray array;
  array.Add(Record(5, "a"));
  array.Add(Record(7, "b"));
  array.Add(Record(7, "c"));
  // Number 7 occurs twice and its first index, 1, is returned; a missing number gives -1.
  EXPECT_EQ(array.IndexOfNumber(7), 1);
  EXPECT_EQ(array.IndexOfNumber(5), 0);
  EXPECT_EQ(array.IndexOfNumber(6), -1);
}

TEST(AddressArray, FindTextStartsAtTheStartIndex) {
  TAddressArray array;
  array.Add(Record(1, "Meier"));
  array.Add(Record(2, "Schulz"));
  array.Add(Record(3, "Meier"));
  EXPECT_EQ(array.FindText("", false, 1), 1);  // the empty text matches every record
  // The search starts at index 1, so the Meier at 0 is skipped and the one at 2 is found.
  EXPECT_EQ(array.FindText("Meier", true, 1), 2);
  EXPECT_EQ(array.FindText("Meier", true, 3), -1);  // start index equal to the count
  EXPECT_EQ(array.FindText("Huber", false, 0), -1);
}

struct MatchCase {
  const char* search;  // UTF-8
  bool caseSensitive;
  bool expected;
};

// Names the case in gtest output, showing "empty" for the empty search text.
void PrintTo(const MatchCase& c, std::ostream* os) {
  *os << (*c.search ? c.search : "empty") << (c.caseSensitive ? ", case-sensitive" : "");
}

class MatchesTest : public testing::TestWithParam<MatchCase> {};

TEST_P(MatchesTest, SearchesEveryFieldAsWritten) {
  // Number 17, Id 4711, payment 12.5 (written "12.50").
  const TAddressRecord r(17, Ansi("MÜLLER"), "Bau AG", Ansi("Hauptstraße 1"), "50667", Ansi("Köln"), "0221", "03.02.26",
                         "10:15", "SN-9", 4711, 12.5f, "Vorkasse");
  const MatchCase& c = GetParam();
  EXPECT_EQ(r.Matches(Ansi(c.search), c.caseSensitive), c.expected) << c.search;
}

// Each field is searched as its written text. Payment 12.5 is written "12.50", so "12.5" is found
// inside it but "12.500" is not, and "71" is found inside Id 4711.
INSTANTIATE_TEST_SUITE_P(AddressRecord, MatchesTest,
                         testing::Values(MatchCase{"müller", false, true},  // umlaut lowered too
                                         MatchCase{"müller", true, false}, MatchCase{"MÜLLER", true, true},
                                         MatchCase{"12.50", false, true},  // payment with two decimals
                                         MatchCase{"12.5", true, true}, MatchCase{"12.500", false, false},
                                         MatchCase{"71", false, true},  // inside the ID
                                         MatchCase{"17", false, true},  // the number
                                         MatchCase{"02.26", false, true}, MatchCase{"10:1", false, true},
                                         MatchCase{"sn-9", false, true}, MatchCase{"vorkasse", false, true},
                                         MatchCase{"straße 1", false, true}, MatchCase{"", true, true},
                                         MatchCase{"Rechnung", false, false}),
                         test::ReadableCaseName());

TEST(ListLines, HeadersOfTheViews) {
  // The remark column is 60 characters wide: 9 for its title and 51 blanks.
  EXPECT_EQ(Cp1252ToUtf8(ListHeader(0)), " Nr. Name                 Firma                Straße                 PLZ");
  EXPECT_EQ(Cp1252ToUtf8(ListHeader(3)),
            " Nr.   PLZ Stadt                Telefon              Datum    Zeit  Seriennummer ");
  EXPECT_EQ(ListHeader(10), " Nr.      DM Bemerkung" + std::string(51, ' '));
  EXPECT_EQ(ListHeader(11), " Nr. Bemerkung" + std::string(51, ' '));
}

TEST(ListLines, RecordInSeveralViews) {
  const TAddressRecord r(12, Ansi("Jürgen Müller"), "", Ansi("Hauptstraße 5"), "8000", Ansi("Köln"), "0221 12345",
                         "15.03.26", "10:05", "ABC-123", 4711, 1234.5f, "Rechnung");
  // The number is right-aligned in four characters after a blank, and the empty firm leaves its
  // column blank. In view 5 the seven-character payment column shows 1234.50, and the eight
  // letters of the remark are padded with 52 blanks to 60.
  EXPECT_EQ(Cp1252ToUtf8(ListLine(r, 0)), "  12 Jürgen Müller                             Hauptstraße 5         8000");
  EXPECT_EQ(Cp1252ToUtf8(ListLine(r, 1)), "  12                      Hauptstraße 5         8000 Köln                ");
  EXPECT_EQ(ListLine(r, 5),
            "  12 0221 12345           15.03.26 10:05 ABC-123        4711 1234.50 Rechnung" + std::string(52, ' '));
  EXPECT_EQ(ListLine(r, 9), "  12  4711 1234.50 Rechnung" + std::string(52, ' '));
  EXPECT_EQ(Cp1252ToUtf8(FullLine(r)),
            "  12 Jürgen Müller                             Hauptstraße 5         8000 Köln                 "
            "0221 12345           15.03.26 10:05 ABC-123        4711 1234.50 Rechnung" +
                std::string(52, ' '));
  EXPECT_EQ(Cp1252ToUtf8(FullHeader()),
            " Nr. Name                 Firma                Straße                 PLZ Stadt                "
            "Telefon              Datum    Zeit  Seriennummer     ID      DM Bemerkung" +
                std::string(51, ' '));
}

TEST(ListLines, LongValuesPushTheRestOfTheLine) {
  // A five-digit number and a payment wider than its column shift what follows; a name
  // of exactly 20 characters fills its column.
  const TAddressRecord r(12345, "ABCDEFGHIJKLMNOPQRST", "F", "S", "1", "", "", "", "", "", 123456, 1234567.0f, "x");
  // The number 12345 takes five characters and loses its leading blank. 1234567.00 needs ten, so
  // the 60-character remark after it moves along.
  EXPECT_EQ(ListLine(r, 0), "12345 ABCDEFGHIJKLMNOPQRST F                    S                        1");
  EXPECT_EQ(ListLine(r, 10), "12345 1234567.00 x" + std::string(59, ' '));
  EXPECT_EQ(ListLine(r, 9), "12345 123456 1234567.00 x" + std::string(59, ' '));
}

TEST(PaymentText, TwoDecimalsRoundedAsPrintfInTheCLocale) {
  // Stops early if the numeric locale is not "C", since the expected texts come from snprintf.
  ASSERT_STREQ(std::setlocale(LC_NUMERIC, nullptr), "C");
  std::vector<float> payments = {0.0f,     -0.0f,   0.005f,    0.015f,     0.125f, 0.375f,         2.675f, 19.999f,
                                 -49.995f, 1234.5f, 12345.67f, 9999999.0f, 1e20f,  -3.4028235e38f, 1e-30f};
  // Adds values growing by a factor of 1.37 from 0.001 to below 1e9, so many roundings are
  // compared.
  for (float f = 0.001f; f < 1e9f; f *= 1.37f) payments.push_back(f);
  for (const float payment : payments) {
    char expected[64];
    std::snprintf(expected, sizeof expected, "%.2f", static_cast<double>(payment));
    EXPECT_EQ(PaymentText(payment), expected) << payment;
  }
}

TEST(ListLines, PaymentKeepsItsPointInAGermanLocale) {
  const test::GermanLocale german;
  // Skips when no German locale can be set, since the check needs one active.
  if (!german.active()) GTEST_SKIP() << german.why();
  const TAddressRecord r(12, "Name", "", "", "", "", "", "15.03.26", "10:05", "", 4711, 1234.5f, "Rechnung");
  // PaymentText, the list line, the full line and the search all keep the point while the German
  // locale is active.
  EXPECT_EQ(PaymentText(1234.5f), "1234.50");
  EXPECT_EQ(ListLine(r, 9), "  12  4711 1234.50 Rechnung" + std::string(52, ' '));
  EXPECT_NE(FullLine(r).find(" 1234.50 Rechnung"), std::string::npos) << FullLine(r);
  EXPECT_TRUE(r.Matches("1234.50", true));
  EXPECT_FALSE(r.Matches("1234,50", true));
}

}  // namespace
}  // namespace vlx
