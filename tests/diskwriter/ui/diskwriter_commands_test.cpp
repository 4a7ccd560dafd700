// The customer-disk commands in a real main window: the menu states that follow the
// settings, the activities dialog, "Los!" with its busy window and address dialog, and
// "Aufträge abarbeiten..." from the choice of the order list to the summary.
#include "diskwriter/ui/diskwriter_commands.h"

#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <string>
#include <tuple>
#include <utility>
#include <vector>

#include "addresses/ui/address_input_dialog.h"
#include "diskwriter/batch_command.h"
#include "diskwriter/placeholder.h"
#include "diskwriter/ui/activities_dialog.h"
#include "diskwriter/ui/busy_window.h"
#include "params/para_file.h"
#include "platform/command_ids.h"
#include "platform/cp1252.h"
#include "platform/file_lock.h"
#include "platform/file_result.h"
#include "platform/path.h"
#include "platform/ui/qt_text.h"
#include "support/current_path.h"
#include "support/recording_feedback.h"
#include "support/saved_set.h"
#include "support/temp_dir.h"
#include "support/ui/main_window_harness.h"
#include "support/ui/modal_script.h"

namespace vlx {
namespace {

namespace fs = std::filesystem;

// The layout fixes the offsets checked later: "MZ" and 100 dots put the name placeholder at 102,
// and the two dashes after its 20 bytes put the firm at 124.
const std::string kMaster = "MZ" + std::string(100, '.') + "NameNameNameNameName" + "--" + "FirmFirmFirmFirmFirm";

// SetUp writes the master to produkt/prog.exe next to an empty disk directory, then starts and
// shows the main window. Members are destroyed in reverse order, so modals_, the harness and cwd_
// go before dir_ is removed.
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
  // The busy window has the main window as parent but is listed among the top-level windows; only
  // a visible one counts, so a hidden or closed window gives nullptr.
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

// The further files, the run and the orders all stay disabled after the target alone and become
// enabled only once the master is chosen as well.
TEST_F(DiskwriterCommandsTest, ChoosingTargetThenMasterEnablesTheFurtherFilesAndTheRun) {
  EXPECT_FALSE(Enabled(cm::FurtherFiles));
  EXPECT_FALSE(Enabled(cm::Run));
  EXPECT_FALSE(Enabled(cm::RunOrders));

  // The directory dialog starts in the current directory; OK takes it.
  fs::current_path(dir_.path() / "disk");
  modals_.Then([](QDialog& dialog) {
    EXPECT_EQ(dialog.windowTitle(), "Zielverzeichnis");
    QTest::mouseClick(dialog.findChild<QPushButton*>("okButton"), Qt::LeftButton);
  });
  h_.Post(cm::TargetDir);
  // The chosen directory is stored with a trailing slash.
  EXPECT_EQ(Set().TargetDir, dir_.File("disk/"));
  EXPECT_FALSE(Enabled(cm::FurtherFiles));
  EXPECT_FALSE(Enabled(cm::Run));
  EXPECT_FALSE(Enabled(cm::RunOrders));
  // "SPEICHERN" in the save field shows that the set now differs from its file.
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
  EXPECT_TRUE(Enabled(cm::RunOrders));
  EXPECT_TRUE(h_.boxes.boxes.empty());
  // The status text starts with a blank.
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
  // With the default flags, clearing the customer data also stores both insertions off, leaving
  // only the file copy.
  EXPECT_EQ(ActivitiesOf(Set()), (WriteActivities{true, false, false, false}));
  EXPECT_EQ(h_.SaveField(), "SPEICHERN");

  modals_.Then(
      [](QDialog& dialog) { QTest::mouseClick(dialog.findChild<QPushButton*>("cancelButton"), Qt::LeftButton); });
  // Marking the set saved first empties the save field, so an empty field after Abbruch shows that
  // nothing was marked.
  W().Workspace().MarkSaved();
  h_.Post(cm::Activities);
  EXPECT_EQ(h_.SaveField(), "") << "Abbruch changes nothing";
}

TEST_F(DiskwriterCommandsTest, LosShowsTheBusyWindowWhileItAsksForTheCustomer) {
  Set().SourceFile = dir_.File("produkt/prog.exe");
  Set().TargetDir = dir_.File("disk/");
  Set().InsertFirm = 1;
  // Direct edits of Set() reach the menu only through DiskSettingsChanged, as the ASSERT after it
  // relies on.
  W().Workspace().DiskSettingsChanged();
  ASSERT_TRUE(Enabled(cm::Run));
  // The address list stays disabled while the set holds no addresses; the one recorded below
  // enables it.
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
    // The name goes in through insert, while firm and payment are typed as keys; the payment text
    // is selected first so typing replaces it.
    input->NameEdit()->insert(QStringLiteral("Jürgen Müller"));
    QTest::keyClicks(input->FirmEdit(), "ACME");
    input->PaymentEdit()->selectAll();
    // The decimal comma is read as 49.9, the value checked below.
    QTest::keyClicks(input->PaymentEdit(), "49,90");
    QTest::mouseClick(dialog.findChild<QPushButton*>("okButton"), Qt::LeftButton);
  });
  h_.Post(cm::Run);

  EXPECT_EQ(modals_.seen, 1);
  EXPECT_EQ(OpenBusyWindow(), nullptr);
  EXPECT_TRUE(h_.boxes.boxes.empty());
  const std::string copy = test::ReadFileBytes(dir_.path() / "disk" / "prog.exe");
  // The stamps land at 102 and 124, where kMaster holds the two placeholders.
  EXPECT_EQ(copy.substr(102, 20), StampedText(Ansi("Jürgen Müller")));
  EXPECT_EQ(copy.substr(124, 20), StampedText("ACME"));
  ASSERT_EQ(Set().Addresses.Count(), 1);
  EXPECT_EQ(Set().Addresses.At(0).Payment, 49.9f);
  EXPECT_TRUE(Enabled(cm::AddressList));
  EXPECT_TRUE(W().MenuItem(MenuId::Address, cm::Analysis)->isEnabled());
  EXPECT_EQ(h_.SaveField(), "SPEICHERN");
  EXPECT_EQ(h_.MessageField(), " bereit");
}

// An untitled set is refused before any dialog opens: no modal is seen, one box explains why, no
// disk is made and no address is recorded.
TEST_F(DiskwriterCommandsTest, OrdersAreRefusedForASetWithoutAFileBeforeAnythingIsAsked) {
  Set().SourceFile = dir_.File("produkt/prog.exe");
  Set().TargetDir = dir_.File("disk/");
  W().Workspace().DiskSettingsChanged();
  ASSERT_TRUE(Enabled(cm::RunOrders));
  ASSERT_TRUE(W().Workspace().Untitled());
  h_.Post(cm::RunOrders);
  EXPECT_EQ(modals_.seen, 0);
  ASSERT_EQ(h_.boxes.boxes.size(), 1u);
  EXPECT_EQ(h_.boxes.boxes[0].caption, QStringLiteral("Aufträge abarbeiten"));
  EXPECT_EQ(h_.boxes.boxes[0].text,
            QStringLiteral("Die Parameterdatei hat noch keinen Namen.\nJede erstellte Kundendiskette wird sofort in "
                           "ihr festgehalten: Speichern Sie sie zuerst mit „speichern unter...“."));
  EXPECT_TRUE(fs::is_empty(dir_.path() / "disk"));
  EXPECT_EQ(Set().Addresses.Count(), 0);
}

// Runs `action` once when a busy window paints `text`: the batch's window shows "Auftrag N
// von M..." from the moment the disk before was saved until the next is made.
class WhileBusyWindowShows final : public QObject {
 public:
  WhileBusyWindowShows(QString text, std::function<void()> action)
      : text_(std::move(text)), action_(std::move(action)) {
    // An application-wide filter sees the events of every object, so the busy window is caught
    // without a pointer to it.
    QApplication::instance()->installEventFilter(this);
  }
  ~WhileBusyWindowShows() override { QApplication::instance()->removeEventFilter(this); }

  bool ran = false;

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override {
    // `ran` lets the action run on the first matching paint only; later paints of the same text
    // pass untouched.
    if (!ran && event->type() == QEvent::Paint)
      if (auto* busy = qobject_cast<TBusyWindow*>(watched); busy && busy->Text() == text_) {
        ran = true;
        action_();
      }
    // Returning false lets the paint go on, so the batch behaves as it would without the filter.
    return false;
  }

 private:
  QString text_;
  std::function<void()> action_;
};

// The demo product in a directory of its own, loaded as the program loads a file given
// on its command line; its paths are relative to that directory.
class WorkOffOrdersTest : public DiskwriterCommandsTest {
 protected:
  // This SetUp replaces the base SetUp rather than calling it, so the harness starts once, with
  // the parameter file as its argument.
  void SetUp() override {
    // The demo files are copied into the temporary directory, so the batch never writes to the
    // originals.
    const fs::path demo = fs::weakly_canonical(VENDOLUX_FIXTURES "/../../examples/demo");
    for (const char* name : {"demo.vlx", "vendoplan.exe", "liesmich.txt"})
      fs::copy_file(demo / name, dir_.path() / name);
    fs::create_directory(dir_.path() / "kundendiskette");
    // The parameter file's paths are relative to its directory, so it becomes the current
    // directory before the start.
    fs::current_path(dir_.path());
    h_.Start({Vlx()});
    h_.window->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(h_.window.get()));
    ASSERT_FALSE(W().Workspace().Untitled());
    ASSERT_TRUE(Enabled(cm::RunOrders));
  }

  std::string Vlx() const { return dir_.File("demo.vlx"); }
  // Reads the set back from its file, as another program would see it.
  TParaSet Saved() const { return test::SavedSet(Vlx()); }
  // Answers the choice of the order list with `csv` and takes the directory the
  // directory dialog starts in.
  void ChooseListAndDirectory(const std::string& csv) {
    // `csv` is captured by value because the handler runs after this function has returned.
    modals_.Then([csv](QDialog& dialog) {
      EXPECT_EQ(dialog.windowTitle(), QStringLiteral("Auftragsliste wählen"));
      dialog.findChild<QLineEdit*>("nameEdit")->setText(ToQt(csv));
      QTest::mouseClick(dialog.findChild<QPushButton*>("okButton"), Qt::LeftButton);
    });
    modals_.Then([](QDialog& dialog) {
      EXPECT_EQ(dialog.windowTitle(), QStringLiteral("Verzeichnis für die Kundendisketten"));
      QTest::mouseClick(dialog.findChild<QPushButton*>("okButton"), Qt::LeftButton);
    });
  }
};

TEST_F(WorkOffOrdersTest, MakesEveryDiskRecordsItAtOnceAndShowsTheSummary) {
  // The third line fails and the fourth carries UTF-8 text and a thousands separator, so one list
  // covers both a rejected order and the number parsing.
  test::WriteFileBytes(dir_.path() / "auftraege.csv",
                       "Name;Firma;DM\n"
                       "Anna Schmidt;Schmidt GmbH;49,90\n"
                       "Kaputt;;12DM\n"
                       "J\xC3\xB6rg Weber;;1.234,50\n");
  const int before = Set().Addresses.Count();
  const int first = Set().NextNumber;
  ChooseListAndDirectory(dir_.File("auftraege.csv"));
  h_.Post(cm::RunOrders);

  EXPECT_EQ(modals_.seen, 2);
  EXPECT_EQ(OpenBusyWindow(), nullptr);
  ASSERT_EQ(h_.boxes.boxes.size(), 1u);
  const auto& summary = h_.boxes.boxes[0];
  EXPECT_EQ(summary.caption, QStringLiteral("Aufträge abarbeiten"));
  EXPECT_TRUE(
      summary.text.startsWith(QStringLiteral("2 Kundendisketten erstellt. 1 Auftrag ist fehlgeschlagen.\nZeile 3: ")))
      << summary.text.toStdString();

  // Each disk in its own directory, stamped with its customer.
  const std::string anna = std::to_string(first) + "_Anna Schmidt";
  // The failed order takes no number, so Jörg follows Anna with first + 1; his UTF-8 name from the
  // list appears in its Ansi form.
  const std::string joerg = std::to_string(first + 1) + Ansi("_Jörg Weber");
  for (const auto& [directory, name, firm] :
       {std::tuple{anna, std::string("Anna Schmidt"), std::string("Schmidt GmbH")},
        std::tuple{joerg, Ansi("Jörg Weber"), std::string()}}) {
    const fs::path disk = ToNativePath(dir_.File("kundendiskette/") + directory);
    const std::string copy = test::ReadFileBytes(disk / "vendoplan.exe");
    const std::string master = test::ReadFileBytes(dir_.path() / "vendoplan.exe");
    // Stamping leaves the copy's size unchanged, so the placeholder offsets found in the master
    // apply to the copy.
    ASSERT_EQ(copy.size(), master.size()) << directory;
    EXPECT_EQ(copy.substr(master.find("NameNameNameNameName"), 20), StampedText(name)) << directory;
    EXPECT_EQ(copy.substr(master.find("FirmFirmFirmFirmFirm"), 20), StampedText(firm)) << directory;
    EXPECT_TRUE(fs::exists(disk / "liesmich.txt")) << directory;
  }

  // The records in the set and in its file, which is saved.
  ASSERT_EQ(Set().Addresses.Count(), before + 2);
  EXPECT_EQ(Set().Addresses.At(before).Number, first);
  EXPECT_EQ(Set().Addresses.At(before).Name, "Anna Schmidt");
  EXPECT_EQ(Set().Addresses.At(before + 1).Name, Ansi("Jörg Weber"));
  EXPECT_EQ(Set().Addresses.At(before + 1).Payment, 1234.5f);
  const TParaSet saved = Saved();
  ASSERT_EQ(saved.Addresses.Count(), before + 2);
  EXPECT_EQ(saved.Addresses.At(before + 1).Name, Ansi("Jörg Weber"));
  // The batch writes to the directory chosen in its own dialog and leaves the set's TargetDir
  // unchanged.
  EXPECT_EQ(Set().TargetDir, dir_.File("kundendiskette/")) << "the set's own target stays";
  // The empty save field shows the set was saved with each disk, not left modified.
  EXPECT_EQ(h_.SaveField(), "");
  EXPECT_EQ(h_.MessageField(), " bereit");
}

// The batch takes the file's lock before its first disk: while another program holds it,
// no disk is made that the file could then not record.
TEST_F(WorkOffOrdersTest, AnotherProgramChangingTheFileHoldsTheBatchBackBeforeAnyDisk) {
  const std::string file = test::ReadFileBytes(Vlx());
  test::WriteFileBytes(dir_.path() / "auftraege.csv", "Name\nAnna Schmidt\n");
  FileChangeLock otherProgram;
  // Here the test itself holds the lock, standing for another program.
  ASSERT_EQ(otherProgram.Lock(Vlx(), std::chrono::milliseconds(0)), FileChangeLock::Result::kLocked);
  ::setenv("VENDOLUX_LOCK_WAIT", "0", 1);
  ChooseListAndDirectory(dir_.File("auftraege.csv"));
  h_.Post(cm::RunOrders);
  ::unsetenv("VENDOLUX_LOCK_WAIT");

  // Both dialogs are still answered: the lock is tried only after the list and the directory are
  // chosen.
  EXPECT_EQ(modals_.seen, 2);
  ASSERT_EQ(h_.boxes.boxes.size(), 1u);
  EXPECT_EQ(h_.boxes.boxes[0].text,
            QStringLiteral("Die Datei ") + ToQt(Vlx()) +
                QStringLiteral(" wird gerade von einem anderen Programm geändert.\nEs wurde nichts geändert. "
                               "Versuchen Sie es bitte gleich noch einmal."));
  EXPECT_TRUE(fs::is_empty(dir_.path() / "kundendiskette"));
  EXPECT_EQ(test::ReadFileBytes(Vlx()), file);
  // Set and file agree on the address count, since no record was added.
  EXPECT_EQ(Set().Addresses.Count(), test::SavedSet(Vlx()).Addresses.Count());
}

// Between two disks another program finds the file locked: the batch holds the lock from
// its first disk to its last.
TEST_F(WorkOffOrdersTest, TheFileStaysLockedBetweenTheDisks) {
  test::WriteFileBytes(dir_.path() / "auftraege.csv", "Name\nAnna\nBernd\nClara\n");
  const int before = Set().Addresses.Count();
  // Each probe records whether the lock can be taken and how many customers the file holds at that
  // moment.
  std::vector<std::pair<FileChangeLock::Result, int>> probes;  // the lock, the customers saved by then
  const auto probe = [&] {
    FileChangeLock otherProgram;
    probes.emplace_back(otherProgram.Lock(Vlx(), std::chrono::milliseconds(0)), Saved().Addresses.Count());
  };
  WhileBusyWindowShows second(QStringLiteral("Auftrag 2 von 3..."), probe);
  WhileBusyWindowShows third(QStringLiteral("Auftrag 3 von 3..."), probe);
  ChooseListAndDirectory(dir_.File("auftraege.csv"));
  h_.Post(cm::RunOrders);

  ASSERT_EQ(h_.boxes.boxes.size(), 1u);
  EXPECT_EQ(h_.boxes.boxes[0].text, QStringLiteral("3 Kundendisketten erstellt."));
  using Result = FileChangeLock::Result;
  // At "Auftrag 2 von 3..." one more customer is already saved and at "Auftrag 3 von 3..." two,
  // while the lock stays busy both times.
  EXPECT_EQ(probes, (std::vector<std::pair<Result, int>>{{Result::kBusy, before + 1}, {Result::kBusy, before + 2}}));
  FileChangeLock afterwards;
  // Taking the lock with no wait succeeds only because the batch released it.
  EXPECT_EQ(afterwards.Lock(Vlx(), std::chrono::milliseconds(0)), Result::kLocked) << "given back at the end";
}

// A program that ignores the lock (an editor) changes the file during the batch; the next
// save asks, and "Nein" writes nothing: no further disk is made that could not be recorded.
TEST_F(WorkOffOrdersTest, ASaveThatFailsStopsTheBatch) {
  test::WriteFileBytes(dir_.path() / "auftraege.csv", "Name\nAnna\nBernd\nClara\n");
  const int first = Set().NextNumber;
  std::string changedElsewhere;
  WhileBusyWindowShows second(QStringLiteral("Auftrag 2 von 3..."), [&] {
    TParaSet set = Saved();
    // Changing ReleaseDate and writing the file makes it differ from what the batch last saved.
    set.ReleaseDate = "01.01.30";
    test::RecordingFeedback quiet;
    ASSERT_EQ(WriteParaFile(Vlx(), set, quiet), kFileDone);
    changedElsewhere = test::ReadFileBytes(Vlx());
  });
  // The answer No is given to the question that the changed file raises at the next save.
  h_.boxes.Answer(MessageAnswer::No);
  ChooseListAndDirectory(dir_.File("auftraege.csv"));
  h_.Post(cm::RunOrders);

  ASSERT_TRUE(second.ran);
  ASSERT_EQ(h_.boxes.boxes.size(), 2u);
  EXPECT_TRUE(h_.boxes.boxes[0].text.contains(QStringLiteral("wurde inzwischen von einem anderen Programm geändert")))
      << h_.boxes.boxes[0].text.toStdString();
  EXPECT_EQ(h_.boxes.boxes[1].text,
            QStringLiteral("1 Kundendiskette erstellt. Die übrigen Aufträge wurden nicht bearbeitet."));
  // The file keeps the other program's version; the batch wrote nothing over it.
  EXPECT_EQ(test::ReadFileBytes(Vlx()), changedElsewhere);
  std::vector<std::string> made;
  for (const auto& entry : fs::directory_iterator(dir_.path() / "kundendiskette"))
    made.push_back(entry.path().filename().string());
  std::sort(made.begin(), made.end());
  // Bernd's directory exists although the summary counts one disk: the question comes at the save
  // after his disk, and Clara's is never started.
  EXPECT_EQ(made, (std::vector<std::string>{std::to_string(first) + "_Anna", std::to_string(first + 1) + "_Bernd"}))
      << "Clara's disk is not made";
}

TEST_F(WorkOffOrdersTest, AnOrderListWithoutAKnownColumnIsRefusedWithItsReason) {
  const std::string file = test::ReadFileBytes(Vlx());
  // An order list without a known column.
  test::WriteFileBytes(dir_.path() / "liste.csv", "Kunde;Preis\nAnna;1\n");
  ChooseListAndDirectory(dir_.File("liste.csv"));
  h_.Post(cm::RunOrders);
  ASSERT_EQ(h_.boxes.boxes.size(), 1u);
  EXPECT_EQ(h_.boxes.boxes[0].caption, QStringLiteral("Aufträge abarbeiten"));
  // The reason starts with the list's path and its line number.
  EXPECT_TRUE(h_.boxes.boxes[0].text.startsWith(ToQt(dir_.File("liste.csv")) +
                                                QStringLiteral(": Zeile 1: die Kopfzeile nennt keine bekannte Spalte")))
      << h_.boxes.boxes[0].text.toStdString();

  // Refusing the list makes no disk and leaves the parameter file byte for byte as it was.
  EXPECT_TRUE(fs::is_empty(dir_.path() / "kundendiskette"));
  EXPECT_EQ(test::ReadFileBytes(Vlx()), file);
}

}  // namespace
}  // namespace vlx
