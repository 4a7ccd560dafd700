// A day of the vendor's work in the real main window, on a copy of the demo product: every
// command runs through the menu with its real dialogs, which are answered as a user would;
// only the platform services (message boxes, launcher, clipboard, printer to PDF) are
// doubles, and the archiver is the real vendolux-lha of this build. Each step names itself
// in its failures, and the walk stops after the first step that went wrong.
#include <gtest/gtest.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QListView>
#include <QListWidget>
#include <QMimeData>
#include <QPushButton>
#include <QScrollBar>
#include <QTest>
#include <QTimer>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "addresses/ui/address_input_dialog.h"
#include "addresses/ui/address_list_dialog.h"
#include "addresses/ui/find_dialog.h"
#include "analysis/ui/analysis_window.h"
#include "analysis/ui/line_input_dialog.h"
#include "diskwriter/placeholder.h"
#include "diskwriter/ui/activities_dialog.h"
#include "diskwriter/ui/selection_dialogs.h"
#include "krypto/cipher_choice.h"
#include "krypto/ui/key_dialogs.h"
#include "lha/archive_scanner.h"
#include "lha/ui/archive_dialogs.h"
#include "lha/ui/archiver_console.h"
#include "params/para_file.h"
#include "params/recovery_copies.h"
#include "platform/command_ids.h"
#include "platform/cp1252.h"
#include "platform/ui/clipboard.h"
#include "platform/ui/printer.h"
#include "platform/ui/qt_text.h"
#include "support/current_path.h"
#include "support/patience.h"
#include "support/saved_set.h"
#include "support/temp_dir.h"
#include "support/ui/main_window_harness.h"
#include "support/ui/modal_script.h"
#include "support/ui/pdf_text.h"
#include "support/ui/qt_print.h"

namespace vlx {
namespace {

namespace fs = std::filesystem;

// Returns the first item with exactly this text, or nullptr.
QListWidgetItem* ItemNamed(QListWidget* list, const QString& text) {
  for (int i = 0; i < list->count(); ++i)
    if (list->item(i)->text() == text) return list->item(i);
  return nullptr;
}

// Scans every widget of the application; their order is not relied on, which is why RunArchiver
// tracks the consoles it has seen.
std::vector<TArchiverConsole*> Consoles() {
  std::vector<TArchiverConsole*> consoles;
  for (QWidget* widget : QApplication::allWidgets())
    if (auto* console = qobject_cast<TArchiverConsole*>(widget)) consoles.push_back(console);
  return consoles;
}

class JourneyTest : public ::testing::Test {
 protected:
  // Each test gets a fresh product directory in its own temporary directory and works inside it.
  void SetUp() override {
    savedPath_ = std::getenv("PATH") ? std::getenv("PATH") : "";
    // The product as the vendor keeps it: master, further file and parameter file in one
    // directory, the customer disks in a directory beside them.
    product_ = dir_.path() / "vendoplan";
    fs::create_directories(product_ / "kundendiskette");
    for (const char* name : {"demo.vlx", "vendoplan.exe", "liesmich.txt"})
      fs::copy_file(fs::path(VENDOLUX_DEMO) / name, product_ / name);
    // The archiver is found on the search path under its usual name.
    fs::create_directories(dir_.path() / "bin");
    fs::create_symlink(VENDOLUX_LHA, dir_.path() / "bin" / "lha");
    // The "bin" directory goes first on the search path, so its "lha" link to the build's archiver
    // is found before any other.
    setenv("PATH", ((dir_.path() / "bin").string() + ":" + savedPath_).c_str(), 1);
    fs::current_path(product_);
  }
  // Restores the search path saved in SetUp.
  void TearDown() override { setenv("PATH", savedPath_.c_str(), 1); }

  // A path inside the product directory.
  std::string P(const char* name) const { return (product_ / name).string(); }
  TMainWindow& W() { return *h_->window; }
  TParaSet& Set() { return h_->workspace.ParaSet(); }

  // The next dialog is a single-file selection dialog with `caption`: `path` typed, OK.
  void TypeFile(const QString& caption, const std::string& path) {
    // Queues a handler for the next modal dialog. If the dialog is still visible after OK, it
    // refused the name; rejecting it lets the command return and the failure show.
    modals_.Then([caption, path](QDialog& dialog) {
      ASSERT_NE(qobject_cast<TSingleFileDialog*>(&dialog), nullptr) << dialog.windowTitle().toStdString();
      EXPECT_EQ(dialog.windowTitle(), caption);
      dialog.findChild<QLineEdit*>("nameEdit")->setText(ToQt(path));
      QTest::mouseClick(dialog.findChild<QPushButton*>("okButton"), Qt::LeftButton);
      if (dialog.isVisible()) {
        ADD_FAILURE() << "the dialog refused " << path;
        dialog.reject();
      }
    });
  }
  // The next dialog asks for an address: name and firm typed, the payment replaced.
  void TypeAddress(const QString& name, const QString& firm, const QString& payment) {
    // insert adds to any preset text in name and firm, while the payment is selected first so the
    // typed value replaces it.
    modals_.Then([=](QDialog& dialog) {
      auto* input = qobject_cast<TAddressInputDialog*>(&dialog);
      ASSERT_NE(input, nullptr) << dialog.windowTitle().toStdString();
      EXPECT_EQ(dialog.windowTitle(), "Adresse eingeben");
      input->NameEdit()->insert(name);
      input->FirmEdit()->insert(firm);
      input->PaymentEdit()->selectAll();
      QTest::keyClicks(input->PaymentEdit(), payment);
      QTest::mouseClick(dialog.findChild<QPushButton*>("okButton"), Qt::LeftButton);
    });
  }
  // The next dialog is the key dialog `Dialog`: each bar moved by `steps` single steps, OK.
  template <class Dialog>
  void MoveKeys(std::array<int, 3> steps) {
    // Each of the three bars is moved by steps[i] single steps; for example {1, 2, 3} moves the
    // third bar three steps.
    modals_.Then([steps](QDialog& dialog) {
      auto* keys = qobject_cast<Dialog*>(&dialog);
      ASSERT_NE(keys, nullptr) << dialog.windowTitle().toStdString();
      for (int i = 0; i < 3; ++i)
        for (int n = 0; n < steps[i]; ++n) keys->Bar(i)->triggerAction(QAbstractSlider::SliderSingleStepAdd);
      QTest::mouseClick(dialog.findChild<QPushButton*>("okButton"), Qt::LeftButton);
    });
  }
  // Runs `command` and waits until the console of the archiver it started has shown the
  // archiver's end; returns what the console shows.
  QString RunArchiver(int command) {
    const std::size_t before = Consoles().size();
    h_->Post(command);
    const auto consoles = Consoles();
    if (consoles.size() != before + 1) {
      ADD_FAILURE() << "no archiver console was opened";
      return {};
    }
    TArchiverConsole* console = nullptr;
    for (TArchiverConsole* candidate : consoles)
      if (!started_.contains(candidate)) console = candidate;
    started_ << console;
    // Waits up to the hang limit for the console to show the archiver's end.
    const bool ended =
        QTest::qWaitFor([console] { return console->Output()->toPlainText().contains("LHA beendet"); }, test::kHangMs);
    EXPECT_TRUE(ended) << console->Output()->toPlainText().toStdString();
    return console->Output()->toPlainText();
  }
  // Runs the Krypto file command `command` on `input` and returns what it wrote.
  std::string Crypt(int command, const std::string& input, const QString& caption, const char* extension) {
    TypeFile(caption, input);
    h_->Post(command);
    const std::string output = (fs::path(input).replace_extension(extension)).string();
    EXPECT_EQ(h_->workspace.KryptoFile, output);
    EXPECT_TRUE(fs::exists(output)) << output;
    return fs::exists(output) ? test::ReadFileBytes(output) : std::string();
  }

  test::TempDir dir_;
  fs::path product_;
  test::ScopedCurrentPath cwd_;
  std::string savedPath_;
  // Built with the fixture, before SetUp changes the working directory. Being a pointer lets the
  // test destroy the window and start a new one.
  std::unique_ptr<test::MainWindowHarness> h_ = std::make_unique<test::MainWindowHarness>();
  // Handlers for the coming modal dialogs, used in the order they were queued.
  test::ModalScript modals_;
  // Consoles already used by RunArchiver.
  QList<TArchiverConsole*> started_;
};

TEST_F(JourneyTest, ADayOfTheVendorsWork) {
  h_->Start();
  W().show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&W()));
  const std::string vlx = P("demo.vlx");
  const std::string master = P("vendoplan.exe");
  // The further file's bytes, to compare with its copy and its decryption.
  const std::string readme = test::ReadFileBytes(product_ / "liesmich.txt");

  {
    SCOPED_TRACE("112: open the product");
    TypeFile(QStringLiteral("Parameterdatei öffnen"), vlx);
    h_->Post(cm::ParaOpen);
    ASSERT_EQ(h_->workspace.FileName(), vlx);
    EXPECT_EQ(h_->Caption(), ToQt("Vendolux: " + vlx));
    EXPECT_EQ(Set().Addresses.Count(), 5);
    // A freshly opened set shows no save mark; the next step's change shows "SPEICHERN".
    EXPECT_EQ(h_->SaveField(), "");
    ASSERT_FALSE(HasFailure());
  }
  {
    SCOPED_TRACE("121: choose the master");
    TypeFile("Quelldatei", master);
    h_->Post(cm::SourceFile);
    ASSERT_EQ(Set().SourceFile, master);
    EXPECT_EQ(Set().MoreFiles.Count(), 0) << "a new master empties the further files";
    EXPECT_EQ(h_->SaveField(), "SPEICHERN");
    ASSERT_FALSE(HasFailure());
  }
  {
    SCOPED_TRACE("122: choose the further files");
    modals_.Then([](QDialog& dialog) {
      ASSERT_NE(qobject_cast<TMultiFileDialog*>(&dialog), nullptr) << dialog.windowTitle().toStdString();
      EXPECT_EQ(dialog.windowTitle(), "weitere Dateien");
      auto* files = dialog.findChild<QListWidget*>("fileList");
      QListWidgetItem* item = ItemNamed(files, "liesmich.txt");
      ASSERT_NE(item, nullptr);
      item->setSelected(true);
      QTest::mouseClick(dialog.findChild<QPushButton*>("okButton"), Qt::LeftButton);
    });
    h_->Post(cm::FurtherFiles);
    ASSERT_EQ(std::vector<std::string>(Set().MoreFiles.begin(), Set().MoreFiles.end()),
              std::vector<std::string>{"liesmich.txt"});
    ASSERT_FALSE(HasFailure());
  }
  {
    SCOPED_TRACE("123: choose the target directory");
    // The dialog is answered with OK alone, so the working directory is switched to the disk
    // directory for it and back afterwards. The target is stored with a trailing slash.
    fs::current_path(product_ / "kundendiskette");
    modals_.Then([](QDialog& dialog) {
      ASSERT_NE(qobject_cast<TDirectoryDialog*>(&dialog), nullptr) << dialog.windowTitle().toStdString();
      EXPECT_EQ(dialog.windowTitle(), "Zielverzeichnis");
      QTest::mouseClick(dialog.findChild<QPushButton*>("okButton"), Qt::LeftButton);
    });
    h_->Post(cm::TargetDir);
    fs::current_path(product_);
    ASSERT_EQ(Set().TargetDir, P("kundendiskette") + "/");
    ASSERT_FALSE(HasFailure());
  }
  {
    SCOPED_TRACE("124: choose the activities");
    modals_.Then([](QDialog& dialog) {
      auto* activities = qobject_cast<TActivitiesDialog*>(&dialog);
      ASSERT_NE(activities, nullptr) << dialog.windowTitle().toStdString();
      // Only unchecked boxes are clicked, because clicking a checked box would uncheck it; all
      // four end checked.
      for (QCheckBox* box : {activities->CopyFilesBox(), activities->RecordCustomerBox(), activities->InsertNameBox(),
                             activities->InsertFirmBox()})
        if (!box->isChecked()) box->click();
      QTest::mouseClick(dialog.findChild<QPushButton*>("okButton"), Qt::LeftButton);
    });
    h_->Post(cm::Activities);
    ASSERT_EQ(ActivitiesOf(Set()), (WriteActivities{true, true, true, true}));
    ASSERT_FALSE(HasFailure());
  }
  const fs::path disk = product_ / "kundendiskette";
  {
    SCOPED_TRACE("125: Los! for the first customer");
    // The payment is typed with a comma: "149,50" must be stored as 149.5.
    TypeAddress(QStringLiteral("Jörg Weiß"), QStringLiteral("Weiß & Partner"), "149,50");
    h_->Post(cm::Run);
    ASSERT_EQ(Set().Addresses.Count(), 6);
    const TAddressRecord& added = Set().Addresses.At(5);
    EXPECT_EQ(added.Name.str(), Ansi("Jörg Weiß"));
    EXPECT_EQ(added.Firm.str(), Ansi("Weiß & Partner"));
    EXPECT_EQ(added.Payment, 149.5f);
    const std::string copy = test::ReadFileBytes(disk / "vendoplan.exe");
    // The copied master must carry the stamped name and firm, while the further file is copied
    // unchanged.
    EXPECT_NE(copy.find(StampedText(Ansi("Jörg Weiß"))), std::string::npos);
    EXPECT_NE(copy.find(StampedText(Ansi("Weiß & Partner"))), std::string::npos);
    EXPECT_EQ(test::ReadFileBytes(disk / "liesmich.txt"), readme);
    // No message box may appear during the run.
    EXPECT_TRUE(h_->boxes.boxes.empty());
    ASSERT_FALSE(HasFailure());
  }
  {
    SCOPED_TRACE("125: Los! for the second customer");
    TypeAddress(QStringLiteral("Eva Öztürk"), QStringLiteral("Öztürk GmbH"), "20");
    h_->Post(cm::Run);
    ASSERT_EQ(Set().Addresses.Count(), 7);
    const TAddressRecord& added = Set().Addresses.At(6);
    EXPECT_EQ(added.Name.str(), Ansi("Eva Öztürk"));
    EXPECT_EQ(added.Payment, 20.0f);
    // The new customer's number follows the previous one.
    EXPECT_EQ(added.Number, Set().Addresses.At(5).Number + 1);
    const std::string copy = test::ReadFileBytes(disk / "vendoplan.exe");
    EXPECT_NE(copy.find(StampedText(Ansi("Eva Öztürk"))), std::string::npos);
    // The second run overwrote the disk copy, so the first customer's name is gone from it.
    EXPECT_EQ(copy.find(StampedText(Ansi("Jörg Weiß"))), std::string::npos) << "the disk is the new customer's";
    EXPECT_TRUE(h_->boxes.boxes.empty());
    ASSERT_FALSE(HasFailure());
  }
  {
    SCOPED_TRACE("220: list the card, change a payment, find a customer, copy and print two");
    const std::string pdf = (dir_.path() / "adressen.pdf").string();
    // The PDF printer and recording clipboard replace the platform services only within this
    // block.
    PdfPrinterService printer(QString::fromStdString(pdf));
    const ScopedPrinterService usePrinter(printer);
    RecordingClipboardService clipboard;
    const ScopedClipboardService useClipboard(clipboard);
    QStringList totals;  // on opening, after the change
    std::vector<int> found;
    modals_.Then([&](QDialog& dialog) {
      auto* list = qobject_cast<TAddressListDialog*>(&dialog);
      ASSERT_NE(list, nullptr) << dialog.windowTitle().toStdString();
      EXPECT_EQ(dialog.windowTitle(), QStringLiteral("Adreßkartei"));
      ASSERT_EQ(list->List()->model()->rowCount(), 7);
      totals << list->TotalText();
      // Clicks the centre of a row; with Control the row is added to the selection.
      auto click = [list](int row, Qt::KeyboardModifiers modifiers) {
        const QRect line = list->List()->visualRect(list->List()->model()->index(row, 0));
        QTest::mouseClick(list->List()->viewport(), Qt::LeftButton, modifiers, line.center());
      };
      // Selects row 6, the second customer of the day, for Ändern.
      click(6, Qt::NoModifier);
      // Clicked from the event loop, so the script answers the dialog "Ändern" opens.
      QTimer::singleShot(0, list, [list, click, &totals, &found] {
        QTest::mouseClick(list->Button(listbutton::Change), Qt::LeftButton);
        totals << list->TotalText();
        QTest::mouseClick(list->Button(listbutton::Find), Qt::LeftButton);
        TFindDialog* find = list->FindDialog();
        if (find == nullptr) {
          ADD_FAILURE() << "Suchen opened no find dialog";
          list->reject();
          return;
        }
        // The lower-case search text still finds "Weiß & Partner", so the search is not
        // case-sensitive here.
        QTest::keyClicks(find->TextField(), QStringLiteral("weiß & partner"));
        QTest::mouseClick(find->findChild<QPushButton*>("okButton"), Qt::LeftButton);
        found = list->SelectedIndexes();
        QTest::mouseClick(find->findChild<QPushButton*>("cancelButton"), Qt::LeftButton);
        // Rows 5 and 6, the day's two customers, are selected for copying and printing.
        click(5, Qt::NoModifier);
        click(6, Qt::ControlModifier);
        QTest::mouseClick(list->Button(listbutton::Copy), Qt::LeftButton);
        QTest::mouseClick(list->Button(listbutton::Print), Qt::LeftButton);
        QTest::mouseClick(list->findChild<QPushButton*>("okButton"), Qt::LeftButton);
      });
    });
    // Answers the Ändern dialog, which shows the payment with a point ("20.00"), by replacing it
    // with "45,50".
    modals_.Then([](QDialog& dialog) {
      auto* input = qobject_cast<TAddressInputDialog*>(&dialog);
      ASSERT_NE(input, nullptr) << dialog.windowTitle().toStdString();
      EXPECT_EQ(dialog.windowTitle(), QStringLiteral("Adresse ändern"));
      EXPECT_EQ(input->NameEdit()->text(), QStringLiteral("Eva Öztürk"));
      EXPECT_EQ(input->PaymentEdit()->text(), "20.00");
      input->PaymentEdit()->selectAll();
      QTest::keyClicks(input->PaymentEdit(), "45,50");
      QTest::mouseClick(dialog.findChild<QPushButton*>("okButton"), Qt::LeftButton);
    });
    h_->Post(cm::AddressList);
    // The demo's five payments (13729.72) and the day's 149.50 and 20.00, then 45.50 for 20.00.
    EXPECT_EQ(totals, (QStringList{"Summe DM:\n13899.22", "Summe DM:\n13924.72"}));
    EXPECT_EQ(Set().Addresses.At(6).Payment, 45.5f);
    EXPECT_EQ(found, std::vector<int>{5}) << "the first customer of the day";
    ASSERT_EQ(clipboard.sets, 1);
    // The clipboard holds CRLF-separated lines: a header, then one semicolon-separated line per
    // selected address, with the payment written with a point.
    const QStringList copied = clipboard.last->text().split("\r\n", Qt::SkipEmptyParts);
    ASSERT_EQ(copied.size(), 3) << clipboard.last->text().toStdString();
    EXPECT_TRUE(copied[0].startsWith("Nr.;Name;Firma;"));
    EXPECT_TRUE(copied[1].startsWith(QStringLiteral("6;Jörg Weiß;Weiß & Partner;"))) << copied[1].toStdString();
    EXPECT_TRUE(copied[2].startsWith(QStringLiteral("7;Eva Öztürk;Öztürk GmbH;"))) << copied[2].toStdString();
    EXPECT_TRUE(copied[2].contains(";45.50;")) << copied[2].toStdString();
    EXPECT_EQ(printer.requests, 1);
    const std::vector<std::string> pages = test::PdfPages(pdf);
    ASSERT_EQ(pages.size(), 1u);
    for (const char* shown : {"Jörg Weiß", "Weiß & Partner", "Eva Öztürk", "45.50"})
      EXPECT_NE(pages[0].find(shown), std::string::npos) << shown << " in\n" << pages[0];
    EXPECT_EQ(pages[0].find("Müller"), std::string::npos) << "only the two selected";
    // The payment change marks the set modified.
    EXPECT_TRUE(h_->workspace.Modified());
    EXPECT_TRUE(h_->boxes.boxes.empty());
    ASSERT_FALSE(HasFailure());
  }
  {
    SCOPED_TRACE("230/510: open the chart and set a release date");
    h_->Post(cm::Analysis);
    TAnalysisWindow* chart = nullptr;
    // The chart is the visible analysis window among the main window's children.
    for (auto* window : W().findChildren<TAnalysisWindow*>())
      if (window->isVisible()) chart = window;
    ASSERT_NE(chart, nullptr);
    ASSERT_TRUE(QTest::qWaitForWindowExposed(chart));
    // One point per address, seven in all.
    EXPECT_EQ(chart->Points().size(), 7u);
    modals_.Then([](QDialog& dialog) {
      auto* input = qobject_cast<TLineInputDialog*>(&dialog);
      ASSERT_NE(input, nullptr) << dialog.windowTitle().toStdString();
      // The dialog shows the current release date; after OK the new one must be in the set.
      EXPECT_EQ(input->Edit()->text(), "01.02.26");
      input->Edit()->setText("15.01.26");
      QTest::mouseClick(dialog.findChild<QPushButton*>("okButton"), Qt::LeftButton);
    });
    chart->MenuItem(cm::ReleaseDate)->trigger();
    QApplication::processEvents();
    EXPECT_EQ(Set().ReleaseDate, "15.01.26");
    chart->close();
    QApplication::processEvents();
    // Closing the chart window unregisters its closer.
    EXPECT_FALSE(h_->workspace.ChartWindowOpen());
    EXPECT_TRUE(h_->boxes.boxes.empty());
    ASSERT_FALSE(HasFailure());
  }
  const std::string archive = P("lieferung.lzh");
  {
    SCOPED_TRACE("152/321: choose a new archive as the master");
    h_->Post(cm::LhaMode);
    TypeFile(QStringLiteral("Archiv wählen"), archive);
    h_->Post(cm::ArchiveChoose);
    ASSERT_EQ(Set().SourceFile, archive);
    // The chosen archive does not exist yet, so its type is new.
    EXPECT_EQ(h_->workspace.ArchiveType(), kArchiveTypeNew);
    ASSERT_FALSE(HasFailure());
  }
  {
    SCOPED_TRACE("322: add a file to the archive with vendolux-lha");
    modals_.Then([](QDialog& dialog) {
      auto* add = qobject_cast<TLhaAddDialog*>(&dialog);
      ASSERT_NE(add, nullptr) << dialog.windowTitle().toStdString();
      QListWidgetItem* item = ItemNamed(dialog.findChild<QListWidget*>("fileList"), "liesmich.txt");
      ASSERT_NE(item, nullptr);
      item->setSelected(true);
      // The add mode is chosen by its text in the combo box.
      add->ModeBox()->setEditText("Add");
      QTest::mouseClick(dialog.findChild<QPushButton*>("okButton"), Qt::LeftButton);
    });
    const QString shown = RunArchiver(cm::ArchiveAdd);
    EXPECT_TRUE(shown.contains("LHA beendet, Status 0")) << shown.toStdString();
    // After the first add, the archiver's file is detected as a real archive, and the workspace
    // knows the same type.
    EXPECT_EQ(DetectArchiveType(archive), kArchiveTypeLevel12);
    EXPECT_EQ(h_->workspace.ArchiveType(), kArchiveTypeLevel12);
    EXPECT_TRUE(h_->boxes.boxes.empty());
    ASSERT_FALSE(HasFailure());
  }
  {
    SCOPED_TRACE("325: list the archive");
    const QString shown = RunArchiver(cm::ArchiveList);
    EXPECT_TRUE(shown.contains("liesmich.txt")) << shown.toStdString();
    EXPECT_TRUE(shown.contains("1 Datei")) << shown.toStdString();
    EXPECT_TRUE(shown.contains("LHA beendet, Status 0")) << shown.toStdString();
    EXPECT_TRUE(h_->boxes.boxes.empty());
    ASSERT_FALSE(HasFailure());
  }
  const std::string text = P("liesmich.txt");
  {
    SCOPED_TRACE("153/421/441/451: Caesar keys, encrypt and decrypt continuously");
    h_->Post(cm::KryptoMode);
    // A copy of the set from before the key dialog, to prove the keys changed.
    const TParaSet before = Set();
    MoveKeys<TCaesarDialog>({1, 2, 3});
    h_->Post(cm::CipherCaesar);
    EXPECT_EQ(h_->workspace.CipherMethod, kCipherCaesar);
    EXPECT_NE(Set().CaesarKey1, before.CaesarKey1);
    const std::string encrypted =
        Crypt(cm::EncryptContinuous, text, QStringLiteral("zu verschlüsselnde Datei"), ".enc");
    EXPECT_NE(encrypted, readme);
    // The continuous Caesar output has the input's length but not its bytes.
    EXPECT_EQ(encrypted.size(), readme.size());
    const std::string decrypted =
        Crypt(cm::DecryptContinuous, P("liesmich.enc"), QStringLiteral("zu entschlüsselnde Datei"), ".dec");
    EXPECT_EQ(decrypted, readme) << "the original back";
    EXPECT_TRUE(h_->boxes.boxes.empty());
    ASSERT_FALSE(HasFailure());
  }
  {
    SCOPED_TRACE("422/442/452: shift-register keys, encrypt and decrypt line by line");
    // Removes the previous step's files, so that the existence checks in Crypt see only what this
    // step writes.
    fs::remove(P("liesmich.enc"));
    fs::remove(P("liesmich.dec"));
    const TParaSet before = Set();
    MoveKeys<TShiftDialog>({2, 1, 0});
    h_->Post(cm::CipherShift);
    EXPECT_EQ(h_->workspace.CipherMethod, kCipherShiftRegister);
    EXPECT_NE(Set().ShiftStart, before.ShiftStart);
    const std::string encrypted = Crypt(cm::EncryptLines, text, QStringLiteral("zu verschlüsselnde Datei"), ".enc");
    EXPECT_NE(encrypted, readme);
    const std::string decrypted =
        Crypt(cm::DecryptLines, P("liesmich.enc"), QStringLiteral("zu entschlüsselnde Datei"), ".dec");
    EXPECT_EQ(decrypted, readme) << "the original back";
    EXPECT_TRUE(h_->boxes.boxes.empty());
    // Leaves Krypto mode before saving.
    h_->Post(cm::Back);
    ASSERT_FALSE(HasFailure());
  }
  TParaSet done;
  {
    SCOPED_TRACE("113: save");
    ASSERT_TRUE(h_->workspace.Modified());
    h_->Post(cm::ParaSave);
    EXPECT_FALSE(h_->workspace.Modified());
    EXPECT_EQ(h_->SaveField(), "");
    // Saving keeps the file name, although the source file is now the archive.
    EXPECT_EQ(h_->workspace.FileName(), vlx);
    // What was saved, to compare with the set read back after the restart.
    done = Set();
    EXPECT_TRUE(h_->boxes.boxes.empty());
    ASSERT_FALSE(HasFailure());
  }
  {
    SCOPED_TRACE("119: close");
    h_->Post(cm::Exit);
    EXPECT_FALSE(W().isVisible());
    EXPECT_TRUE(h_->boxes.boxes.empty()) << "nothing unsaved to ask about";
    // Destroys the harness and its window before a new one is started.
    h_.reset();
    ASSERT_FALSE(HasFailure());
  }
  {
    SCOPED_TRACE("reopen and compare with what was done");
    h_ = std::make_unique<test::MainWindowHarness>();
    // The parameter file is passed as a command-line argument.
    h_->Start({vlx});
    ASSERT_EQ(h_->workspace.FileName(), vlx);
    EXPECT_FALSE(h_->workspace.Modified());
    EXPECT_EQ(Set(), done);
    // What the day changed, read back from the file.
    EXPECT_EQ(Set().SourceFile, archive);
    EXPECT_EQ(std::vector<std::string>(Set().MoreFiles.begin(), Set().MoreFiles.end()),
              std::vector<std::string>{"liesmich.txt"});
    EXPECT_EQ(Set().TargetDir, P("kundendiskette") + "/");
    EXPECT_EQ(ActivitiesOf(Set()), (WriteActivities{true, true, true, true}));
    EXPECT_EQ(Set().ReleaseDate, "15.01.26");
    ASSERT_EQ(Set().Addresses.Count(), 7);
    EXPECT_EQ(Set().Addresses.At(5).Name.str(), Ansi("Jörg Weiß"));
    EXPECT_EQ(Set().Addresses.At(6).Firm.str(), Ansi("Öztürk GmbH"));
    EXPECT_EQ(Set().Addresses.At(6).Payment, 45.5f);
    // The keys read back differ from the demo file's, so both key changes were saved.
    const TParaSet demo = test::SavedSet((fs::path(VENDOLUX_DEMO) / "demo.vlx").string());
    EXPECT_NE(Set().CaesarKey1, demo.CaesarKey1);
    EXPECT_NE(Set().ShiftStart, demo.ShiftStart);
    EXPECT_TRUE(h_->boxes.boxes.empty());
  }
}

// --- Killed after a run ----------------------------------------------------------------

constexpr const char kKilledRunChild[] = "VENDOLUX_KILLED_RUN_CHILD";

// In a process of its own: opens the product named by the environment, makes one
// customer's disk and is killed at once, before anyone saves.
TEST(KilledRunChild, RunsOnceAndIsKilled) {
  // The variable holds the product directory and marks the process as the child.
  const char* product = std::getenv(kKilledRunChild);
  if (!product) GTEST_SKIP() << "runs only as the child of the killed-run test";
  // The parent sets XDG_STATE_HOME and later reads the copy from its "vendolux" directory, so the
  // default directory must lie there.
  const RecoveryCopies copies(RecoveryCopies::DefaultDirectory());
  test::MainWindowHarness h;
  h.workspace.SetRecoveryCopies(&copies);
  test::ModalScript modals;
  h.Start({(fs::path(product) / "demo.vlx").string()});
  modals.Then([](QDialog& dialog) {
    auto* input = qobject_cast<TAddressInputDialog*>(&dialog);
    ASSERT_NE(input, nullptr) << dialog.windowTitle().toStdString();
    input->NameEdit()->insert(QStringLiteral("Gerettete Kundin"));
    input->PaymentEdit()->selectAll();
    QTest::keyClicks(input->PaymentEdit(), "75");
    QTest::mouseClick(dialog.findChild<QPushButton*>("okButton"), Qt::LeftButton);
  });
  h.Post(cm::Run);
  // One record was added by the run; SIGKILL then ends the process at once, with no save and no
  // cleanup.
  ASSERT_EQ(h.workspace.ParaSet().Addresses.Count(), 6);
  ::raise(SIGKILL);
}

// The program dies right after "Los!": the disk was made, the sale is not lost. Started
// again, the program offers the recovery copy, and Ja brings the record back.
TEST_F(JourneyTest, AKillAfterARunLosesNoSale) {
  const fs::path state = dir_.path() / "zustand";
  const std::string vlx = P("demo.vlx");
  const std::string before = test::ReadFileBytes(vlx);
  {
    // The killed child cannot remove its temporary files: they go into the test's directory.
    const fs::path temporary = dir_.path() / "tmp";
    fs::create_directory(temporary);
    std::vector<std::string> environment;
    for (char** entry = environ; *entry; ++entry)
      if (std::string_view(*entry).rfind("TMPDIR=", 0) != 0) environment.push_back(*entry);
    environment.push_back("TMPDIR=" + temporary.string());
    environment.push_back(std::string(kKilledRunChild) + "=" + product_.string());
    environment.push_back("XDG_STATE_HOME=" + state.string());
    std::vector<char*> envp;
    for (std::string& text : environment) envp.push_back(text.data());
    envp.push_back(nullptr);
    std::string program = "/proc/self/exe", filter = "--gtest_filter=KilledRunChild.RunsOnceAndIsKilled";
    char* argv[] = {program.data(), filter.data(), nullptr};
    pid_t child = 0;
    ASSERT_EQ(posix_spawn(&child, program.c_str(), nullptr, nullptr, argv, envp.data()), 0);
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    // Only death by SIGKILL means the child reached its end. A failed assertion returns before the
    // raise, and the child then exits normally.
    ASSERT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL) << "the child's checks failed (see its output)";
  }
  // The parameter file is byte-for-byte what it was before the child ran.
  EXPECT_EQ(test::ReadFileBytes(vlx), before) << "nothing was saved";
  // The customer's disk was made before the kill.
  EXPECT_NE(test::ReadFileBytes(product_ / "kundendiskette" / "vendoplan.exe").find(StampedText("Gerettete Kundin")),
            std::string::npos);

  const RecoveryCopies copies(state / "vendolux");
  h_->workspace.SetRecoveryCopies(&copies);
  // The scripted Yes answers the recovery question, whose default button must be No.
  h_->boxes.Answer(MessageAnswer::Yes);
  h_->Start({vlx});
  ASSERT_EQ(h_->boxes.boxes.size(), 1u);
  EXPECT_EQ(h_->boxes.boxes[0].caption, QStringLiteral("Parameterdatei öffnen"));
  EXPECT_TRUE(h_->boxes.boxes[0].text.contains(QStringLiteral("Sicherungskopie")))
      << h_->boxes.boxes[0].text.toStdString();
  EXPECT_EQ(h_->boxes.boxes[0].defaultButton, MessageAnswer::No);
  // The record from the recovery copy is back. The restored set is unsaved, so the save mark
  // shows.
  ASSERT_EQ(Set().Addresses.Count(), 6);
  EXPECT_EQ(Set().Addresses.At(5).Name.str(), "Gerettete Kundin");
  EXPECT_EQ(Set().Addresses.At(5).Payment, 75.0f);
  EXPECT_EQ(h_->SaveField(), "SPEICHERN");

  h_->Post(cm::ParaSave);
  EXPECT_EQ(test::SavedSet(vlx), Set());
  // After the save the file holds the restored set and the recovery copy is gone.
  EXPECT_FALSE(fs::exists(copies.CopyPath(vlx))) << "a clean save leaves no recovery copy";
}

}  // namespace
}  // namespace vlx
