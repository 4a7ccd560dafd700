// "vendolux-cli import" and "disk --batch" on a copy of the demo product: all-or-nothing
// import, and archives and self-extracting programs read back by lhasa and run.
#include "cli/batch_commands.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "params/para_file.h"
#include "platform/clock.h"
#include "platform/cp1252.h"
#include "platform/file_result.h"
#include "platform/terminal_progress.h"
#include "support/cli_runner.h"
#include "support/customers.h"
#include "support/patience.h"
#include "support/program_run.h"
#include "support/recording_feedback.h"
#include "support/saved_set.h"
#include "support/temp_dir.h"
#include "support/terminal_runner.h"

namespace vlx {
namespace {

namespace fs = std::filesystem;
using test::CliResult;
using test::ReadFileBytes;

// Resolved once, so every test copies its demo files from the same directory whatever relative
// parts the fixtures path has.
const fs::path kDemo = fs::weakly_canonical(VENDOLUX_FIXTURES "/../../examples/demo");

class CliOrdersTest : public ::testing::Test {
 protected:
  // Every test gets fresh copies of the demo parameter file, master program, further file and
  // order list, plus an empty directory for disks and one for batch output.
  CliOrdersTest() {
    for (const char* name : {"demo.vlx", "vendoplan.exe", "liesmich.txt", "auftraege.csv"})
      fs::copy_file(kDemo / name, dir_.path() / name);
    fs::create_directory(dir_.path() / "kundendiskette");
    fs::create_directory(dir_.path() / "versand");
  }
  std::string Vlx() const { return dir_.File("demo.vlx"); }
  TParaSet Saved() const { return test::SavedSet(Vlx()); }
  // Runs `program` with `args` in `directory`, its output discarded; its exit status.
  static int RunIn(const fs::path& directory, const std::string& program, const std::vector<std::string>& args) {
    test::ProgramStart start;
    start.cwd = directory;
    // out and err share one descriptor, so it is closed once after the run.
    start.out = start.err = test::OpenForWriting("/dev/null");
    const int status = test::RunProgram(program, args, start).status;
    ::close(start.out);
    return status;
  }

  // What tells whether a file was touched: its bytes, its inode and its modification time.
  struct FileState {
    std::string bytes;
    // A new inode shows a file that was replaced rather than left in place, even when the bytes
    // match.
    ino_t inode;
    std::int64_t modified;  // ns
    bool operator==(const FileState&) const = default;
  };
  // Keyed by file name, so two snapshots compare entry by entry; each entry's bytes are read in
  // full.
  static std::map<std::string, FileState> States(const fs::path& directory) {
    std::map<std::string, FileState> states;
    for (const auto& entry : fs::directory_iterator(directory)) {
      struct stat info {};
      EXPECT_EQ(::stat(entry.path().c_str(), &info), 0);
      states[entry.path().filename().string()] = {
          ReadFileBytes(entry.path()), info.st_ino,
          static_cast<std::int64_t>(info.st_mtim.tv_sec) * 1000000000 + info.st_mtim.tv_nsec};
    }
    return states;
  }

  test::TempDir dir_;
};

// Whether `record` is dated between `before` and `after` (to the minute).
::testing::AssertionResult DatedBetween(const TAddressRecord& record, const DateTime& before, const DateTime& after) {
  const std::string date = record.Date.str(), time = record.Time.str();
  // Times are compared as strings, so the check relies on their fixed-width form, such as 09:05.
  const bool fromBefore = date == FormatDate(before) && time >= FormatTime(before);
  const bool fromAfter = date == FormatDate(after) && time <= FormatTime(after);
  // Within one day both hold; across midnight one of them.
  const bool dated = FormatDate(before) == FormatDate(after) ? fromBefore && fromAfter : fromBefore || fromAfter;
  if (dated) return ::testing::AssertionSuccess();
  return ::testing::AssertionFailure() << date << " " << time << " is not from " << FormatDate(before) << " "
                                       << FormatTime(before) << " to " << FormatDate(after) << " " << FormatTime(after);
}

// The dry run must leave the file untouched while announcing three additions. The real run prints
// the same report with only the closing line changed.
TEST_F(CliOrdersTest, ImportAddsEveryOrderOfTheDemoList) {
  const TParaSet before = Saved();
  const CliResult dry = test::RunCli({"import", Vlx(), dir_.File("auftraege.csv"), "--dry-run"});
  ASSERT_EQ(dry.exitCode, 0) << dry.err;
  EXPECT_EQ(Saved(), before) << "--dry-run changes nothing";
  EXPECT_NE(dry.out.find("Hinzuzufügen: 3 Kunden."), std::string::npos) << dry.out;

  const DateTime started = SystemClock().Now();
  const CliResult run = test::RunCli({"import", Vlx(), dir_.File("auftraege.csv")});
  const DateTime ended = SystemClock().Now();
  ASSERT_EQ(run.exitCode, 0) << run.err;
  EXPECT_EQ(run.out, dry.out.substr(0, dry.out.find("Hinzuzufügen")) + "Hinzugefügt: 3 Kunden.\n");
  const TParaSet after = Saved();
  ASSERT_EQ(after.Addresses.Count(), before.Addresses.Count() + 3);
  // Records are appended in list order and numbered from NextNumber, so the second new record gets
  // NextNumber + 1.
  const TAddressRecord& weber = after.Addresses.At(before.Addresses.Count() + 1);
  EXPECT_EQ(weber.Number, before.NextNumber + 1);
  EXPECT_EQ(weber.Name.str(), Ansi("Jörg Weber"));
  EXPECT_FLOAT_EQ(weber.Payment, 1234.50f);
  EXPECT_EQ(after.Addresses.At(before.Addresses.Count() + 2).Firm.str(), Ansi("Klein & Groß, OHG"));
  EXPECT_EQ(after.NextNumber, before.NextNumber + 3);
  // The list has no dates: each record is dated when it was imported.
  for (int i = before.Addresses.Count(); i < after.Addresses.Count(); ++i)
    EXPECT_TRUE(DatedBetween(after.Addresses.At(i), started, ended)) << after.Addresses.At(i).Name.str();
}

TEST_F(CliOrdersTest, ImportKeepsTheDateAndTimeOfARow) {
  // A list with date and time columns: these values are stored as given instead of the import
  // time.
  test::WriteFileBytes(dir_.path() / "datiert.csv", "Name;Datum;Zeit\nAnna;03.04.25;09:05\n");
  const CliResult run = test::RunCli({"import", Vlx(), dir_.File("datiert.csv")});
  ASSERT_EQ(run.exitCode, 0) << run.err;
  const TParaSet saved = Saved();
  const TAddressRecord& anna = saved.Addresses.At(saved.Addresses.Count() - 1);
  EXPECT_EQ(anna.Name.str(), "Anna");
  EXPECT_EQ(anna.Date.str(), "03.04.25");
  EXPECT_EQ(anna.Time.str(), "09:05");
}

TEST_F(CliOrdersTest, ImportWithABadRowAddsNothing) {
  test::WriteFileBytes(dir_.path() / "bad.csv", "Name;DM\nA;1,00\nB;zwölf\nC;2,00\nD;3,001\n");
  const std::string vlx = ReadFileBytes(Vlx());
  const CliResult run = test::RunCli({"import", Vlx(), dir_.File("bad.csv")});
  EXPECT_EQ(run.exitCode, 1);
  EXPECT_NE(run.err.find("Zeile 3: "), std::string::npos) << run.err;
  EXPECT_NE(run.err.find("Zeile 5: "), std::string::npos) << run.err;
  EXPECT_NE(run.err.find("2 von 4"), std::string::npos) << run.err;
  EXPECT_EQ(ReadFileBytes(Vlx()), vlx);
}

TEST_F(CliOrdersTest, ImportOfAListThatCannotBeReadAddsNothing) {
  test::WriteFileBytes(dir_.path() / "kaputt.csv", "Name;DM\nA;1,00\n\"B;2,00\nC;3,00\n");
  // The expected error for the FIFO says it is not a regular file, and that error is given without
  // any read.
  ASSERT_EQ(::mkfifo(dir_.File("pipe.csv").c_str(), 0600), 0);  // would block a reader that opened it
  const struct {
    std::string list;
    std::string err;
  } cases[] = {
      {dir_.File("kaputt.csv"), dir_.File("kaputt.csv") +
                                    ": Zeile 3: ein Anführungszeichen ist nicht geschlossen oder steht mitten in "
                                    "einem Feld\nEs wurde nichts geändert.\n"},
      {dir_.File("fehlt.csv"), "Dateifehler!\nPrüfen Sie, ob die Datei " + dir_.File("fehlt.csv") +
                                   " existiert.\nSystemmeldung: Datei oder Verzeichnis nicht gefunden.\n"},
      {dir_.File("pipe.csv"), "Dateifehler!\nPrüfen Sie, ob die Datei " + dir_.File("pipe.csv") +
                                  " existiert.\nSystemmeldung: ist keine normale Datei.\n"},
  };
  const std::string vlx = ReadFileBytes(Vlx());
  for (const auto& c : cases) {
    const CliResult run = test::RunCli({"import", Vlx(), c.list});
    EXPECT_EQ(run.exitCode, 1) << c.list;
    EXPECT_EQ(run.out, "") << c.list;
    EXPECT_EQ(run.err, c.err);
  }
  EXPECT_EQ(ReadFileBytes(Vlx()), vlx);
}

// The last number a file gives a customer is 32766: a list that needs more adds nothing.
TEST_F(CliOrdersTest, ImportBeyondTheLastCustomerNumberAddsNothing) {
  TParaSet set = Saved();
  // With 32765 next and 32766 the last number allowed, two numbers remain. Three orders are
  // refused as a whole, while two fit and take 32765 and 32766.
  set.NextNumber = 32765;
  test::RecordingFeedback feedback;
  ASSERT_EQ(WriteParaFile(Vlx(), set, feedback), kFileDone);
  const std::string vlx = ReadFileBytes(Vlx());
  const CliResult three = test::RunCli({"import", Vlx(), dir_.File("auftraege.csv")});
  EXPECT_EQ(three.exitCode, 1);
  EXPECT_EQ(three.out, "");
  EXPECT_EQ(three.err,
            "Für 3 Kunden reichen die Kundennummern nicht: Die nächste ist 32765, die Parameterdatei nimmt Kunden "
            "nur bis zur Nummer 32766 auf (noch 2).\nEs wurde nichts geändert.\n");
  EXPECT_EQ(ReadFileBytes(Vlx()), vlx);

  test::WriteFileBytes(dir_.path() / "zwei.csv", "Name\nAnna\nBert\n");
  const CliResult two = test::RunCli({"import", Vlx(), dir_.File("zwei.csv")});
  ASSERT_EQ(two.exitCode, 0) << two.err;
  const TParaSet after = Saved();
  ASSERT_EQ(after.Addresses.Count(), set.Addresses.Count() + 2);
  EXPECT_EQ(after.Addresses.At(set.Addresses.Count() + 1).Number, 32766);
  EXPECT_EQ(after.NextNumber, 32767);
}

// Two batches of the three demo orders, first as archives and then as self-extracting programs,
// add six records, and the second batch is numbered from first + 3. Each disk is named by its
// number, an underscore and the customer's name.
TEST_F(CliOrdersTest, ArchivesAreReadBackByLhasaAndSelfExtractingProgramsRun) {
  const TParaSet before = Saved();
  const int first = before.NextNumber;
  for (const char* form : {"lzh", "sfx"}) {
    const CliResult run = test::RunCli(
        {"disk", Vlx(), "--batch", dir_.File("auftraege.csv"), "--into", dir_.File("versand"), "--as", form});
    ASSERT_EQ(run.exitCode, 0) << run.err;
    EXPECT_NE(run.out.find("3 Kundendisketten erstellt."), std::string::npos) << run.out;
  }
  EXPECT_EQ(Saved().Addresses.Count(), before.Addresses.Count() + 6);
  const std::string anna = std::to_string(first) + "_Anna Schmidt";
  const std::string annaSfx = std::to_string(first + 3) + "_Anna Schmidt";
  ASSERT_TRUE(fs::exists(dir_.path() / "versand" / (anna + ".lzh")));
  ASSERT_TRUE(fs::exists(dir_.path() / "versand" / (annaSfx + ".exe")));
  EXPECT_EQ(std::distance(fs::directory_iterator(dir_.path() / "versand"), fs::directory_iterator()), 6)
      << "no directory or temporary file is left beside the archives";

  struct Unpacking {
    std::string name, program;
    std::vector<std::string> args;
  };
  // The archive is unpacked with lhasa and the self-extracting program is run without arguments,
  // each in an empty directory of its own.
  for (const auto& [name, program, args] :
       {Unpacking{anna, "/usr/bin/lhasa", {"x", (dir_.path() / "versand" / (anna + ".lzh")).string()}},
        Unpacking{annaSfx, (dir_.path() / "versand" / (annaSfx + ".exe")).string(), {}}}) {
    const fs::path out = dir_.path() / ("aus-" + name);
    fs::create_directory(out);
    ASSERT_EQ(RunIn(out, program, args), 0) << program;
    const std::string master = ReadFileBytes(out / "vendoplan.exe");
    // The customer's name and firm appear in the unpacked master, padded with spaces to 20
    // characters.
    EXPECT_NE(master.find("Anna Schmidt        "), std::string::npos) << name;
    EXPECT_NE(master.find("Schmidt GmbH        "), std::string::npos) << name;
    EXPECT_EQ(ReadFileBytes(out / "liesmich.txt"), ReadFileBytes(kDemo / "liesmich.txt"));
  }
  // The same list again: nothing existing is overwritten, but new numbers give new names.
  const std::map<std::string, FileState> made = States(dir_.path() / "versand");
  const CliResult again = test::RunCli(
      {"disk", Vlx(), "--batch", dir_.File("auftraege.csv"), "--into", dir_.File("versand"), "--as", "lzh"});
  EXPECT_EQ(again.exitCode, 0) << again.err;
  std::map<std::string, FileState> now = States(dir_.path() / "versand");
  // Each earlier file must be unchanged. It is then removed from now, so only the new files
  // remain.
  for (const auto& [name, state] : made) {
    ASSERT_TRUE(now.count(name)) << name;
    EXPECT_TRUE(now[name] == state) << name << " was changed";
    now.erase(name);
  }
  std::vector<std::string> added;
  for (const auto& [name, state] : now) added.push_back(name);
  // std::map iterates by name, so the three new archives come in name order, numbered first + 6 to
  // first + 8.
  EXPECT_EQ(added, (std::vector<std::string>{std::to_string(first + 6) + "_Anna Schmidt.lzh",
                                             std::to_string(first + 7) + "_Jörg Weber.lzh",
                                             std::to_string(first + 8) + "_Eva Klein.lzh"}));
  EXPECT_EQ(Saved().Addresses.Count(), before.Addresses.Count() + 9);
}

// A disk whose record cannot be saved is the last one made.
TEST_F(CliOrdersTest, ASaveThatFailsStopsTheBatch) {
  const std::string vlx = ReadFileBytes(Vlx());
  const int first = Saved().NextNumber;
  // The copies of the master (615 bytes) and of the further file fit, the parameter file
  // (788 bytes and more) does not.
  ASSERT_LT(ReadFileBytes(dir_.path() / "vendoplan.exe").size(), 700u);
  ASSERT_GT(vlx.size(), 700u);
  test::ProgramStart fullDisk;
  // The limit is set only for the started program; the test process itself writes freely.
  fullDisk.fileSizeLimit = 700;
  const CliResult run =
      test::RunCli({"disk", Vlx(), "--batch", dir_.File("auftraege.csv"), "--into", dir_.File("versand")}, fullDisk);
  EXPECT_EQ(run.exitCode, 1);
  EXPECT_NE(run.err.find(Vlx()), std::string::npos) << run.err;
  // Nothing counts as made: the batch stops at the first disk and says so, and the parameter file
  // keeps its old bytes.
  EXPECT_EQ(run.out, "0 Kundendisketten erstellt. Die übrigen Aufträge wurden nicht bearbeitet.\n");
  EXPECT_EQ(ReadFileBytes(Vlx()), vlx);
  std::vector<std::string> made;
  for (const auto& entry : fs::directory_iterator(dir_.path() / "versand"))
    made.push_back(entry.path().filename().string());
  // Only the directory of the first disk, named by number and customer and without an extension,
  // is left behind.
  EXPECT_EQ(made, std::vector<std::string>{std::to_string(first) + "_Anna Schmidt"}) << "only the disk under way";
}

// Batches and imports started together on one file: each holds the file from reading it to
// its last save, so every order is recorded, each with a number of its own.
TEST_F(CliOrdersTest, BatchesAndImportsStartedTogetherRecordEveryOrderWithItsOwnNumber) {
  // Each waits for the others: on a busy machine that may take longer than the default wait.
  ::setenv("VENDOLUX_LOCK_WAIT", std::to_string(test::kHangSeconds).c_str(), 1);
  const int before = Saved().Addresses.Count();
  std::vector<std::vector<std::string>> runs;
  for (const char* into : {"a", "b"}) {
    fs::create_directory(dir_.path() / "versand" / into);
    // Four runs in all: a batch into versand/a and one into versand/b, each paired with an import
    // of the same three orders, so 12 records must be added.
    runs.push_back({"disk", Vlx(), "--batch", dir_.File("auftraege.csv"), "--into", dir_.File("versand/") + into});
    runs.push_back({"import", Vlx(), dir_.File("auftraege.csv")});
  }
  // RunCliAtOnce starts all the runs together, and each must succeed even though it waits for the
  // others.
  for (const CliResult& run : test::RunCliAtOnce(runs)) EXPECT_EQ(run.exitCode, 0) << run.err;
  ::unsetenv("VENDOLUX_LOCK_WAIT");

  const TParaSet saved = Saved();
  ASSERT_EQ(saved.Addresses.Count(), before + 12);
  std::set<std::string> recorded;
  std::set<int> numbers;
  for (const TAddressRecord& record : saved.Addresses) {
    numbers.insert(record.Number);
    // Disk names are UTF-8 while record names are CP1252, so each number_name is converted before
    // the disk entries are matched against it.
    recorded.insert(Cp1252ToUtf8(std::to_string(record.Number) + "_" + record.Name.str()));
  }
  // A number given twice would leave the set smaller than the record count.
  EXPECT_EQ(numbers.size(), static_cast<std::size_t>(saved.Addresses.Count())) << "a number was given twice";
  // NextNumber must lie just past the highest number given.
  EXPECT_EQ(saved.NextNumber, *numbers.rbegin() + 1);
  for (const char* into : {"a", "b"}) {
    int disks = 0;
    for (const auto& entry : fs::directory_iterator(dir_.path() / "versand" / into)) {
      EXPECT_TRUE(recorded.count(entry.path().filename().string())) << entry.path() << " is not recorded";
      ++disks;
    }
    EXPECT_EQ(disks, 3) << into;
  }
}

// On a terminal a long batch shows how far it got on a line that updates; a message goes on
// a line of its own, the progress line cleared first.
TEST_F(CliOrdersTest, ALongBatchOnATerminalClearsItsProgressLineBeforeAMessage) {
  if (!test::PseudoTerminalsAvailable()) GTEST_SKIP() << "no pseudo-terminal here (/dev/pts missing)";
  test::WriteFileBytes(dir_.path() / "vendoplan.exe",
                       ReadFileBytes(dir_.path() / "vendoplan.exe") + std::string(TerminalProgress::kThreshold, 'x'));
  test::WriteFileBytes(dir_.path() / "liste.csv", "Name;DM\nAnna;1,00\nKaputt;12DM\n");
  int status = -1;
  const std::string shown = test::RunWithTerminalError(
      VENDOLUX_CLI, dir_.path(), {"disk", Vlx(), "--batch", dir_.File("liste.csv"), "--into", dir_.File("versand")},
      status);
  EXPECT_EQ(status, 1) << shown;
  const std::size_t message = shown.find("Zeile 3: ");
  ASSERT_NE(message, std::string::npos) << shown;
  // Before the message, the output must hold the progress line, which starts with a carriage
  // return and ends with an erase-to-end-of-line escape. It must also end with an erase, a
  // carriage return and another erase, so the message starts on a clear line.
  EXPECT_NE(shown.substr(0, message).find("\rvendolux-cli disk: 1 von 2 Aufträgen\x1b[K"), std::string::npos) << shown;
  EXPECT_TRUE(shown.substr(0, message).ends_with("\x1b[K\r\x1b[K")) << "the line is cleared first: " << shown;
}

TEST_F(CliOrdersTest, BatchUsageIsChecked) {
  // Each of these is a usage error, exit 2: a batch without --into, --into without a batch, an
  // unknown --as form, and --name with a batch. None of them may write a disk.
  EXPECT_EQ(test::RunCli({"disk", Vlx(), "--batch", dir_.File("auftraege.csv")}).exitCode, 2);
  EXPECT_EQ(test::RunCli({"disk", Vlx(), "--into", dir_.File("versand")}).exitCode, 2);
  EXPECT_EQ(test::RunCli(
                {"disk", Vlx(), "--batch", dir_.File("auftraege.csv"), "--into", dir_.File("versand"), "--as", "zip"})
                .exitCode,
            2);
  EXPECT_EQ(test::RunCli(
                {"disk", Vlx(), "--batch", dir_.File("auftraege.csv"), "--into", dir_.File("versand"), "--name", "X"})
                .exitCode,
            2);
  EXPECT_TRUE(fs::is_empty(dir_.path() / "versand"));
}

}  // namespace
}  // namespace vlx
