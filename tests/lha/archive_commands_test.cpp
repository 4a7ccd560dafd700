// The archive commands against a real workspace, scripted dialogs and a starter that
// records: the command lines and response-file lines of their edge cases (with POSIX
// paths), the states of 322 to 326, and every failure.
#include "lha/archive_commands.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <optional>

#include "lha/archive_scanner.h"
#include "lha/archiver/lzh_header.h"
#include "lha/lha_add_mode.h"
#include "platform/command_line.h"
#include "platform/cp1252.h"
#include "support/current_path.h"
#include "support/scripted_dialogs.h"
#include "support/temp_dir.h"

namespace vlx {
namespace {

namespace fs = std::filesystem;
using test::ReadFileBytes;
using test::ScriptedDialogs;
using test::TempDir;

// Records each request to start the archiver and each not-started message instead of acting on
// them, so tests can compare exact command lines, working directories and console captions in call
// order.
struct RecordingStarter : ArchiverStarter {
  // One recorded call: the full command line, the directory it would run in, and the caption of
  // the console.
  struct Start {
    std::string line;
    std::string directory;
    std::string caption;
  };
  // Appends in call order, so starts[0] is the first command a test ran and starts.size() counts
  // the runs.
  void Start(const std::string& commandLine, const std::string& directory, const std::string& caption) override {
    starts.push_back({commandLine, directory, caption});
  }
  // Collects the text a command hands over when no archiver program is set up.
  void ShowNotStarted(const std::string& text) override { notStarted.push_back(text); }
  // The elaborated specifier is needed here: inside the class the name Start now means the member
  // function declared above, and struct Start picks the nested type.
  std::vector<struct Start> starts;
  std::vector<std::string> notStarted;
};

// Each test gets its own temporary directories, a new workspace, fresh scripted dialogs, an empty
// recorder and a setup that names a fixed program path.
class ArchiveCommandsTest : public testing::Test {
 protected:
  // The program path is fixed so every expected line can begin with "/opt/tools/lha"; the response
  // directory is a private temporary directory given with a trailing slash, the same form the
  // tests use when they replace it.
  ArchiveCommandsTest() {
    setup_.program = "/opt/tools/lha";
    setup_.responseDirectory = responseDir_.path().string() + "/";
    // Starts each test from a new parameter set; the add tests expect the add mode Update that the
    // dialog then shows.
    workspace_.InitNewParameters();
  }

  // The master file is an archive with the members EAS\hello.txt, hello.txt, Apply-Ea.Cmd
  // (listed as the archiver reads them: EAS/hello.txt).
  std::string UseFixtureArchive() {
    // The fixture archive is copied first, so commands that rewrite or replace the master, and
    // tests that overwrite its bytes, never touch the shared fixture file.
    const fs::path copy = dir_.path() / "prog.lzh";
    fs::copy_file(fs::path(VENDOLUX_FIXTURES) / "lzh" / "lh2_222_l1_l0_mixed_eas.lzh", copy);
    workspace_.ParaSet().SourceFile = copy.string();
    // Declares the type and command states directly rather than scanning, so tests that later
    // overwrite the file keep a level 1/2 master with every command enabled.
    workspace_.SetArchiveType(kArchiveTypeLevel12, ArchiveCommandsForArchive(kArchiveTypeLevel12));
    return copy.string();
  }
  // Reads raw bytes, so a stray line end or a change of encoding in the response file shows up in
  // the comparison.
  std::string Response() const { return ReadFileBytes(setup_.ResponseFile()); }

  // The master archives live here; the response file has its own directory so a test can point the
  // setup at a missing one without affecting the archives.
  TempDir dir_;
  TempDir responseDir_;
  TWorkspace workspace_;
  ScriptedDialogs dialogs_;
  RecordingStarter starter_;
  ArchiverSetup setup_;
};

// The dialog returns no add mode (the third field is nullopt), so the workspace's mode Update
// gives the letter u; the line is short enough to start directly, in the directory the dialog
// returned.
TEST_F(ArchiveCommandsTest, AddInUpdateModeStartsDirectlyInTheDialogsDirectory) {
  workspace_.ParaSet().SourceFile = "/prod/prog.lzh";
  // Fields: the directory chosen, the names chosen in it, and an optional add mode picked in the
  // dialog.
  dialogs_.archiveFiles.push_back(
      ScriptedDialogs::ArchiveFiles{"/home/anna/", {"a.txt", "b.txt", "c.txt"}, std::nullopt});
  AddToArchive(workspace_, dialogs_, starter_, setup_);
  ASSERT_EQ(dialogs_.archiveDialogs.size(), 1u);
  EXPECT_EQ(dialogs_.archiveDialogs[0].caption, "Archivdateien hinzuf\xFCgen");
  EXPECT_EQ(dialogs_.archiveDialogs[0].helpContext, 1602);
  EXPECT_EQ(dialogs_.archiveDialogs[0].start, "*.*");
  EXPECT_EQ(dialogs_.archiveDialogs[0].addMode, kLhaAddUpdate);  // "Update" after start-up
  ASSERT_EQ(starter_.starts.size(), 1u);
  // Program, mode letter, archive and names joined by single spaces; no name needs quoting here.
  EXPECT_EQ(starter_.starts[0].line, "/opt/tools/lha u /prod/prog.lzh a.txt b.txt c.txt");
  EXPECT_EQ(starter_.starts[0].directory, "/home/anna/");
  EXPECT_EQ(dialogs_.feedback.statuses.back(), " LHA wird gestartet...");
  EXPECT_EQ(dialogs_.repaints, 1);
}

// Pins the length limit: head is 31 characters, so exact holds 126 - 31 - 1 = 94 letters and head
// + blank + exact is 126 characters, which starts directly; one more letter makes 127 and the
// arguments move into the response file.
TEST_F(ArchiveCommandsTest, A126CharacterLineStartsDirectlyAnd127GoThroughTheResponseFile) {
  workspace_.ParaSet().SourceFile = "/prod/prog.lzh";
  const std::string head = "/opt/tools/lha u /prod/prog.lzh";  // 31 characters
  const std::string exact(126 - head.size() - 1, 'n');
  dialogs_.archiveFiles.push_back(ScriptedDialogs::ArchiveFiles{"/d/", {exact}, std::nullopt});
  dialogs_.archiveFiles.push_back(ScriptedDialogs::ArchiveFiles{"/d/", {exact + "n"}, std::nullopt});
  AddToArchive(workspace_, dialogs_, starter_, setup_);
  AddToArchive(workspace_, dialogs_, starter_, setup_);
  ASSERT_EQ(starter_.starts.size(), 2u);
  EXPECT_EQ(starter_.starts[0].line.size(), 126u);
  EXPECT_EQ(starter_.starts[0].line, head + " " + exact);
  // With a response file the command line is just the program followed by "@" and the response
  // file's path, still run in the dialog's directory.
  EXPECT_EQ(starter_.starts[1].line, "/opt/tools/lha @" + setup_.ResponseFile());
  EXPECT_EQ(starter_.starts[1].directory, "/d/");
  // The console names the action and the archive, not the response file.
  EXPECT_EQ(starter_.starts[1].caption, starter_.starts[0].caption);
  EXPECT_EQ(starter_.starts[1].caption.find("response"), std::string::npos);
  // The response file holds everything after the program name (letter, archive, names) with no
  // line end.
  EXPECT_EQ(Response(), "u /prod/prog.lzh " + exact + "n");
}

// Forty names such as datei0.txt and one with a blank make the line far longer than 126
// characters, so all of it goes through the response file as one line.
TEST_F(ArchiveCommandsTest, FreshenWithManyFilesWritesOneLineWithoutLineEnd) {
  workspace_.ParaSet().SourceFile = "/prod/prog.lzh";
  std::vector<std::string> names;
  std::string expected = "f /prod/prog.lzh";
  for (int i = 0; i < 40; ++i) {
    names.push_back("datei" + std::to_string(i) + ".txt");
    expected += " " + names.back();
  }
  names.push_back("mit blank.txt");
  // The name with a blank is quoted in the response file just as it would be on a command line.
  expected += " \"mit blank.txt\"";
  dialogs_.archiveFiles.push_back(ScriptedDialogs::ArchiveFiles{"/d/", names, kLhaAddFreshen});
  AddToArchive(workspace_, dialogs_, starter_, setup_);
  // The mode picked in the dialog is stored back in the workspace, so the next add dialog opens
  // with it.
  EXPECT_EQ(workspace_.LhaAddMode, kLhaAddFreshen);
  EXPECT_EQ(Response(), expected);
  ASSERT_EQ(starter_.starts.size(), 1u);
  EXPECT_EQ(starter_.starts[0].line, "/opt/tools/lha @" + setup_.ResponseFile());
}

TEST_F(ArchiveCommandsTest, TheResponseFileHoldsTheNamesAsFileNamesOfThisSystem) {
  workspace_.ParaSet().SourceFile = "/prod/M\xFCller.lzh";  // CP1252, as every path in the program
  const std::string name = std::string(120, 'n') + " \xE4.txt";
  dialogs_.archiveFiles.push_back(ScriptedDialogs::ArchiveFiles{"/d/", {name}, std::nullopt});
  AddToArchive(workspace_, dialogs_, starter_, setup_);
  // The archive path and the name both come out with each non-ASCII byte turned into a two-byte
  // UTF-8 sequence, and the name is still quoted because of its blank; 120 letters plus the rest
  // push the line past the limit, so this is checked in the response file.
  EXPECT_EQ(Response(), "u /prod/M\xC3\xBCller.lzh \"" + std::string(120, 'n') + " \xC3\xA4.txt\"");
}

// A cancelled dialog leaves a new archive as it is; a started add switches the type to level 1/2
// and enables all three commands.
TEST_F(ArchiveCommandsTest, AddingToANewArchiveEnablesTheOtherCommands) {
  workspace_.ParaSet().SourceFile = (dir_.path() / "neu.lzh").string();
  workspace_.SetArchiveType(kArchiveTypeNew, ArchiveCommandsForArchive(kArchiveTypeNew));
  // nullopt plays the user cancelling the file dialog.
  dialogs_.archiveFiles.push_back(std::nullopt);  // Abbruch: nothing changes
  AddToArchive(workspace_, dialogs_, starter_, setup_);
  EXPECT_TRUE(starter_.starts.empty());
  EXPECT_EQ(workspace_.ArchiveType(), kArchiveTypeNew);
  dialogs_.archiveFiles.push_back(ScriptedDialogs::ArchiveFiles{"/d/", {"a.txt"}, std::nullopt});
  AddToArchive(workspace_, dialogs_, starter_, setup_);
  EXPECT_EQ(workspace_.ArchiveType(), kArchiveTypeLevel12);
  EXPECT_EQ(workspace_.ArchiveCommands(), (ArchiveCommandStates{true, true, true}));
}

// The response directory does not exist, so writing the response file fails; the 200-character
// name forces a response file at all.
TEST_F(ArchiveCommandsTest, AResponseFileThatCannotBeWrittenStartsNothing) {
  workspace_.ParaSet().SourceFile = "/prod/prog.lzh";
  workspace_.SetArchiveType(kArchiveTypeNew, ArchiveCommandsForArchive(kArchiveTypeNew));
  setup_.responseDirectory = (dir_.path() / "fehlt").string() + "/";
  dialogs_.archiveFiles.push_back(ScriptedDialogs::ArchiveFiles{"/d/", {std::string(200, 'x')}, std::nullopt});
  AddToArchive(workspace_, dialogs_, starter_, setup_);
  EXPECT_TRUE(starter_.starts.empty());
  ASSERT_EQ(dialogs_.feedback.errors.size(), 1u);
  EXPECT_EQ(dialogs_.feedback.errors[0].caption, "Archivdateien hinzuf\xFCgen");
  // The error names the response file so the user can see which path could not be written.
  EXPECT_NE(dialogs_.feedback.errors[0].text.find(setup_.ResponseFile()), std::string::npos);
  EXPECT_NE(dialogs_.feedback.errors[0].text.find("schreibgesch\xFCtzt"), std::string::npos);
  // Nothing was started, so the archive stays a new one and the other commands stay disabled.
  EXPECT_EQ(workspace_.ArchiveType(), kArchiveTypeNew);
}

// With no private directory the command refuses instead of writing the response file into the
// current directory.
TEST_F(ArchiveCommandsTest, WithoutAPrivateDirectoryNoResponseFileIsWrittenAndNothingStarts) {
  // The user's own response.txt in the current directory stays as it is.
  const test::ScopedCurrentPath back;
  fs::current_path(dir_.path());
  test::WriteFileBytes(dir_.path() / "response.txt", "meine Notizen");
  workspace_.ParaSet().SourceFile = "/prod/prog.lzh";
  setup_.responseDirectory.clear();
  dialogs_.archiveFiles.push_back(ScriptedDialogs::ArchiveFiles{"/d/", {std::string(200, 'x')}, std::nullopt});
  AddToArchive(workspace_, dialogs_, starter_, setup_);
  EXPECT_TRUE(starter_.starts.empty());
  ASSERT_EQ(dialogs_.feedback.errors.size(), 1u);
  EXPECT_NE(dialogs_.feedback.errors[0].text.find("kein privates tempor\xE4res Verzeichnis"), std::string::npos)
      << dialogs_.feedback.errors[0].text;
  EXPECT_EQ(ReadFileBytes(dir_.path() / "response.txt"), "meine Notizen");
}

TEST_F(ArchiveCommandsTest, WithoutAnArchiverNothingStartsAndTheConsoleSaysSo) {
  const std::string archive = UseFixtureArchive();
  // An empty program path means no archiver was found.
  setup_.program.clear();
  using Command = void (*)(TWorkspace&, UserDialogs&, ArchiverStarter&, const ArchiverSetup&);
  for (const Command command : {Command{AddToArchive}, Command{DeleteFromArchive}, Command{ExtractFromArchive},
                                Command{ListArchive}, Command{MakeSelfExtracting}}) {
    command(workspace_, dialogs_, starter_, setup_);
  }
  EXPECT_TRUE(starter_.starts.empty());
  // Each of the five commands reports the same missing-archiver text once, and none of them opens
  // a dialog or changes the master file.
  EXPECT_EQ(starter_.notStarted, std::vector<std::string>(5, ArchiverMissingText()));
  EXPECT_TRUE(dialogs_.archiveDialogs.empty()) << "nothing is asked for nothing";
  EXPECT_EQ(workspace_.ParaSet().SourceFile, archive);
}

// Members of one file name in different directories: the dialog tells them apart by their
// stored paths and hands the archiver the one chosen.
TEST_F(ArchiveCommandsTest, TheMemberDialogListsStoredPathsAndPassesTheChosenOne) {
  const std::string archive = UseFixtureArchive();
  std::string bytes;
  // Three level-2 headers with the stored method -lh0- and no data, one per directory, so the
  // dialog must keep the stored paths to tell them apart.
  for (const char* path : {"readme.txt", "a/readme.txt", "b/readme.txt"}) {
    lzh::MemberHeader header;
    std::memcpy(header.method, "-lh0-", 6);
    header.path = path;
    bytes += lzh::BuildLevel2Header(header);
  }
  // The single zero byte after the last header ends the archive, as in LZH files.
  test::WriteFileBytes(archive, bytes + std::string(1, '\0'));
  dialogs_.memberSelections.push_back(std::vector<std::string>{"a/readme.txt"});
  DeleteFromArchive(workspace_, dialogs_, starter_, setup_);
  ASSERT_EQ(dialogs_.archiveDialogs.size(), 1u);
  EXPECT_EQ(dialogs_.archiveDialogs[0].listed,
            (std::vector<std::string>{"readme.txt", "a/readme.txt", "b/readme.txt"}));
  ASSERT_EQ(starter_.starts.size(), 1u);
  // The chosen stored path is passed unchanged, with forward slashes, as the last argument of the
  // delete command.
  EXPECT_EQ(starter_.starts[0].line, "/opt/tools/lha d " + archive + " a/readme.txt");
  EXPECT_EQ(starter_.starts[0].caption, ArchiverConsoleCaption(Ansi("Löschen"), workspace_.ParaSet().SourceFile));
}

// The list holds the members extracting finds: a member that carries another archive among
// other bytes is one member, the headers inside it are none.
TEST_F(ArchiveCommandsTest, TheMemberDialogListsOnlyTheMembersTheArchiverExtracts) {
  const std::string archive = UseFixtureArchive();
  // packedSize equals the data length, so a reader that jumps over each member's data lands on the
  // next header or the closing zero.
  const auto member = [](const char* path, const std::string& data) {
    lzh::MemberHeader header;
    std::memcpy(header.method, "-lh0-", 6);
    header.path = path;
    header.packedSize = header.originalSize = static_cast<std::uint32_t>(data.size());
    return lzh::BuildLevel2Header(header) + data;
  };
  // A complete member with its own end byte, buried between random bytes inside the carrier's
  // data; the expected list has only carrier.bin.
  const std::string inner = member("ghost.txt", "Geist") + std::string(1, '\0');
  test::WriteFileBytes(archive, member("carrier.bin", "zufall" + inner + "zufall") + std::string(1, '\0'));
  dialogs_.memberSelections.push_back(std::vector<std::string>{"carrier.bin"});
  ExtractFromArchive(workspace_, dialogs_, starter_, setup_);
  ASSERT_EQ(dialogs_.archiveDialogs.size(), 1u);
  EXPECT_EQ(dialogs_.archiveDialogs[0].listed, std::vector<std::string>{"carrier.bin"});
}

// A name stored as UTF-8 (as the archiver and Unix archivers write it) and one stored as
// CP1252 (Windows archivers, jlha) are both listed with their umlauts, and the chosen one
// is handed on under that name.
TEST_F(ArchiveCommandsTest, TheMemberDialogListsUmlautNamesInEitherEncoding) {
  const std::string archive = UseFixtureArchive();
  std::string bytes;
  // The literals are split after \xC3\x9F and \xDF because a following e would otherwise be read
  // as another hex digit of the escape.
  for (const char* path : {"utf8/M\xC3\xBCller Stra\xC3\x9F"
                           "e.txt",
                           "cp1252/M\xFCller Stra\xDF"
                           "e.txt"}) {
    lzh::MemberHeader header;
    std::memcpy(header.method, "-lh0-", 6);
    header.path = path;
    bytes += lzh::BuildLevel2Header(header);
  }
  test::WriteFileBytes(archive, bytes + std::string(1, '\0'));
  // The selection comes back in the listed CP1252 form, not in the UTF-8 form stored in the
  // archive.
  dialogs_.memberSelections.push_back(
      std::vector<std::string>{"utf8/M\xFCller Stra\xDF"
                               "e.txt"});
  DeleteFromArchive(workspace_, dialogs_, starter_, setup_);
  ASSERT_EQ(dialogs_.archiveDialogs.size(), 1u);
  EXPECT_EQ(dialogs_.archiveDialogs[0].listed, (std::vector<std::string>{"utf8/M\xFCller Stra\xDF"
                                                                         "e.txt",
                                                                         "cp1252/M\xFCller Stra\xDF"
                                                                         "e.txt"}));
  ASSERT_EQ(starter_.starts.size(), 1u);
  // The chosen name reaches the command line quoted (it holds a blank) and in the same form the
  // dialog listed.
  EXPECT_NE(starter_.starts[0].line.find(" \"utf8/M\xFCller Stra\xDF"
                                         "e.txt\""),
            std::string::npos)
      << starter_.starts[0].line;
}

// Extracting asks for members first and then for a target directory, both dialogs starting at the
// archive.
TEST_F(ArchiveCommandsTest, ExtractTwoMembersIntoAChosenDirectory) {
  const std::string archive = UseFixtureArchive();
  dialogs_.memberSelections.push_back(std::vector<std::string>{"Apply-Ea.Cmd", "hello.txt"});
  dialogs_.paths.push_back("/ziel/");
  ExtractFromArchive(workspace_, dialogs_, starter_, setup_);
  ASSERT_EQ(dialogs_.archiveDialogs.size(), 1u);
  EXPECT_EQ(dialogs_.archiveDialogs[0].caption, "Archivdateien extrahieren");
  EXPECT_EQ(dialogs_.archiveDialogs[0].helpContext, 1604);
  EXPECT_EQ(dialogs_.archiveDialogs[0].start, archive);
  EXPECT_EQ(dialogs_.archiveDialogs[0].listed,
            (std::vector<std::string>{"EAS/hello.txt", "hello.txt", "Apply-Ea.Cmd"}));
  ASSERT_EQ(dialogs_.choices.size(), 1u);
  EXPECT_EQ(dialogs_.choices[0].caption, "Wohin extrahieren?");
  EXPECT_EQ(dialogs_.choices[0].start, archive);
  ASSERT_EQ(starter_.starts.size(), 1u);
  // The target directory comes before the names, and the names follow the selection order, not the
  // order of the archive.
  EXPECT_EQ(starter_.starts[0].line, "/opt/tools/lha e " + archive + " /ziel/ Apply-Ea.Cmd hello.txt");
  EXPECT_EQ(starter_.starts[0].caption, ArchiverConsoleCaption("Extrahieren", workspace_.ParaSet().SourceFile));
}

// An empty selection still runs delete, with no names after the archive.
TEST_F(ArchiveCommandsTest, DeleteWithoutSelectionStartsWithNoNames) {
  const std::string archive = UseFixtureArchive();
  dialogs_.memberSelections.push_back(std::vector<std::string>{});
  DeleteFromArchive(workspace_, dialogs_, starter_, setup_);
  EXPECT_EQ(dialogs_.archiveDialogs.at(0).caption, "Archivdateien l\xF6schen");
  EXPECT_EQ(dialogs_.archiveDialogs.at(0).helpContext, 1603);
  ASSERT_EQ(starter_.starts.size(), 1u);
  EXPECT_EQ(starter_.starts[0].line, "/opt/tools/lha d " + archive);
  // Abbruch in the member dialog or the directory dialog starts nothing.
  dialogs_.memberSelections.push_back(std::nullopt);
  DeleteFromArchive(workspace_, dialogs_, starter_, setup_);
  dialogs_.memberSelections.push_back(std::vector<std::string>{"hello.txt"});
  dialogs_.paths.push_back(std::nullopt);
  ExtractFromArchive(workspace_, dialogs_, starter_, setup_);
  EXPECT_EQ(starter_.starts.size(), 1u);
}

TEST_F(ArchiveCommandsTest, SelfExtractingMakesTheExeTheMasterFile) {
  const std::string archive = UseFixtureArchive();
  workspace_.ParaSet().NamePos = 17;
  MakeSelfExtracting(workspace_, dialogs_, starter_, setup_);
  ASSERT_EQ(starter_.starts.size(), 1u);
  // The output directory passed is the archive's own directory with a trailing slash.
  EXPECT_EQ(starter_.starts[0].line, "/opt/tools/lha s " + archive + " " + dir_.path().string() + "/");
  EXPECT_EQ(starter_.starts[0].caption, ArchiverConsoleCaption("Selbstentpackend", archive));
  // The master becomes prog.exe beside the archive, of level-0 type with only the first two
  // commands enabled; the set is not marked modified and NamePos is kept.
  EXPECT_EQ(workspace_.ParaSet().SourceFile, (dir_.path() / "prog.exe").string());
  EXPECT_EQ(workspace_.ArchiveType(), kArchiveTypeLevel0);
  EXPECT_EQ(workspace_.ArchiveCommands(), (ArchiveCommandStates{true, true, false}));
  EXPECT_FALSE(workspace_.Modified());
  EXPECT_EQ(workspace_.ParaSet().NamePos, 17);
}

TEST_F(ArchiveCommandsTest, AMissingArchiveIsReportedAndGreysAllButAdd) {
  struct Case {
    const char* caption;
    void (*command)(TWorkspace&, UserDialogs&, ArchiverStarter&, const ArchiverSetup&);
  };
  const Case cases[] = {{"Archivdateien l\xF6schen", DeleteFromArchive},
                        {"Archivdateien extrahieren", ExtractFromArchive},
                        {"Archivinhalt", ListArchive},
                        {"selbstentpackendes Archiv", MakeSelfExtracting}};
  // Each case gets fresh dialogs so the single error belongs to that command, and the type is set
  // back to level 1/2 because the previous case greyed the commands.
  for (const Case& c : cases) {
    ScriptedDialogs dialogs;
    workspace_.ParaSet().SourceFile = (dir_.path() / "Weg.lzh").string();
    workspace_.SetArchiveType(kArchiveTypeLevel12, ArchiveCommandsForArchive(kArchiveTypeLevel12));
    c.command(workspace_, dialogs, starter_, setup_);
    EXPECT_TRUE(starter_.starts.empty()) << c.caption;
    ASSERT_EQ(dialogs.feedback.errors.size(), 1u) << c.caption;
    EXPECT_EQ(dialogs.feedback.errors[0].caption, c.caption);
    EXPECT_EQ(dialogs.feedback.errors[0].text,
              "Dateifehler!\nPr\xFC"
              "fen Sie, ob die Datei " +
                  workspace_.ParaSet().SourceFile +
                  " existiert.\nSystemmeldung: Datei oder Verzeichnis nicht gefunden.");
    // A missing master leaves only add enabled, the same states as a new archive.
    EXPECT_EQ(workspace_.ArchiveCommands(), (ArchiveCommandStates{true, false, false})) << c.caption;
    EXPECT_TRUE(dialogs.archiveDialogs.empty());
  }
}

TEST_F(ArchiveCommandsTest, ListStartsTheArchiverOnTheArchive) {
  const std::string archive = UseFixtureArchive();
  ListArchive(workspace_, dialogs_, starter_, setup_);
  ASSERT_EQ(starter_.starts.size(), 1u);
  EXPECT_EQ(starter_.starts[0].line, "/opt/tools/lha l " + archive);
  // A program path with a blank is quoted on the command line; the archive path here has none and
  // stays bare.
  setup_.program = "/opt/mein lha/vendolux-lha";
  workspace_.ParaSet().SourceFile = archive;
  ListArchive(workspace_, dialogs_, starter_, setup_);
  EXPECT_EQ(starter_.starts[1].line, "\"/opt/mein lha/vendolux-lha\" l " + archive);
}

TEST_F(ArchiveCommandsTest, ChoosingTheArchive) {
  const std::string missing = (dir_.path() / "neu.lzh").string();
  // NamePos and MoreFiles are set beforehand to show which of them choosing a new archive resets.
  workspace_.ParaSet().NamePos = 5;
  workspace_.ParaSet().MoreFiles.Add("weitere.txt");
  dialogs_.paths.push_back(missing);
  ChooseArchive(workspace_, dialogs_);
  EXPECT_EQ(dialogs_.choices.at(0).caption, "Archiv w\xE4hlen");
  EXPECT_EQ(dialogs_.choices.at(0).start, "*.lzh");
  EXPECT_EQ(dialogs_.choices.at(0).helpContext, 1601);
  // A file that does not exist is accepted without an error and becomes a new archive: NamePos
  // drops to -1, MoreFiles is kept, and only add is enabled.
  EXPECT_EQ(workspace_.ParaSet().SourceFile, missing);
  EXPECT_EQ(workspace_.ParaSet().NamePos, -1);
  EXPECT_EQ(workspace_.ParaSet().MoreFiles.Count(), 1u);
  EXPECT_EQ(workspace_.ArchiveType(), kArchiveTypeNew);
  EXPECT_EQ(workspace_.ArchiveCommands(), (ArchiveCommandStates{true, false, false}));
  EXPECT_TRUE(dialogs_.feedback.errors.empty());

  // The same file again keeps the placeholder offsets but still marks the set modified.
  workspace_.MarkSaved();
  workspace_.ParaSet().NamePos = 9;
  dialogs_.paths.push_back(missing);
  ChooseArchive(workspace_, dialogs_);
  EXPECT_EQ(workspace_.ParaSet().NamePos, 9);
  EXPECT_TRUE(workspace_.Modified());

  // Cancelling the choice keeps the previous master file.
  dialogs_.paths.push_back(std::nullopt);
  ChooseArchive(workspace_, dialogs_);
  EXPECT_EQ(workspace_.ParaSet().SourceFile, missing);
}

// Every name, quoted, is one word again for the archiver, whatever it holds.
TEST(QuoteArgument, EveryNameSplitsBackIntoItself) {
  // Names with no blank, tab, line end or quote, and not empty, stay bare; others are wrapped in
  // quotes with each inner quote doubled, e.g. sag "hallo" becomes "sag ""hallo""". Backslashes
  // are never special.
  const std::vector<std::pair<std::string, std::string>> cases = {
      {"plain.txt", "plain.txt"},
      {"mit blank.txt", "\"mit blank.txt\""},
      {"tab\there", "\"tab\there\""},
      {"", "\"\""},
      {"zeile\nzwei", "\"zeile\nzwei\""},
      {"cr\r", "\"cr\r\""},
      {"sag \"hallo\"", "\"sag \"\"hallo\"\"\""},
      {"\"", "\"\"\"\""},
      {"EAS\\hello.txt", "EAS\\hello.txt"},
  };
  for (const auto& [name, quoted] : cases) {
    EXPECT_EQ(QuoteArgument(name), quoted) << name;
    // Each quoted name must split back into exactly one word equal to the original, between the
    // two neighbouring words.
    EXPECT_EQ(SplitCommandLine("lha a " + QuoteArgument(name) + " x"),
              (std::vector<std::string>{"lha", "a", name, "x"}))
        << name;
  }
}

TEST(AddModes, OnlyTheExactNameChangesTheMode) {
  // Only the exact, case-sensitive names map to modes 0 to 3; anything else, even "add", "Update "
  // or an empty string, yields the fallback passed in (Update, 2).
  const std::vector<std::pair<std::string, int>> cases = {{"Add", 0}, {"Move", 1},    {"Update", 2}, {"Freshen", 3},
                                                          {"add", 2}, {"Update ", 2}, {"", 2},       {"Fresh", 2}};
  for (const auto& [text, mode] : cases) EXPECT_EQ(AddModeFromText(text, kLhaAddUpdate), mode) << text;
  EXPECT_EQ(std::string(1, AddModeLetter(kLhaAddMove)), "m");
  EXPECT_STREQ(AddModeName(kLhaAddFreshen), "Freshen");
}

// The first argument is the program's own directory, the second a colon-separated search list.
TEST(FindArchiver, OwnProgramFirstThenLhaOnAbsolutePathEntries) {
  TempDir dir;
  const auto makeProgram = [](const fs::path& path) {
    fs::create_directories(path.parent_path());
    test::WriteFileBytes(path, "#!/bin/sh\n");
    // Each file gets every owner permission, execute included.
    fs::permissions(path, fs::perms::owner_all);
  };
  makeProgram(dir.path() / "bin" / "vendolux-lha");
  makeProgram(dir.path() / "tools" / "lha");
  makeProgram(dir.path() / "here" / "lha");
  const std::string bin = dir.path().string() + "/bin";
  const std::string tools = dir.path().string() + "/tools";
  // The own program vendolux-lha in the first directory wins over an lha on the search list.
  EXPECT_EQ(FindArchiver(bin, tools), bin + "/vendolux-lha");
  // The own directory lacks the program, and the empty entries before tools are skipped, so
  // tools/lha is found.
  EXPECT_EQ(FindArchiver(dir.path().string() + "/leer", "::" + tools), tools + "/lha");
  // A relative entry (the current directory) never counts, and a bare "lha" is never
  // returned: it would be looked up through PATH, current directory included.
  const test::ScopedCurrentPath back;
  fs::current_path(dir.path() / "here");
  // Both entries are relative, and here/lha exists relative to the current directory, yet the
  // result is empty.
  EXPECT_EQ(FindArchiver("", ".:here:"), "");
  // With neither the own program nor a search list, no archiver is found.
  EXPECT_EQ(FindArchiver(dir.path().string() + "/leer", ""), "");
}

}  // namespace
}  // namespace vlx
