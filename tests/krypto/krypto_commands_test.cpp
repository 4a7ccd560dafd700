/*
 * Drives the krypto file commands, the cipher key dialogs and the editor start against scripted
 * dialogs and temporary directories. A file command is looked up by number, asks for an input
 * path, writes its result beside it with the extension replaced by ".enc" or ".dec", and stores
 * that path in KryptoFile. The tests compare output bytes and progress reports with
 * krypto_reference.h, and check error texts and that nothing is created or overwritten, including
 * when the output is the input by name or link. EditCipherKeys stores one cipher's keys and
 * selects it for the file commands; StartEditor builds the editor command line from KryptoFile and
 * an injected environment.
 */
#include "krypto/krypto_commands.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <filesystem>
#include <string>
#include <vector>

#include "krypto/krypto_reference.h"
#include "platform/cp1252.h"
#include "platform/file_result.h"
#include "support/case_name.h"
#include "support/scripted_dialogs.h"
#include "support/temp_dir.h"

namespace vlx {
namespace {

namespace fs = std::filesystem;
using test::ReadFileBytes;
using test::ScriptedDialogs;
using test::WriteFileBytes;

// Text lines with a tab, umlauts and a line without end, so both modes and both ciphers
// give outputs that differ from each other.
const std::string kContent = Ansi("Sehr geehrte Frau Müller,\r\n\tanbei die Rechnung Nr. 4711.\r\nGrüße\r\nEnde");

// Copies the set's three Caesar keys and three shift-register values into the reference Keys in
// field order, so the reference uses exactly the values the command read.
test::ref::Keys KeysOf(const TParaSet& set) {
  return {set.CaesarKey1, set.CaesarKey2, set.CaesarKey3, set.ShiftStart, set.ShiftFeedback1, set.ShiftFeedback2};
}

// pattern is the start text expected in the file dialog, help its help context, and extension the
// one the output file gets.
struct FileCase {
  const char* name;
  int command;
  int cipher;
  const char* pattern;
  const char* dialogCaption;  // UTF-8
  int help;
  const char* status;  // UTF-8
  const char* extension;
};

// Lets gtest print a parameter by its name in test names and failure messages.
void PrintTo(const FileCase& c, std::ostream* os) { *os << c.name; }

class KryptoFileCommandTest : public ::testing::TestWithParam<FileCase> {};

TEST_P(KryptoFileCommandTest, WritesBesideTheInputWithTheChosenCipherAndReportsProgress) {
  const FileCase& c = GetParam();
  test::TempDir dir;
  // The user's name keeps its case; only the extension is the program's.
  const std::string input = dir.File("Brief.TXT");
  WriteFileBytes(input, kContent);
  TWorkspace workspace;
  // CaesarKey1 = 5 and ShiftStart = 0x3C differ from a new set's defaults (7 and 0xA5), so the
  // expected bytes show the command reads the current set.
  workspace.ParaSet().CaesarKey1 = 5;
  workspace.ParaSet().ShiftStart = 0x3C;
  // CipherMethod picks the cipher; the command number fixes only direction and mode.
  workspace.CipherMethod = c.cipher;
  ScriptedDialogs dialogs;
  // The scripted answer to the file choice; with no path queued, the choice counts as cancelled,
  // as the cancel test below shows.
  dialogs.paths.push_back(input);

  const KryptoFileCommand* command = FindKryptoFileCommand(c.command);
  ASSERT_NE(command, nullptr);
  RunKryptoFileCommand(workspace, dialogs, *command);

  ASSERT_EQ(dialogs.choices.size(), 1u);
  EXPECT_EQ(dialogs.choices[0].kind, ScriptedDialogs::ChoiceKind::File);
  EXPECT_EQ(Cp1252ToUtf8(dialogs.choices[0].caption), c.dialogCaption);
  EXPECT_EQ(dialogs.choices[0].helpContext, c.help);
  EXPECT_EQ(dialogs.choices[0].start, c.pattern);

  // "Brief.TXT" yields "Brief.enc" or "Brief.dec": the stem keeps its case and the whole extension
  // is replaced.
  const std::string output = dir.File(std::string("Brief") + c.extension);
  EXPECT_EQ(workspace.KryptoFile, output);
  const bool caesar = c.cipher == kCipherCaesar;
  // The direction is read from the extension, since only the encrypt commands write ".enc".
  const bool encrypt = std::string(c.extension) == ".enc";
  const bool lines = command->mode == KryptoMode::Lines;
  // Lines mode passes each line through the 32..255 rule and ends it with CR LF, while continuous
  // mode moves every byte modulo 256 with the unreduced term. The two expected outputs therefore
  // differ even for the same keys.
  const test::ref::Result expected =
      lines ? test::ref::Lines(kContent, caesar, encrypt, KeysOf(workspace.ParaSet()))
            : test::ref::Continuous(kContent, caesar, encrypt, KeysOf(workspace.ParaSet()));
  EXPECT_EQ(ReadFileBytes(output), expected.output);
  EXPECT_EQ(ReadFileBytes(input), kContent) << "the input stays as it was";

  // The reference adds a percentage each time the bytes or line characters since the last report
  // reach 5 % of the input length, then a final 100. The window's percents must match that list
  // exactly.
  ASSERT_EQ(dialogs.progressRuns.size(), 1u);
  EXPECT_EQ(dialogs.progressRuns[0].caption, "Krypto");
  EXPECT_EQ(dialogs.progressRuns[0].text, output);
  EXPECT_EQ(dialogs.progressRuns[0].percents, expected.progress);
  ASSERT_EQ(dialogs.feedback.statuses.size(), 1u);
  EXPECT_EQ(Cp1252ToUtf8(dialogs.feedback.statuses[0]), c.status);
  // The choice comes first, the window is repainted before the progress window opens, and that
  // window is closed before the command returns.
  EXPECT_EQ(dialogs.log, (std::vector<std::string>{"choice", "repaint", "progress", "progress closed"}));
  EXPECT_TRUE(dialogs.feedback.errors.empty());
  // Running a file command must not mark the parameter set modified.
  EXPECT_FALSE(workspace.Modified()) << "the file commands leave the set alone";
}

// Commands 441 and 442 encrypt, continuously and by lines; 451 and 452 decrypt the same two ways.
// Each runs with both ciphers. Caption, help context and start pattern depend only on the
// direction, the status text on direction and mode.
INSTANTIATE_TEST_SUITE_P(
    Commands, KryptoFileCommandTest,
    ::testing::Values(FileCase{"EncryptContinuousCaesar", 441, kCipherCaesar, "*.txt", "zu verschlüsselnde Datei", 1704,
                               " verschlüssele Datei durchgehend...", ".enc"},
                      FileCase{"EncryptContinuousShift", 441, kCipherShiftRegister, "*.txt", "zu verschlüsselnde Datei",
                               1704, " verschlüssele Datei durchgehend...", ".enc"},
                      FileCase{"EncryptLinesCaesar", 442, kCipherCaesar, "*.txt", "zu verschlüsselnde Datei", 1704,
                               " verschlüssele Datei zeilenweise...", ".enc"},
                      FileCase{"EncryptLinesShift", 442, kCipherShiftRegister, "*.txt", "zu verschlüsselnde Datei",
                               1704, " verschlüssele Datei zeilenweise...", ".enc"},
                      FileCase{"DecryptContinuousCaesar", 451, kCipherCaesar, "*.enc", "zu entschlüsselnde Datei", 1705,
                               " entschlüssele Datei durchgehend...", ".dec"},
                      FileCase{"DecryptContinuousShift", 451, kCipherShiftRegister, "*.enc", "zu entschlüsselnde Datei",
                               1705, " entschlüssele Datei durchgehend...", ".dec"},
                      FileCase{"DecryptLinesCaesar", 452, kCipherCaesar, "*.enc", "zu entschlüsselnde Datei", 1705,
                               " entschlüssele Datei zeilenweise...", ".dec"},
                      FileCase{"DecryptLinesShift", 452, kCipherShiftRegister, "*.enc", "zu entschlüsselnde Datei",
                               1705, " entschlüssele Datei zeilenweise...", ".dec"}),
    test::ReadableCaseName());

TEST(KryptoFileCommandTest, OnlyTheFourFileCommandsAreFound) {
  // Numbers beside and between the four command numbers must all return null.
  for (int command : {421, 422, 430, 440, 450, 453}) EXPECT_EQ(FindKryptoFileCommand(command), nullptr) << command;
}

TEST(KryptoFileCommandTest, CancelledChoiceLeavesThePatternAndDoesNothingElse) {
  // No path is queued, so the choice is cancelled. KryptoFile then holds the dialog's pattern in
  // place of the earlier result, and nothing after the choice is logged.
  for (int command : {441, 451}) {
    TWorkspace workspace;
    workspace.KryptoFile = "/vorher/brief.enc";
    ScriptedDialogs dialogs;
    RunKryptoFileCommand(workspace, dialogs, *FindKryptoFileCommand(command));
    EXPECT_EQ(workspace.KryptoFile, command == 441 ? "*.txt" : "*.enc");
    EXPECT_EQ(dialogs.log, std::vector<std::string>{"choice"});
    EXPECT_TRUE(dialogs.feedback.statuses.empty());
  }
}

TEST(KryptoFileCommandTest, MissingInputIsReportedWithItsPathAndNothingIsCreated) {
  test::TempDir dir;
  // Ansi gives the name as CP1252 bytes. The file is never written, so opening it fails with
  // ENOENT.
  const std::string input = dir.File(Ansi("Fehlt Ä.enc"));
  TWorkspace workspace;
  ScriptedDialogs dialogs;
  dialogs.paths.push_back(input);
  RunKryptoFileCommand(workspace, dialogs, *FindKryptoFileCommand(451));

  ASSERT_EQ(dialogs.feedback.errors.size(), 1u);
  EXPECT_EQ(Cp1252ToUtf8(dialogs.feedback.errors[0].caption), "Datei durchgehend entschlüsseln");
  EXPECT_EQ(dialogs.feedback.errors[0].text, FileErrorText(input, kFileCannotRead, ENOENT));
  EXPECT_EQ(workspace.KryptoFile, input) << "the typed path stays";
  // An empty directory shows that no output file was left for the missing input.
  EXPECT_TRUE(fs::is_empty(dir.path()));
  // The message comes after the progress window has gone.
  EXPECT_EQ(dialogs.log.back(), "error");
}

TEST(KryptoFileCommandTest, OutputThatCannotBeCreatedIsReportedWithTheOutputPath) {
  test::TempDir dir;
  const std::string input = dir.File("brief.txt");
  WriteFileBytes(input, kContent);
  const std::string output = dir.File("brief.enc");
  fs::create_directory(output);  // a directory cannot be written as a file
  TWorkspace workspace;
  ScriptedDialogs dialogs;
  dialogs.paths.push_back(input);
  RunKryptoFileCommand(workspace, dialogs, *FindKryptoFileCommand(442));

  ASSERT_EQ(dialogs.feedback.errors.size(), 1u);
  EXPECT_EQ(Cp1252ToUtf8(dialogs.feedback.errors[0].caption), "Datei zeilenweise verschlüsseln");
  // The message names the output, not the input, with EISDIR from the failed create.
  EXPECT_EQ(dialogs.feedback.errors[0].text, FileErrorText(output, kFileCannotWrite, EISDIR));
  EXPECT_EQ(workspace.KryptoFile, input);
  EXPECT_EQ(ReadFileBytes(input), kContent);
}

struct SelfCase {
  const char* name;
  int command;
  const char* input;  // chosen
  const char* output;
  // How input and output come to be one file: the same name, a hard link, or a symbolic link.
  enum { None, HardLink, SymbolicLink } link;  // the input is a link to the output
};

void PrintTo(const SelfCase& c, std::ostream* os) { *os << c.name; }

class OutputIsInputTest : public ::testing::TestWithParam<SelfCase> {};

TEST_P(OutputIsInputTest, IsRefusedAndTheInputStaysIntact) {
  const SelfCase& c = GetParam();
  test::TempDir dir;
  const std::string input = dir.File(c.input);
  const std::string output = dir.File(c.output);
  // Without a link, the input name already equals the name the command would form, e.g.
  // "brief.enc" encrypted gives "brief.enc". With a link, only the output exists and the input
  // reaches it through the link.
  if (c.link == SelfCase::None) {
    WriteFileBytes(input, kContent);
  } else {
    WriteFileBytes(output, kContent);
    if (c.link == SelfCase::HardLink)
      fs::create_hard_link(output, input);
    else
      fs::create_symlink(output, input);
  }
  TWorkspace workspace;
  ScriptedDialogs dialogs;
  dialogs.paths.push_back(input);
  RunKryptoFileCommand(workspace, dialogs, *FindKryptoFileCommand(c.command));

  // The refusal must come before any progress window, so the shared file is never opened for
  // writing.
  EXPECT_TRUE(dialogs.progressRuns.empty()) << "refused before any work";
  ASSERT_EQ(dialogs.feedback.errors.size(), 1u);
  EXPECT_EQ(dialogs.feedback.errors[0].text, TargetIsSourceText(output));
  // In every case output names the one shared file, so this also checks the input.
  EXPECT_EQ(ReadFileBytes(output), kContent);
  EXPECT_EQ(workspace.KryptoFile, input);
}

// Name equality for continuous encryption and for line-wise decryption, a hard link for line-wise
// encryption, and a symbolic link for continuous decryption.
INSTANTIATE_TEST_SUITE_P(
    Cases, OutputIsInputTest,
    ::testing::Values(SelfCase{"EncryptingAnEncFile", 441, "brief.enc", "brief.enc", SelfCase::None},
                      SelfCase{"DecryptingADecFileLineWise", 452, "Brief.dec", "Brief.dec", SelfCase::None},
                      SelfCase{"HardLinkToTheOutput", 442, "brief.txt", "brief.enc", SelfCase::HardLink},
                      SelfCase{"SymbolicLinkToTheOutput", 451, "brief.enc", "brief.dec", SelfCase::SymbolicLink}),
    test::ReadableCaseName());

TEST(OutputIsInputTest, AnOutputThatDiffersOnlyInCaseIsAnotherFile) {
  test::TempDir dir;
  const std::string input = dir.File("BRIEF.ENC");
  WriteFileBytes(input, kContent);
  TWorkspace workspace;
  ScriptedDialogs dialogs;
  dialogs.paths.push_back(input);
  // The command forms "BRIEF.enc", and the test expects a file other than "BRIEF.ENC": no refusal,
  // and the input unchanged.
  RunKryptoFileCommand(workspace, dialogs, *FindKryptoFileCommand(441));
  EXPECT_TRUE(dialogs.feedback.errors.empty());
  EXPECT_EQ(workspace.KryptoFile, dir.File("BRIEF.enc"));
  EXPECT_EQ(ReadFileBytes(input), kContent);
}

// --- Key dialogs ---------------------------------------------------------------------------

struct KeyCase {
  const char* name;
  int cipher;
  std::array<std::int16_t, 3> shown;  // the defaults of a new set
};

void PrintTo(const KeyCase& c, std::ostream* os) { *os << c.name; }

class EditCipherKeysTest : public ::testing::TestWithParam<KeyCase> {};

TEST_P(EditCipherKeysTest, OkStoresKeysChoosesTheCipherAndMarksModified) {
  const KeyCase& c = GetParam();
  TWorkspace workspace;
  // Starts with 1 - c.cipher selected, so the test can see EditCipherKeys switch to c.cipher.
  workspace.CipherMethod = 1 - c.cipher;
  const TParaSet before = workspace.ParaSet();
  ScriptedDialogs dialogs;
  // The key dialog returns this answer, as if 3, 2 and 1 were entered and confirmed.
  dialogs.keyAnswers.push_back(std::array<std::int16_t, 3>{3, 2, 1});
  EXPECT_TRUE(EditCipherKeys(workspace, dialogs, c.cipher));

  ASSERT_EQ(dialogs.keyDialogs.size(), 1u);
  EXPECT_EQ(dialogs.keyDialogs[0].cipher, c.cipher);
  // The dialog must show the cipher's current keys, here a new set's defaults.
  EXPECT_EQ(dialogs.keyDialogs[0].shown, c.shown);
  EXPECT_EQ(CipherKeys(workspace.ParaSet(), c.cipher), (std::array<std::int16_t, 3>{3, 2, 1}));
  EXPECT_EQ(CipherKeys(workspace.ParaSet(), 1 - c.cipher), CipherKeys(before, 1 - c.cipher));
  EXPECT_EQ(workspace.CipherMethod, c.cipher);
  EXPECT_TRUE(workspace.Modified());
  // A repaint follows the dialog only after it is confirmed.
  EXPECT_EQ(dialogs.log, (std::vector<std::string>{"keys", "repaint"}));
}

TEST_P(EditCipherKeysTest, OkWithoutChangeStillChoosesTheCipher) {
  const KeyCase& c = GetParam();
  TWorkspace workspace;
  workspace.CipherMethod = 1 - c.cipher;
  ScriptedDialogs dialogs;
  // Answering with the shown values leaves the keys as they were, yet the cipher is switched and
  // the set counts as modified.
  dialogs.keyAnswers.push_back(c.shown);
  EXPECT_TRUE(EditCipherKeys(workspace, dialogs, c.cipher));
  EXPECT_EQ(workspace.CipherMethod, c.cipher);
  EXPECT_TRUE(workspace.Modified());
}

TEST_P(EditCipherKeysTest, AbbruchChangesNothing) {
  const KeyCase& c = GetParam();
  TWorkspace workspace;
  workspace.CipherMethod = 1 - c.cipher;
  const TParaSet before = workspace.ParaSet();
  ScriptedDialogs dialogs;
  // An empty answer cancels the dialog: false comes back, and set, cipher, modified flag and log
  // stay as before.
  dialogs.keyAnswers.push_back(std::nullopt);
  EXPECT_FALSE(EditCipherKeys(workspace, dialogs, c.cipher));
  EXPECT_EQ(workspace.ParaSet(), before);
  EXPECT_EQ(workspace.CipherMethod, 1 - c.cipher);
  EXPECT_FALSE(workspace.Modified());
  EXPECT_EQ(dialogs.log, std::vector<std::string>{"keys"});
}

// The shown arrays are a new set's defaults for each cipher.
INSTANTIATE_TEST_SUITE_P(Ciphers, EditCipherKeysTest,
                         ::testing::Values(KeyCase{"Caesar", kCipherCaesar, {7, -3, 12}},
                                           KeyCase{"ShiftRegister", kCipherShiftRegister, {0xA5, 3, 6}}),
                         test::ReadableCaseName());

TEST(EditCipherKeysTest, TheChosenCipherIsTheOneTheFileCommandsUse) {
  test::TempDir dir;
  const std::string input = dir.File("a.txt");
  WriteFileBytes(input, kContent);
  TWorkspace workspace;
  ScriptedDialogs dialogs;
  // The workspace starts with no cipher chosen here. After the dialog picks Caesar, command 441
  // must encrypt continuously with Caesar and the keys just stored.
  dialogs.keyAnswers.push_back(std::array<std::int16_t, 3>{-16, 16, 0});
  ASSERT_TRUE(EditCipherKeys(workspace, dialogs, kCipherCaesar));
  dialogs.paths.push_back(input);
  RunKryptoFileCommand(workspace, dialogs, *FindKryptoFileCommand(441));
  EXPECT_EQ(ReadFileBytes(dir.File("a.enc")),
            test::ref::Continuous(kContent, true, true, KeysOf(workspace.ParaSet())).output);
}

// --- Editor --------------------------------------------------------------------------------

class StartEditorTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // Puts an executable "mousepad" script, with all owner permissions, in bin so a PATH search
    // finds it. editorPath_ is the full path each launch must start with.
    fs::create_directories(dir_.path() / "bin");
    const fs::path editor = dir_.path() / "bin" / "mousepad";
    WriteFileBytes(editor, "#!/bin/sh\n");
    fs::permissions(editor, fs::perms::owner_all);
    editorPath_ = editor.string();
  }

  // Only PATH is set: no desktop default, the first common editor on PATH.
  EnvironmentLookup Environment(bool withEditor) {
    // Without an editor, PATH names a "leer" directory that is never created.
    const std::string path = withEditor ? (dir_.path() / "bin").string() : (dir_.path() / "leer").string();
    // The lambda holds its own copy of path, so it stays valid after Environment returns; every
    // name not handled reads as unset.
    return [path](const std::string& name) -> std::optional<std::string> {
      if (name == "PATH") return path;
      if (name == "HOME" || name == "XDG_CONFIG_DIRS" || name == "XDG_DATA_DIRS") return "/nirgends";
      return std::nullopt;
    };
  }

  // Each call uses a fresh workspace holding kryptoFile and records every word list StartEditor
  // passes to the launcher instead of starting a process. dialogs_ is shared, so statuses pile up
  // across calls within one test.
  std::vector<std::vector<std::string>> Run(const std::string& kryptoFile, bool withEditor = true) {
    TWorkspace workspace;
    workspace.KryptoFile = kryptoFile;
    std::vector<std::vector<std::string>> starts;
    StartEditor(workspace, dialogs_, Environment(withEditor), [&](const std::vector<std::string>& words) {
      starts.push_back(words);
      return false;  // not started: nothing may be told
    });
    return starts;
  }

  test::TempDir dir_;
  std::string editorPath_;
  ScriptedDialogs dialogs_;
};

TEST_F(StartEditorTest, CommandLineForTheCasesOfKryptoFile) {
  struct Case {
    const char* name;
    std::string kryptoFile;              // CP1252
    std::vector<std::string> arguments;  // UTF-8
  };
  // An empty name or a pattern gives the editor alone. A real path becomes one argument, converted
  // from CP1252 to UTF-8 and never split at blanks.
  const Case cases[] = {
      {"nothing chosen yet", "", {}},
      {"a pattern after a cancelled choice", "*.txt", {}},
      {"a result", "/texte/brief.enc", {"/texte/brief.enc"}},
      {"a name with blanks and umlauts is one word",
       Ansi("/home/anna/Briefe/Grüße an Jörg.enc"),
       {"/home/anna/Briefe/Grüße an Jörg.enc"}},
  };
  for (const Case& c : cases) {
    const auto starts = Run(c.kryptoFile);
    ASSERT_EQ(starts.size(), 1u) << c.name;
    std::vector<std::string> expected{editorPath_};
    expected.insert(expected.end(), c.arguments.begin(), c.arguments.end());
    EXPECT_EQ(starts[0], expected) << c.name;
  }
  // One " starte Editor" status per run, for the four runs.
  EXPECT_EQ(dialogs_.feedback.statuses, std::vector<std::string>(4, " starte Editor"));
  EXPECT_TRUE(dialogs_.feedback.errors.empty());
}

TEST_F(StartEditorTest, WithoutAnEditorNothingIsStartedAndTheUserIsToldWhereTheOutputIs) {
  const struct {
    const char* name;
    std::string kryptoFile;  // CP1252
    std::string message;     // UTF-8
  } cases[] = {
      {"a result", Ansi("/texte/Grüße.enc"),
       "Es wurde kein Texteditor gefunden.\nDie Datei /texte/Grüße.enc kann daher nicht angezeigt werden.\n"
       "Richten Sie in Ihrer Arbeitsumgebung ein Programm für Textdateien ein."},
      {"nothing chosen yet", "*.txt",
       "Es wurde kein Texteditor gefunden.\n"
       "Richten Sie in Ihrer Arbeitsumgebung ein Programm für Textdateien ein."},
  };
  for (const auto& c : cases) {
    // Only informations is cleared per case; statuses accumulate, hence two at the end.
    dialogs_.informations.clear();
    EXPECT_TRUE(Run(c.kryptoFile, false).empty()) << c.name;
    ASSERT_EQ(dialogs_.informations.size(), 1u) << c.name;
    EXPECT_EQ(dialogs_.informations[0].caption, "Editor");
    // The message names the file only when KryptoFile holds a result; for a pattern the line with
    // the path is left out.
    EXPECT_EQ(Cp1252ToUtf8(dialogs_.informations[0].text), c.message) << c.name;
  }
  EXPECT_EQ(dialogs_.feedback.statuses, std::vector<std::string>(2, " starte Editor"));
  EXPECT_TRUE(dialogs_.feedback.errors.empty());
}

}  // namespace
}  // namespace vlx
