/*
 * Checks the overview dialog opened by the overview command. The dialog has eight rows of
 * label/value pairs named label0..7 and value0..7. They show the file name, release date, master
 * file, the count of further files, target directory, active options, Caesar keys and
 * shift-register settings. RunOverview scripts the modal dialog: it collects the value texts,
 * compares them with ValueText, and presses Help and then OK. After the command returns, the
 * status line must read ready again. The last test builds the dialog directly and checks how
 * TPathLabel shortens long paths to the window width.
 */
#include "params/ui/overview_dialog.h"

#include <gtest/gtest.h>

#include <QLabel>
#include <QPushButton>
#include <QTest>

#include "params/para_file.h"
#include "platform/clock.h"
#include "platform/command_ids.h"
#include "platform/cp1252.h"
#include "platform/ui/path_label.h"
#include "support/recording_feedback.h"
#include "support/temp_dir.h"
#include "support/ui/main_window_harness.h"
#include "support/ui/modal_script.h"
#include "support/ui/qt_print.h"

namespace vlx {
namespace {

// Runs "&Übersicht" in the main window and returns the value lines the dialog showed.
class OverviewTest : public ::testing::Test {
 protected:
  void SetUp() override { h_.Start(); }

  QStringList RunOverview() {
    QStringList lines;
    // The handler is queued before the command is posted, because the dialog runs modally inside
    // Post and the script answers it there.
    modals_.Then([&](QDialog& dialog) {
      EXPECT_EQ(dialog.windowTitle(), QString::fromUtf8("Übersicht über Vendolux-Parameter"));
      for (int row = 0; row < 8; ++row) {
        auto* label = dialog.findChild<QLabel*>(QStringLiteral("label%1").arg(row));
        auto* value = dialog.findChild<QLabel*>(QStringLiteral("value%1").arg(row));
        EXPECT_TRUE(label && value) << row;
        // A missing row rejects the dialog, so the modal loop ends instead of blocking the test.
        if (!label || !value) return dialog.reject();
        lines << value->text();
      }
      // ValueText is the value rows joined by newlines, with one trailing newline.
      EXPECT_EQ(static_cast<TOverviewDialog&>(dialog).ValueText(), lines.join('\n') + '\n');
      // Help is pressed before OK; callers then check that exactly one help request was recorded.
      QTest::mouseClick(dialog.findChild<QPushButton*>("helpButton"), Qt::LeftButton);
      QTest::mouseClick(dialog.findChild<QPushButton*>("okButton"), Qt::LeftButton);
    });
    h_.Post(cm::ParaOverview);
    EXPECT_EQ(h_.MessageField(), " bereit");
    return lines;
  }

  test::TempDir dir_;
  test::MainWindowHarness h_;
  test::ModalScript modals_;
};

TEST_F(OverviewTest, NewSetShowsUnnamedTodayAndTheDefaultKeys) {
  FixedClock clock({2026, 12, 17, 9, 30});
  ScopedClock useClock(clock);
  h_.Post(cm::ParaNew);
  // For the default set, the Caesar keys are shown signed and three spaces apart, the shift start
  // in hex (A5) and the two feedback values in decimal.
  EXPECT_EQ(RunOverview(), (QStringList{"(unbenannt)", "17.12.26", "(unbenannt)", "0", "(unbenannt)",
                                        " Kopie Kunde Name", "+7   -3   +12", "A5   3   6"}));
  ASSERT_EQ(h_.help.requests.size(), 1u);
  EXPECT_EQ(h_.help.requests[0].context, 1005);
  // Looking at the overview must not mark the set as changed.
  EXPECT_FALSE(h_.workspace.Modified());
}

TEST_F(OverviewTest, LoadedSetShowsItsValuesAndANegativeStartAsFourHexDigits) {
  TParaSet set;
  set.Reset();
  set.SourceFile = "/produkte/Tool.exe";
  set.TargetDir = "/mnt/Diskette/";
  set.MoreFiles.Add("liesmich.txt");
  set.MoreFiles.Add("hilfe.hlp");
  set.CopyFiles = set.RecordCustomer = set.InsertName = 0;
  set.InsertFirm = 1;
  set.CaesarKey1 = 0;
  set.CaesarKey2 = -16;
  set.CaesarKey3 = 16;
  // A start of -2 is shown as FFFE, the four hex digits of its 16-bit two's complement.
  set.ShiftStart = -2;
  set.ShiftFeedback1 = 0;
  set.ShiftFeedback2 = 7;
  set.ReleaseDate = "01.04.95";
  const std::string path = dir_.File("Produkt.vlx");
  test::RecordingFeedback quiet;
  // The set goes through the file and back, so the workspace holds what a real load gives.
  // ApplyLoadedParaSet then updates the state that depends on it.
  ASSERT_EQ(WriteParaFile(path, set, quiet), kFileDone);
  h_.workspace.SetFileName(path);
  ASSERT_EQ(ReadParaFile(path, h_.workspace.ParaSet(), quiet), kFileDone);
  h_.workspace.ApplyLoadedParaSet(quiet);

  // Of the four options only InsertFirm is on, so row 5 reads " Firma". Each shown option is led
  // by a space, as " Kopie Kunde Name" above shows.
  EXPECT_EQ(RunOverview(), (QStringList{QString::fromStdString(path), "01.04.95", "/produkte/Tool.exe", "2",
                                        "/mnt/Diskette/", " Firma", "+0   -16   +16", "FFFE   0   7"}));

  // No activity at all: an empty line keeps the lines in step with their labels.
  h_.workspace.ParaSet().InsertFirm = 0;
  const QStringList lines = RunOverview();
  ASSERT_EQ(lines.size(), 8);
  EXPECT_EQ(lines[5], "");
  EXPECT_EQ(lines[6], "+0   -16   +16");
}

// A path longer than the window: shortened in the middle, so its file name stays in
// sight, whole in the tool tip; a wider window shows more of it.
TEST(OverviewDialogTest, LongPathsAreShortenedInTheMiddle) {
  TParaSet set;
  set.Reset();
  // Paths are CP1252 byte strings. \xfc ends its literal so that the hex escape does not also take
  // the following "d", which is a hex digit.
  const std::string folder =
      "/home/anna/Kundenprojekte-2026/Vertrieb-S\xfc"
      "ddeutschland/Produktlinie-Professional/";
  set.SourceFile = folder + "Auslieferung/vendoplan.exe";
  set.TargetDir = "/mnt/d/";
  const std::string fileName = folder + "Fr\xfchjahr/vendoplan-kunden.vlx";
  TOverviewDialog dialog(nullptr, set, fileName);
  // A width of 420 is narrower than either long path, which forces shortening.
  dialog.resize(420, dialog.height());
  dialog.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&dialog));

  struct Row {
    int row;
    std::string full;
    const char* end;
  } rows[] = {{0, fileName, "vendoplan-kunden.vlx"}, {2, set.SourceFile, "vendoplan.exe"}};
  int narrowShown[2] = {};
  for (int i = 0; i < 2; ++i) {
    auto* value = dialog.findChild<TPathLabel*>(QStringLiteral("value%1").arg(rows[i].row));
    ASSERT_NE(value, nullptr) << rows[i].row;
    // The expected text is converted from CP1252, so it matches the label's text and tool tip.
    const QString full = QString::fromStdString(Cp1252ToUtf8(rows[i].full));
    EXPECT_EQ(value->text(), full);
    EXPECT_EQ(value->toolTip(), full);
    const QString shown = value->ShownText();
    // U+2026 is the ellipsis that marks the left-out middle.
    EXPECT_TRUE(shown.contains(QChar(0x2026))) << shown.toStdString();
    EXPECT_TRUE(shown.startsWith("/home/")) << shown.toStdString();
    EXPECT_TRUE(shown.endsWith(rows[i].end)) << shown.toStdString();
    // The shown text fits inside the label's contents rectangle.
    EXPECT_LE(value->fontMetrics().horizontalAdvance(shown), value->contentsRect().width());
    narrowShown[i] = shown.size();
  }
  // Within the dialog, not cut off at its edge.
  auto* first = dialog.findChild<TPathLabel*>("value0");
  // The right edge of the first value, mapped into dialog coordinates, lies within the dialog's
  // width.
  EXPECT_LE(first->mapTo(&dialog, first->rect().topRight()).x(), dialog.width());

  dialog.resize(900, dialog.height());
  // Events are processed so the resize and relayout happen before ShownText is read again.
  QCoreApplication::processEvents();
  EXPECT_GT(first->ShownText().size(), narrowShown[0]);
  // The short target directory is shown whole.
  EXPECT_EQ(dialog.findChild<TPathLabel*>("value4")->ShownText(), "/mnt/d/");
}

}  // namespace
}  // namespace vlx
