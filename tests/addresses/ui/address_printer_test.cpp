/*
 * Prints address records to a PDF file through a PdfPrinterService that the fixture installs with
 * ScopedPrinterService, then reads the PDF's text back to check pagination, word positions and the
 * failure paths. The landscape test computes the expected layout itself, with LayAddressPage on
 * the printer's printable area, and compares it with the layout TQtAddressPrinter reports after
 * printing. Expected text comes from FullHeader and FullLine on the same records and is compared
 * after Squeezed collapses blanks. ScriptedDialogs stands in for the user and records the busy
 * windows and messages shown.
 */
#include "addresses/ui/address_printer.h"

#include <gtest/gtest.h>

#include <QFontMetricsF>
#include <QPageLayout>
#include <algorithm>
#include <filesystem>
#include <string>
#include <utility>
#include <vector>

#include "addresses/address_print.h"
#include "platform/ansi_text.h"
#include "platform/cp1252.h"
#include "support/scripted_dialogs.h"
#include "support/temp_dir.h"
#include "support/ui/pdf_text.h"
#include "support/ui/qt_print.h"

namespace vlx {
namespace {

using test::PdfPages;

// The record number appears in both the name and the remark, padded by %-14d and %-45d to a fixed
// width, so each record's line can be found in the PDF text and every Customer line has the same
// length.
TAddressRecord Customer(int i) {
  // Every field filled to its width, so the line is as long as a full line gets.
  return TAddressRecord(static_cast<std::int16_t>(i), Format("Kunde %-14d", i), "Firma Kaiser & Co. KG",
                        Ansi("Lange Straße 123a"), "50667", Ansi("Köln-Ehrenfeld"), "0221 123456789", "01.02.95",
                        "10:00", "VP-000123", 4711, 1234.5f, Format("Bemerkung %-45d Ende", i));
}

// Indexes 0 to count - 1, which select the first count records of the card.
std::vector<int> FirstIndexes(int count) {
  std::vector<int> indexes;
  for (int i = 0; i < count; ++i) indexes.push_back(i);
  return indexes;
}

// Converts CP1252 text to UTF-8, cuts each run of blanks to one and removes blanks at both ends,
// e.g. "  Nr.   Name " gives "Nr. Name", so the comparison does not depend on how many blanks the
// extracted text keeps between columns.
std::string Squeezed(const std::string& cp1252) {
  std::string out;
  for (char c : Cp1252ToUtf8(cp1252))
    if (c != ' ' || out.empty() || out.back() != ' ') out += c;
  while (!out.empty() && out.back() == ' ') out.pop_back();
  // The loop keeps at most one leading blank, which this substr drops.
  return out.substr(out.find_first_not_of(' '));
}

// Members are built in declaration order: dir_ must exist before pdf_ names a file in it, service_
// is built on that path, and use_ is built from service_, so reordering them breaks construction.
class AddressPrinterTest : public ::testing::Test {
 protected:
  test::TempDir dir_;
  std::string pdf_ = dir_.File("adressen.pdf");
  PdfPrinterService service_{QString::fromStdString(pdf_)};
  ScopedPrinterService use_{service_};
  test::ScriptedDialogs dialogs_;
};

TEST_F(AddressPrinterTest, PagesOfHeaderAndWholeLinesInLandscape) {
  // The layout the printer will use: A4 landscape, its printable area.
  PrinterChoice probe = service_.DefaultPrinter();
  // The orientation is set before the resolution and paint rectangle are read, so area is the
  // landscape printable area, which the assertion checks is wider than high.
  probe.printer->setPageOrientation(QPageLayout::Landscape);
  const int dpi = probe.printer->resolution();
  const QRect area = probe.printer->pageLayout().paintRectPixels(dpi);
  ASSERT_GT(area.width(), area.height());
  TAddressArray card;
  for (int i = 1; i <= 200; ++i) card.Add(Customer(i));
  // Customer pads its numbered fields, so the first record's line length is the width every
  // printed line must fit.
  const std::size_t widest = FullLine(card.At(0)).size();
  const AddressPageLayout layout = LayAddressPage(probe.printer.get(), dpi, area.width(), area.height(), widest);
  // Shrunk below 8 points, but only as far as the line needs.
  const qreal points = layout.font.pointSizeF();
  EXPECT_LT(points, kAddressPrintPoints);
  const QString line(static_cast<qsizetype>(widest), QLatin1Char('M'));
  // A string of that many capital Ms must fit the printable width at the chosen size, while the
  // same string at 2% more points must not, so the font was shrunk no more than about 2% beyond
  // what the line needs.
  EXPECT_LE(QFontMetricsF(layout.font, probe.printer.get()).horizontalAdvance(line), area.width());
  QFont larger = layout.font;
  larger.setPointSizeF(points * 1.02);
  EXPECT_GT(QFontMetricsF(larger, probe.printer.get()).horizontalAdvance(line), area.width());
  // Lines per page from the printable height less two inches and the line height.
  EXPECT_EQ(layout.linesPerPage, (area.height() - 2 * dpi) / layout.lineHeight);
  // Two of a page's lines are not records, and the test checks that the first of them is the
  // header; the rest hold records.
  const int perPage = layout.linesPerPage - 2;
  ASSERT_GT(perPage, 10);

  // One record more than a page holds.
  const int records = perPage + 1;
  TQtAddressPrinter printer;
  // perPage + 1 records spill exactly one record onto a second page, e.g. with 30 per page,
  // indexes 0–29 go on page 1 and index 30 alone on page 2.
  ASSERT_TRUE(PrintAddresses(card, dialogs_, FirstIndexes(records), printer));
  EXPECT_EQ(printer.Layout().linesPerPage, layout.linesPerPage);
  EXPECT_EQ(dialogs_.busyWindows,
            (std::vector<std::string>{"Kundendaten: Drucke markierte Adressen auf PDF-Drucker an Port Datei"}));
  const std::vector<std::string> pages = PdfPages(pdf_);
  ASSERT_EQ(pages.size(), 2u);
  const std::string header = Squeezed(FullHeader());
  for (std::size_t p = 0; p < pages.size(); ++p) {
    // The first text of each page, after leading blanks and newlines, must be the header line, so
    // the header repeats on every page.
    const std::size_t start = pages[p].find_first_not_of(" \n");
    EXPECT_EQ(pages[p].substr(start, pages[p].find('\n', start) - start), header) << "page " << p + 1;
    // Every record of the page whole, from "Nr." to the end of its remark.
    const int first = static_cast<int>(p) * perPage;
    const int last = std::min(records, first + perPage);
    for (int i = first; i < last; ++i)
      EXPECT_NE(pages[p].find(Squeezed(FullLine(card.At(i)))), std::string::npos)
          << "page " << p + 1 << " record " << i;
  }
  // The last record of page 1 must not reappear on page 2, and "Ende", the end of the remark of
  // page 2's only record, must be there, so that line was not cut.
  EXPECT_EQ(pages[1].find(Squeezed(FullLine(card.At(perPage - 1)))), std::string::npos);
  EXPECT_NE(pages[1].find("Ende"), std::string::npos);
}

// The words of a line with the index of the character each starts at.
std::vector<std::pair<std::size_t, std::string>> WordsAt(const std::string& cp1252) {
  // Index i is a position in the CP1252 string, where each character is one byte, so word starts
  // are column numbers of the printed line; the word is converted to UTF-8 to compare with PDF
  // text.
  std::vector<std::pair<std::size_t, std::string>> words;
  for (std::size_t i = 0; i < cp1252.size();) {
    if (cp1252[i] == ' ') {
      ++i;
      continue;
    }
    const std::size_t end = std::min(cp1252.find(' ', i), cp1252.size());
    words.emplace_back(i, Cp1252ToUtf8(cp1252.substr(i, end - i)));
    i = end;
  }
  return words;
}

TEST_F(AddressPrinterTest, EveryWordStandsInTheColumnOfItsCharacters) {
  // Narrow and wide letters in the columns before the others: a font whose letters differ
  // in width moves what follows them out of its column.
  TAddressArray card;
  card.Add(Customer(1));
  TAddressRecord narrow = Customer(2);
  narrow.Name = "iiiiiiiiiiiiiiiiiiii";
  narrow.Firm = "lllllll";
  card.Add(narrow);
  TAddressRecord wide = Customer(3);
  wide.Name = "WWWWWWWWWWWWWWWWWWWW";
  wide.Firm = "MMMMMMM";
  card.Add(wide);
  TQtAddressPrinter printer;
  ASSERT_TRUE(PrintAddresses(card, dialogs_, FirstIndexes(3), printer));

  const std::vector<std::vector<test::PdfWord>> lines = test::PdfWordLines(pdf_, 1);
  std::vector<std::string> expected = {FullHeader()};
  for (int i = 0; i < 3; ++i) expected.push_back(FullLine(card.At(i)));
  ASSERT_EQ(lines.size(), expected.size());
  // Where character 0 stands and how far apart the characters are, from the header's
  // first and last word.
  const auto header = WordsAt(expected[0]);
  // Spacing is measured from the header alone: e.g. first word at character 0 and x = 30, last at
  // character 100 and x = 530 give advance 5 and origin 30, so a word at character 20 must start
  // within 1.25 of x = 130.
  const double advance =
      (lines[0].back().xMin - lines[0].front().xMin) / static_cast<double>(header.back().first - header.front().first);
  const double origin = lines[0].front().xMin - static_cast<double>(header.front().first) * advance;
  ASSERT_GT(advance, 0.0);
  for (std::size_t l = 0; l < lines.size(); ++l) {
    const auto words = WordsAt(expected[l]);
    // Each PDF line must split into exactly the words of its expected line, in order, before
    // positions are compared.
    ASSERT_EQ(lines[l].size(), words.size()) << "line " << l;
    for (std::size_t w = 0; w < words.size(); ++w) {
      EXPECT_EQ(lines[l][w].text, words[w].second) << "line " << l;
      EXPECT_NEAR(lines[l][w].xMin, origin + static_cast<double>(words[w].first) * advance, advance / 4)
          << "line " << l << " word \"" << words[w].second << "\" at character " << words[w].first;
    }
  }
}

TEST_F(AddressPrinterTest, APageFullOfRecordsIsOnePage) {
  TAddressArray card;
  for (int i = 1; i <= 60; ++i) card.Add(Customer(i));
  TQtAddressPrinter printer;
  // Find out how many fit, then print exactly that many.
  ASSERT_TRUE(PrintAddresses(card, dialogs_, {0}, printer));
  // The one-record print only serves to learn linesPerPage; the second print writes the same file,
  // so the page count read belongs to a print of exactly perPage records.
  const int perPage = printer.Layout().linesPerPage - 2;
  ASSERT_LE(perPage, 60);
  TQtAddressPrinter again;
  ASSERT_TRUE(PrintAddresses(card, dialogs_, FirstIndexes(perPage), again));
  EXPECT_EQ(PdfPages(pdf_).size(), 1u);
}

TEST_F(AddressPrinterTest, NoDefaultPrinterPrintsNothing) {
  // With no printer available, PrintAddresses returns false after one information message, shows
  // no busy window and creates no PDF.
  service_.available = false;
  TAddressArray card;
  card.Add(Customer(1));
  TQtAddressPrinter printer;
  EXPECT_FALSE(PrintAddresses(card, dialogs_, {0}, printer));
  ASSERT_EQ(dialogs_.informations.size(), 1u);
  EXPECT_EQ(dialogs_.informations[0].caption, "Adressen drucken");
  EXPECT_EQ(dialogs_.informations[0].text, "Drucker konnte nicht angesprochen werden!");
  EXPECT_TRUE(dialogs_.busyWindows.empty());
  EXPECT_FALSE(std::filesystem::exists(pdf_));
}

TEST_F(AddressPrinterTest, APrinterThatRefusesTheDocumentPrintsNothing) {
  PdfPrinterService unwritable(QString::fromStdString(dir_.File("fehlt/adressen.pdf")));
  // A second scoped service points into a directory that does not exist; the print fails with the
  // same message, and the missing directory is not created.
  const ScopedPrinterService useUnwritable(unwritable);
  TAddressArray card;
  card.Add(Customer(1));
  TQtAddressPrinter printer;
  EXPECT_FALSE(PrintAddresses(card, dialogs_, {0}, printer));
  ASSERT_EQ(dialogs_.informations.size(), 1u);
  EXPECT_EQ(dialogs_.informations[0].text, "Drucker konnte nicht angesprochen werden!");
  EXPECT_FALSE(std::filesystem::exists(dir_.path() / "fehlt"));
}

}  // namespace
}  // namespace vlx
