#include "params/ui/overview_dialog.h"

#include <QLabel>
#include <QPushButton>
#include <QTest>
#include <gtest/gtest.h>

#include "platform/command_ids.h"
#include "params/para_file.h"
#include "platform/clock.h"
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
    modals_.Then([&](QDialog& dialog) {
      EXPECT_EQ(dialog.windowTitle(), QString::fromUtf8("Übersicht über Vendolux-Parameter"));
      auto* values = dialog.findChild<QLabel*>("values");
      auto* labels = dialog.findChild<QLabel*>("labels");
      EXPECT_TRUE(values && labels);
      if (!values || !labels) return dialog.reject();
      lines = values->text().split('\n');
      EXPECT_EQ(labels->text().split('\n').size(), 8);
      EXPECT_EQ(static_cast<TOverviewDialog&>(dialog).ValueText(), lines.join('\n') + '\n');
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
  EXPECT_EQ(RunOverview(), (QStringList{"(unbenannt)", "17.12.26", "(unbenannt)", "0", "(unbenannt)",
                                        " Kopie Kunde Name", "+7   -3   +12", "A5   3   6"}));
  ASSERT_EQ(h_.help.requests.size(), 1u);
  EXPECT_EQ(h_.help.requests[0].context, 1005);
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
  set.ShiftStart = -2;
  set.ShiftFeedback1 = 0;
  set.ShiftFeedback2 = 7;
  set.ReleaseDate = "01.04.95";
  const std::string path = dir_.File("Produkt.vlx");
  test::RecordingFeedback quiet;
  ASSERT_EQ(WriteParaFile(path, set, quiet), kFileDone);
  h_.workspace.SetFileName(path);
  ASSERT_EQ(ReadParaFile(path, h_.workspace.ParaSet(), quiet), kFileDone);
  h_.workspace.ApplyLoadedParaSet(quiet);

  EXPECT_EQ(RunOverview(), (QStringList{QString::fromStdString(path), "01.04.95", "/produkte/Tool.exe", "2",
                                        "/mnt/Diskette/", " Firma", "+0   -16   +16", "FFFE   0   7"}));

  // No activity at all: an empty line keeps the lines in step with their labels.
  h_.workspace.ParaSet().InsertFirm = 0;
  const QStringList lines = RunOverview();
  ASSERT_EQ(lines.size(), 8);
  EXPECT_EQ(lines[5], "");
  EXPECT_EQ(lines[6], "+0   -16   +16");
}

}  // namespace
}  // namespace vlx
