// "vendolux-cli disk" on a copy of the demo product: the stamped master, the further
// file, the new record in the saved file, and the runs that stop or are refused.
#include "cli/disk_commands.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <filesystem>
#include <set>
#include <string>
#include <vector>

#include "addresses/address_input.h"
#include "addresses/address_record.h"
#include "diskwriter/disk_run.h"
#include "params/para_file.h"
#include "platform/clock.h"
#include "platform/cp1252.h"
#include "platform/file_lock.h"
#include "platform/file_result.h"
#include "platform/terminal_progress.h"
#include "support/cli_runner.h"
#include "support/patience.h"
#include "support/recording_feedback.h"
#include "support/saved_set.h"
#include "support/temp_dir.h"
#include "support/terminal_runner.h"

namespace vlx {
namespace {

namespace fs = std::filesystem;
using test::CliResult;
using test::ReadFileBytes;

// The demo product's directory, with the ".." steps resolved into one path; the tests only read
// the demo's files from it and copy them, and never write there.
const fs::path kDemo = fs::weakly_canonical(VENDOLUX_FIXTURES "/../../examples/demo");

// Repeats a word five times, which for the four-letter words used here gives the 20-byte
// placeholder the master holds, e.g. Five("Name") is "NameNameNameNameName".
std::string Five(const char* word) {
  std::string text;
  for (int i = 0; i < 5; ++i) text += word;
  return text;
}

// A copy of the demo product with the target directory ./run would create.
class CliDiskTest : public ::testing::Test {
 protected:
  // Each test gets its own copy of the three demo files in a fresh temporary directory, plus the
  // empty target directory that a run would create; the master and parameter file bytes are read
  // once here so tests can check that a run left them as they were.
  CliDiskTest() {
    for (const char* name : {"demo.vlx", "vendoplan.exe", "liesmich.txt"})
      fs::copy_file(kDemo / name, dir_.path() / name);
    fs::create_directory(dir_.path() / "kundendiskette");
    master_ = ReadFileBytes(dir_.path() / "vendoplan.exe");
    vlx_ = ReadFileBytes(Vlx());
  }

  // Path of the copied parameter file, given as the first argument of every disk run.
  std::string Vlx() const { return dir_.File("demo.vlx"); }
  std::string Copy(const char* name) const { return ReadFileBytes(dir_.path() / "kundendiskette" / name); }
  // Puts the subcommand and the parameter file in front, so a case lists only its options; the
  // vector is taken by value, so the caller's copy stays unchanged.
  CliResult Disk(std::vector<std::string> options) {
    options.insert(options.begin(), {"disk", Vlx()});
    return test::RunCli(options);
  }
  // The parameter file as the program would read it back, used to check the records and positions
  // a run saved.
  TParaSet Saved() const { return test::SavedSet(Vlx()); }
  // The master with these texts in its placeholders.
  std::string Stamped(const std::string& name, const std::string& firm) const {
    // Both offsets are looked up in master_, not in bytes; each replacement is exactly 20 bytes,
    // so the length and the other placeholder's offset stay the same.
    std::string bytes = master_;
    bytes.replace(master_.find(Five("Name")), 20, StampedText(name));
    bytes.replace(master_.find(Five("Firm")), 20, StampedText(firm));
    return bytes;
  }
  // Pads the text with spaces to the 20 bytes of a placeholder, e.g. "Anna" plus 16 spaces; an
  // empty text becomes 20 spaces, and resize would also cut a longer text to 20.
  static std::string StampedText(std::string text) {
    text.resize(20, ' ');
    return text;
  }

  // dir_ holds the copy; master_ and vlx_ hold the master and parameter file bytes as copied,
  // before any run touched them.
  test::TempDir dir_;
  std::string master_;
  std::string vlx_;
};

// A run with every field set: the copy carries name and firm, the further file is copied byte for
// byte, the master in the product directory stays untouched and a sixth record is saved.
TEST_F(CliDiskTest, TheDemoProductGetsACustomerDisk) {
  // The date is taken before and after the run, so the check below still passes when the run
  // crosses midnight: the record's date must equal one of the two.
  const std::string before = FormatDate(SystemClock().Now());
  const CliResult run =
      Disk({"--name", "Jürgen Müller", "--firm", "Schäfer & Söhne", "--street", "Hauptstraße 12 Hinte", "--postal-code",
            "50667", "--city", "Köln", "--phone", "0221 4711", "--payment", "49,90", "--remark", "bar bezahlt"});
  const std::string after = FormatDate(SystemClock().Now());
  ASSERT_EQ(run.exitCode, 0) << run.err;
  EXPECT_EQ(run.err, "");

  // The copy must be the master with both placeholders replaced by the Ansi form of name and firm,
  // the same form the record fields are compared in below.
  EXPECT_EQ(Copy("vendoplan.exe"), Stamped(Ansi("Jürgen Müller"), Ansi("Schäfer & Söhne")));
  EXPECT_EQ(Copy("liesmich.txt"), ReadFileBytes(kDemo / "liesmich.txt"));
  EXPECT_EQ(ReadFileBytes(dir_.path() / "vendoplan.exe"), master_);

  const TParaSet saved = Saved();
  // The demo holds five records, so the new one is the sixth, at index 5, with number 6, and the
  // next number becomes 7.
  ASSERT_EQ(saved.Addresses.Count(), 6);
  TAddressRecord record = saved.Addresses.At(5);
  EXPECT_TRUE(record.Date == before || record.Date == after) << record.Date;
  // The time is checked only by its length of five characters, since its minute is not known in
  // advance.
  EXPECT_EQ(record.Time.size(), 5u);
  // Date and time are taken from the record itself, so this compares every other field; the
  // payment "49,90", written with a decimal comma, is stored as 49.9f.
  EXPECT_EQ(record,
            TAddressRecord(6, Ansi("Jürgen Müller"), Ansi("Schäfer & Söhne"), Ansi("Hauptstraße 12 Hinte"), "50667",
                           Ansi("Köln"), "0221 4711", record.Date, record.Time, "", 0, 49.9f, "bar bezahlt"));
  EXPECT_EQ(saved.NextNumber, 7);
  // The saved positions must equal the placeholder offsets in the master, found the same way the
  // fixture finds them.
  EXPECT_EQ(saved.NamePos, static_cast<std::int32_t>(master_.find(Five("Name"))));
  EXPECT_EQ(saved.FirmPos, static_cast<std::int32_t>(master_.find(Five("Firm"))));
  // Standard output holds exactly one list line for the new record, converted from CP1252 to
  // UTF-8.
  EXPECT_EQ(run.out, Cp1252ToUtf8(ListLine(record, 0)) + "\n");
}

TEST_F(CliDiskTest, OptionsStandInForTheAddressDialog) {
  // All cases run one after another on the same copy. "-131.071,99" reads the point as a thousands
  // separator and the comma as decimals; " 12.5 " loses its outer spaces and takes the point as
  // decimal; "1 234,50" takes a space as thousands separator.
  const struct {
    const char* what;
    std::vector<std::string> options;
    std::string name;
    float payment;
  } cases[] = {
      {"no options: confirmed empty", {}, "", 0.0f},
      {"--no-input: cancelled", {"--no-input"}, "", 0.0f},
      {"as long as the edit fields take",
       {"--name", std::string(20, 'N'), "--payment", "-131.071,99"},
       std::string(20, 'N'),
       -131071.99f},
      {"payment with a point", {"--payment", " 12.5 "}, "", 12.5f},
      {"payment with thousands", {"--payment", "1 234,50"}, "", 1234.5f},
  };
  // The demo holds five records and every case adds exactly one, even the confirmed empty and the
  // cancelled run, so the first case makes record 6, the next 7 and so on.
  int number = 6;
  for (const auto& c : cases) {
    const CliResult run = Disk(c.options);
    ASSERT_EQ(run.exitCode, 0) << c.what << run.err;
    // With no --firm the firm placeholder is stamped with 20 spaces, as Stamped pads the empty
    // text.
    EXPECT_EQ(Copy("vendoplan.exe"), Stamped(c.name, "")) << c.what;
    const TParaSet saved = Saved();
    ASSERT_EQ(saved.Addresses.Count(), number) << c.what;
    const TAddressRecord& record = saved.Addresses.At(number - 1);
    EXPECT_EQ(record.Number, number) << c.what;
    EXPECT_EQ(record.Name, c.name) << c.what;
    // The payment is compared as an exact float, e.g. 1234.5f for "1 234,50".
    EXPECT_EQ(record.Payment, c.payment) << c.what;
    ++number;
  }
}

// A run on a large master shows its steps on a line that updates when the error stream
// is a terminal; the line is cleared before the result. (Into a file nothing shows, as
// the runs above find.)
TEST_F(CliDiskTest, ALongRunShowsItsStepsOnATerminal) {
  // Progress shows only when the error stream is a terminal, so the test is skipped where no
  // pseudo-terminal can be opened.
  if (!test::PseudoTerminalsAvailable()) GTEST_SKIP() << "no pseudo-terminal here (/dev/pts missing)";
  // The extra bytes go at the end, so the placeholders keep their offsets while the master reaches
  // the progress threshold.
  const std::string large = master_ + std::string(TerminalProgress::kThreshold, 'x');
  test::WriteFileBytes(dir_.path() / "vendoplan.exe", large);
  int status = -1;
  const std::string shown =
      test::RunWithTerminalError(VENDOLUX_CLI, dir_.path(), {"disk", Vlx(), "--name", "Anna"}, status);
  EXPECT_EQ(status, 0) << shown;
  // Each update starts with a carriage return so it overwrites the line, and it names the file
  // being copied.
  EXPECT_NE(shown.find("\rvendolux-cli disk: kopiere " + dir_.File("vendoplan.exe") + " nach "), std::string::npos)
      << shown;
  // The run ends by returning to the line start and erasing to its end, so no stale progress text
  // is left before the result.
  EXPECT_TRUE(shown.ends_with("\r\x1b[K")) << shown;
  // The size shows that the whole enlarged master was copied.
  EXPECT_EQ(Copy("vendoplan.exe").size(), large.size());
}

// A message amid such a run starts on a line of its own: the progress line is cleared first.
TEST_F(CliDiskTest, AMessageAmidALongRunClearsTheProgressLineFirst) {
  if (!test::PseudoTerminalsAvailable()) GTEST_SKIP() << "no pseudo-terminal here (/dev/pts missing)";
  // The large master brings up the progress line; without the further file the copy reports an
  // error while that line shows.
  test::WriteFileBytes(dir_.path() / "vendoplan.exe", master_ + std::string(TerminalProgress::kThreshold, 'x'));
  fs::remove(dir_.path() / "liesmich.txt");
  int status = -1;
  const std::string shown =
      test::RunWithTerminalError(VENDOLUX_CLI, dir_.path(), {"disk", Vlx(), "--name", "Anna"}, status);
  EXPECT_EQ(status, 0) << shown;
  // Reading the file names the missing further file before the run shows anything; copying
  // it names it again amid the run.
  const std::size_t progress = shown.find("\rvendolux-cli disk: ");
  // rfind takes the last "Dateifehler!", the one from copying; the first comes from reading the
  // file, before any progress.
  const std::size_t amid = shown.rfind("Dateifehler!");
  ASSERT_NE(progress, std::string::npos) << shown;
  ASSERT_NE(amid, std::string::npos) << shown;
  EXPECT_LT(progress, amid) << shown;
  // Everything before that last error must end with the clearing sequence, so the message starts
  // on a line of its own.
  EXPECT_TRUE(shown.substr(0, amid).ends_with("\r\x1b[K")) << shown;
}

TEST_F(CliDiskTest, AnOverlongValueOrAPaymentThatIsNoAmountIsRefusedNotCut) {
  // The text fields allow 20 characters, the postal code 5, the remark 60 and the payment 11.
  // Length counts characters: 60 'r' plus an ä that takes two bytes in UTF-8 counts as 61.
  // "12345.678901" is refused for its 12 characters before it is read as an amount.
  const struct {
    const char* what;
    std::vector<std::string> options;
    std::string message;
  } cases[] = {
      {"name",
       {"--name", std::string(21, 'N')},
       "Der Text für --name ist 21 Zeichen lang; höchstens 20 sind erlaubt: " + std::string(21, 'N') + "\n"},
      {"postal code",
       {"--postal-code", "123456"},
       "Der Text für --postal-code ist 6 Zeichen lang; höchstens 5 sind erlaubt: 123456\n"},
      {"firm",
       {"--firm", std::string(21, 'F')},
       "Der Text für --firm ist 21 Zeichen lang; höchstens 20 sind erlaubt: " + std::string(21, 'F') + "\n"},
      {"street",
       {"--street", std::string(21, 'S')},
       "Der Text für --street ist 21 Zeichen lang; höchstens 20 sind erlaubt: " + std::string(21, 'S') + "\n"},
      {"city",
       {"--city", std::string(21, 'C')},
       "Der Text für --city ist 21 Zeichen lang; höchstens 20 sind erlaubt: " + std::string(21, 'C') + "\n"},
      {"phone",
       {"--phone", std::string(21, 'P')},
       "Der Text für --phone ist 21 Zeichen lang; höchstens 20 sind erlaubt: " + std::string(21, 'P') + "\n"},
      {"remark in characters, not bytes",
       {"--remark", std::string(60, 'r') + "\xC3\xA4"},
       "Der Text für --remark ist 61 Zeichen lang; höchstens 60 sind erlaubt: " + std::string(60, 'r') + "\xC3\xA4\n"},
      {"payment",
       {"--payment", "12345.678901"},
       "Der Text für --payment ist 12 Zeichen lang; höchstens 11 sind erlaubt: 12345.678901\n"},
      {"payment with a unit",
       {"--payment", "12,50 DM"},
       "„12,50 DM“ ist kein Betrag.\nGeben Sie den Betrag in DM ein, zum Beispiel 1.234,50 oder 1234,50 oder "
       "1234.50.\n"},
      {"payment finer than a pfennig",
       {"--payment", "0,125"},
       "„0,125“ hat mehr als zwei Nachkommastellen.\nBeträge werden auf den Pfennig genau gespeichert.\n"},
      {"payment beyond the file's precision",
       {"--payment", "1e38"},
       "„1e38“ ist mehr, als die Parameterdatei auf den Pfennig genau speichern kann.\nDer Betrag muß zwischen "
       "-131.071,99 und 131.071,99 DM liegen.\n"},
  };
  // The usage text lists both forms of the command, the single run and the batch run.
  const std::string usage =
      "Aufruf: vendolux-cli disk DATEI.vlx [--name T] [--firm T] [--street T] [--postal-code T] [--city T] "
      "[--phone T] [--payment T] [--remark T] [--no-input]\n"
      "        vendolux-cli disk DATEI.vlx --batch AUFTRÄGE.csv --into VERZEICHNIS [--as lzh|sfx]\n";
  for (const auto& c : cases) {
    const CliResult run = Disk(c.options);
    // Every case is a usage error: exit code 2, no standard output, and neither the parameter file
    // nor the target directory changed.
    EXPECT_EQ(run.exitCode, 2) << c.what;
    EXPECT_EQ(run.out, "") << c.what;
    // What was wrong comes first, then the usage lines, one for each form.
    EXPECT_EQ(run.err, "vendolux-cli disk: " + c.message + usage) << c.what;
    EXPECT_EQ(ReadFileBytes(Vlx()), vlx_) << c.what;
    EXPECT_TRUE(fs::is_empty(dir_.path() / "kundendiskette")) << c.what;
  }
}

// Without the master the run stops with exit 1, not 2, and its only output is the read error for
// the master on stderr.
TEST_F(CliDiskTest, ARunThatStopsLeavesTheParameterFileAsItWas) {
  fs::remove(dir_.path() / "vendoplan.exe");
  const CliResult run = Disk({"--name", "Anna"});
  EXPECT_EQ(run.exitCode, 1);
  EXPECT_EQ(run.out, "");
  EXPECT_EQ(run.err, Cp1252ToUtf8(FileErrorText(dir_.File("vendoplan.exe"), kFileCannotRead, ENOENT)) + "\n");
  // The parameter file has no new record: a stopped run saves nothing.
  EXPECT_EQ(ReadFileBytes(Vlx()), vlx_);
  EXPECT_TRUE(fs::is_empty(dir_.path() / "kundendiskette"));
}

TEST_F(CliDiskTest, AMissingTargetDirectoryIsNotCreated) {
  fs::remove(dir_.path() / "kundendiskette");
  // Even a run with no options checks the target directory first and reports its absence with exit
  // 1.
  const CliResult run = Disk({});
  EXPECT_EQ(run.exitCode, 1);
  EXPECT_EQ(run.err, "Dateifehler!\nDas Zielverzeichnis " + dir_.File("kundendiskette/") +
                         " gibt es nicht.\nPrüfen Sie, ob der Datenträger eingehängt ist, oder wählen Sie ein "
                         "anderes Zielverzeichnis.\n");
  // The missing directory is reported, not created.
  EXPECT_FALSE(fs::exists(dir_.path() / "kundendiskette"));
  EXPECT_EQ(ReadFileBytes(Vlx()), vlx_);
}

// A missing further file and a missing firm placeholder are reported, but the run goes on with
// exit 0.
TEST_F(CliDiskTest, FailuresThatDoNotStopTheRunArePrintedAndTheRunIsSaved) {
  fs::remove(dir_.path() / "liesmich.txt");
  std::string withoutFirm = master_;
  // Twenty dashes take out the firm placeholder but keep the file's length and the name
  // placeholder's offset.
  withoutFirm.replace(master_.find(Five("Firm")), 20, std::string(20, '-'));
  test::WriteFileBytes(dir_.path() / "vendoplan.exe", withoutFirm);
  const CliResult run = Disk({"--name", "Anna", "--firm", "ACME"});
  EXPECT_EQ(run.exitCode, 0);
  // Reading the file already names the missing further file; the copy names it again.
  const std::string missing = Cp1252ToUtf8(FileErrorText(dir_.File("liesmich.txt"), kFileCannotRead, ENOENT)) + "\n";
  const std::string notFound =
      "Der Platzhalter für die Kundenfirma konnte in " + dir_.File("vendoplan.exe") + " nicht gefunden werden.\n";
  // Order on stderr: the missing file once from reading, once from copying, then the firm
  // placeholder that was not found.
  EXPECT_EQ(run.err, missing + missing + notFound);
  const TParaSet saved = Saved();
  ASSERT_EQ(saved.Addresses.Count(), 6);
  EXPECT_EQ(saved.Addresses.At(5).Firm, "ACME");
  // The record keeps the given firm, while the position -1 records that the master had no firm
  // placeholder.
  EXPECT_EQ(saved.FirmPos, -1);
  // The list line for the saved record is still printed.
  EXPECT_NE(run.out, "");
}

TEST_F(CliDiskTest, WrongUsageChangesNothing) {
  // Each case is a wrong argument list; only the start of the message is checked, since some
  // messages go on, e.g. the list of known options, and "Łódź" holds characters CP1252 lacks.
  const struct {
    std::vector<std::string> args;
    std::string problem;  // what the message says before the usage line
  } cases[] = {
      {{"disk", Vlx(), "--no-input", "--name", "Anna"}, "--no-input schließt die Felder des Kunden aus."},
      {{"disk", Vlx(), "--name"}, "Der Option --name fehlt ihr Wert T."},
      {{"disk", Vlx(), "--name", "a", "--name", "b"}, "Die Option --name ist mehrfach angegeben."},
      {{"disk", Vlx(), "--nick", "a"}, "Unbekannte Option „--nick“; möglich sind --name T, --firm T"},
      {{"disk", "--name", "a"}, "Es fehlt ein Argument."},
      {{"disk", Vlx(), Vlx()}, "Ein Argument zu viel: „" + Vlx() + "“."},
      {{"disk", "-"}, "„-“ (Standardein- oder -ausgabe) ist hier nicht möglich"},
      {{"disk", Vlx(), "--city", "Łódź"},
       "Der Text für --city enthält Zeichen, die der Windows-Zeichensatz nicht kennt: Łódź"},
  };
  for (const auto& c : cases) {
    const CliResult run = test::RunCli(c.args);
    EXPECT_EQ(run.exitCode, 2) << c.problem;
    // The message starts with the command and the problem and includes the usage line further
    // down.
    EXPECT_TRUE(run.err.starts_with("vendolux-cli disk: " + c.problem)) << run.err;
    EXPECT_NE(run.err.find("\nAufruf: vendolux-cli disk DATEI.vlx"), std::string::npos) << run.err;
  }
  // Checked once after all cases, since no case may change the parameter file or the target
  // directory.
  EXPECT_EQ(ReadFileBytes(Vlx()), vlx_);
  EXPECT_TRUE(fs::is_empty(dir_.path() / "kundendiskette"));
}

TEST_F(CliDiskTest, NoRunWhenTheCustomerNumbersAreUsedUp) {
  TParaSet set = Saved();
  // The test takes 32767 as the point where customer numbers are used up, and writes it through
  // the library, outside the command.
  set.NextNumber = 32767;
  // The feedback of that write is collected here rather than printed.
  test::RecordingFeedback quiet;
  ASSERT_EQ(WriteParaFile(Vlx(), set, quiet), kFileDone);
  // The rewritten file is the new baseline the refused run must leave unchanged.
  const std::string full = ReadFileBytes(Vlx());
  const CliResult run = Disk({});
  EXPECT_EQ(run.exitCode, 1);
  // The refusal names the number that ran out.
  EXPECT_NE(run.err.find("32767"), std::string::npos) << run.err;
  EXPECT_EQ(ReadFileBytes(Vlx()), full);
  EXPECT_TRUE(fs::is_empty(dir_.path() / "kundendiskette"));
}

// Disk runs started together from scripts: every sale is recorded, each with its own
// number, round after round.
TEST_F(CliDiskTest, RunsStartedTogetherRecordEveryCustomerWithItsOwnNumber) {
  // Each run waits for the seven before it: on a busy machine that may take longer than
  // the default wait, so only a hang ends it.
  ::setenv("VENDOLUX_LOCK_WAIT", std::to_string(test::kHangSeconds).c_str(), 1);
  // Records saved before the rounds are counted, so only the names of the 24 new ones are
  // compared.
  const int before = Saved().Addresses.Count();
  std::set<std::string> expected;
  for (int round = 0; round < 3; ++round) {
    std::vector<std::vector<std::string>> runs;
    // Eight runs per round, each with its own name, three rounds in all: 24 records.
    for (int i = 0; i < 8; ++i) {
      const std::string name = "Kunde " + std::to_string(round) + "-" + std::to_string(i);
      expected.insert(name);
      runs.push_back({"disk", Vlx(), "--name", name, "--payment", "10"});
    }
    // The eight runs of a round are started together, and every one must succeed.
    for (const CliResult& run : test::RunCliAtOnce(runs)) ASSERT_EQ(run.exitCode, 0) << run.err;
  }
  ::unsetenv("VENDOLUX_LOCK_WAIT");
  const TParaSet saved = Saved();
  ASSERT_EQ(saved.Addresses.Count(), before + 24);
  std::set<std::string> names;
  std::set<int> numbers;
  for (int i = 0; i < saved.Addresses.Count(); ++i) {
    numbers.insert(saved.Addresses.At(i).Number);
    if (i >= before) names.insert(saved.Addresses.At(i).Name.str());
  }
  EXPECT_EQ(names, expected);
  // The set has as many numbers as there are records only if no number, old or new, occurs twice.
  EXPECT_EQ(numbers.size(), static_cast<std::size_t>(saved.Addresses.Count())) << "a number was given twice";
  // The next number lies one past the highest number given.
  EXPECT_EQ(saved.NextNumber, *numbers.rbegin() + 1);
}

// Another program keeps the file: the run waits its turn, then gives up and changes nothing.
TEST_F(CliDiskTest, AFileKeptByAnotherProgramIsLeftAlone) {
  // This test process takes the lock without waiting and holds it through the whole run.
  FileChangeLock otherProgram;
  ASSERT_EQ(otherProgram.Lock(Vlx(), std::chrono::milliseconds(0)), FileChangeLock::Result::kLocked);
  ::setenv("VENDOLUX_LOCK_WAIT", "1", 1);
  // With the lock held, the run waits the short time set through VENDOLUX_LOCK_WAIT, then gives up
  // with exit 1.
  const CliResult run = Disk({"--name", "Anna", "--payment", "10"});
  ::unsetenv("VENDOLUX_LOCK_WAIT");
  EXPECT_EQ(run.exitCode, 1);
  EXPECT_NE(run.err.find("von einem anderen Programm geändert"), std::string::npos) << run.err;
  EXPECT_EQ(ReadFileBytes(Vlx()), vlx_);
  // No copy is written either, so a disk never exists without its saved record.
  EXPECT_FALSE(fs::exists(dir_.path() / "kundendiskette" / "vendoplan.exe")) << "no disk without its record";
}

}  // namespace
}  // namespace vlx
