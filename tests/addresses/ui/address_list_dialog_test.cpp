/*
 * Exercises the address list dialog over the addresses of a TWorkspace. It covers paging at 880
 * lines per page, horizontal views selected by ListHeader/ListLine index, and buttons enabled by
 * the size of the selection. It also covers change and delete with the running DM total, the
 * non-modal find dialog, and clipboard export. The fixture fills the workspace with Customer
 * records and opens the dialog with ScriptedDialogs, which answers questions and address input
 * from prepared lists and records what was asked. The last two tests reach the dialog through the
 * main window's command. There, a ModalScript handles each modal dialog in the order it opens.
 */
#include "addresses/ui/address_list_dialog.h"

#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QApplication>
#include <QCheckBox>
#include <QClipboard>
#include <QGuiApplication>
#include <QItemSelectionModel>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QMimeData>
#include <QPointer>
#include <QPushButton>
#include <QScrollBar>
#include <QStyle>
#include <QTest>
#include <QTimer>
#include <memory>
#include <string>
#include <vector>

#include "addresses/address_export.h"
#include "addresses/address_input.h"
#include "addresses/address_list_commands.h"
#include "addresses/ui/address_input_dialog.h"
#include "addresses/ui/find_dialog.h"
#include "app/ui/main_window.h"
#include "platform/ansi_text.h"
#include "platform/command_ids.h"
#include "platform/cp1252.h"
#include "platform/ui/clipboard.h"
#include "platform/ui/help_opener.h"
#include "platform/ui/qt_text.h"
#include "support/scripted_dialogs.h"
#include "support/ui/main_window_harness.h"
#include "support/ui/modal_script.h"
#include "support/ui/qt_print.h"

namespace vlx {
namespace {

using test::ScriptedDialogs;
namespace lb = listbutton;

// Customer i (1-based) pays i marks; its name and remark say who it is.
TAddressRecord Customer(int i) {
  // Payment i means the first n customers sum to n(n+1)/2 marks, e.g. 3 customers give 6 and 10
  // give 55. All records share ID 4711 and the same firm, street and city.
  return TAddressRecord(static_cast<std::int16_t>(i), "Kunde " + std::to_string(i), "Firma", "Weg 1", "50667",
                        Ansi("Köln"), "0221", "01.02.95", "10:00", "SN", 4711, static_cast<float>(i),
                        "Bemerkung " + std::to_string(i));
}

class AddressListDialogTest : public ::testing::Test {
 protected:
  // Appends Customer(1) through Customer(count) in order, so list index k holds customer k+1.
  void Fill(int count) {
    for (int i = 1; i <= count; ++i) Addresses().Add(Customer(i));
  }
  TAddressArray& Addresses() { return workspace_.ParaSet().Addresses; }
  // EXPECT rather than ASSERT so the helper can still return the dialog. A second Open replaces
  // the first dialog.
  TAddressListDialog& Open() {
    dialog_ = std::make_unique<TAddressListDialog>(nullptr, workspace_, dialogs_);
    dialog_->show();
    EXPECT_TRUE(QTest::qWaitForWindowExposed(dialog_.get()));
    return *dialog_;
  }
  QListView* List() { return dialog_->List(); }
  // Counts only the lines of the page currently shown, never more than 880.
  int Lines() { return List()->model()->rowCount(); }
  QString Line(int row) { return List()->model()->index(row, 0).data().toString(); }
  bool Enabled(int id) { return dialog_->Button(id)->isEnabled(); }
  // Asserts the button is enabled first, because a click on a disabled button would do nothing
  // silently.
  void Click(int id) {
    ASSERT_TRUE(Enabled(id)) << id;
    QTest::mouseClick(dialog_->Button(id), Qt::LeftButton);
  }
  // Selects the lines [first, last] of the page, as shift-clicking would.
  void SelectLines(int first, int last) {
    // ClearAndSelect drops any earlier selection, so only this range remains selected.
    const QItemSelection range(List()->model()->index(first, 0), List()->model()->index(last, 0));
    List()->selectionModel()->select(range, QItemSelectionModel::ClearAndSelect);
  }
  std::vector<int> SelectedRows() {
    std::vector<int> rows;
    // selectedRows() gives no fixed order, so the rows are sorted before tests compare them to
    // sorted vectors.
    for (const QModelIndex& index : List()->selectionModel()->selectedRows()) rows.push_back(index.row());
    std::sort(rows.begin(), rows.end());
    return rows;
  }

  TWorkspace workspace_;
  ScriptedDialogs dialogs_;
  std::unique_ptr<TAddressListDialog> dialog_;
};

// 880 records fill exactly one page, and 881 adds a second page holding one line. TotalText takes
// 100 times the mark sum: for 3 customers, 100.0*3*4/2 = 600. On opening, nothing is selected, so
// the record buttons are off while Find is on.
TEST_F(AddressListDialogTest, OpensOnTheFirstPageOfTheFirstView) {
  const struct {
    int count;
    bool pagesBelow;
    int lastPageLines;
  } cases[] = {{880, false, 880}, {881, true, 1}};
  for (const auto& c : cases) {
    Addresses().Clear();
    Fill(c.count);
    Open();
    EXPECT_EQ(dialog_->windowTitle(), QStringLiteral("Adreßkartei"));
    EXPECT_EQ(dialog_->HeaderText(), ToQt(ListHeader(0)));
    EXPECT_EQ(Lines(), 880);
    EXPECT_EQ(Line(0), ToQt(ListLine(Customer(1), 0)));
    EXPECT_FALSE(Enabled(lb::ViewLeft));
    EXPECT_FALSE(Enabled(lb::FirstView));
    EXPECT_TRUE(Enabled(lb::ViewRight));
    EXPECT_TRUE(Enabled(lb::LastView));
    EXPECT_FALSE(Enabled(lb::PageUp));
    EXPECT_FALSE(Enabled(lb::FirstPage));
    EXPECT_EQ(Enabled(lb::PageDown), c.pagesBelow) << c.count;
    EXPECT_EQ(Enabled(lb::LastPage), c.pagesBelow) << c.count;
    for (int id : {lb::Change, lb::Delete, lb::Copy, lb::Print}) EXPECT_FALSE(Enabled(id)) << id;
    EXPECT_TRUE(Enabled(lb::Find));
    // The sum of 1 + 2 + ... + count marks.
    EXPECT_EQ(dialog_->TotalText(), ToQt(TotalText(100.0 * c.count * (c.count + 1) / 2)));
    if (c.pagesBelow) {
      // The last page starts with customer 881, and only paging upward is possible from there.
      Click(lb::LastPage);
      EXPECT_EQ(Lines(), c.lastPageLines);
      EXPECT_EQ(Line(0), ToQt(ListLine(Customer(881), 0)));
      EXPECT_TRUE(Enabled(lb::PageUp));
      EXPECT_FALSE(Enabled(lb::PageDown));
    }
  }
}

// Where the second word of a strip of text starts: the first ink after a gap of blank
// columns wider than the gaps inside a word.
int SecondWordX(const QImage& image, QRect strip, int gap) {
  // A column counts as ink if any pixel in the strip's rows at that column is darker than
  // mid-grey.
  auto ink = [&](int x) {
    for (int y = strip.top(); y <= strip.bottom(); ++y)
      if (qGray(image.pixel(x, y)) < 128) return true;
    return false;
  };
  int x = strip.left();
  while (x <= strip.right() && !ink(x)) ++x;
  int blank = 0;
  // Blank columns are counted, and ink after a run longer than gap is the second word. Shorter
  // runs, the gaps between letters, reset the count. -1 means no such gap was found.
  for (; x <= strip.right(); ++x) {
    if (!ink(x)) {
      ++blank;
    } else if (blank > gap) {
      return x;
    } else {
      blank = 0;
    }
  }
  return -1;
}

// The header label must use the list's fixed-pitch family. Selection and current index are cleared
// so no highlight darkens the row strip. Both strips are shrunk by 2 pixels at top and bottom to
// keep borders out. The gap threshold is half a digit's advance: a space exceeds it, while gaps
// inside a word stay below it. The name columns may differ by one pixel.
TEST_F(AddressListDialogTest, HeaderAndLinesShareTheirColumns) {
  // " Nr. Name" over "   1 Name": both names start in the same pixel column.
  TAddressRecord r = Customer(1);
  r.Name = "Name";
  Addresses().Add(r);
  Open();
  EXPECT_TRUE(QFontInfo(List()->font()).fixedPitch());
  QLabel* header = dialog_->findChild<QLabel*>(QStringLiteral("header"));
  ASSERT_NE(header, nullptr);
  EXPECT_EQ(QFontInfo(header->font()).family(), QFontInfo(List()->font()).family());
  List()->clearSelection();
  List()->setCurrentIndex(QModelIndex());
  const QImage image = dialog_->grab().toImage();
  const int advance = QFontMetrics(List()->font()).horizontalAdvance(QLatin1Char('0'));
  const QRect headerStrip(header->mapTo(dialog_.get(), header->contentsRect().topLeft()),
                          header->contentsRect().size());
  const QRect row = List()->visualRect(List()->model()->index(0, 0));
  const QRect rowStrip(List()->viewport()->mapTo(dialog_.get(), row.topLeft()), row.size());
  const int headerName = SecondWordX(image, headerStrip.adjusted(0, 2, 0, -2), advance / 2);
  const int lineName = SecondWordX(image, rowStrip.adjusted(0, 2, 0, -2), advance / 2);
  ASSERT_GT(headerName, 0);
  EXPECT_NEAR(headerName, lineName, 1);
}

// Help asks for context 1501 with the list dialog as owner, and the list stays visible.
TEST_F(AddressListDialogTest, HelpLeavesTheListOpen) {
  Fill(1);
  Open();
  RecordingHelpOpener help;
  const ScopedHelpOpener useHelp(help);
  QTest::mouseClick(dialog_->findChild<QPushButton*>(QStringLiteral("helpButton")), Qt::LeftButton);
  ASSERT_EQ(help.requests.size(), 1u);
  EXPECT_EQ(help.requests[0].context, 1501);
  EXPECT_EQ(help.requests[0].owner, dialog_.get());
  EXPECT_TRUE(dialog_->isVisible());
}

// With 400 records, one selected line enables every record button. Two lines disable Change, 101
// lines also disable Copy, and 301 lines disable Delete and Print as well.
TEST_F(AddressListDialogTest, RecordButtonsFollowTheSelection) {
  Fill(400);
  Open();
  const struct {
    int lines;
    bool change, remove, copy, print;
  } cases[] = {{1, true, true, true, true},
               {2, false, true, true, true},
               {101, false, true, false, true},
               {301, false, false, false, false}};
  for (const auto& c : cases) {
    SelectLines(0, c.lines - 1);
    EXPECT_EQ(Enabled(lb::Change), c.change) << c.lines;
    EXPECT_EQ(Enabled(lb::Delete), c.remove) << c.lines;
    EXPECT_EQ(Enabled(lb::Copy), c.copy) << c.lines;
    EXPECT_EQ(Enabled(lb::Print), c.print) << c.lines;
  }
}

TEST_F(AddressListDialogTest, AViewMoveKeepsTheFirstSelectedLine) {
  Fill(30);
  Open();
  // Click line 3, ctrl-click lines 5 and 7.
  for (int row : {3, 5, 7}) {
    const QRect rect = List()->visualRect(List()->model()->index(row, 0));
    QTest::mouseClick(List()->viewport(), Qt::LeftButton, row == 3 ? Qt::NoModifier : Qt::ControlModifier,
                      rect.center());
  }
  ASSERT_EQ(SelectedRows(), (std::vector<int>{3, 5, 7}));
  // Moving the view keeps only the first selected line, row 3, so Change, which needs exactly one
  // line, is enabled again.
  Click(lb::ViewRight);
  EXPECT_EQ(dialog_->HeaderText(), ToQt(ListHeader(1)));
  EXPECT_EQ(Line(0), ToQt(ListLine(Customer(1), 1)));
  EXPECT_EQ(SelectedRows(), (std::vector<int>{3}));
  EXPECT_TRUE(Enabled(lb::Change));
  // The last view: "Nr." and the remark on every line.
  Click(lb::LastView);
  EXPECT_FALSE(Enabled(lb::ViewRight));
  EXPECT_FALSE(Enabled(lb::LastView));
  EXPECT_EQ(dialog_->HeaderText(), ToQt(ListHeader(11)));
  // Rows 0 and 29 hold customers 1 and 30, formatted as a four-wide number and the remark padded
  // to 60.
  for (int row : {0, 29}) {
    const std::string remark = "Bemerkung " + std::to_string(row + 1);
    EXPECT_EQ(Line(row), ToQt(Format("%4d %-60s", row + 1, remark.c_str())));
  }
  EXPECT_EQ(SelectedRows(), (std::vector<int>{3}));
  Click(lb::FirstView);
  EXPECT_EQ(dialog_->HeaderText(), ToQt(ListHeader(0)));
}

TEST_F(AddressListDialogTest, ADoubleClickChangesTheLineAndTheSum) {
  Fill(3);  // 6 marks
  Open();
  AddressInput typed = AddressInputOf(Customer(2));
  typed.Name = "Neuer Name";
  typed.Payment = 7.0f;  // was 2
  dialogs_.addressAnswers = {typed, std::nullopt};
  const QRect line = List()->visualRect(List()->model()->index(1, 0));
  QTest::mouseClick(List()->viewport(), Qt::LeftButton, Qt::NoModifier, line.center());
  QTest::mouseDClick(List()->viewport(), Qt::LeftButton, Qt::NoModifier, line.center());
  ASSERT_EQ(dialogs_.addressesAsked.size(), 1u);
  EXPECT_EQ(dialogs_.addressesAsked[0].shown, AddressInputOf(Customer(2)));
  EXPECT_EQ(dialog_->TotalText(), QStringLiteral("Summe DM:\n 11.00"));
  EXPECT_TRUE(Line(1).startsWith(QStringLiteral("   2 Neuer Name")));
  EXPECT_EQ(SelectedRows(), (std::vector<int>{1}));
  EXPECT_TRUE(workspace_.Modified());
  // Abbruch leaves line and sum.
  Click(lb::Change);
  EXPECT_EQ(dialogs_.addressesAsked.size(), 2u);
  EXPECT_EQ(dialog_->TotalText(), QStringLiteral("Summe DM:\n 11.00"));
  EXPECT_TRUE(Line(1).startsWith(QStringLiteral("   2 Neuer Name")));
}

// Rows 1, 4 and 8 hold customers 2, 5 and 9. After the delete, row 1 shows customer 3, seven lines
// remain and nothing is selected, so Delete is disabled.
TEST_F(AddressListDialogTest, DeleteAsksAndLowersTheSum) {
  Fill(10);
  Open();
  List()->selectionModel()->select(List()->model()->index(1, 0), QItemSelectionModel::Select);
  List()->selectionModel()->select(List()->model()->index(4, 0), QItemSelectionModel::Select);
  List()->selectionModel()->select(List()->model()->index(8, 0), QItemSelectionModel::Select);
  dialogs_.answers = {Answer::Yes};
  Click(lb::Delete);
  ASSERT_EQ(dialogs_.questions.size(), 1u);
  EXPECT_EQ(Cp1252ToUtf8(dialogs_.questions[0].text), "Sollen die 3 markierten Einträge gelöscht werden?");
  EXPECT_EQ(Lines(), 7);
  EXPECT_EQ(Line(1), ToQt(ListLine(Customer(3), 0)));
  // 55 - 2 - 5 - 9 marks.
  EXPECT_EQ(dialog_->TotalText(), QStringLiteral("Summe DM:\n 39.00"));
  EXPECT_TRUE(workspace_.Modified());
  EXPECT_FALSE(Enabled(lb::Delete));
}

// Deleting the only line of the second page leaves 880 records on one page. The view returns to
// page 0, all four page buttons turn off, and a single record is asked about in the singular.
TEST_F(AddressListDialogTest, DeletingTheLastPageShowsTheNewLastPage) {
  Fill(881);
  Open();
  Click(lb::LastPage);
  SelectLines(0, 0);
  dialogs_.answers = {Answer::Yes};
  Click(lb::Delete);
  EXPECT_EQ(Cp1252ToUtf8(dialogs_.questions.at(0).text), "Soll der markierte Eintrag gelöscht werden?");
  EXPECT_EQ(dialog_->State().Page(), 0);
  EXPECT_EQ(Lines(), 880);
  for (int id : {lb::PageUp, lb::PageDown, lb::FirstPage, lb::LastPage}) EXPECT_FALSE(Enabled(id)) << id;
}

// Index 949 lies on page 1 (0-based) at row 949 - 880 = 69. The lowercase "zebra" finds the record
// named "Zebra". While the non-modal find dialog is open, the list's Find button is off. Von vorn
// stays off until a match has been made.
TEST_F(AddressListDialogTest, FindPagesToTheMatchThenEndsWithTheMessage) {
  Fill(1000);
  TAddressRecord zebra = Addresses().At(949);
  zebra.Name = "Zebra";
  Addresses().SetRecord(949, zebra);
  Open();
  Click(lb::Find);
  QPointer<TFindDialog> find = dialog_->FindDialog();
  ASSERT_TRUE(find);
  EXPECT_TRUE(find->isVisible());
  EXPECT_FALSE(find->isModal());
  EXPECT_EQ(find->parent(), dialog_.get());
  EXPECT_FALSE(Enabled(lb::Find));
  EXPECT_FALSE(find->RestartButton()->isEnabled());
  QTest::keyClicks(find->TextField(), QStringLiteral("zebra"));
  find->findChild<QPushButton*>(QStringLiteral("okButton"))->click();
  // On the second page, its line selected and in view.
  EXPECT_EQ(dialog_->State().Page(), 1);
  EXPECT_EQ(SelectedRows(), (std::vector<int>{949 - 880}));
  EXPECT_TRUE(List()->viewport()->rect().intersects(List()->visualRect(List()->model()->index(69, 0))));
  EXPECT_TRUE(Enabled(lb::Change));
  EXPECT_TRUE(find->RestartButton()->isEnabled());
  EXPECT_EQ(workspace_.FindText, "zebra");
  // The next OK finds nothing more: the message, nothing selected, the dialog gone.
  find->findChild<QPushButton*>(QStringLiteral("okButton"))->click();
  ASSERT_EQ(dialogs_.informations.size(), 1u);
  EXPECT_EQ(dialogs_.informations[0].caption, "Suchen");
  EXPECT_EQ(dialogs_.informations[0].text, "Suchtext nicht gefunden oder Ende der Daten erreicht!");
  EXPECT_TRUE(SelectedRows().empty());
  EXPECT_FALSE(Enabled(lb::Change));
  // The find dialog removes itself with a deferred delete, so posted DeferredDelete events must be
  // run before the QPointer turns null.
  QApplication::processEvents();
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  EXPECT_FALSE(find);
  EXPECT_TRUE(Enabled(lb::Find));
  // Reopened: back to the first page, the last text shown, the search from the start.
  Click(lb::Find);
  find = dialog_->FindDialog();
  ASSERT_TRUE(find);
  EXPECT_EQ(dialog_->State().Page(), 0);
  EXPECT_EQ(find->TextField()->text(), QStringLiteral("zebra"));
  find->findChild<QPushButton*>(QStringLiteral("okButton"))->click();
  EXPECT_EQ(dialog_->State().Page(), 1);
  EXPECT_EQ(SelectedRows(), (std::vector<int>{69}));
  find->RestartButton()->click();
  EXPECT_EQ(dialog_->State().Page(), 0);
  EXPECT_FALSE(find->RestartButton()->isEnabled());
  EXPECT_EQ(find->SearchStart(), 0);
  find->findChild<QPushButton*>(QStringLiteral("cancelButton"))->click();
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  EXPECT_FALSE(find);
  EXPECT_TRUE(Enabled(lb::Find));
}

// Von vorn clears the selection wherever the match was. The next OK selects the same match again
// at row match % 880: 949 gives 69, and 5 stays 5.
TEST_F(AddressListDialogTest, VonVornLeavesNothingSelectedUntilTheNextMatch) {
  const struct {
    const char* name;
    int match;  // index of the one record named "Zebra"
  } cases[] = {{"match on the second page", 949}, {"match on the first page", 5}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    Addresses().Clear();
    Fill(1000);
    TAddressRecord zebra = Addresses().At(c.match);
    zebra.Name = "Zebra";
    Addresses().SetRecord(c.match, zebra);
    Open();
    Click(lb::Find);
    TFindDialog* find = dialog_->FindDialog();
    ASSERT_TRUE(find);
    QTest::keyClicks(find->TextField(), QStringLiteral("zebra"));
    QPushButton* ok = find->findChild<QPushButton*>(QStringLiteral("okButton"));
    ok->click();
    ASSERT_EQ(SelectedRows().size(), 1u);
    find->RestartButton()->click();
    EXPECT_EQ(dialog_->State().Page(), 0);
    EXPECT_TRUE(SelectedRows().empty());
    EXPECT_TRUE(List()->selectionModel()->selectedIndexes().isEmpty());
    for (int id : {lb::Change, lb::Delete, lb::Copy, lb::Print}) EXPECT_FALSE(Enabled(id)) << id;
    // The next search selects the match again.
    ok->click();
    EXPECT_EQ(SelectedRows(), (std::vector<int>{c.match % 880}));
    EXPECT_TRUE(Enabled(lb::Change));
    find->findChild<QPushButton*>(QStringLiteral("cancelButton"))->click();
    // Runs the cancelled find dialog's deferred delete before the next case opens a new list.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  }
}

// Löschen and Ändern work only on a record the user selected or found: after a delete and
// on opening "Suchen" nothing is selected, and the search starts at the top of page 1.
TEST_F(AddressListDialogTest, NothingIsSelectedAfterADeleteOrOnOpeningSuchen) {
  // Of 2000 records, only index 5 ("Zebra") and index 1505 ("Zebrafink") contain "zebra".
  Fill(2000);
  TAddressRecord zebra = Addresses().At(5);
  zebra.Name = "Zebra";
  Addresses().SetRecord(5, zebra);
  TAddressRecord late = Addresses().At(880 + 625);
  late.Name = "Zebrafink";
  Addresses().SetRecord(880 + 625, late);
  Open();
  const auto nothingSelected = [this] {
    EXPECT_TRUE(List()->selectionModel()->selectedIndexes().isEmpty());
    for (int id : {lb::Change, lb::Delete, lb::Copy, lb::Print}) EXPECT_FALSE(Enabled(id)) << id;
  };

  // The user's own selection goes when "Suchen" opens.
  const QRect line = List()->visualRect(List()->model()->index(3, 0));
  QTest::mouseClick(List()->viewport(), Qt::LeftButton, Qt::NoModifier, line.center());
  ASSERT_TRUE(Enabled(lb::Delete));
  Click(lb::Find);
  QPointer<TFindDialog> find = dialog_->FindDialog();
  ASSERT_TRUE(find);
  nothingSelected();

  // The found record deleted: its line now holds the next record, which stays unselected.
  QTest::keyClicks(find->TextField(), QStringLiteral("zebra"));
  QPushButton* ok = find->findChild<QPushButton*>(QStringLiteral("okButton"));
  ok->click();
  ASSERT_EQ(SelectedRows(), (std::vector<int>{5}));
  dialogs_.answers = {Answer::Yes};
  Click(lb::Delete);
  // Deleting index 5 moves customer 7 up into row 5, and it stays unselected.
  EXPECT_EQ(Line(5), ToQt(ListLine(Customer(7), 0)));
  nothingSelected();

  // The next match is on page 2, far down; the one after fails and closes the dialog.
  ok->click();
  ASSERT_EQ(dialog_->State().Page(), 1);
  ASSERT_EQ(SelectedRows(), (std::vector<int>{624}));
  ASSERT_GT(List()->verticalScrollBar()->value(), 0);
  ok->click();
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  ASSERT_FALSE(find);
  // Reopened: page 1 from its first line, nothing selected.
  Click(lb::Find);
  ASSERT_TRUE(dialog_->FindDialog());
  EXPECT_EQ(dialog_->State().Page(), 0);
  EXPECT_EQ(List()->verticalScrollBar()->value(), 0);
  // The row under the viewport's top-left corner is row 0, so the page is shown from its first
  // line.
  EXPECT_EQ(List()->indexAt(QPoint(2, 2)).row(), 0);
  nothingSelected();
  dialog_->FindDialog()->close();
}

// An empty search text matches each record, so every OK selects the next row.
TEST_F(AddressListDialogTest, AnEmptySearchStepsThroughEveryRecord) {
  Fill(3);
  Open();
  Click(lb::Find);
  TFindDialog* find = dialog_->FindDialog();
  QPushButton* ok = find->findChild<QPushButton*>(QStringLiteral("okButton"));
  for (int row : {0, 1, 2}) {
    ok->click();
    EXPECT_EQ(SelectedRows(), (std::vector<int>{row}));
  }
  find->close();
}

// Opening the list empties the workspace's FindText but keeps FindCaseSensitive, which the find
// dialog's check box then shows.
TEST_F(AddressListDialogTest, ANewListEmptiesTheSearchTextButKeepsTheCaseFlag) {
  Fill(3);
  workspace_.FindText = "alt";
  workspace_.FindCaseSensitive = true;
  Open();
  EXPECT_EQ(workspace_.FindText, "");
  Click(lb::Find);
  EXPECT_EQ(dialog_->FindDialog()->TextField()->text(), QString());
  EXPECT_TRUE(dialog_->FindDialog()->CaseBox()->isChecked());
  // The find dialog closes with the list.
  QPointer<TFindDialog> find = dialog_->FindDialog();
  dialog_->accept();
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  // Closing the list either deletes the find dialog, nulling the QPointer, or at least hides it.
  EXPECT_TRUE(!find || !find->isVisible());
}

// Row 2 holds customer 3, given payment 1234.5 and remark "a;b". The plain text uses ";" and
// "\r\n" with one header line and one row, so exactly two line ends. The "text/csv" data is UTF-8
// with "," separators, where "a;b" stays unquoted. One busy window is shown for the copy.
TEST_F(AddressListDialogTest, ClipboardGetsTheRowsAsTextAndCsv) {
  Fill(5);
  TAddressRecord r = Addresses().At(2);
  r.Payment = 1234.5f;
  r.Remark = "a;b";
  Addresses().SetRecord(2, r);
  Open();
  RecordingClipboardService clipboard;
  const ScopedClipboardService useClipboard(clipboard);
  SelectLines(2, 2);
  Click(lb::Copy);
  ASSERT_EQ(clipboard.sets, 1);
  const QString expected = QStringLiteral(
      "Nr.;Name;Firma;Straße;PLZ;Stadt;Telefon;Datum;Zeit;Seriennummer;ID;DM;Bemerkung\r\n"
      "3;Kunde 3;Firma;Weg 1;50667;Köln;0221;01.02.95;10:00;SN;4711;1234.50;a;b\r\n");
  EXPECT_EQ(clipboard.last->text(), expected);
  EXPECT_EQ(clipboard.last->text().count(QStringLiteral("\r\n")), 2);
  EXPECT_EQ(QString::fromUtf8(clipboard.last->data(QStringLiteral("text/csv"))),
            QStringLiteral("Nr.,Name,Firma,Straße,PLZ,Stadt,Telefon,Datum,Zeit,Seriennummer,ID,DM,Bemerkung\r\n"
                           "3,Kunde 3,Firma,Weg 1,50667,Köln,0221,01.02.95,10:00,SN,4711,1234.50,a;b\r\n"));
  EXPECT_EQ(dialogs_.busyWindows,
            (std::vector<std::string>{"Kundendaten: Kopiere markierte Kundendaten in die Zwischenablage..."}));
}

// Without a recording service, the copy goes to the system clipboard. Its text equals ExportText
// of the selected records, and a "text/csv" format is added alongside.
TEST_F(AddressListDialogTest, TheSystemClipboardHoldsTheTextWithItsLineEnds) {
  Fill(2);
  Open();
  SelectLines(0, 1);
  Click(lb::Copy);
  const QMimeData* data = QGuiApplication::clipboard()->mimeData();
  ASSERT_NE(data, nullptr);
  EXPECT_EQ(data->text(), ToQt(ExportText({Customer(1), Customer(2)})));
  EXPECT_TRUE(data->hasFormat(QStringLiteral("text/csv")));
}

// ---------------------------------------------------------------------------------------
// Command 220 in the program

TEST(AddressListCommandTest, ChangeThroughTheAddressInputDialog) {
  // Two customers sum to 3 marks. CustomersChanged refreshes the main window, for example enabling
  // its menu items, before the command is posted.
  test::MainWindowHarness h;
  h.Start();
  for (int i = 1; i <= 2; ++i) h.workspace.ParaSet().Addresses.Add(Customer(i));  // 3 marks
  h.workspace.CustomersChanged();
  test::ModalScript script;
  QString shownTotal;
  TAddressListDialog* list = nullptr;
  // Script steps answer modal dialogs in the order they open: first the list, then the address
  // input that Change opens from it.
  script.Then([&](QDialog& modal) {
    list = qobject_cast<TAddressListDialog*>(&modal);
    ASSERT_NE(list, nullptr);
    // Row 0 is customer 1, with a payment of 1 mark.
    list->List()->selectionModel()->select(list->List()->model()->index(0, 0), QItemSelectionModel::Select);
    // Clicked from the event loop, so the script answers the input dialog it opens.
    QTimer::singleShot(0, list, [&] {
      list->Button(lb::Change)->click();
      shownTotal = list->TotalText();
      list->accept();
    });
  });
  script.Then([&](QDialog& modal) {
    auto* input = qobject_cast<TAddressInputDialog*>(&modal);
    ASSERT_NE(input, nullptr);
    EXPECT_EQ(input->windowTitle(), QStringLiteral("Adresse ändern"));
    EXPECT_EQ(input->parentWidget(), list);
    EXPECT_EQ(input->PaymentEdit()->text(), QStringLiteral("1.00"));
    // Selecting all makes the typed "15,50" replace the shown "1.00", so the total becomes 3 - 1 +
    // 15.5 = 17.50.
    input->PaymentEdit()->selectAll();
    QTest::keyClicks(input->PaymentEdit(), QStringLiteral("15,50"));
    input->findChild<QPushButton*>(QStringLiteral("okButton"))->click();
  });
  h.Post(cm::AddressList);
  EXPECT_EQ(script.seen, 2);
  EXPECT_EQ(shownTotal, QStringLiteral("Summe DM:\n 17.50"));
  EXPECT_EQ(h.workspace.ParaSet().Addresses.At(0).Payment, 15.5f);
  EXPECT_TRUE(h.workspace.Modified());
}

// The deletion question comes through the harness's message boxes, answered Yes. Once no record is
// left, the list and analysis commands are disabled in both the main and the address menu. The
// workspace is marked modified, which the save field shows.
TEST(AddressListCommandTest, DeletingTheLastRecordGreysListAndChart) {
  test::MainWindowHarness h;
  TMainWindow& window = h.Start();
  for (int i = 1; i <= 2; ++i) h.workspace.ParaSet().Addresses.Add(Customer(i));
  h.workspace.CustomersChanged();
  ASSERT_TRUE(window.MenuItem(MenuId::Main, cm::AddressList)->isEnabled());
  ASSERT_TRUE(window.MenuItem(MenuId::Main, cm::Analysis)->isEnabled());
  h.boxes.Answer(MessageAnswer::Yes);
  test::ModalScript script;
  QString shownTotal;
  script.Then([&](QDialog& modal) {
    auto* list = qobject_cast<TAddressListDialog*>(&modal);
    ASSERT_NE(list, nullptr);
    list->List()->selectAll();
    list->Button(lb::Delete)->click();
    shownTotal = list->TotalText();
    EXPECT_EQ(list->List()->model()->rowCount(), 0);
    list->accept();
  });
  h.Post(cm::AddressList);
  EXPECT_EQ(script.seen, 1);
  ASSERT_EQ(h.boxes.boxes.size(), 1u);
  EXPECT_EQ(h.boxes.boxes[0].caption, QStringLiteral("Adressen löschen"));
  EXPECT_EQ(h.boxes.boxes[0].text, QStringLiteral("Sollen die 2 markierten Einträge gelöscht werden?"));
  EXPECT_EQ(h.boxes.boxes[0].icon, MessageIcon::Question);
  // The amount is padded to a fixed width, so zero appears as "  0.00".
  EXPECT_EQ(shownTotal, QStringLiteral("Summe DM:\n  0.00"));
  for (MenuId menu : {MenuId::Main, MenuId::Address}) {
    EXPECT_FALSE(window.MenuItem(menu, cm::AddressList)->isEnabled());
    EXPECT_FALSE(window.MenuItem(menu, cm::Analysis)->isEnabled());
  }
  EXPECT_TRUE(h.workspace.Modified());
  EXPECT_EQ(h.SaveField(), "SPEICHERN");
  EXPECT_EQ(h.MessageField(), Cp1252ToUtf8(window.IdleText()));
}

}  // namespace
}  // namespace vlx
