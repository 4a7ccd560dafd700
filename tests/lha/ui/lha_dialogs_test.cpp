// The add dialog's mode box, the member dialog's list and a real console window running
// vendolux-lha on the demo archive; the commands reach the starter through the main window.
#include <gtest/gtest.h>

#include <QComboBox>
#include <QLabel>
#include <QListWidget>
#include <QPointer>
#include <QPushButton>
#include <QTest>
#include <cstdlib>
#include <filesystem>

#include "lha/archive_scanner.h"
#include "lha/lha_add_mode.h"
#include "lha/ui/archive_dialogs.h"
#include "lha/ui/archiver_console.h"
#include "lha/ui/lha_commands.h"
#include "platform/command_ids.h"
#include "platform/cp1252.h"
#include "platform/path.h"
#include "support/current_path.h"
#include "support/patience.h"
#include "support/temp_dir.h"
#include "support/ui/main_window_harness.h"
#include "support/ui/modal_script.h"

namespace vlx {
namespace {

namespace fs = std::filesystem;

// Gathers every row's text in list order, so a whole list can be compared with one QStringList.
QStringList Texts(const QListWidget* list) {
  QStringList texts;
  for (int i = 0; i < list->count(); ++i) texts << list->item(i)->text();
  return texts;
}

// Each test works in its own temporary directory and gets the current directory restored when it
// ends.
class LhaDialogsTest : public testing::Test {
 protected:
  test::TempDir dir_;
  test::ScopedCurrentPath cwd_;  // after dir_: back before dir_ is removed
};

// The box starts on the mode passed in, and the text typed into it picks the mode on OK. "Freshen"
// and "Move" match exactly, while "add" in lower case matches nothing and leaves the starting
// Update.
TEST_F(LhaDialogsTest, AddDialogShowsTheModeAndTakesOnlyAnExactName) {
  for (const char* name : {"a.txt", "b.txt"}) test::WriteFileBytes(dir_.path() / name, "x");
  struct Case {
    QString typed;
    int expected;
  };
  for (const Case& c : {Case{"Freshen", kLhaAddFreshen}, Case{"add", kLhaAddUpdate}, Case{"Move", kLhaAddMove}}) {
    // The buffer goes in as directory plus wildcard pattern and is expected back as the bare
    // directory (checked at the end of the loop).
    std::string buffer = WithTrailingSlash(*FromNativePath(dir_.path())) + "*.*";
    TStringArray names;
    // Update is the starting mode, which is why the box first shows "Update" and why an unmatched
    // typed name ends as Update.
    int mode = kLhaAddUpdate;
    TLhaAddDialog dialog(nullptr, "Archivdateien hinzuf\xFCgen", buffer, 1602, names, mode);
    dialog.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&dialog));
    QComboBox* box = dialog.ModeBox();
    EXPECT_EQ(box->currentText(), "Update");
    // Four modes are offered, with Add first and Freshen last.
    EXPECT_EQ(box->count(), 4);
    EXPECT_EQ(box->itemText(0), "Add");
    EXPECT_EQ(box->itemText(3), "Freshen");
    auto* files = dialog.findChild<QListWidget*>("fileList");
    ASSERT_NE(files, nullptr);
    // Selecting row 1 must hand back b.txt alone, so the list shows a.txt before b.txt.
    files->item(1)->setSelected(true);
    // The text is typed rather than an index chosen, so the mode has to be resolved from the edit
    // text when OK is pressed.
    box->setEditText(c.typed);
    dialog.findChild<QPushButton*>("okButton")->click();
    EXPECT_EQ(dialog.result(), QDialog::Accepted);
    EXPECT_EQ(mode, c.expected) << c.typed.toStdString();
    // Only the selected file comes back, as a bare name without its directory.
    EXPECT_EQ(std::vector<std::string>(names.begin(), names.end()), std::vector<std::string>{"b.txt"});
    EXPECT_EQ(buffer, WithTrailingSlash(*FromNativePath(dir_.path())));
  }
}

// Members are ordered without regard to case, and the two spellings of beta stay in the order they
// were given. No row starts selected.
TEST_F(LhaDialogsTest, MemberDialogListsTheMembersSortedAndNothingSelected) {
  TStringArray names;
  for (const char* name : {"Zeta.txt", "alpha.txt", "Beta.txt", "beta.txt"}) names.Add(name);
  TArchiveMemberDialog dialog(nullptr, "Archivdateien l\xF6schen", "/prod/Prog.lzh", 1603, names);
  dialog.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&dialog));
  auto* list = dialog.findChild<QListWidget*>("fileList");
  ASSERT_NE(list, nullptr);
  EXPECT_EQ(Texts(list), (QStringList{"alpha.txt", "Beta.txt", "beta.txt", "Zeta.txt"}));
  EXPECT_TRUE(list->selectedItems().isEmpty());
  EXPECT_EQ(dialog.findChild<QLabel*>("pathText")->text(), "/prod/Prog.lzh");
  // Rows are selected out of order (3, then 1), yet the result comes back in list order and
  // replaces the names passed in rather than adding to them.
  list->item(3)->setSelected(true);
  list->item(1)->setSelected(true);
  dialog.findChild<QPushButton*>("okButton")->click();
  EXPECT_EQ(std::vector<std::string>(names.begin(), names.end()), (std::vector<std::string>{"Beta.txt", "Zeta.txt"}));
}

// A name read from an archive may hold control characters: the list shows each as "?",
// as the archiver lists it, and gives back the stored name.
TEST_F(LhaDialogsTest, MemberDialogShowsControlCharactersAsQuestionMarksAndGivesTheStoredName) {
  TStringArray names;
  // The literal is split because a hex escape takes every hex digit that follows, so the "0" would
  // otherwise become part of the escape.
  const std::string stored =
      "a\x1b[2J\x9d"
      "0.txt";  // 0x9D: U+009D in CP1252
  names.Add(stored);
  TArchiveMemberDialog dialog(nullptr, "Archivdateien l\xF6schen", "/prod/Prog.lzh", 1603, names);
  dialog.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&dialog));
  auto* list = dialog.findChild<QListWidget*>("fileList");
  ASSERT_NE(list, nullptr);
  // Each control byte is shown as a single "?", and the printable bytes are unchanged.
  EXPECT_EQ(Texts(list), QStringList{"a?[2J?0.txt"});
  list->item(0)->setSelected(true);
  dialog.findChild<QPushButton*>("okButton")->click();
  // The selection returns the stored bytes, not the shown text, so the name still matches the
  // member in the archive.
  EXPECT_EQ(std::vector<std::string>(names.begin(), names.end()), std::vector<std::string>{stored});
}

// What the console shows holds no control character but its line ends: not in the command
// line (CP1252, as the commands build it from member names), not in what the program prints.
TEST_F(LhaDialogsTest, ConsoleShowsControlCharactersAsQuestionMarks) {
  // Control characters reach the console two ways: as raw bytes at the end of the command line,
  // and as octal escapes that printf turns into output. Both the echoed command and the program's
  // output must therefore be filtered.
  TArchiverConsole console(nullptr, "/usr/bin/printf a\\033[2Jb\\302\\233c\\302\\235d\\n\x9d\x1b", "",
                           ArchiverConsoleCaption("Inhalt", "/a/b.lzh"));
  // Waits for the console's closing line, so all output has arrived before it is checked.
  QTRY_VERIFY_WITH_TIMEOUT(console.Output()->toPlainText().contains("LHA beendet"), test::kHangMs);
  const QString text = console.Output()->toPlainText();
  EXPECT_TRUE(text.startsWith("/usr/bin/printf a\\033[2Jb\\302\\233c\\302\\235d\\n??\n")) << text.toStdString();
  // Each control character that printf emits appears as a single "?".
  EXPECT_TRUE(text.contains("\na?[2Jb?c?d\n??\n")) << text.toStdString();
  // Every remaining character must be a newline or printable: at least 0x20, and either below 0x7F
  // or above 0x9F. This rules out both the ASCII and the C1 control ranges.
  for (const QChar c : text)
    EXPECT_TRUE(c == QLatin1Char('\n') || (c.unicode() >= 0x20 && (c.unicode() < 0x7F || c.unicode() > 0x9F)))
        << static_cast<int>(c.unicode());
}

TEST_F(LhaDialogsTest, ConsoleShowsTheListingOfTheDemoArchiveAndTheExitStatus) {
  // The demo product's master file made into an archive by the real archiver.
  const std::string lha = FindArchiver(VENDOLUX_BUILD_SRC, "");
  // An empty result means no archiver was found, so the test stops here.
  ASSERT_FALSE(lha.empty());
  const fs::path demo = fs::path(VENDOLUX_DEMO);
  const std::string archive = (dir_.path() / "demo.lzh").string();
  {
    // The archive is built first, running in the demo directory where the two bare file names are
    // found. The scope ends that console once its process has finished, before the listing starts.
    TArchiverConsole make(nullptr, lha + " a " + archive + " vendoplan.exe liesmich.txt", demo.string(),
                          ArchiverConsoleCaption(Ansi("Hinzufügen"), archive));
    ASSERT_TRUE(make.Process()->waitForFinished(test::kHangMs));
  }
  TArchiverConsole console(nullptr, lha + " l " + archive, "", ArchiverConsoleCaption("Inhalt", archive));
  console.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&console));
  // The closing line carries the exit status, and status 0 means the listing succeeded.
  QTRY_VERIFY_WITH_TIMEOUT(console.Output()->toPlainText().contains("LHA beendet, Status 0"), test::kHangMs);
  const QString text = console.Output()->toPlainText();
  EXPECT_TRUE(text.contains("vendoplan.exe")) << text.toStdString();
  EXPECT_TRUE(text.contains("liesmich.txt"));
  EXPECT_TRUE(text.contains("2 Dateien"));
  // The caption has the form "LHA – <action>: <archive>".
  EXPECT_EQ(console.windowTitle(), QString::fromUtf8("LHA – Inhalt: ") + QString::fromStdString(archive));
  // A fixed-pitch font keeps the archiver's listing columns lined up.
  EXPECT_TRUE(console.Output()->font().fixedPitch());
  EXPECT_EQ(DetectArchiveType(archive), kArchiveTypeLevel12);
}

// Records each command line and directory instead of running anything, and records a not-started
// message as a tagged line. A test can then see either outcome in one list.
struct RecordingStarter : ArchiverStarter {
  void Start(const std::string& commandLine, const std::string& directory, const std::string&) override {
    lines.push_back(commandLine);
    directories.push_back(directory);
  }
  void ShowNotStarted(const std::string& text) override { lines.push_back("(nicht gestartet) " + text); }
  std::vector<std::string> lines, directories;
};

TEST_F(LhaDialogsTest, AddCommandFromTheMenuStartsTheArchiverBesideTheProgram) {
  test::WriteFileBytes(dir_.path() / "datei eins.txt", "1");
  // The test program has no vendolux-lha beside it: an lha on PATH stands in, whatever
  // this machine has installed.
  fs::create_directory(dir_.path() / "bin");
  // A stub named lha is placed alone on PATH, so the command must carry its full quoted path.
  test::WriteFileBytes(dir_.path() / "bin" / "lha", "#!/bin/sh\n");
  fs::permissions(dir_.path() / "bin" / "lha", fs::perms::owner_all);
  const char* path = std::getenv("PATH");
  // An unset PATH is saved as an empty string, so afterwards it is set to empty rather than
  // removed.
  const std::string savedPath = path ? path : "";
  // The destructor puts PATH back even when an ASSERT returns from the test early.
  struct RestorePath {
    std::string saved;
    ~RestorePath() { ::setenv("PATH", saved.c_str(), 1); }
  } restore{savedPath};
  ::setenv("PATH", (dir_.path() / "bin").c_str(), 1);
  test::MainWindowHarness harness;
  harness.Start({"/lha"});
  RecordingStarter starter;
  // For this object's lifetime the menu command goes to the recording starter instead of a real
  // process.
  ScopedArchiverStarter scoped(starter);
  const std::string archive = (dir_.path() / "neu.lzh").string();
  harness.workspace.ParaSet().SourceFile = archive;
  // The New type stands for an archive that does not exist yet.
  harness.workspace.SetArchiveType(kArchiveTypeNew, ArchiveCommandsForArchive(kArchiveTypeNew));
  fs::current_path(dir_.path());
  test::ModalScript script;
  // Answers the modal add dialog that the command opens: select the first file, type Add, press
  // OK.
  script.Then([](QDialog& dialog) {
    auto* list = dialog.findChild<QListWidget*>("fileList");
    list->item(0)->setSelected(true);
    dialog.findChild<QComboBox*>("addModeBox")->setEditText("Add");
    dialog.findChild<QPushButton*>("okButton")->click();
  });
  harness.Post(cm::ArchiveAdd);
  ASSERT_EQ(starter.lines.size(), 1u);
  // The expected command is the quoted archiver path, the "a" command, the archive, and the member
  // name, quoted because it holds a space.
  EXPECT_EQ(starter.lines[0],
            QuoteArgument((dir_.path() / "bin" / "lha").string()) + " a " + archive + " \"datei eins.txt\"");
  EXPECT_EQ(starter.directories[0], WithTrailingSlash(*FromNativePath(dir_.path())));
  // The chosen mode is kept in the workspace, and the archive type moves from New to
  // kArchiveTypeLevel12.
  EXPECT_EQ(harness.workspace.LhaAddMode, kLhaAddAdd);
  EXPECT_EQ(harness.workspace.ArchiveType(), kArchiveTypeLevel12);
}

// A finished console closes with Escape and gives way to the next one, which takes its
// place: consoles do not pile up over the main window.
TEST_F(LhaDialogsTest, FinishedConsolesCloseWithEscapeAndGiveWayToTheNext) {
  QWidget owner;
  ConsoleArchiverStarter starter(&owner);
  // Finds the visible top-level consoles. QPointer turns null if a console is deleted, so a stale
  // pointer is never followed.
  const auto consoles = [] {
    std::vector<QPointer<TArchiverConsole>> found;
    for (QWidget* window : QApplication::topLevelWidgets())
      if (auto* console = qobject_cast<TArchiverConsole*>(window); console && console->isVisible())
        found.push_back(console);
    return found;
  };
  // A not-started message opens a console of its own, which is the first one counted.
  starter.ShowNotStarted("kein Archivprogramm");
  ASSERT_EQ(consoles().size(), 1u);
  QPointer<TArchiverConsole> first = consoles().front();
  // The console is moved so the check below can show that the next console takes this exact
  // geometry.
  first->move(123, 234);
  const QRect place = first->geometry();
  // /bin/true ends at once. Processing events lets the finished first console give way to the new
  // one.
  starter.Start("/bin/true", "", ArchiverConsoleCaption("Inhalt", "/a/b.lzh"));
  QCoreApplication::processEvents();
  ASSERT_EQ(consoles().size(), 1u) << "the finished console gave way";
  QPointer<TArchiverConsole> second = consoles().front();
  EXPECT_NE(second, first);
  EXPECT_EQ(second->geometry(), place);
  EXPECT_EQ(second->windowTitle(), QString::fromUtf8("LHA – Inhalt: /a/b.lzh"));
  // Waits for the process so the console counts as finished before Escape is sent.
  ASSERT_TRUE(second->Process()->waitForFinished(test::kHangMs));
  QTest::keyClick(second, Qt::Key_Escape);
  // Escape may hide the console or delete it later. Flushing deferred deletes lets either outcome
  // be seen.
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  EXPECT_TRUE(second.isNull() || !second->isVisible());
}

}  // namespace
}  // namespace vlx
