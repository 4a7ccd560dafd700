// The batch of customer disks on a copy of the demo product: one stamped disk and one saved
// record per order, distinct numbers, failing orders in between, and a batch killed at
// any moment leaving every made disk recorded.
#include "diskwriter/batch_run.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>
#include <iterator>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "params/para_file.h"
#include "platform/cp1252.h"
#include "platform/file_lock.h"
#include "platform/file_result.h"
#include "support/case_name.h"
#include "support/customers.h"
#include "support/kill_child.h"
#include "support/recording_feedback.h"
#include "support/saved_set.h"
#include "support/scripted_dialogs.h"
#include "support/temp_dir.h"

namespace vlx {
namespace {

namespace fs = std::filesystem;
using test::ReadFileBytes;

// Every BatchRunTest copies its three files from here and never writes to this directory.
// weakly_canonical folds away the two ".." steps, so paths built from it in failure output are
// plain.
const fs::path kDemo = fs::weakly_canonical(VENDOLUX_FIXTURES "/../../examples/demo");

// One CustomerDiskName case. name is only the label that PrintTo and ReadableCaseName show for the
// case, and expected is compared byte for byte with the result.
struct NameCase {
  const char* name;
  int number;
  std::string customer;  // CP1252
  std::string expected;
};
// Without this, gtest would print the whole struct, including the raw CP1252 bytes, in a failure
// message; this prints only the label.
void PrintTo(const NameCase& c, std::ostream* os) { *os << c.name; }

class CustomerDiskNameTest : public ::testing::TestWithParam<NameCase> {};

// Going by the cases below, the name is the number, '_' and the customer. Path separators,
// characters Windows refuses and control characters each become '_'. Leading dots and trailing
// dots and blanks are cut, e.g. "..versteckt. " gives "6_versteckt". A customer that is empty
// after this gives just the number with no '_' ("8", "9").
TEST_P(CustomerDiskNameTest, IsSafeForEveryFileSystem) {
  EXPECT_EQ(CustomerDiskName(GetParam().number, GetParam().customer), GetParam().expected);
}

INSTANTIATE_TEST_SUITE_P(
    Names, CustomerDiskNameTest,
    ::testing::Values(NameCase{"plain", 7, "Anna Schmidt", "7_Anna Schmidt"},
                      NameCase{"umlauts kept", 12, Ansi("Jürgen Müller"), Ansi("12_Jürgen Müller")},
                      NameCase{"slash and backslash", 3, "a/b\\c", "3_a_b_c"},
                      NameCase{"characters windows refuses", 4, "x:*?\"<>|y", "4_x_______y"},
                      NameCase{"control characters", 5,
                               std::string("a\tb\x01"
                                           "c\x7F"),
                               "5_a_b_c_"},
                      NameCase{"leading dots and trailing blanks", 6, "..versteckt. ", "6_versteckt"},
                      NameCase{"empty", 8, "", "8"}, NameCase{"only dots", 9, "..", "9"}),
    test::ReadableCaseName());

// BatchSummaryText builds the summary from the three counts. "Kundendiskette" is singular only for
// 1, so 0 gives the plural. The failed sentence appears only when failed is non-zero, and the
// "nicht bearbeitet" sentence only when stopped is set.
TEST(BatchSummaryText, CountsTheDisksAndTheFailedOrdersAndSaysWhenTheBatchStopped) {
  struct Case {
    BatchOutcome outcome;
    const char* text;  // UTF-8
  } cases[] = {
      {{1, 0, false}, "1 Kundendiskette erstellt."},
      {{3, 1, false}, "3 Kundendisketten erstellt. 1 Auftrag ist fehlgeschlagen."},
      {{0, 2, true},
       "0 Kundendisketten erstellt. 2 Aufträge sind fehlgeschlagen. Die übrigen Aufträge wurden nicht bearbeitet."},
  };
  // BatchSummaryText returns CP1252, so it is converted before being compared with the UTF-8
  // literals.
  for (const Case& c : cases) EXPECT_EQ(Cp1252ToUtf8(BatchSummaryText(c.outcome)), c.text);
}

// Collects the callbacks RunBatch makes, so tests can check which CSV line failed and with what
// reason, and which customer numbers the made disks received.
class RecordingReport final : public BatchReport {
 public:
  void OrderFailed(int line, const std::string& text) override { failed.push_back({line, text}); }
  void OrderNote(int line, const std::string& text) override { notes.push_back({line, text}); }
  // Only the disk's path and its record's number are kept; the two int arguments are ignored here.
  void DiskMade(const TAddressRecord& record, const std::string& path, int, int) override {
    made.push_back(path);
    numbers.push_back(record.Number);
  }
  std::vector<OrderProblem> failed, notes;
  std::vector<std::string> made;
  std::vector<int> numbers;
};

// A placeholder in the master is one word five times. For the four-letter words used here that is
// 20 bytes, the width StampedFor pads to.
std::string Five(const char* word) {
  std::string text;
  for (int i = 0; i < 5; ++i) text += word;
  return text;
}

// Each test gets its own copy of the demo set, the product and its readme, so saving records never
// touches the fixtures. The "kundendiskette" directory is checked later to stay empty of disks,
// and "out" is where the batch writes.
class BatchRunTest : public ::testing::Test {
 protected:
  BatchRunTest() {
    for (const char* name : {"demo.vlx", "vendoplan.exe", "liesmich.txt"})
      fs::copy_file(kDemo / name, dir_.path() / name);
    fs::create_directory(dir_.path() / "kundendiskette");
    fs::create_directory(dir_.path() / "out");
    // The unstamped program is read before any run, so StampedFor always starts from the master
    // and never from a stamped copy.
    master_ = ReadFileBytes(dir_.path() / "vendoplan.exe");
  }

  // The file name is set before reading so that the workspace is tied to this demo.vlx. Success is
  // only kFileDone.
  bool Load(TWorkspace& workspace) {
    test::RecordingFeedback quiet;
    workspace.SetFileName(Vlx());
    return ReadParaFile(Vlx(), workspace.ParaSet(), quiet) == kFileDone;
  }
  std::string Vlx() const { return dir_.File("demo.vlx"); }
  std::string Out() const { return dir_.File("out"); }
  // The save callback counts its calls when asked to and writes the whole set back to demo.vlx, so
  // Saved() sees what the batch recorded. With no packer (nullptr), each disk stays a directory
  // under Out().
  BatchOutcome Run(TWorkspace& workspace, const std::string& csv, RecordingReport& report, int* saves = nullptr) {
    test::RecordingFeedback quiet;
    return RunBatch(workspace, ReadOrders(csv), Out(), nullptr, dialogs_, report, [&] {
      if (saves) ++*saves;
      return WriteParaFile(Vlx(), workspace.ParaSet(), quiet) == kFileDone;
    });
  }
  TParaSet Saved() const { return test::SavedSet(Vlx()); }
  // The master with this name and firm in its placeholders.
  std::string StampedFor(std::string name, std::string firm = "") const {
    std::string bytes = master_;
    name.resize(20, ' ');
    firm.resize(20, ' ');
    // Both offsets are searched in master_ rather than in bytes, so the firm search cannot be
    // thrown off by the name already written. Because each replacement keeps exactly 20 bytes, the
    // offsets stay valid in the copy.
    bytes.replace(master_.find(Five("Name")), 20, name);
    bytes.replace(master_.find(Five("Firm")), 20, firm);
    return bytes;
  }

  test::TempDir dir_;
  test::ScriptedDialogs dialogs_;
  std::string master_;
};

TEST_F(BatchRunTest, EveryOrderGetsItsStampedDiskAndOneSavedRecordWithItsOwnNumber) {
  TWorkspace workspace;
  ASSERT_TRUE(Load(workspace));
  const int before = workspace.ParaSet().Addresses.Count();
  const int first = workspace.ParaSet().NextNumber;
  fs::create_directory(dir_.path() / "out" / (std::to_string(first + 1) + "_Bernd"));  // in the way of the 3rd
  RecordingReport report;
  int saves = 0;
  const BatchOutcome outcome = Run(workspace,
                                   "Name;Firma;DM;Seriennummer;ID\n"
                                   "Anna;A GmbH;49,90;SN-1;11\n"
                                   "Kaputt;;12DM;;\n"
                                   "Bernd;;1,00;;\n"
                                   "Clara;;2.000,00;;\n",
                                   report, &saves);
  EXPECT_EQ(outcome.made, 2);
  EXPECT_EQ(outcome.failed, 2);
  EXPECT_FALSE(outcome.stopped);
  // Failed orders are not saved. Only Anna and Clara cause a write of the parameter file.
  EXPECT_EQ(saves, 2) << "saved once per disk made";
  ASSERT_EQ(report.failed.size(), 2u);
  EXPECT_EQ(report.failed[0].line, 3);
  EXPECT_EQ(report.failed[1].line, 4);
  EXPECT_EQ(report.failed[1].reason,
            dir_.File("out/") + std::to_string(first + 1) + Ansi("_Bernd gibt es schon; es wird nicht überschrieben."));

  const TParaSet saved = Saved();
  // Records are appended after the existing ones in the order their disks were made. Clara takes
  // first + 1 because Bernd's failure gave his number back.
  ASSERT_EQ(saved.Addresses.Count(), before + 2);
  const TAddressRecord& anna = saved.Addresses.At(before);
  const TAddressRecord& clara = saved.Addresses.At(before + 1);
  EXPECT_EQ(anna.Number, first);
  EXPECT_EQ(anna.Firm.str(), "A GmbH");
  EXPECT_EQ(anna.SerialNumber.str(), "SN-1");
  EXPECT_EQ(anna.Id, 11);
  EXPECT_FLOAT_EQ(anna.Payment, 49.90f);
  EXPECT_EQ(clara.Number, first + 1);
  EXPECT_EQ(saved.NextNumber, first + 2);
  EXPECT_EQ(saved.TargetDir, workspace.ParaSet().TargetDir) << "the target directory stays the file's own";

  const fs::path annaDir = dir_.path() / "out" / (std::to_string(first) + "_Anna");
  const fs::path claraDir = dir_.path() / "out" / (std::to_string(first + 1) + "_Clara");
  EXPECT_TRUE(ReadFileBytes(annaDir / "vendoplan.exe") == StampedFor("Anna", "A GmbH"));
  // umask can only be read by setting it, so it is set to 0 and restored on the next line. With a
  // umask of 022, for example, the disk directory must be 0755.
  const mode_t umask = ::umask(0);
  ::umask(umask);
  EXPECT_EQ(static_cast<mode_t>(fs::status(annaDir).permissions()), 0777 & ~umask) << "the customer's, not private";
  EXPECT_TRUE(ReadFileBytes(claraDir / "vendoplan.exe") == StampedFor("Clara"));
  EXPECT_EQ(ReadFileBytes(claraDir / "liesmich.txt"), ReadFileBytes(kDemo / "liesmich.txt"));
  EXPECT_TRUE(fs::is_empty(dir_.path() / "out" / (std::to_string(first + 1) + "_Bernd"))) << "never overwritten";
  // Batch disks go only into the directory given to RunBatch. The parameter set's own target
  // directory holds no program afterwards.
  EXPECT_EQ(ReadFileBytes(dir_.path() / "kundendiskette" / "vendoplan.exe"), "") << "the target directory untouched";
}

// A disk whose record cannot be saved is the last one made: further disks could not be
// recorded either.
TEST_F(BatchRunTest, ASaveThatFailsStopsTheBatch) {
  // A failing save is not counted as a failed order. The run stops after the first attempt, and
  // neither made nor the report counts the disk.
  TWorkspace workspace;
  ASSERT_TRUE(Load(workspace));
  const int first = workspace.ParaSet().NextNumber;
  RecordingReport report;
  int saves = 0;
  const BatchOutcome outcome =
      RunBatch(workspace, ReadOrders("Name\nAnna\nBernd\nClara\n"), Out(), nullptr, dialogs_, report, [&] {
        ++saves;
        return false;
      });
  EXPECT_TRUE(outcome.stopped);
  EXPECT_EQ(outcome.made, 0);
  EXPECT_EQ(saves, 1);
  EXPECT_TRUE(report.made.empty());
  // The only entry in "out" is Anna's directory, made before its save failed. Bernd and Clara were
  // never started.
  EXPECT_EQ(std::distance(fs::directory_iterator(dir_.path() / "out"), fs::directory_iterator()), 1);
  EXPECT_TRUE(fs::exists(dir_.path() / "out" / (std::to_string(first) + "_Anna"))) << "the disk under way stays";
  // With no failed orders, the summary has no failure sentence, only the count and the stop
  // sentence.
  EXPECT_EQ(BatchSummaryText(outcome),
            Ansi("0 Kundendisketten erstellt. Die übrigen Aufträge wurden nicht bearbeitet."));
}

// Packs a customer's directory by copying its master to the target; fails for the orders
// whose names are listed.
class CopyingPacker final : public DiskPacker {
 public:
  // failing holds customer names. Any order whose target ends in "_" + name + ".pak" fails in
  // Pack.
  explicit CopyingPacker(std::set<std::string> failing) : failing_(std::move(failing)) {}
  std::string Extension() const override { return ".pak"; }
  // Only the master's copy is written to the target, so a test can compare a .pak with StampedFor.
  // The error text names the target, as the expected failure reason in the test below shows.
  bool Pack(const std::string& directory, const std::string& target, std::string& error) override {
    for (const std::string& name : failing_) {
      if (target.ends_with("_" + name + ".pak")) {
        error = target + " kann nicht geschrieben werden";
        return false;
      }
    }
    test::WriteFileBytes(target, ReadFileBytes(fs::path(directory) / "vendoplan.exe"));
    return true;
  }

 private:
  std::set<std::string> failing_;
};

// A disk whose packing fails is neither made nor recorded, and its number goes to the next.
TEST_F(BatchRunTest, APackingThatFailsLeavesNoRecordAndItsNumberToTheNext) {
  TWorkspace workspace;
  ASSERT_TRUE(Load(workspace));
  const int before = workspace.ParaSet().Addresses.Count();
  const int first = workspace.ParaSet().NextNumber;
  // Anna's packing fails, so Bernd's order is the only one that can end in a disk and a record.
  CopyingPacker packer({"Anna"});
  RecordingReport report;
  const BatchOutcome outcome =
      RunBatch(workspace, ReadOrders("Name\nAnna\nBernd\n"), Out(), &packer, dialogs_, report, [&] {
        test::RecordingFeedback quiet;
        return WriteParaFile(Vlx(), workspace.ParaSet(), quiet) == kFileDone;
      });
  EXPECT_EQ(outcome.made, 1);
  EXPECT_EQ(outcome.failed, 1);
  ASSERT_EQ(report.failed.size(), 1u);
  EXPECT_EQ(report.failed[0].line, 2);
  EXPECT_EQ(report.failed[0].reason,
            dir_.File("out/") + std::to_string(first) + "_Anna.pak kann nicht geschrieben werden");
  // Bernd received the number that Anna's failed packing left unused.
  EXPECT_EQ(report.numbers, std::vector<int>{first});
  const TParaSet saved = Saved();
  EXPECT_EQ(test::NumbersAndNames(saved.Addresses).back(), std::to_string(first) + " Bernd");
  EXPECT_EQ(saved.Addresses.Count(), before + 1);
  EXPECT_EQ(saved.NextNumber, first + 1);
  // The in-memory set and the saved file agree, so the failed order left no record in memory that
  // was not saved either.
  EXPECT_EQ(workspace.ParaSet(), saved);
  // Only the packed disk is left: neither the failed file nor a directory it was made in.
  std::vector<std::string> left;
  for (const auto& entry : fs::directory_iterator(dir_.path() / "out"))
    left.push_back(entry.path().filename().string());
  // Only one entry is left. Neither Anna's failed .pak nor the directories the two disks were
  // built in remain in "out".
  EXPECT_EQ(left, std::vector<std::string>{std::to_string(first) + "_Bernd.pak"});
}

TEST_F(BatchRunTest, IsRefusedBeforeAnythingIsMadeWhenTheNumbersDoNotReach) {
  TWorkspace workspace;
  ASSERT_TRUE(Load(workspace));
  // Numbers are given only up to kLastCustomerNumber - 1, so with NextNumber at
  // kLastCustomerNumber - 1 only one number is free. Two orders then ask for one more than there
  // is, and the whole batch is refused.
  workspace.ParaSet().NextNumber = kLastCustomerNumber - 1;  // room for one
  RecordingReport report;
  BatchOutcome outcome = Run(workspace, "Name\nA\nB\n", report);
  EXPECT_TRUE(outcome.stopped);
  EXPECT_EQ(outcome.made, 0);
  // Nothing is made before the refusal, and no disk directory is left behind.
  EXPECT_TRUE(fs::is_empty(dir_.path() / "out"));
  ASSERT_EQ(dialogs_.feedback.errors.size(), 1u);
  EXPECT_EQ(dialogs_.feedback.errors[0].text,
            Ansi("Für 2 Kunden reichen die Kundennummern nicht: Die nächste ist 32766, die Parameterdatei nimmt "
                 "Kunden nur bis zur Nummer 32766 auf (noch 1).\nEs wurde nichts geändert."));

  // Room for two: the last number is given.
  workspace.ParaSet().NextNumber = kLastCustomerNumber - 2;
  // The same report is reused. Its numbers hold only this run's two, because the refused run made
  // no disk.
  outcome = Run(workspace, "Name\nA\nB\n", report);
  EXPECT_EQ(outcome.made, 2);
  // With NextNumber at kLastCustomerNumber - 2, the two numbers 32765 and 32766 are given, which
  // puts NextNumber at kLastCustomerNumber.
  EXPECT_EQ(report.numbers, (std::vector<int>{32765, 32766}));
  EXPECT_EQ(Saved().NextNumber, kLastCustomerNumber);
}

TEST_F(BatchRunTest, NeedsTheMasterButNotTheSetsOwnTarget) {
  TWorkspace workspace;
  ASSERT_TRUE(Load(workspace));
  // Batch disks go to Out(), so an unchosen target directory does not hold up the run. It is also
  // left unchosen in memory and in the saved file.
  workspace.ParaSet().TargetDir = kUnchosenPath;
  RecordingReport report;
  BatchOutcome outcome = Run(workspace, "Name\nAnna\n", report);
  EXPECT_EQ(outcome.made, 1);
  EXPECT_TRUE(report.failed.empty());
  EXPECT_EQ(workspace.ParaSet().TargetDir, kUnchosenPath);
  EXPECT_EQ(Saved().TargetDir, kUnchosenPath);

  // Without a master there is nothing to stamp, so this run stops before making anything.
  workspace.ParaSet().SourceFile = kUnchosenPath;
  outcome = Run(workspace, "Name\nBernd\n", report);
  EXPECT_TRUE(outcome.stopped);
  EXPECT_EQ(outcome.made, 0);
  ASSERT_EQ(dialogs_.feedback.errors.size(), 1u);
  EXPECT_EQ(dialogs_.feedback.errors[0].text,
            Ansi("Die Quelldatei ist noch nicht gewählt.\nEs wird keine Kundendiskette erstellt."));
  // The single entry is Anna's disk from the first run. Bernd's order made nothing.
  EXPECT_EQ(std::distance(fs::directory_iterator(dir_.path() / "out"), fs::directory_iterator()), 1);
}

TEST_F(BatchRunTest, AMissingDirectoryIsNotCreated) {
  TWorkspace workspace;
  ASSERT_TRUE(Load(workspace));
  RecordingReport report;
  test::RecordingFeedback quiet;
  const BatchOutcome outcome =
      RunBatch(workspace, ReadOrders("Name\nA\n"), dir_.File("fehlt"), nullptr, dialogs_, report, [] { return true; });
  EXPECT_TRUE(outcome.stopped);
  // RunBatch does not create the output directory; it only reports that it is missing.
  EXPECT_FALSE(fs::exists(dir_.path() / "fehlt"));
  ASSERT_EQ(dialogs_.feedback.errors.size(), 1u);
  EXPECT_EQ(dialogs_.feedback.errors[0].text,
            "Das Verzeichnis " + dir_.File("fehlt/") +
                Ansi(" gibt es nicht.\nDie Kundendisketten werden nur in ein Verzeichnis geschrieben, das es schon "
                     "gibt."));
}

TEST_F(BatchRunTest, AKilledBatchLeavesEveryMadeDiskRecorded) {
  // Each round's child works off the same list into its own directory, under the file
  // lock as the command does, over and over until it is killed.
  const std::string csv = "Name\nA\nB\nC\n";
  // Runs after each round with a round number and an unused int. Only disk names matching a saved
  // record count as recorded, and each must hold the master stamped for its customer.
  const auto check = [&](int round, int) {
    // Saved() must always load, even after a kill in the middle of a save.
    const TParaSet saved = Saved();  // never damaged
    const fs::path out = dir_.path() / "out" / std::to_string(round);
    std::set<std::string> recorded;
    for (const TAddressRecord& record : saved.Addresses)
      recorded.insert(CustomerDiskName(record.Number, record.Name.str()));
    int unrecorded = 0;
    // A child killed before it made its round's directory leaves nothing to check.
    if (!fs::exists(out)) return;
    for (const auto& entry : fs::directory_iterator(out)) {
      const std::string name = entry.path().filename().string();
      if (recorded.count(name)) {
        // The customer is what follows the first '_'. The names A, B and C contain none
        // themselves.
        const std::string customer = name.substr(name.find('_') + 1);
        EXPECT_TRUE(ReadFileBytes(entry.path() / "vendoplan.exe") == StampedFor(customer)) << name;
      } else {
        ++unrecorded;
      }
    }
    EXPECT_LE(unrecorded, 1) << "only the disk under way may lack its record";
  };
  // Runs in the child: it takes the same file lock the command takes and loads a fresh workspace
  // from demo.vlx. It then makes the three disks into the round's own directory. The round counts
  // as done only when all three are made.
  const auto writeOnce = [&](int round) {
    const fs::path out = dir_.path() / "out" / std::to_string(round);
    fs::create_directories(out);
    FileChangeLock lock;
    test::RecordingFeedback quiet;
    if (!LockForChange(lock, Vlx(), quiet, "")) return false;
    TWorkspace workspace;
    if (!Load(workspace)) return false;
    RecordingReport report;
    const BatchOutcome outcome = RunBatch(workspace, ReadOrders(csv), out.string(), nullptr, dialogs_, report, [&] {
      return WriteParaFile(Vlx(), workspace.ParaSet(), quiet) == kFileDone;
    });
    return outcome.made == 3;
  };
  const test::KillRounds rounds = test::KillAtAdaptiveMoments({}, writeOnce, check);
  EXPECT_FALSE(rounds.childFailed);
  EXPECT_TRUE(rounds.SawBoth());
}

}  // namespace
}  // namespace vlx
