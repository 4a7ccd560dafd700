/*
 * Tests the revenue chart as Qt paints it and as a window of the main program. The painting tests
 * render PaintRevenueChart into an image and read pixel colours where the chart geometry puts
 * axes, curve, marks and text. The fixture starts a main window harness with a release date and
 * three customers. It then drives the analysis command, the chart window's menu, the release-date
 * dialog and the image save dialog through posted commands and a modal script. Each test checks
 * the command's enabled and checked state, the stored release date, and the message boxes and help
 * requests the harness records.
 */
#include "analysis/ui/analysis_window.h"

#include <gtest/gtest.h>

#include <QAction>
#include <QLabel>
#include <QLineEdit>
#include <QMenuBar>
#include <QPainter>
#include <QPointer>
#include <QPushButton>
#include <QTest>
#include <filesystem>
#include <string>
#include <utility>
#include <vector>

#include "analysis/analysis_commands.h"
#include "analysis/day_number.h"
#include "analysis/revenue_chart.h"
#include "analysis/ui/line_input_dialog.h"
#include "app/ui/main_window.h"
#include "app/ui/tool_bar.h"
#include "diskwriter/ui/selection_dialogs.h"
#include "platform/command_ids.h"
#include "platform/cp1252.h"
#include "platform/ui/qt_text.h"
#include "support/current_path.h"
#include "support/temp_dir.h"
#include "support/ui/main_window_harness.h"
#include "support/ui/modal_script.h"
#include "support/ui/qt_print.h"

namespace vlx {
namespace {

using test::MainWindowHarness;

// The colours compared against rendered pixels. Render fills with kWhite, so pixels left unpainted
// stay white.
const QColor kWhite(Qt::white);
const QColor kBlack(Qt::black);
const QColor kGreen(0, 128, 0);

}  // namespace

// Lies outside the anonymous namespace and gives failing comparisons of point vectors a readable
// (x, y) form.
void PrintTo(const TPoint& point, std::ostream* os) { *os << '(' << point.x << ", " << point.y << ')'; }

namespace {

// Appends to the set's addresses directly and tells the workspace nothing; the fixture calls
// CustomersChanged afterwards.
void AddRecords(TParaSet& set, const std::vector<std::pair<std::string, float>>& entries) {
  for (const auto& [date, payment] : entries) {
    TAddressRecord record;
    record.Date = date;
    record.Payment = payment;
    set.Addresses.Add(record);
  }
}

// Points come from the set's addresses through ChartPoints; the set itself is passed as well, so
// its release date takes effect.
QImage Render(const TParaSet& set, QSize size) {
  QImage image(size, QImage::Format_RGB32);
  QPainter painter(&image);
  PaintRevenueChart(painter, size, ChartPoints(set.Addresses), set, kWhite, QFont());
  return image;
}

// A null rectangle means the whole image; both bounds are inclusive, as QRect's right and bottom
// are.
int CountPixels(const QImage& image, const QColor& colour, QRect area = {}) {
  if (area.isNull()) area = image.rect();
  int count = 0;
  for (int y = area.top(); y <= area.bottom(); ++y)
    for (int x = area.left(); x <= area.right(); ++x) count += image.pixelColor(x, y) == colour;
  return count;
}

// The painted chart: the axes, the green line ending at the top right of the plot, a
// year mark where the day of its year start maps to.
TEST(PaintRevenueChartTest, AxesLineAndYearMarkWhereTheGeometrySaysSo) {
  TParaSet set;
  set.ReleaseDate = "01.03.95";
  AddRecords(set, {{"01.04.95", 100.0f}, {"01.01.96", 150.0f}, {"15.06.96", 250.0f}});  // total 500
  const QImage image = Render(set, QSize(400, 300));
  // The frame the geometry gives for 400 by 300.
  const int left = 40, right = 379, top = 20, bottom = 269;
  for (int y : {top, 100, 200, bottom}) EXPECT_EQ(image.pixelColor(left, y), kBlack) << y;
  for (int x : {left, 200, right}) EXPECT_EQ(image.pixelColor(x, bottom), kBlack) << x;
  // The pixels just outside the axes are background, so the axes are one pixel wide there.
  EXPECT_EQ(image.pixelColor(left - 1, 150), kWhite);
  EXPECT_EQ(image.pixelColor(right + 1, bottom), kWhite);
  // The line ends at the last point: the right top corner of the plot.
  EXPECT_EQ(image.pixelColor(right, top), kGreen);
  EXPECT_EQ(image.pixelColor(right + 1, top), kWhite);
  EXPECT_GT(CountPixels(image, kGreen), 300);
  // The year mark 1996 at day 730 of the range 425 to 897, 12 pixels below the axis.
  const int x1996 = static_cast<int>((730 - 425) * (right - left) / double(897 - 425) + left + 0.5);
  for (int y = bottom + 1; y <= bottom + 8; ++y) EXPECT_EQ(image.pixelColor(x1996, y), kBlack) << y;
  EXPECT_EQ(image.pixelColor(x1996 - 1, bottom + 6), kWhite);
  EXPECT_EQ(image.pixelColor(x1996 + 1, bottom + 6), kWhite);
  // Its label below it.
  EXPECT_GT(CountPixels(image, kBlack, QRect(x1996 - 20, bottom + 13, 41, 16)), 0);
}

TEST(PaintRevenueChartTest, FiveLineMessageWhenAllPaymentsAreOfOneDay) {
  TParaSet set;
  set.ReleaseDate = "01.03.95";
  AddRecords(set, {{"01.03.95", 100.0f}, {"01.03.95", 150.0f}});
  const QImage image = Render(set, QSize(400, 300));
  EXPECT_EQ(CountPixels(image, kGreen), 0);
  EXPECT_EQ(image.pixelColor(40, 150), kWhite);  // no axis
  const QFontMetrics metrics(QFont(), &image);
  // Ink in each of the five text lines around the centre, nothing above or below them.
  auto ink = [&](QRect area) { return area.width() * area.height() - CountPixels(image, kWhite, area); };
  // The lines start 40 pixels above the centre 150 and 16 apart, so the bands at 110, 126, 142,
  // 158 and 174 must each hold ink.
  for (int offset : {-40, -24, -8, 8, 24}) EXPECT_GT(ink(QRect(100, 150 + offset, 200, 12)), 20) << offset;
  EXPECT_EQ(ink(QRect(0, 0, 400, 150 - 40 - 1)), 0);
  // Nothing may lie below the last line's top plus one font height and two pixels.
  EXPECT_EQ(ink(QRect(0, 150 + 24 + metrics.height() + 2, 400, 100)), 0);
  // Centred: as much ink left of the middle as right of it, within a few pixels' worth.
  const int leftInk = ink(QRect(0, 100, 200, 100)), rightInk = ink(QRect(200, 100, 200, 100));
  EXPECT_NEAR(leftInk, rightInk, (leftInk + rightInk) / 5);
}

// ---------------------------------------------------------------------------------------
// The window in the program

class AnalysisWindowTest : public ::testing::Test {
 protected:
  void SetUp() override {
    h_.Start();
    TParaSet& set = W().Workspace().ParaSet();
    set.ReleaseDate = "01.03.95";
    // Release 01.03.95 with totals 100, 250 and 500; CustomersChanged follows, so the workspace
    // sees the new customers before the window is shown.
    AddRecords(set, {{"01.04.95", 100.0f}, {"01.01.96", 150.0f}, {"15.06.96", 250.0f}});
    W().Workspace().CustomersChanged();
    W().show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&W()));
  }

  TMainWindow& W() { return *h_.window; }
  // Looks only at visible windows, since closing through the workspace merely hides a chart
  // window.
  TAnalysisWindow* Chart() {
    for (auto* window : W().findChildren<TAnalysisWindow*>())
      if (window->isVisible()) return window;
    return nullptr;
  }
  // Returns null when the command left no chart window visible.
  TAnalysisWindow* OpenChart() {
    h_.Post(cm::Analysis);
    TAnalysisWindow* chart = Chart();
    if (chart) {
      EXPECT_TRUE(QTest::qWaitForWindowExposed(chart));
    }
    return chart;
  }
  bool Enabled(MenuId menu) { return W().MenuItem(menu, cm::Analysis)->isEnabled(); }
  bool Checked() { return W().MenuItem(MenuId::Main, cm::Analysis)->isChecked(); }
  // The tool bar's analysis item is read in address mode, and Back leaves that mode again.
  bool ButtonEnabled() {
    h_.Post(cm::AddressMode);
    const bool enabled = W().ToolBar()->FindItem(cm::Analysis)->Enabled;
    h_.Post(cm::Back);
    return enabled;
  }
  // Enabled state is checked in both menus and the tool bar; the check mark only in the main menu.
  void ExpectChartCommand(bool enabled, bool checked) {
    EXPECT_EQ(Enabled(MenuId::Main), enabled);
    EXPECT_EQ(Enabled(MenuId::Address), enabled);
    EXPECT_EQ(ButtonEnabled(), enabled);
    EXPECT_EQ(Checked(), checked);
  }

  // Members are destroyed in reverse order: the modal script first and the current path last.
  test::ScopedCurrentPath cwd_;
  MainWindowHarness h_;
  test::ModalScript modals_;
};

TEST_F(AnalysisWindowTest, OneWindowWithItsMenuWhile230IsGreyedAndChecked) {
  ExpectChartCommand(true, false);
  QPointer<TAnalysisWindow> chart = OpenChart();
  ASSERT_NE(chart, nullptr);
  EXPECT_EQ(chart->windowTitle(), QStringLiteral("Analyse der Einnahmen"));
  EXPECT_EQ(h_.MessageField(), " bereit");
  // Days 456, 731 and 897 carry the running totals 100, 250 and 500.
  EXPECT_EQ(chart->Points(), (std::vector<TPoint>{{456, 100}, {731, 250}, {897, 500}}));
  QStringList menu;
  for (QAction* action : chart->menuBar()->actions()) menu << action->text();
  EXPECT_EQ(menu, (QStringList{"&Freigabedatum", "Bild &speichern...", "&Hilfe"}));
  // While the window is open, the command is greyed everywhere and checked.
  ExpectChartCommand(false, true);
  EXPECT_TRUE(W().Workspace().ChartWindowOpen());

  // Removing a customer while it is open keeps 230 greyed.
  W().Workspace().CustomersChanged();
  ExpectChartCommand(false, true);

  // 230 by another way (its handler) does not open a second one.
  W().RunCommand(cm::Analysis);
  QApplication::processEvents();
  int open = 0;
  for (auto* window : W().findChildren<TAnalysisWindow*>()) open += window->isVisible();
  EXPECT_EQ(open, 1);

  // Closing deletes the window, so the QPointer turns null and the command is offered again.
  chart->close();
  QApplication::processEvents();
  EXPECT_TRUE(chart.isNull());
  EXPECT_FALSE(W().Workspace().ChartWindowOpen());
  ExpectChartCommand(true, false);
}

TEST_F(AnalysisWindowTest, ClosedByANewSetByTheWorkspaceAndAtTheEnd) {
  QPointer<TAnalysisWindow> chart = OpenChart();
  ASSERT_NE(chart, nullptr);
  // A new set closes and deletes the chart; with no customers the command stays greyed, though
  // unchecked.
  h_.Post(cm::ParaNew);
  QApplication::processEvents();
  EXPECT_TRUE(chart.isNull());
  ExpectChartCommand(false, false);  // the new set has no customers

  // As the customer-disk run does before it records a customer.
  AddRecords(W().Workspace().ParaSet(), {{"01.01.95", 10.0f}, {"01.02.95", 10.0f}});
  W().Workspace().CustomersChanged();
  chart = OpenChart();
  ASSERT_NE(chart, nullptr);
  // Closing through the workspace only hides the window.
  W().Workspace().CloseChartWindow();
  EXPECT_FALSE(chart->isVisible());
  ExpectChartCommand(true, false);

  chart = OpenChart();
  ASSERT_NE(chart, nullptr);
  // Destroying the main window takes the chart with it, and the harness's workspace no longer
  // reports it open.
  h_.window.reset();
  EXPECT_TRUE(chart.isNull());
  EXPECT_FALSE(h_.workspace.ChartWindowOpen());
}

TEST_F(AnalysisWindowTest, MinimumSizeAndRedrawnAtEverySize) {
  TAnalysisWindow* chart = OpenChart();
  ASSERT_NE(chart, nullptr);
  // Opens at 400 by 300 and cannot shrink below 210 by 150.
  EXPECT_EQ(chart->size(), QSize(400, 300));
  chart->resize(100, 80);
  EXPECT_EQ(chart->size(), QSize(210, 150));
  for (QSize size : {QSize(210, 150), QSize(640, 420), QSize(333, 211)}) {
    chart->resize(size);
    QApplication::processEvents();
    const QImage shown = chart->ChartView()->grab().toImage();
    const int w = chart->ChartView()->width(), h = chart->ChartView()->height();
    ASSERT_EQ(shown.size(), QSize(w, h));
    // The plot follows the client area: axes and the line's end at the new corners.
    EXPECT_EQ(shown.pixelColor(40, h - 31), kBlack) << w << 'x' << h;
    EXPECT_EQ(shown.pixelColor(w - 21, h - 31), kBlack) << w << 'x' << h;
    EXPECT_EQ(shown.pixelColor(w - 21, 20), kGreen) << w << 'x' << h;
    // The widget's grab and ChartImage agree at every size.
    EXPECT_EQ(shown, chart->ChartImage());
  }
}

TEST_F(AnalysisWindowTest, ReleaseDateThroughTheDialog) {
  TAnalysisWindow* chart = OpenChart();
  ASSERT_NE(chart, nullptr);
  const QImage before = chart->ChartImage();
  // The script answers the next modal dialog. It checks that this is the chart-owned release-date
  // input, prefilled with the stored date and limited to ten characters, then accepts 1.1.96.
  modals_.Then([chart](QDialog& dialog) {
    auto* input = qobject_cast<TLineInputDialog*>(&dialog);
    ASSERT_NE(input, nullptr);
    EXPECT_EQ(dialog.parentWidget(), chart);
    EXPECT_EQ(dialog.windowTitle(), QStringLiteral("Freigabedatum"));
    EXPECT_EQ(dialog.findChild<QLabel*>("prompt")->text(), QStringLiteral("Datum (TT.MM.JJ):"));
    EXPECT_EQ(input->Edit()->text(), QStringLiteral("01.03.95"));
    EXPECT_EQ(input->Edit()->maxLength(), 10);
    input->Edit()->setText(QStringLiteral("1.1.96"));
    QTest::mouseClick(dialog.findChild<QPushButton*>("okButton"), Qt::LeftButton);
  });
  chart->MenuItem(cm::ReleaseDate)->trigger();
  QApplication::processEvents();
  EXPECT_EQ(modals_.seen, 1);
  // Stored exactly as typed, and the save field reports the change.
  EXPECT_EQ(W().Workspace().ParaSet().ReleaseDate, "1.1.96");
  EXPECT_EQ(h_.SaveField(), "SPEICHERN");
  EXPECT_TRUE(h_.boxes.boxes.empty());
  // The chart starts at the new day now.
  EXPECT_NE(chart->ChartImage(), before);

  // An invalid date: the information box over the chart window; nothing changes.
  W().Workspace().MarkSaved();
  modals_.Then([](QDialog& dialog) {
    qobject_cast<TLineInputDialog*>(&dialog)->Edit()->setText(QStringLiteral("29.02.95"));
    QTest::mouseClick(dialog.findChild<QPushButton*>("okButton"), Qt::LeftButton);
  });
  chart->MenuItem(cm::ReleaseDate)->trigger();
  QApplication::processEvents();
  EXPECT_EQ(W().Workspace().ParaSet().ReleaseDate, "1.1.96");
  EXPECT_FALSE(W().Workspace().Modified());
  ASSERT_EQ(h_.boxes.boxes.size(), 1u);
  const auto& box = h_.boxes.boxes[0];
  EXPECT_EQ(box.caption, QStringLiteral("Freigabedatum"));
  EXPECT_EQ(box.text, QStringLiteral("Das eingegebene Datum ist ungültig.\n"
                                     "Der Februar 1995 hat nur 28 Tage."));
  EXPECT_EQ(box.icon, MessageIcon::Information);
  EXPECT_EQ(box.buttons, MessageButtons::Ok);
  EXPECT_EQ(box.owner, chart);
}

// Typed into the real field: a four-digit year is taken whole and refused with the
// command line's text, never cut to a date of another year; blanks at the ends are
// dropped before the check; F1 opens the chart's page.
TEST_F(AnalysisWindowTest, TypedReleaseDatesAreRefusedNeverCut) {
  TAnalysisWindow* chart = OpenChart();
  ASSERT_NE(chart, nullptr);
  const QString tooLong = ToQt(ReleaseDateTooLongText());
  const struct {
    QString typed;
    const char* stored;
    QString refusal;  // empty: taken
  } cases[] = {{"01.02.2026", "01.03.95", tooLong},
               {" 01.02.26", "01.02.26", {}},
               {"01.01.1995", "01.02.26", tooLong},
               {" 1.1.96 ", "1.1.96", {}}};
  // The cases run in order on the same set, so each expected stored value is what the last
  // accepted case left; each four-digit year keeps the value before it.
  for (const auto& c : cases) {
    h_.boxes.boxes.clear();
    modals_.Then([&c](QDialog& dialog) {
      QLineEdit* edit = qobject_cast<TLineInputDialog*>(&dialog)->Edit();
      // Selecting all makes the typed text replace the prefilled date.
      edit->selectAll();
      QTest::keyClicks(edit, c.typed);
      // All ten characters of a four-digit date fit the field, so the refusal comes on acceptance
      // and not from the field cutting input.
      EXPECT_EQ(edit->text(), c.typed);
      QTest::keyClick(edit, Qt::Key_Return);
    });
    chart->MenuItem(cm::ReleaseDate)->trigger();
    QApplication::processEvents();
    EXPECT_EQ(W().Workspace().ParaSet().ReleaseDate, c.stored) << c.typed.toStdString();
    if (c.refusal.isEmpty()) {
      EXPECT_TRUE(h_.boxes.boxes.empty()) << c.typed.toStdString();
    } else {
      ASSERT_EQ(h_.boxes.boxes.size(), 1u) << c.typed.toStdString();
      EXPECT_EQ(h_.boxes.boxes[0].text, c.refusal);
    }
  }

  // F1 in the dialog asks for help context 1502 owned by the dialog; the dialog is then cancelled.
  modals_.Then([this](QDialog& dialog) {
    QTest::keyClick(qobject_cast<TLineInputDialog*>(&dialog)->Edit(), Qt::Key_F1);
    ASSERT_EQ(h_.help.requests.size(), 1u);
    EXPECT_EQ(h_.help.requests[0].context, 1502);
    EXPECT_EQ(h_.help.requests[0].owner, &dialog);
    dialog.reject();
  });
  chart->MenuItem(cm::ReleaseDate)->trigger();
  QApplication::processEvents();
  // Four typed cases plus the F1 dialog; the count runs across the whole test.
  EXPECT_EQ(modals_.seen, 5);
}

TEST_F(AnalysisWindowTest, HelpAndSavingTheImage) {
  TAnalysisWindow* chart = OpenChart();
  ASSERT_NE(chart, nullptr);
  chart->MenuItem(cm::AnalysisHelp)->trigger();
  QApplication::processEvents();
  ASSERT_EQ(h_.help.requests.size(), 1u);
  EXPECT_EQ(h_.help.requests[0].context, 1502);
  EXPECT_EQ(h_.help.requests[0].owner, chart);

  // Resized first, so the saved image's size shows that it follows the view.
  chart->resize(500, 360);
  QApplication::processEvents();
  test::TempDir dir;
  const std::string name = dir.File("umsatz");
  modals_.Then([&](QDialog& dialog) {
    auto* single = qobject_cast<TSingleFileDialog*>(&dialog);
    ASSERT_NE(single, nullptr);
    EXPECT_EQ(dialog.windowTitle(), QStringLiteral("Bild speichern"));
    EXPECT_EQ(single->HelpContext(), 1502);
    EXPECT_EQ(dialog.parentWidget(), chart);
    // The temporary name is converted from CP1252 to UTF-8 for the field and carries no extension.
    dialog.findChild<QLineEdit*>("nameEdit")->setText(QString::fromStdString(Cp1252ToUtf8(name)));
    QTest::mouseClick(dialog.findChild<QPushButton*>("okButton"), Qt::LeftButton);
  });
  chart->MenuItem(cm::SaveChartImage)->trigger();
  QApplication::processEvents();
  EXPECT_EQ(modals_.seen, 1);
  // The file is written under the typed name with .png appended.
  const QImage saved(QString::fromStdString(Cp1252ToUtf8(name + ".png")), "PNG");
  ASSERT_FALSE(saved.isNull());
  EXPECT_EQ(saved.size(), chart->ChartView()->size());
  // Converted first, because a loaded PNG may come back in a different format from ChartImage's.
  EXPECT_EQ(saved.convertToFormat(QImage::Format_RGB32), chart->ChartImage());
  EXPECT_TRUE(h_.boxes.boxes.empty());
}

}  // namespace
}  // namespace vlx
