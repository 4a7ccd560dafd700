// The customer-disk commands in a real main window: the menu states that follow the
// settings, the activities dialog, and "Los!" with its busy window and address dialog.
#include "diskwriter/ui/diskwriter_commands.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "addresses/ui/address_input_dialog.h"
#include "diskwriter/placeholder.h"
#include "diskwriter/ui/activities_dialog.h"
#include "diskwriter/ui/busy_window.h"
#include "platform/command_ids.h"
#include "platform/cp1252.h"
#include "platform/ui/qt_text.h"
#include "support/current_path.h"
#include "support/temp_dir.h"
#include "support/ui/main_window_harness.h"
#include "support/ui/modal_script.h"

namespace vlx {
namespace {

namespace fs = std::filesystem;

const std::string kMaster = "MZ" + std::string(100, '.') + "NameNameNameNameName" + "--" + "FirmFirmFirmFirmFirm";

class DiskwriterCommandsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    fs::create_directories(dir_.path() / "produkt");
    fs::create_directories(dir_.path() / "disk");
    test::WriteFileBytes(dir_.path() / "produkt" / "prog.exe", kMaster);
    h_.Start();
    h_.window->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(h_.window.get()));
  }

  TMainWindow& W() { return *h_.window; }
  TParaSet& Set() { return W().Workspace().ParaSet(); }
  bool Enabled(int command) { return W().MenuItem(MenuId::Main, command)->isEnabled(); }
  static TBusyWindow* OpenBusyWindow() {
    for (QWidget* widget : QApplication::topLevelWidgets())
      if (auto* busy = qobject_cast<TBusyWindow*>(widget); busy && busy->isVisible()) return busy;
    return nullptr;
  }

  test::TempDir dir_;
  test::ScopedCurrentPath cwd_;
  test::MainWindowHarness h_;
  test::ModalScript modals_;
};

TEST_F(DiskwriterCommandsTest, ChoosingTargetThenMasterEnablesTheFurtherFilesAndTheRun) {
  EXPECT_FALSE(Enabled(cm::FurtherFiles));
  EXPECT_FALSE(Enabled(cm::Run));

  // The directory dialog starts in the current directory; OK takes it.
  fs::current_path(dir_.path() / "disk");
  modals_.Then([](QDialog& dialog) {
    EXPECT_EQ(dialog.windowTitle(), "Zielverzeichnis");
    QTest::mouseClick(dialog.findChild<QPushButton*>("okButton"), Qt::LeftButton);
  });
  h_.Post(cm::TargetDir);
  EXPECT_EQ(Set().TargetDir, dir_.File("disk/"));
  EXPECT_FALSE(Enabled(cm::FurtherFiles));
  EXPECT_FALSE(Enabled(cm::Run));
  EXPECT_EQ(h_.SaveField(), "SPEICHERN");

  const std::string master = dir_.File("produkt/prog.exe");
  modals_.Then([&](QDialog& dialog) {
    EXPECT_EQ(dialog.windowTitle(), "Quelldatei");
    dialog.findChild<QLineEdit*>("nameEdit")->setText(ToQt(master));
    QTest::mouseClick(dialog.findChild<QPushButton*>("okButton"), Qt::LeftButton);
  });
  h_.Post(cm::SourceFile);
  EXPECT_EQ(Set().SourceFile, master);
  EXPECT_TRUE(Enabled(cm::FurtherFiles));
  EXPECT_TRUE(Enabled(cm::Run));
  EXPECT_TRUE(h_.boxes.boxes.empty());
  EXPECT_EQ(h_.MessageField(), " bereit");
}

TEST_F(DiskwriterCommandsTest, ActivitiesConfirmedThroughTheMenuAreStoredAndMarkTheSet) {
  modals_.Then([](QDialog& dialog) {
    auto* activities = qobject_cast<TActivitiesDialog*>(&dialog);
    ASSERT_NE(activities, nullptr);
    activities->RecordCustomerBox()->click();
    QTest::mouseClick(dialog.findChild<QPushButton*>("okButton"), Qt::LeftButton);
  });
  h_.Post(cm::Activities);
  EXPECT_EQ(ActivitiesOf(Set()), (WriteActivities{true, false, false, false}));
  EXPECT_EQ(h_.SaveField(), "SPEICHERN");

  modals_.Then([](QDialog& dialog) {
    QTest::mouseClick(dialog.findChild<QPushButton*>("cancelButton"), Qt::LeftButton);
  });
  W().Workspace().MarkSaved();
  h_.Post(cm::Activities);
  EXPECT_EQ(h_.SaveField(), "") << "Abbruch changes nothing";
}

TEST_F(DiskwriterCommandsTest, LosShowsTheBusyWindowWhileItAsksForTheCustomer) {
  Set().SourceFile = dir_.File("produkt/prog.exe");
  Set().TargetDir = dir_.File("disk/");
  Set().InsertFirm = 1;
  W().Workspace().DiskSettingsChanged();
  ASSERT_TRUE(Enabled(cm::Run));
  EXPECT_FALSE(Enabled(cm::AddressList));

  modals_.Then([this](QDialog& dialog) {
    auto* input = qobject_cast<TAddressInputDialog*>(&dialog);
    ASSERT_NE(input, nullptr);
    EXPECT_EQ(dialog.windowTitle(), "Adresse eingeben");
    EXPECT_EQ(h_.MessageField(), " erfrage Kundendaten");
    // The master is copied already, but takes its name only once stamped; the busy
    // window stands beside the dialog.
    EXPECT_FALSE(fs::exists(dir_.path() / "disk" / "prog.exe"));
    TBusyWindow* busy = OpenBusyWindow();
    ASSERT_NE(busy, nullptr);
    EXPECT_EQ(busy->windowTitle(), "Los!");
    EXPECT_EQ(busy->Text(), "Arbeite...");
    EXPECT_EQ(busy->parentWidget(), &W());
    input->NameEdit()->insert(QStringLiteral("Jürgen Müller"));
    QTest::keyClicks(input->FirmEdit(), "ACME");
    input->PaymentEdit()->selectAll();
    QTest::keyClicks(input->PaymentEdit(), "49,90");
    QTest::mouseClick(dialog.findChild<QPushButton*>("okButton"), Qt::LeftButton);
  });
  h_.Post(cm::Run);

  EXPECT_EQ(modals_.seen, 1);
  EXPECT_EQ(OpenBusyWindow(), nullptr);
  EXPECT_TRUE(h_.boxes.boxes.empty());
  const std::string copy = test::ReadFileBytes(dir_.path() / "disk" / "prog.exe");
  EXPECT_EQ(copy.substr(102, 20), StampedText(Ansi("Jürgen Müller")));
  EXPECT_EQ(copy.substr(124, 20), StampedText("ACME"));
  ASSERT_EQ(Set().Addresses.Count(), 1);
  EXPECT_EQ(Set().Addresses.At(0).Payment, 49.9f);
  EXPECT_TRUE(Enabled(cm::AddressList));
  EXPECT_TRUE(W().MenuItem(MenuId::Address, cm::Analysis)->isEnabled());
  EXPECT_EQ(h_.SaveField(), "SPEICHERN");
  EXPECT_EQ(h_.MessageField(), " bereit");
}

}  // namespace
}  // namespace vlx
