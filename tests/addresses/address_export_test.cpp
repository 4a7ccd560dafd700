/*
 * Checks the semicolon export's header, its rows in the given order with fields unchanged, its
 * decimal point under a German locale, and the CSV variant's quoting.
 */
#include "addresses/address_export.h"

#include <gtest/gtest.h>

#include "platform/cp1252.h"
#include "support/german_locale.h"

namespace vlx {
namespace {

TEST(AddressExport, HeaderIsEightyOneBytes) {
  // Counted in CP1252, where ß is one byte; its UTF-8 form below is longer.
  EXPECT_EQ(ExportHeaderLine().size(), 81u);
  EXPECT_EQ(Cp1252ToUtf8(ExportHeaderLine()),
            "Nr.;Name;Firma;Straße;PLZ;Stadt;Telefon;Datum;Zeit;Seriennummer;ID;DM;Bemerkung\r\n");
}

TEST(AddressExport, RowsKeepFieldsAsTheyAreInTheGivenOrder) {
  const TAddressRecord a(7, Ansi("Jürgen Müller"), "", "Weg 1", "50667", Ansi("Köln"), "0221", "15.03.26", "10:05",
                         "ABC", 4711, 1234.5f, "a;b");
  const TAddressRecord b(-2, "B", "F", "", "", "", "", "", "", "", -5, 19.999f, "");
  // b comes first because rows follow the given order, not the numbers; 19.999 is written rounded
  // to 20.00, and the semicolon in "a;b" is written unquoted.
  EXPECT_EQ(Cp1252ToUtf8(ExportText({b, a})),
            "Nr.;Name;Firma;Straße;PLZ;Stadt;Telefon;Datum;Zeit;Seriennummer;ID;DM;Bemerkung\r\n"
            "-2;B;F;;;;;;;;-5;20.00;\r\n"
            "7;Jürgen Müller;;Weg 1;50667;Köln;0221;15.03.26;10:05;ABC;4711;1234.50;a;b\r\n");
}

TEST(AddressExport, PaymentKeepsItsPointInAGermanLocale) {
  const test::GermanLocale german;
  // Skipped, not failed, where the system has no German locale.
  if (!german.active()) GTEST_SKIP() << german.why();
  const TAddressRecord r(7, "A", "", "", "", "", "", "15.03.26", "10:05", "", 4711, 1234.5f, "x");
  // Even with a decimal-comma locale active the payment keeps its point.
  EXPECT_EQ(ExportRow(r), "7;A;;;;;;15.03.26;10:05;;4711;1234.50;x\r\n");
}

TEST(AddressExport, CsvQuotesWhatASpreadsheetWouldSplit) {
  const TAddressRecord r(7, Ansi("Jürgen \"Jupp\" Müller"), "Meyer, Sohn", " Weg 1", "01067", Ansi("Köln"), "0221",
                         "15.03.26", "10:05", "", 4711, 1234.5f, "a;b");
  // The doubled quotes, the comma in "Meyer, Sohn" and the leading blank of " Weg 1" bring quotes;
  // "a;b" and 01067 stay bare, since a semicolon does not split CSV.
  EXPECT_EQ(ExportCsv({r}),
            "Nr.,Name,Firma,Straße,PLZ,Stadt,Telefon,Datum,Zeit,Seriennummer,ID,DM,Bemerkung\r\n"
            "7,\"Jürgen \"\"Jupp\"\" Müller\",\"Meyer, Sohn\",\" Weg "
            "1\",01067,Köln,0221,15.03.26,10:05,,4711,1234.50,a;b\r\n");
  // With no records only the header line remains.
  EXPECT_EQ(ExportCsv({}), "Nr.,Name,Firma,Straße,PLZ,Stadt,Telefon,Datum,Zeit,Seriennummer,ID,DM,Bemerkung\r\n");
}

}  // namespace
}  // namespace vlx
