/*
 * Drives the main window end to end through MainWindowHarness, which starts it with optional
 * command-line arguments and keeps the caption, the status-bar fields, the message boxes and the
 * help requests where the tests can read them. Most tests send commands with h.Post and check the
 * result as soon as it returns. Others trigger menu actions or synthesise Qt key and mouse input,
 * and those need QApplication::processEvents or a qWaitFor before anything can be checked. Message
 * boxes are answered from a queue filled through h.boxes.Answer, while real modal dialogs are
 * answered by test::ModalScript callbacks that run while the dialog is open. The cases cover
 * start-up and mode switches, menu and tool-bar contents, status-bar help, enable states derived
 * from the loaded parameter file, close queries and background tiling.
 */
#include "app/ui/main_window.h"

#include <gtest/gtest.h>

#include <QAction>
#include <QMenu>
#include <QMenuBar>
#include <QTest>
#include <filesystem>

#include "app/ui/about_dialog.h"
#include "app/ui/status_bar.h"
#include "app/ui/tool_bar.h"
#include "krypto/cipher_choice.h"
#include "lha/lha_add_mode.h"
#include "params/para_file.h"
#include "platform/command_ids.h"
#include "platform/path.h"
#include "support/case_name.h"
#include "support/cli_runner.h"
#include "support/patience.h"
#include "support/recording_feedback.h"
#include "support/saved_set.h"
#include "support/temp_dir.h"
#include "support/ui/main_window_harness.h"
#include "support/ui/modal_script.h"
#include "support/ui/qt_print.h"

namespace vlx {
namespace {

using test::MainWindowHarness;
using test::TempDir;

// Expected captions and menu texts contain umlauts, so literals are turned into QString from UTF-8
// before they are compared.
QString U(const char* utf8) { return QString::fromUtf8(utf8); }

// Every record shares the same fixed fields and only the number differs, which is enough for tests
// that only count addresses.
TAddressRecord Customer(int number) {
  return TAddressRecord(static_cast<std::int16_t>(number), "Anna Meier", "Meier GmbH", "Hauptstr. 1", "12345", "Bonn",
                        "0228 1", "01.02.26", "10:00", "SN-1", 7, 99.5f, "");
}

// Writes a parameter file with the given master file, target directory and customers.
std::string WriteParaFixture(const TempDir& dir, const std::string& name, const std::string& sourceFile,
                             const std::string& targetDir, int customers) {
  // Only the master file, the target directory and the address list are set after Reset; every
  // other field keeps whatever Reset leaves in it.
  TParaSet set;
  set.Reset();
  set.SourceFile = sourceFile;
  set.TargetDir = targetDir;
  // Customers are numbered from 1, so a count of zero adds no addresses at all.
  for (int i = 1; i <= customers; ++i) set.Addresses.Add(Customer(i));
  const std::string path = dir.File(name);
  test::RecordingFeedback feedback;
  // EXPECT rather than ASSERT because gtest's fatal assertions cannot be used in a function that
  // returns a value; a failed write is still reported with its path and the path is returned
  // anyway.
  EXPECT_EQ(WriteParaFile(path, set, feedback), kFileDone) << path;
  return path;
}

// Joins the fixture root given by VENDOLUX_FIXTURES with a path relative to it.
std::string Fixture(const char* name) { return std::string(VENDOLUX_FIXTURES) + "/" + name; }

// A command the menu does not contain fails the test and then counts as disabled, so an absent
// item can never pass as enabled.
bool Enabled(const TMainWindow& w, MenuId menu, int command) {
  QAction* item = w.MenuItem(menu, command);
  EXPECT_NE(item, nullptr) << "command " << command;
  return item && item->isEnabled();
}

// Labels keep their '&' mnemonics, so comparing these lists checks both the wording and the
// accelerator keys.
std::vector<QString> BarTexts(const TMainWindow& w) {
  std::vector<QString> texts;
  for (QAction* action : w.menuBar()->actions()) texts.push_back(action->text());
  return texts;
}

// Matches the label exactly, mnemonic included, and returns the first match or nullptr.
QAction* BarEntry(const TMainWindow& w, const QString& text) {
  for (QAction* action : w.menuBar()->actions())
    if (action->text() == text) return action;
  return nullptr;
}

// Snapshot of one tool-bar item. The defaulted == lets whole vectors be compared against the
// expected tables in a single EXPECT_EQ.
struct Button {
  int command;
  int x;
  bool enabled;
  bool operator==(const Button&) const = default;
};

// Lets gtest print Button values readably in failure messages instead of as raw bytes.
void PrintTo(const Button& b, std::ostream* os) {
  *os << "{" << b.command << ", x " << b.x << (b.enabled ? ", on}" : ", off}");
}

// Every item must also have top 2, width 55 and height 35, so only the left edge differs between
// the returned entries. In the LHA table the left edges step by 57, that is the width of 55 plus a
// gap of 2.
std::vector<Button> Buttons(const TMainWindow& w) {
  std::vector<Button> out;
  for (const auto& item : w.ToolBar()->Items()) {
    EXPECT_EQ(item->Top, 2);
    EXPECT_EQ(item->Right - item->Left, 55);
    EXPECT_EQ(item->Bottom - item->Top, 35);
    out.push_back({item->Command, item->Left, item->Enabled});
  }
  return out;
}

// ---------------------------------------------------------------------------------------
// Start-up

class StartUpTest : public ::testing::Test {
 protected:
  // The fixture gives each test a fresh harness and temporary directory; the window is only
  // created when a test calls Start.
  MainWindowHarness h;
  TempDir dir;
};

// With no arguments the window holds a new, unchanged, untitled set in main mode, shows four bar
// entries and a hidden, empty tool bar, and no message box is shown.
TEST_F(StartUpTest, WithoutArgumentsANewSetInMainMode) {
  TMainWindow& w = h.Start();
  EXPECT_EQ(h.Caption(), U("Vendolux: (unbenannt)"));
  EXPECT_EQ(w.CurrentMode(), MenuId::Main);
  EXPECT_EQ(BarTexts(w), (std::vector<QString>{U("Parameter&datei"), U("&Schreiben"), U("&Zugang"), U("&Hilfe")}));
  EXPECT_FALSE(w.ToolBar()->IsShown());
  EXPECT_TRUE(w.ToolBar()->Items().empty());
  EXPECT_EQ(h.MessageField(), " bereit");
  EXPECT_EQ(h.SaveField(), "");
  // Pins the positions of the first two status-bar fields.
  EXPECT_EQ(w.StatusBar()->FieldPos(0), -3);
  EXPECT_EQ(w.StatusBar()->FieldPos(1), 65);
  EXPECT_TRUE(w.Workspace().Untitled());
  EXPECT_FALSE(w.Workspace().Modified());
  // An untitled set reports the pattern "*.vlx" as its file name, not an empty string.
  EXPECT_EQ(w.Workspace().FileName(), "*.vlx");
  EXPECT_EQ(w.Workspace().StartMode, kStartNormal);
  EXPECT_EQ(w.Workspace().StartDirectory, CurrentDirectory());
  EXPECT_TRUE(h.boxes.boxes.empty());
}

TEST_F(StartUpTest, WindowGeometry) {
  TMainWindow& w = h.Start();
  // Pins the start position, the initial size and the minimum size that the window sets for
  // itself.
  EXPECT_EQ(w.pos(), QPoint(50, 50));
  EXPECT_EQ(w.size(), QSize(550, 350));
  EXPECT_EQ(w.minimumSize(), QSize(540, 210));
}

TEST_F(StartUpTest, LoadsTheParameterFileNamedOnTheCommandLine) {
  // Two customers are written so that the AddressList command must become enabled after the load.
  const std::string path = WriteParaFixture(dir, "Prog.VLX", "*.exe", "*.exe", 2);
  TMainWindow& w = h.Start({path});
  EXPECT_EQ(w.Workspace().FileName(), path);
  // The stored name is converted with Cp1252ToUtf8 before it is compared, the same conversion the
  // caption check uses throughout this file.
  EXPECT_EQ(h.Caption(), QString::fromStdString("Vendolux: " + Cp1252ToUtf8(path)));
  EXPECT_FALSE(w.Workspace().Untitled());
  EXPECT_EQ(w.Workspace().ParaSet().Addresses.Count(), 2);
  EXPECT_TRUE(Enabled(w, MenuId::Main, cm::AddressList));
  EXPECT_EQ(h.MessageField(), " bereit");
  EXPECT_TRUE(h.boxes.boxes.empty());
}

// The file is opened by a relative name and the current directory then moves. Saving must still
// reach the file that was loaded, not a path resolved against the new directory.
TEST_F(StartUpTest, ARelativeNameIsSavedWhereItWasLoadedFrom) {
  std::filesystem::create_directory(dir.path() / "demo");
  const std::string path = WriteParaFixture(dir, "demo/demo.vlx", "*.exe", "*.exe", 1);
  const std::filesystem::path saved = std::filesystem::current_path();
  // Moving into the temporary directory makes "demo/demo.vlx" resolve to the fixture written just
  // before.
  std::filesystem::current_path(dir.path());
  TMainWindow& w = h.Start({"demo/demo.vlx"});
  // The selection dialogs change the current directory.
  std::filesystem::current_path(dir.path() / "demo");
  // From inside demo, a relative "demo/demo.vlx" would point at demo/demo/demo.vlx. The check at
  // 160 proves that no such directory was created by the save.
  w.Workspace().ParaSet().ReleaseDate = "24.12.26";
  w.Workspace().MarkModified();
  // h.Post returns only after the command has run, which is why its effects are checked right
  // away, unlike trigger() further down.
  h.Post(cm::ParaSave);
  // The original directory is restored before the checks, so a failing expectation does not leave
  // later tests in the temporary directory.
  std::filesystem::current_path(saved);
  EXPECT_EQ(w.Workspace().FileName(), path);
  EXPECT_EQ(h.Caption(), QString::fromStdString("Vendolux: " + Cp1252ToUtf8(path)));
  EXPECT_FALSE(std::filesystem::exists(dir.path() / "demo" / "demo"));
  // SavedSet reads the file back from disk, so this checks what was written rather than the
  // in-memory set.
  EXPECT_EQ(test::SavedSet(path).ReleaseDate, "24.12.26");
  EXPECT_FALSE(w.Workspace().Modified());
}

// The "/lha" switch comes before the missing file. The load error gives exactly one OK box with an
// exclamation icon, the set stays untitled with its defaults, and the mode switch is still carried
// out.
TEST_F(StartUpTest, MissingFileIsReportedAndStartUpGoesOnUntitled) {
  const std::string path = dir.File("fehlt.vlx");
  TMainWindow& w = h.Start({"/lha", path});
  ASSERT_EQ(h.boxes.boxes.size(), 1u);
  const auto& box = h.boxes.boxes[0];
  EXPECT_EQ(box.caption, U("Parameterdatei öffnen"));
  EXPECT_EQ(box.text, QString::fromStdString("Dateifehler!\nPrüfen Sie, ob die Datei " + Cp1252ToUtf8(path) +
                                             " existiert.\nSystemmeldung: Datei oder Verzeichnis nicht gefunden."));
  EXPECT_EQ(box.icon, MessageIcon::Exclamation);
  EXPECT_EQ(box.buttons, MessageButtons::Ok);
  EXPECT_EQ(w.Workspace().FileName(), "*.vlx");
  EXPECT_TRUE(w.Workspace().Untitled());
  EXPECT_EQ(w.Workspace().ParaSet().SourceFile, "*.exe");
  // The switch still takes effect.
  EXPECT_EQ(w.CurrentMode(), MenuId::Lha);
}

// One start-up variant: the command-line arguments, the mode expected from them, the caption, the
// bar labels and the number of tool-bar buttons.
struct StartModeCase {
  const char* name;
  std::vector<std::string> arguments;
  MenuId mode;
  const char* caption;
  std::vector<const char*> bar;
  std::size_t buttons;
};

// Prints only the case name, so that failures name the variant.
void PrintTo(const StartModeCase& c, std::ostream* os) { *os << c.name; }

class StartModeTest : public ::testing::TestWithParam<StartModeCase> {};

// A window started straight into a tool mode has no Back item (MenuItem gives nullptr) and shows
// its tool bar at once.
TEST_P(StartModeTest, OpensInTheChosenModeWithoutWayBack) {
  const StartModeCase& c = GetParam();
  MainWindowHarness h;
  TMainWindow& w = h.Start(c.arguments);
  EXPECT_EQ(w.CurrentMode(), c.mode);
  EXPECT_EQ(h.Caption(), U(c.caption));
  std::vector<QString> bar;
  for (const char* text : c.bar) bar.push_back(U(text));
  EXPECT_EQ(BarTexts(w), bar);
  EXPECT_EQ(w.MenuItem(c.mode, cm::Back), nullptr);
  EXPECT_TRUE(w.ToolBar()->IsShown());
  EXPECT_EQ(w.ToolBar()->Items().size(), c.buttons);
  EXPECT_EQ(h.MessageField(), " bereit");
}

// "/LHA" in capitals is accepted as well. With "/lha" followed by "/krypto" the window is expected
// to open in Krypto mode.
INSTANTIATE_TEST_SUITE_P(
    Modes, StartModeTest,
    ::testing::Values(StartModeCase{"Lha", {"/LHA"}, MenuId::Lha, "Vendolux - LHA-Manager", {"&Archiv", "&Hilfe"}, 6},
                      StartModeCase{"Krypto",
                                    {"/krypto"},
                                    MenuId::Crypto,
                                    "Vendolux - Krypto",
                                    {"Ver&fahren", "E&ditor", "&verschlüsseln", "&entschlüsseln", "&Hilfe"},
                                    7},
                      StartModeCase{"BothSwitches",
                                    {"/lha", "/krypto"},
                                    MenuId::Crypto,
                                    "Vendolux - Krypto",
                                    {"Ver&fahren", "E&ditor", "&verschlüsseln", "&entschlüsseln", "&Hilfe"},
                                    7}),
    test::ReadableCaseName());

// ---------------------------------------------------------------------------------------
// Modes

struct ModeCase {
  const char* name;
  // The command posted from main mode to enter the mode.
  int command;
  MenuId mode;
  const char* caption;
  std::vector<const char*> bar;
  std::vector<Button> buttons;  // of a new parameter set
};

void PrintTo(const ModeCase& c, std::ostream* os) { *os << c.name; }

class ModeSwitchTest : public ::testing::TestWithParam<ModeCase> {};

// Enters a mode and returns from it. After Back the tool bar is both hidden and empty, so each
// mode builds its buttons anew instead of hiding another mode's buttons.
TEST_P(ModeSwitchTest, EntersAndReturns) {
  const ModeCase& c = GetParam();
  MainWindowHarness h;
  TMainWindow& w = h.Start();
  h.Post(c.command);
  EXPECT_EQ(w.CurrentMode(), c.mode);
  EXPECT_EQ(h.Caption(), U(c.caption));
  std::vector<QString> bar;
  for (const char* text : c.bar) bar.push_back(U(text));
  EXPECT_EQ(BarTexts(w), bar);
  EXPECT_TRUE(w.ToolBar()->IsShown());
  EXPECT_EQ(Buttons(w), c.buttons);
  EXPECT_EQ(h.MessageField(), " bereit");

  h.Post(cm::Back);
  EXPECT_EQ(w.CurrentMode(), MenuId::Main);
  EXPECT_EQ(h.Caption(), U("Vendolux: (unbenannt)"));
  EXPECT_FALSE(w.ToolBar()->IsShown());
  EXPECT_TRUE(w.ToolBar()->Items().empty());
  EXPECT_EQ(BarTexts(w).front(), U("Parameter&datei"));
}

// Expected buttons for a new set. In the address card both buttons are off because there are no
// customers; in LHA only the first button is on; in Krypto every button is on. The Krypto left
// edges step by 57 inside a group and by 68 or 69 between groups, for example 59 to 127.
INSTANTIATE_TEST_SUITE_P(Modes, ModeSwitchTest,
                         ::testing::Values(ModeCase{"AddressCard",
                                                    cm::AddressMode,
                                                    MenuId::Address,
                                                    "Vendolux - Adreßkartei",
                                                    {"&zurück", "&Liste...", "&Analyse der Einnahmen", "&Hilfe"},
                                                    {{220, 2, false}, {230, 70, false}}},
                                           ModeCase{"Lha",
                                                    cm::LhaMode,
                                                    MenuId::Lha,
                                                    "Vendolux - LHA-Manager",
                                                    {"&zurück", "&Archiv", "&Hilfe"},
                                                    {{321, 2, true},
                                                     {322, 59, false},
                                                     {323, 116, false},
                                                     {324, 173, false},
                                                     {325, 230, false},
                                                     {326, 287, false}}},
                                           ModeCase{"Krypto",
                                                    cm::KryptoMode,
                                                    MenuId::Crypto,
                                                    "Vendolux - Krypto",
                                                    {"&zurück", "Ver&fahren", "E&ditor", "&verschlüsseln",
                                                     "&entschlüsseln", "&Hilfe"},
                                                    {{421, 2, true},
                                                     {422, 59, true},
                                                     {430, 127, true},
                                                     {441, 195, true},
                                                     {442, 252, true},
                                                     {451, 321, true},
                                                     {452, 378, true}}}),
                         test::ReadableCaseName());

// trigger() only posts the command, so the mode is still Main until processEvents delivers it.
// This shows that menu actions reach the same command table that h.Post uses.
TEST(ModeTest, MenuItemsReachTheCommandTable) {
  MainWindowHarness h;
  TMainWindow& w = h.Start();
  w.MenuItem(MenuId::Main, cm::KryptoMode)->trigger();
  EXPECT_EQ(w.CurrentMode(), MenuId::Main) << "menu commands are posted";
  QApplication::processEvents();
  EXPECT_EQ(w.CurrentMode(), MenuId::Crypto);
  w.MenuItem(MenuId::Crypto, cm::Back)->trigger();
  QApplication::processEvents();
  EXPECT_EQ(w.CurrentMode(), MenuId::Main);
}

// Clicking a cipher item must not move the check mark by itself. The marks change only through
// CheckCommand, whatever happens in the key dialog.
TEST(ModeTest, CheckMarksChangeOnlyThroughTheCommand) {
  MainWindowHarness h;
  TMainWindow& w = h.Start();
  h.Post(cm::KryptoMode);
  QAction* caesar = w.MenuItem(MenuId::Crypto, cm::CipherCaesar);
  QAction* shift = w.MenuItem(MenuId::Crypto, cm::CipherShift);
  EXPECT_FALSE(caesar->isChecked());
  EXPECT_TRUE(shift->isChecked());
  // Both key dialogs end with Abbruch.
  test::ModalScript modals;
  // Two reject callbacks are queued, one for each key dialog that the two triggers open, in that
  // order.
  for (int i = 0; i < 2; ++i) modals.Then([](QDialog& dialog) { dialog.reject(); });
  caesar->trigger();
  shift->trigger();
  QApplication::processEvents();
  EXPECT_FALSE(caesar->isChecked());
  EXPECT_TRUE(shift->isChecked());
  // Setting the marks directly with CheckCommand moves them at once, with no events needed.
  w.CheckCommand(cm::CipherCaesar, true);
  w.CheckCommand(cm::CipherShift, false);
  EXPECT_TRUE(caesar->isChecked());
  EXPECT_FALSE(shift->isChecked());
}

// 0 stands for staying in main mode. The help command is sent once per mode, so exactly four
// requests must be recorded, each with the contents context and owned by the window.
TEST(ModeTest, HelpContentsOpensTheSamePageInEveryMode) {
  MainWindowHarness h;
  TMainWindow& w = h.Start();
  for (int mode : {0, cm::AddressMode, cm::LhaMode, cm::KryptoMode}) {
    if (mode) h.Post(mode);
    h.Post(cm::HelpContents);
    if (mode) h.Post(cm::Back);
  }
  ASSERT_EQ(h.help.requests.size(), 4u);
  for (const auto& request : h.help.requests) {
    EXPECT_EQ(request.context, kHelpContents);
    EXPECT_EQ(request.owner, &w);
  }
}

// Key clicks only reach an exposed, active window, so the test waits for both before pressing F1.
// Each press must add exactly one help request, which also catches a key that is handled twice.
TEST(ModeTest, F1OpensTheHelpContentsInEveryMode) {
  MainWindowHarness h;
  TMainWindow& w = h.Start();
  w.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&w));
  w.activateWindow();
  ASSERT_TRUE(QTest::qWaitForWindowActive(&w));
  for (int mode : {0, cm::AddressMode, cm::LhaMode, cm::KryptoMode}) {
    if (mode) h.Post(mode);
    const std::size_t before = h.help.requests.size();
    QTest::keyClick(&w, Qt::Key_F1);
    ASSERT_EQ(h.help.requests.size(), before + 1) << mode;
    EXPECT_EQ(h.help.requests.back().context, kHelpContents);
    EXPECT_EQ(h.help.requests.back().owner, &w);
    if (mode) h.Post(cm::Back);
  }
}

// PostCommand returns before the modal About dialog opens. The ModalScript callback runs while the
// dialog is open, records its title and the message field, and accepts it. qWaitFor waits until
// the callback count matches, bounded by kHangMs, so a dialog that never opens fails the test
// instead of hanging it.
TEST(ModeTest, AboutBoxInEveryModeChangesNothing) {
  MainWindowHarness h;
  test::ModalScript modals;
  TMainWindow& w = h.Start();
  int boxes = 0;
  for (int mode : {0, cm::AddressMode, cm::LhaMode, cm::KryptoMode}) {
    if (mode) h.Post(mode);
    const MenuId before = w.CurrentMode();
    const QString caption = h.Caption();
    QString aboutCaption;
    std::string fieldWhileOpen;
    // The callback captures this iteration's locals by reference. That is sound only because the
    // qWaitFor below keeps the iteration alive until the callback has run.
    modals.Then([&](QDialog& dialog) {
      aboutCaption = dialog.windowTitle();
      fieldWhileOpen = h.MessageField();
      EXPECT_NE(qobject_cast<TAboutDialog*>(&dialog), nullptr);
      dialog.accept();
    });
    w.PostCommand(cm::About);
    ++boxes;
    ASSERT_TRUE(QTest::qWaitFor([&] { return modals.seen == boxes; }, test::kHangMs));
    QApplication::processEvents();
    // While the box was open the message field showed the About command's help text. Afterwards
    // mode, caption and modified flag are unchanged and the field is back to idle.
    EXPECT_EQ(aboutCaption, U("über den Vendolux"));
    EXPECT_EQ(fieldWhileOpen, "zeigt ein Info-Fenster");
    EXPECT_EQ(w.CurrentMode(), before);
    EXPECT_EQ(h.Caption(), caption);
    EXPECT_FALSE(w.Workspace().Modified());
    EXPECT_EQ(h.MessageField(), " bereit");
    if (mode) h.Post(cm::Back);
  }
}

// ---------------------------------------------------------------------------------------
// Command frame and tool bar

TEST(CommandFrameTest, HelpTextWhileRunningThenIdleText) {
  // Replaces the TargetDir handler with a recorder. The first sample shows that the command's help
  // text is in the field before the handler runs; the second shows that ShowStatus overwrites it.
  // After the command the frame restores " bereit".
  MainWindowHarness h;
  TMainWindow& w = h.Start();
  std::vector<std::string> seen;
  w.SetCommandHandler(cm::TargetDir, [&] {
    seen.push_back(h.MessageField());
    w.ShowStatus(Ansi(" öffne Parameterdatei..."));
    seen.push_back(h.MessageField());
  });
  h.Post(cm::TargetDir);
  EXPECT_EQ(seen, (std::vector<std::string>{"bestimmt das Verzeichnis, in das die persönliche Kopie der Quelldatei "
                                            "geschrieben wird",
                                            " öffne Parameterdatei..."}));
  EXPECT_EQ(h.MessageField(), " bereit");
}

// Pressing a tool-bar button puts the status bar into simple mode with that button's help. The
// command runs only after the release and through the event queue, and the fields return once it
// has finished.
TEST(CommandFrameTest, ToolBarButtonRunsItsCommandAfterTheRelease) {
  MainWindowHarness h;
  TMainWindow& w = h.Start();
  w.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&w));
  h.Post(cm::KryptoMode);
  int runs = 0;
  std::string fieldDuringRun;
  w.SetCommandHandler(cm::Editor, [&] {
    ++runs;
    fieldDuringRun = h.MessageField();
  });
  // The Editor button's left edge is 127 in the Krypto table, its top is 2 and its size 55 by 35,
  // so adding 27 and 17 lands near its middle.
  const QPoint editor(127 + 27, 2 + 17);
  QTest::mousePress(w.ToolBar(), Qt::LeftButton, {}, editor);
  EXPECT_TRUE(w.StatusBar()->IsSimpleMode());
  EXPECT_EQ(Cp1252ToUtf8(w.StatusBar()->SimpleText()), "startet den Windows-Editor");
  QTest::mouseRelease(w.ToolBar(), Qt::LeftButton, {}, editor);
  EXPECT_EQ(runs, 0) << "the command is posted";
  QApplication::processEvents();
  EXPECT_EQ(runs, 1);
  EXPECT_EQ(fieldDuringRun, "startet den Windows-Editor");
  EXPECT_FALSE(w.StatusBar()->IsSimpleMode());
  EXPECT_EQ(h.MessageField(), " bereit");
}

// One EnableCommand call updates every menu that contains the command, here Main and Address,
// together with the tool-bar button. AddressList was not touched and stays off because the set has
// no customers.
TEST(CommandFrameTest, EnablingACommandGreysMenusAndButtonTogether) {
  MainWindowHarness h;
  TMainWindow& w = h.Start();
  h.Post(cm::AddressMode);
  w.EnableCommand(cm::Analysis, true);
  EXPECT_TRUE(Enabled(w, MenuId::Main, cm::Analysis));
  EXPECT_TRUE(Enabled(w, MenuId::Address, cm::Analysis));
  EXPECT_TRUE(w.ToolBar()->FindItem(cm::Analysis)->Enabled);
  EXPECT_FALSE(w.ToolBar()->FindItem(cm::AddressList)->Enabled);
  w.EnableCommand(cm::Analysis, false);
  EXPECT_FALSE(Enabled(w, MenuId::Main, cm::Analysis));
  EXPECT_FALSE(Enabled(w, MenuId::Address, cm::Analysis));
  EXPECT_FALSE(w.ToolBar()->FindItem(cm::Analysis)->Enabled);
}

// The window's UserFeedback writes status text to the message field and shows errors as OK boxes
// with an exclamation icon, owned by the window.
TEST(CommandFrameTest, FeedbackUsesFieldOneAndExclamationBoxes) {
  MainWindowHarness h;
  TMainWindow& w = h.Start();
  UserFeedback& feedback = w.Dialogs();
  feedback.ShowStatus(Ansi(" prüfe..."));
  EXPECT_EQ(h.MessageField(), " prüfe...");
  feedback.ShowError(Ansi("Parameterdatei öffnen"), Ansi("Dateifehler!"));
  ASSERT_EQ(h.boxes.boxes.size(), 1u);
  EXPECT_EQ(h.boxes.boxes[0].owner, &w);
  EXPECT_EQ(h.boxes.boxes[0].caption, U("Parameterdatei öffnen"));
  EXPECT_EQ(h.boxes.boxes[0].icon, MessageIcon::Exclamation);
  EXPECT_EQ(h.boxes.boxes[0].buttons, MessageButtons::Ok);
}

// ---------------------------------------------------------------------------------------
// Menu help

class MenuHelpTest : public ::testing::Test {
 protected:
  // Menus can only pop up in a window that is shown and exposed, so every test in this fixture
  // starts that way.
  void SetUp() override {
    h.Start();
    h.window->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(h.window.get()));
  }
  // The status bar holds its simple text in the narrow encoding, so it is converted before
  // comparison with UTF-8 literals.
  std::string Simple() const { return Cp1252ToUtf8(h.window->StatusBar()->SimpleText()); }
  bool SimpleMode() const { return h.window->StatusBar()->IsSimpleMode(); }
  // Closes every open popup, clears the bar's active entry and waits 20 ms so the bar can handle
  // the change. Callers then still wait for simple mode to end.
  void CloseMenus() {
    while (QWidget* popup = QApplication::activePopupWidget()) popup->close();
    h.window->menuBar()->setActiveAction(nullptr);
    QTest::qWait(20);
  }
  MainWindowHarness h;
};

// Opening a popup switches the status bar to simple mode with that menu's help, while the stored
// field texts stay untouched underneath. Moving over items replaces the help with theirs.
TEST_F(MenuHelpTest, PopupShowsItsHelpAndItemsTheirs) {
  TMainWindow& w = *h.window;
  QAction* schreiben = BarEntry(w, U("&Schreiben"));
  ASSERT_NE(schreiben, nullptr);
  w.menuBar()->setActiveAction(schreiben);
  ASSERT_TRUE(QTest::qWaitFor([&] { return QApplication::activePopupWidget() != nullptr; }, test::kHangMs));
  EXPECT_TRUE(SimpleMode());
  EXPECT_EQ(Simple(), "Arbeiten vom fertigen Programm bis zur Kundendiskette");
  EXPECT_EQ(h.MessageField(), " bereit") << "the field texts stay stored";

  QMenu* popup = schreiben->menu();
  // A greyed item shows its help as well.
  QTest::mouseMove(popup, popup->actionGeometry(w.MenuItem(MenuId::Main, cm::FurtherFiles)).center());
  // FurtherFiles is greyed on a new set, yet hovering it still shows its help.
  EXPECT_EQ(Simple(), "bestimmt weitere Dateien, die auf die Kundendiskette kopiert werden sollen");
  QTest::mouseMove(popup, popup->actionGeometry(w.MenuItem(MenuId::Main, cm::Activities)).center());
  EXPECT_EQ(Simple(), "wählt die Aktionen beim Erstellen einer Kundendiskette");

  CloseMenus();
  // Simple mode ends only after the popup has gone, hence the wait. The simple text is cleared and
  // the stored message field shows again.
  ASSERT_TRUE(QTest::qWaitFor([&] { return !SimpleMode(); }, test::kHangMs));
  EXPECT_EQ(Simple(), "");
  EXPECT_EQ(h.MessageField(), " bereit");
}

// F10 must activate the first bar entry and put that menu's help into the status bar.
TEST_F(MenuHelpTest, F10OpensTheFirstMenu) {
  TMainWindow& w = *h.window;
  w.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&w));
  w.activateWindow();
  QTest::keyClick(&w, Qt::Key_F10);
  ASSERT_TRUE(QTest::qWaitFor([&] { return QApplication::activePopupWidget() != nullptr; }, test::kHangMs));
  EXPECT_EQ(w.menuBar()->activeAction(), BarEntry(w, U("Parameter&datei")));
  EXPECT_EQ(Simple(), "Bearbeiten von Parameterdateien");
  CloseMenus();
}

// A modeCommand of 0 means main mode. Each case switches mode, opens one popup through
// setActiveAction, checks its help, closes it, waits for the fields to return and goes back to
// main mode, so the cases do not affect each other.
TEST_F(MenuHelpTest, EveryPopupOfEveryModeShowsItsHelp) {
  struct Case {
    int modeCommand;
    const char* popup;
    const char* help;
  };
  const Case cases[] = {
      {0, "Parameter&datei", "Bearbeiten von Parameterdateien"},
      {0, "&Zugang", "Aufruf von Untermenüs"},
      {0, "&Hilfe", "Lesen der Hilfetexte"},
      {cm::LhaMode, "&Archiv", "Bearbeiten von Archiven"},
      {cm::KryptoMode, "Ver&fahren", "Festlegen der Schlüssel"},
      {cm::KryptoMode, "&verschlüsseln", "Verschlüsseln von Dateien"},
      {cm::KryptoMode, "&entschlüsseln", "Entschlüsseln von Dateien"},
      {cm::AddressMode, "&Hilfe", "Lesen der Hilfetexte"},
  };
  for (const Case& c : cases) {
    if (c.modeCommand) h.Post(c.modeCommand);
    QAction* popup = BarEntry(*h.window, U(c.popup));
    ASSERT_NE(popup, nullptr) << c.popup;
    h.window->menuBar()->setActiveAction(popup);
    ASSERT_TRUE(QTest::qWaitFor([&] { return QApplication::activePopupWidget() != nullptr; }, test::kHangMs));
    EXPECT_EQ(Simple(), c.help) << c.popup;
    CloseMenus();
    ASSERT_TRUE(QTest::qWaitFor([&] { return !SimpleMode(); }, test::kHangMs));
    if (c.modeCommand) h.Post(cm::Back);
  }
}

// A bar entry without a popup, here Back in the address card, shows its help on hover too.
TEST_F(MenuHelpTest, PlainItemOfTheBarShowsItsHelp) {
  h.Post(cm::AddressMode);
  TMainWindow& w = *h.window;
  // The hovered signal is emitted directly instead of moving the mouse, so that exactly this
  // action is hovered.
  emit w.menuBar()->hovered(w.MenuItem(MenuId::Address, cm::Back));
  EXPECT_TRUE(SimpleMode());
  EXPECT_EQ(Simple(), "Rückkehr zum Hauptmenü");
  // Leaving the bar without a menu open brings the fields back.
  QEvent leave(QEvent::Leave);
  // A synthetic Leave event on the bar stands for the mouse leaving it; simple mode must then end.
  QApplication::sendEvent(w.menuBar(), &leave);
  ASSERT_TRUE(QTest::qWaitFor([&] { return !SimpleMode(); }, test::kHangMs));
}

// ---------------------------------------------------------------------------------------
// Unsaved-changes state

struct MenuState {
  // Expected enable state per command group after a load. customers covers both address commands
  // and archive covers the four archive commands in the LHA menu.
  bool save;          // 113
  bool furtherFiles;  // 122
  bool run;           // 125
  bool customers;     // 220 and 230
  bool archive;       // 322 to 325
  bool selfExtract;   // 326
};

// Checks the menu items first, then visits the address card and the LHA manager to check their
// buttons, going back after each. It therefore ends in main mode.
void ExpectMenuState(MainWindowHarness& h, const MenuState& s, const std::string& what) {
  TMainWindow& w = *h.window;
  SCOPED_TRACE(what);
  EXPECT_EQ(Enabled(w, MenuId::Main, cm::ParaSave), s.save);
  EXPECT_EQ(Enabled(w, MenuId::Main, cm::FurtherFiles), s.furtherFiles);
  EXPECT_EQ(Enabled(w, MenuId::Main, cm::Run), s.run);
  // The two customer commands appear in both the Main and the Address menus, and both copies must
  // agree.
  for (MenuId menu : {MenuId::Main, MenuId::Address}) {
    EXPECT_EQ(Enabled(w, menu, cm::AddressList), s.customers);
    EXPECT_EQ(Enabled(w, menu, cm::Analysis), s.customers);
  }
  for (int command : {cm::ArchiveAdd, cm::ArchiveDelete, cm::ArchiveExtract, cm::ArchiveList})
    EXPECT_EQ(Enabled(w, MenuId::Lha, command), s.archive) << command;
  EXPECT_EQ(Enabled(w, MenuId::Lha, cm::ArchiveSelfExtracting), s.selfExtract);

  // The buttons of each mode follow the menus.
  h.Post(cm::AddressMode);
  EXPECT_EQ(w.ToolBar()->FindItem(cm::AddressList)->Enabled, s.customers);
  EXPECT_EQ(w.ToolBar()->FindItem(cm::Analysis)->Enabled, s.customers);
  h.Post(cm::Back);
  h.Post(cm::LhaMode);
  // Choosing an archive stays enabled in every state checked here.
  EXPECT_EQ(w.ToolBar()->FindItem(cm::ArchiveChoose)->Enabled, true);
  EXPECT_EQ(w.ToolBar()->FindItem(cm::ArchiveDelete)->Enabled, s.archive);
  EXPECT_EQ(w.ToolBar()->FindItem(cm::ArchiveSelfExtracting)->Enabled, s.selfExtract);
  h.Post(cm::Back);
}

// Walks the set through new, changed, loaded, changed, saved and new again. Saving is enabled only
// for a titled, changed set, while "SPEICHERN" shows for any changed set, even an untitled one.
TEST(UnsavedStateTest, FourStatesOfTheParameterSet) {
  MainWindowHarness h;
  TempDir dir;
  const std::string path = WriteParaFixture(dir, "p.vlx", "*.exe", "*.exe", 0);
  TMainWindow& w = h.Start();

  struct Row {
    bool untitled, modified, save;
    const char* field0;
  };
  auto expectRow = [&](const Row& r, const char* what) {
    SCOPED_TRACE(what);
    EXPECT_EQ(w.Workspace().Untitled(), r.untitled);
    EXPECT_EQ(w.Workspace().Modified(), r.modified);
    EXPECT_EQ(Enabled(w, MenuId::Main, cm::ParaSave), r.save);
    EXPECT_EQ(h.SaveField(), r.field0);
  };

  expectRow({true, false, false, ""}, "new");
  w.Workspace().MarkModified();
  expectRow({true, true, false, "SPEICHERN"}, "new and changed");
  EXPECT_EQ(h.Caption(), U("Vendolux: (unbenannt)"));

  w.Workspace().SetFileName(path);
  // Loads by hand, the way a command would: name first, then read, then apply. Applying leaves the
  // set unchanged and titled.
  ASSERT_EQ(ReadParaFile(path, w.Workspace().ParaSet(), w.Dialogs()), kFileDone);
  w.Workspace().ApplyLoadedParaSet(w.Dialogs());
  expectRow({false, false, false, ""}, "loaded");
  EXPECT_EQ(h.Caption(), QString::fromStdString("Vendolux: " + Cp1252ToUtf8(path)));

  w.Workspace().MarkModified();
  expectRow({false, true, true, "SPEICHERN"}, "loaded and changed");
  w.Workspace().MarkSaved();
  expectRow({false, false, false, ""}, "saved");
  w.Workspace().MarkModified();
  // InitNewParameters drops both the change mark and the file name, even though the set was marked
  // changed just before.
  w.Workspace().InitNewParameters();
  expectRow({true, false, false, ""}, "new again");
  EXPECT_EQ(h.Caption(), U("Vendolux: (unbenannt)"));
}

// One load scenario: the kind of master file, whether a target directory was chosen, the number of
// customers, the expected MenuState, the expected archive type and whether an error box appears.
struct LoadCase {
  const char* name;
  // kNone keeps the "*.exe" pattern, kMissing names a file that is never created, kLevel1 and
  // kLevel0 use LZH fixtures, and kPlain writes an ordinary file.
  enum Master { kNone, kMissing, kLevel1, kLevel0, kPlain } master;
  bool targetChosen;
  int customers;
  MenuState state;
  int archiveType;
  bool masterErrorBox;
};

void PrintTo(const LoadCase& c, std::ostream* os) { *os << c.name; }

class LoadStateTest : public ::testing::TestWithParam<LoadCase> {};

TEST_P(LoadStateTest, MenusAndButtonsFollowTheFile) {
  const LoadCase& c = GetParam();
  MainWindowHarness h;
  TempDir dir;
  std::string master = "*.exe";
  switch (c.master) {
    case LoadCase::kNone:
      break;
    case LoadCase::kMissing:
      master = dir.File("weg.exe");
      break;
    case LoadCase::kLevel1:
      master = Fixture("lzh/lha213_l1_lh5.lzh");
      break;
    case LoadCase::kLevel0:
      master = Fixture("lzh/lha_unix114i_l0_lh5.lzh");
      break;
    case LoadCase::kPlain:
      master = dir.File("prog.exe");
      // 4000 'x' bytes give a file that exists but is not an archive.
      test::WriteFileBytes(ToNativePath(master), std::string(4000, 'x'));
      break;
  }
  // A chosen target is a directory path with a trailing slash; otherwise the pattern is kept.
  const std::string target = c.targetChosen ? dir.File("ziel") + "/" : "*.exe";
  const std::string path = WriteParaFixture(dir, "p.vlx", master, target, c.customers);

  h.Start({path});
  ASSERT_FALSE(h.workspace.Untitled());
  // Only the missing master produces a box. The file itself still loads, as the untitled check
  // above shows.
  if (c.masterErrorBox) {
    ASSERT_EQ(h.boxes.boxes.size(), 1u);
    EXPECT_EQ(h.boxes.boxes[0].caption, U("Parameterdatei öffnen"));
    EXPECT_EQ(h.boxes.boxes[0].text,
              QString::fromStdString("Dateifehler!\nPrüfen Sie, ob die Datei " + Cp1252ToUtf8(master) +
                                     " existiert.\nSystemmeldung: Datei oder Verzeichnis nicht gefunden."));
    EXPECT_EQ(h.boxes.boxes[0].icon, MessageIcon::Exclamation);
  } else {
    EXPECT_TRUE(h.boxes.boxes.empty());
  }
  // ArchiveType must equal the value given in the table for this case.
  EXPECT_EQ(h.workspace.ArchiveType(), c.archiveType);
  ExpectMenuState(h, c.state, c.name);
}

// In these rows, run is enabled only when a master file is named and a target is chosen, and
// further files only when a master is named, even a missing one. Self-extraction is on only for
// the level-1 archive.
INSTANTIATE_TEST_SUITE_P(
    Files, LoadStateTest,
    ::testing::Values(
        // save, further files, run, customers, archive, self-extracting
        LoadCase{"WithCustomers", LoadCase::kNone, false, 3, {false, false, false, true, false, false}, 0, false},
        LoadCase{"WithoutCustomers", LoadCase::kNone, true, 0, {false, false, false, false, false, false}, 0, false},
        LoadCase{"MasterMissing", LoadCase::kMissing, true, 1, {false, true, true, true, false, false}, 5, true},
        LoadCase{"MasterLevel1Archive", LoadCase::kLevel1, false, 0, {false, true, false, false, true, true}, 1, false},
        LoadCase{"MasterLevel0Archive", LoadCase::kLevel0, true, 0, {false, true, true, false, true, false}, 3, false},
        LoadCase{"MasterNoArchive", LoadCase::kPlain, true, 0, {false, true, true, false, false, false}, 0, false}),
    test::ReadableCaseName());

// After changing search, cipher, add mode, check marks and mode, InitNewParameters must put all of
// them back, close the chart exactly once and return to main mode, while KryptoFile keeps its
// value.
TEST(UnsavedStateTest, NewParametersPutEverythingBack) {
  MainWindowHarness h;
  TempDir dir;
  const std::string path = WriteParaFixture(dir, "p.vlx", Fixture("lzh/lha213_l1_lh5.lzh"), "*.exe", 2);
  TMainWindow& w = h.Start({path});
  w.Workspace().FindText = "Meier";
  w.Workspace().FindCaseSensitive = true;
  w.Workspace().CipherMethod = kCipherCaesar;
  w.Workspace().LhaAddMode = kLhaAddMove;
  w.Workspace().KryptoFile = "/tmp/brief.enc";
  int chartClosed = 0;
  // The closer counts its calls, so the check at 740 also catches a chart that is closed twice.
  w.Workspace().SetChartWindowCloser([&] { ++chartClosed; });
  w.CheckCommand(cm::CipherCaesar, true);
  w.CheckCommand(cm::CipherShift, false);
  h.Post(cm::AddressMode);
  w.Workspace().MarkModified();

  w.Workspace().InitNewParameters();

  EXPECT_EQ(w.CurrentMode(), MenuId::Main);
  EXPECT_FALSE(w.ToolBar()->IsShown());
  EXPECT_EQ(w.Workspace().FileName(), "*.vlx");
  EXPECT_EQ(h.Caption(), U("Vendolux: (unbenannt)"));
  EXPECT_EQ(w.Workspace().ParaSet().Addresses.Count(), 0);
  EXPECT_EQ(w.Workspace().ParaSet().SourceFile, "*.exe");
  EXPECT_EQ(w.Workspace().FindText, "");
  EXPECT_FALSE(w.Workspace().FindCaseSensitive);
  EXPECT_EQ(w.Workspace().CipherMethod, kCipherShiftRegister);
  EXPECT_EQ(w.Workspace().LhaAddMode, kLhaAddUpdate);
  EXPECT_EQ(w.Workspace().ArchiveType(), 0);
  EXPECT_EQ(w.Workspace().KryptoFile, "/tmp/brief.enc");
  EXPECT_EQ(chartClosed, 1);
  EXPECT_FALSE(w.Workspace().ChartWindowOpen());
  EXPECT_FALSE(w.MenuItem(MenuId::Crypto, cm::CipherCaesar)->isChecked());
  EXPECT_TRUE(w.MenuItem(MenuId::Crypto, cm::CipherShift)->isChecked());
  // After the reset every group is off, the same as for a new set.
  ExpectMenuState(h, {false, false, false, false, false, false}, "resource state");
  EXPECT_EQ(h.SaveField(), "");
}

// ---------------------------------------------------------------------------------------
// Close query

TEST(CloseTest, UnchangedSetClosesWithoutQuestionAndClosesTheChart) {
  // close() returns true when the close is accepted. An unchanged set closes without a box, and
  // the chart closer still runs once.
  MainWindowHarness h;
  TMainWindow& w = h.Start();
  int chartClosed = 0;
  w.Workspace().SetChartWindowCloser([&] { ++chartClosed; });
  w.show();
  EXPECT_TRUE(w.close());
  EXPECT_TRUE(h.boxes.boxes.empty());
  EXPECT_EQ(chartClosed, 1);
}

// A tool start without a file never asks on close, even with the set marked changed.
TEST(CloseTest, StartedAsToolWithoutAFileNeverAsks) {
  for (const char* option : {"/lha", "/krypto"}) {
    MainWindowHarness h;
    TMainWindow& w = h.Start({option});
    w.Workspace().MarkModified();
    w.show();
    EXPECT_TRUE(w.close()) << option;
    EXPECT_TRUE(h.boxes.boxes.empty()) << option;
  }
}

// Started for Krypto or the archive manager on a file, a changed key shows "SPEICHERN":
// closing asks, and Ja saves to that file as no menu of the mode could.
TEST(CloseTest, StartedAsToolOnAFileAsksAboutAMarkedChange) {
  // For each start switch and each answer: Yes saves the changed key, No and Cancel leave the file
  // byte for byte as it was, and only Cancel keeps the window open.
  for (const char* option : {"/lha", "/krypto"}) {
    for (const MessageAnswer answer : {MessageAnswer::Yes, MessageAnswer::No, MessageAnswer::Cancel}) {
      SCOPED_TRACE(std::string(option) + " " + std::to_string(static_cast<int>(answer)));
      test::TempDir dir;
      const std::string vlx = dir.File("p.vlx");
      TWorkspace initial;
      test::RecordingFeedback quiet;
      ASSERT_EQ(WriteParaFile(vlx, initial.ParaSet(), quiet), kFileDone);
      // Byte snapshot taken before the window opens the file, used to prove that nothing was
      // written.
      const std::string before = test::ReadFileBytes(vlx);
      MainWindowHarness h;
      TMainWindow& w = h.Start({option, vlx});
      w.Workspace().ParaSet().CaesarKey1 = 42;
      w.Workspace().MarkModified();
      w.show();
      // The answer is queued before close(), because the box is recorded and answered inside that
      // call.
      h.boxes.Answer(answer);
      EXPECT_EQ(w.close(), answer != MessageAnswer::Cancel);
      ASSERT_EQ(h.boxes.boxes.size(), 1u);
      EXPECT_EQ(h.boxes.boxes[0].caption, U("Vendolux beenden"));
      EXPECT_EQ(test::SavedSet(vlx).CaesarKey1 == 42, answer == MessageAnswer::Yes);
      if (answer != MessageAnswer::Yes) {
        EXPECT_EQ(test::ReadFileBytes(vlx), before);
      }
    }
  }
}

// A script changes the open file with the command-line tool; saving in the window then
// asks, and Nein writes nothing.
TEST(CloseTest, SavingAfterTheCommandLineToolChangedTheFileAsks) {
  test::TempDir dir;
  const std::string vlx = dir.File("p.vlx");
  TWorkspace initial;
  test::RecordingFeedback quiet;
  ASSERT_EQ(WriteParaFile(vlx, initial.ParaSet(), quiet), kFileDone);
  MainWindowHarness h;
  TMainWindow& w = h.Start({vlx});
  w.Workspace().ParaSet().CaesarKey1 = 42;
  w.Workspace().MarkModified();
  // The command-line tool changes the release date in the file after the window has loaded it.
  const test::CliResult script = test::RunCli({"release-date", vlx, "01.02.03"});
  ASSERT_EQ(script.exitCode, 0) << script.err;
  const std::string changed = test::ReadFileBytes(vlx);
  // The saved box asks about the outside change and defaults to No. Answering No keeps the tool's
  // bytes, and "SPEICHERN" stays because the set is still changed.
  h.boxes.Answer(MessageAnswer::No);
  h.Post(cm::ParaSave);
  ASSERT_EQ(h.boxes.boxes.size(), 1u);
  EXPECT_TRUE(h.boxes.boxes[0].text.contains(U("von einem anderen Programm geändert")));
  EXPECT_EQ(h.boxes.boxes[0].defaultButton, MessageAnswer::No);
  EXPECT_EQ(test::ReadFileBytes(vlx), changed);
  EXPECT_EQ(h.SaveField(), "SPEICHERN");
}

// Exit runs the same close query as closing the window: Cancel keeps it visible, No closes it, and
// each attempt records one box.
TEST(CloseTest, ExitCommandRunsTheCloseQuery) {
  MainWindowHarness h;
  TMainWindow& w = h.Start();
  w.show();
  w.Workspace().MarkModified();
  h.boxes.Answer(MessageAnswer::Cancel);
  h.Post(cm::Exit);
  EXPECT_TRUE(w.isVisible());
  h.boxes.Answer(MessageAnswer::No);
  h.Post(cm::Exit);
  EXPECT_FALSE(w.isVisible());
  EXPECT_EQ(h.boxes.boxes.size(), 2u);
}

// ---------------------------------------------------------------------------------------
// Background

TEST(TileTest, ColumnsCentredRowsFromBelowTheToolBar) {
  // In these cases the column count is width / 120 + 2 and the first x is (width % 120) / 2 - 120.
  // For 550: 4 + 2 = 6 columns and 70 / 2 - 120 = -85. Rows use the height minus 40 + 19 = 59.
  struct Case {
    int width, height;
    int firstX, columns, rows;
  };
  const Case cases[] = {
      {550, 331, -85, 6, 3},                          // (331 - 59) / 120 = 2 rows fit, one more drawn
      {600, 400, -120, 7, 3}, {100, 100, -70, 2, 1},  // smaller than one tile: still one row
      {119, 178, -61, 2, 1},  {120, 179, -120, 3, 2},
  };
  for (const Case& c : cases) {
    const auto positions = TClientArea::TilePositions(c.width, c.height, 40, 19);
    ASSERT_EQ(positions.size(), static_cast<std::size_t>(c.columns * c.rows)) << c.width;
    EXPECT_EQ(positions.front(), QPoint(c.firstX, 40)) << c.width;
    // The last tile sits columns - 1 and rows - 1 steps of 120 away from the first; for 550 by 331
    // that is (515, 280).
    EXPECT_EQ(positions.back(), QPoint(c.firstX + 120 * (c.columns - 1), 40 + 120 * (c.rows - 1))) << c.width;
  }
}

// Grabs the client area and compares three pixels of the TILE bitmap at the first row of the
// second column. The first column may start left of 0, but the second always lies fully inside.
TEST(TileTest, ClientAreaShowsTheTileBelowTheToolBar) {
  MainWindowHarness h;
  TMainWindow& w = h.Start();
  w.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&w));
  const QImage tile = LoadBitmapResource(QStringLiteral("TILE")).toImage();
  ASSERT_EQ(tile.size(), QSize(120, 120));
  const QImage shown = w.ClientArea()->grab().toImage();
  // Same centring formula as in the table test, applied to the grabbed width.
  const int firstX = (shown.width() % 120) / 2 - 120;
  for (const QPoint& inTile : {QPoint(0, 0), QPoint(17, 63), QPoint(119, 119)}) {
    const QPoint at(firstX + 120 + inTile.x(), 40 + inTile.y());
    EXPECT_EQ(shown.pixel(at), tile.pixel(inTile)) << at.x() << "," << at.y();
  }
  // The strip above belongs to the (empty, light grey) tool bar.
  EXPECT_EQ(QColor(shown.pixel(200, 39)), QColor(192, 192, 192));
}

}  // namespace
}  // namespace vlx
