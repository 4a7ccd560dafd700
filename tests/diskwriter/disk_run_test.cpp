// "Los!" on real files in a private directory, with scripted dialogs: the activities,
// every row of the failure table, the refusals before anything is changed, the record,
// the kept address input and the busy window.
#include "diskwriter/disk_run.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cerrno>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "addresses/address_input.h"
#include "diskwriter/placeholder.h"
#include "platform/clock.h"
#include "platform/cp1252.h"
#include "platform/file_result.h"
#include "support/case_name.h"
#include "support/recording_listener.h"
#include "support/scripted_dialogs.h"
#include "support/temp_dir.h"

namespace vlx {
namespace {

namespace fs = std::filesystem;
using Log = std::vector<std::string>;

std::string Five(const char* word) {
  std::string text;
  for (int i = 0; i < 5; ++i) text += word;
  return text;
}

// A master with both placeholders: the name at 10, the firm at 40.
const std::string kMaster = "MZ--head--" + Five("Name") + "-mid-mid-" + "x" + Five("Firm") + "--tail--";
// "MZ--head--" is 10 bytes, so the name placeholder starts at 10 and ends at 30. "-mid-mid-" (9
// bytes) and "x" follow it, which puts the firm placeholder at 40.
constexpr std::int32_t kNameAt = 10;
constexpr std::int32_t kFirmAt = 40;
const std::string kFurtherA = "Lies mich\r\n";
// Both further files are compared whole after copying. This one is 5000 bytes, while the master
// and the other further file are only a few dozen bytes.
const std::string kFurtherB = std::string(5000, 'b');

// The customer used by most runs. Name, firm and city hold umlauts, and the note's line break
// becomes a blank in the record (see AllStepsInTheirOrder).
const AddressInput kTyped{
    Ansi("Jürgen Müller"), Ansi("Schäfer & Söhne"), "Am Markt 1", "50667", Ansi("Köln"), "0221 4711", 49.9f,
    "erste Zeile\nzweite"};

// The master as a copy stamped with these texts.
std::string Stamped(std::string_view name, std::string_view firm) {
  // Each placeholder is overwritten at its known offset with StampedText of the same width. An
  // empty text becomes 20 blanks, as CancelledDialogStillStampsBlanksAndRecords checks.
  std::string bytes = kMaster;
  bytes.replace(kNameAt, 20, StampedText(name));
  bytes.replace(kFirmAt, 20, StampedText(firm));
  return bytes;
}

class DiskRunTest : public ::testing::Test {
 public:
  // produkt holds the master and two further files, and disk is the target. Every activity is on
  // and numbering starts at 6. The listener and the chart closer write into the same log as the
  // scripted dialogs, so their order against dialog steps can be checked.
  DiskRunTest() {
    fs::create_directories(dir_.path() / "produkt");
    fs::create_directories(dir_.path() / "disk");
    test::WriteFileBytes(dir_.path() / "produkt" / "prog.exe", kMaster);
    test::WriteFileBytes(dir_.path() / "produkt" / "a.txt", kFurtherA);
    test::WriteFileBytes(dir_.path() / "produkt" / "b.dat", kFurtherB);
    Configure(true, true, true, true);
    Set().NextNumber = 6;
    workspace_.SetListener(&listener_);
    workspace_.SetChartWindowCloser([this] { log_.push_back("chart closed"); });
  }

  // Master, target directory, two further files and the activities.
  void Configure(bool copy, bool record, bool name, bool firm) {
    TParaSet& set = Set();
    set.SourceFile = Source("prog.exe");
    set.TargetDir = Target("");
    // Cleared first so that calling Configure again, as the loops do, does not add the further
    // files twice.
    set.MoreFiles.Clear();
    set.MoreFiles.Add("a.txt");
    set.MoreFiles.Add("b.dat");
    SetActivities(copy, record, name, firm);
  }

  TParaSet& Set() { return workspace_.ParaSet(); }
  std::string Source(const std::string& name) const { return dir_.File("produkt/" + name); }
  std::string Target(const std::string& name) const { return dir_.File("disk/" + name); }
  std::string TargetBytes(const std::string& name) const { return test::ReadFileBytes(Target(name)); }
  void SetActivities(bool copy, bool record, bool name, bool firm) {
    Set().CopyFiles = copy;
    Set().RecordCustomer = record;
    Set().InsertName = name;
    Set().InsertFirm = firm;
  }
  // A copy of the master from an earlier run.
  void EarlierCopy() { test::WriteFileBytes(Target("prog.exe"), kMaster); }

  // Only the log and the recorded feedback are reset per run. addressesAsked and addressAnswers
  // carry over, which is why later tests index addressesAsked by run.
  DiskRunResult Run() {
    log_.clear();
    user_.busyTextAfterErrors.clear();
    user_.feedback.statuses.clear();
    user_.feedback.errors.clear();
    return RunCustomerDisk(workspace_, user_);
  }

  test::TempDir dir_;
  // Records from this clock get Date "17.12.26" and Time "09:05": two-digit year, seconds dropped.
  FixedClock clock_{DateTime{2026, 12, 17, 9, 5, 30}};
  // ScopedClock is declared after clock_, so it is built after the clock it uses and destroyed
  // before it.
  ScopedClock useClock_{clock_};
  TWorkspace workspace_;
  test::ScriptedDialogs user_;
  // A reference into user_, so user_ must be declared before log_ and listener_. Otherwise both
  // would bind to a member not yet built.
  Log& log_ = user_.log;
  test::RecordingListener listener_{user_.log};
};

TEST_F(DiskRunTest, AllStepsInTheirOrder) {
  user_.addressAnswers.push_back(kTyped);
  EXPECT_EQ(Run(), DiskRunResult::Completed);

  EXPECT_EQ(TargetBytes("prog.exe"), Stamped(kTyped.Name, kTyped.Firm));
  EXPECT_EQ(TargetBytes("a.txt"), kFurtherA);
  EXPECT_EQ(TargetBytes("b.dat"), kFurtherB);
  EXPECT_EQ(test::ReadFileBytes(Source("prog.exe")), kMaster) << "the master stays as it was";
  // A run with name and firm insertion finds and keeps both offsets in the set.
  EXPECT_EQ(Set().NamePos, kNameAt);
  EXPECT_EQ(Set().FirmPos, kFirmAt);

  EXPECT_EQ(user_.busyWindows, Log{"Los!: Arbeite..."});
  ASSERT_EQ(user_.addressesAsked.size(), 1u);
  EXPECT_EQ(user_.addressesAsked[0].caption, "Adresse eingeben");
  // Nothing was kept from an earlier run, so the dialog opens with an empty input.
  EXPECT_EQ(user_.addressesAsked[0].shown, AddressInput{});
  // The busy window opens first and closes last. The dialog comes before the chart window is
  // closed, and "customers" comes after the last "unsaved".
  EXPECT_EQ(log_, (Log{"busy", "address", "repaint", "chart closed", "unsaved",
                       "unsaved",  // name found
                       "unsaved",  // firm found
                       "unsaved", "customers", "busy closed"}));
  EXPECT_EQ(user_.busyWindowsOpen, 0);
  EXPECT_EQ(user_.busyFocused, 1);
  EXPECT_TRUE(user_.feedback.errors.empty());

  const std::string master = Source("prog.exe");
  const std::string copy = Target("prog.exe");
  // Copies come first (master, then further files in list order), then the customer is asked for.
  // For each of name and firm, the master is searched and then the copy is written. Each step ends
  // with " bereit", and there is one more at the end.
  EXPECT_EQ(user_.feedback.statuses,
            (Log{" kopiere " + master + " nach " + copy + "...",
                 " kopiere " + Source("a.txt") + " nach " + Target("a.txt") + "...",
                 " kopiere " + Source("b.dat") + " nach " + Target("b.dat") + "...", " bereit", " erfrage Kundendaten",
                 " bereit", " suche Kundennamen in " + master + "...", " bereit",
                 " schreibe Kundennamen in " + copy + "...", " bereit", " suche Kundenfirma in " + master + "...",
                 " bereit", " schreibe Kundenfirma in " + copy + "...", " bereit", " bereit"}));

  ASSERT_EQ(Set().Addresses.Count(), 1);
  const TAddressRecord& record = Set().Addresses.At(0);
  // Number 6 from NextNumber, date and time from the clock, an empty field and 0 in the two slots
  // the dialog does not fill, and the note with its line break as a blank.
  EXPECT_EQ(record, TAddressRecord(6, kTyped.Name, kTyped.Firm, kTyped.Street, kTyped.PostalCode, kTyped.City,
                                   kTyped.Phone, "17.12.26", "09:05", "", 0, 49.9f, "erste Zeile zweite"));
  EXPECT_EQ(Set().NextNumber, 7);
  EXPECT_TRUE(workspace_.Modified());
  EXPECT_TRUE(workspace_.CustomerCommandsEnabled());
  EXPECT_FALSE(workspace_.KeptAddressInput);
}

TEST_F(DiskRunTest, EachActivityByItself) {
  struct Case {
    const char* what;
    bool copy, record, name, firm;
    bool copied, asked;
    std::string master;  // the target master afterwards
  };
  const Case cases[] = {
      {"none", false, false, false, false, false, false, kMaster},
      {"copy files", true, false, false, false, true, false, kMaster},
      {"record customer", false, true, false, false, false, true, kMaster},
      // Without the customer data (only a hand-edited file does this) empty texts are stamped.
      {"insert name", false, false, true, false, false, false,
       Stamped("",
               "Firm"
               "Firm"
               "Firm"
               "Firm"
               "Firm")},
      {"insert firm", false, false, false, true, false, false,
       Stamped("Name"
               "Name"
               "Name"
               "Name"
               "Name",
               "")},
      {"all", true, true, true, true, true, true, Stamped(kTyped.Name, kTyped.Firm)},
  };
  // Each case starts from a fresh disk directory and new parameters, so NextNumber is 1 and no
  // offset is known.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    fs::remove_all(dir_.path() / "disk");
    fs::create_directories(dir_.path() / "disk");
    workspace_.InitNewParameters();
    Configure(c.copy, c.record, c.name, c.firm);
    // Without copying, stamping needs a file already in the target, so an unstamped earlier copy
    // is put there.
    if (!c.copy) EarlierCopy();
    user_.addressesAsked.clear();
    user_.addressAnswers.push_back(kTyped);

    EXPECT_EQ(Run(), DiskRunResult::Completed);
    EXPECT_EQ(fs::exists(Target("a.txt")), c.copied);
    EXPECT_EQ(fs::exists(Target("b.dat")), c.copied);
    EXPECT_EQ(user_.addressesAsked.size(), c.asked ? 1u : 0u);
    // An answer the dialog did not consume is dropped here; otherwise the next case's dialog would
    // be given two.
    if (!c.asked) user_.addressAnswers.clear();
    EXPECT_EQ(TargetBytes("prog.exe"), c.master);
    // -1 stands for an offset not searched; only the activities that insert a text search the
    // master.
    EXPECT_EQ(Set().NamePos, c.name ? kNameAt : -1);
    EXPECT_EQ(Set().FirmPos, c.firm ? kFirmAt : -1);
    EXPECT_TRUE(user_.feedback.errors.empty());
    // Exactly one record, with the customer only when the dialog was confirmed.
    ASSERT_EQ(Set().Addresses.Count(), 1);
    const TAddressRecord& record = Set().Addresses.At(0);
    EXPECT_EQ(record.Number, 1);
    EXPECT_EQ(record.Date, "17.12.26");
    EXPECT_EQ(record.Time, "09:05");
    EXPECT_EQ(record.Name, c.asked ? kTyped.Name : "");
    EXPECT_EQ(record.Payment, c.asked ? 49.9f : 0.0f);
    EXPECT_EQ(Set().NextNumber, 2);
    EXPECT_TRUE(workspace_.Modified()) << "appending the record marks the set modified";
  }
}

// The existing record has number 5, but numbering goes by NextNumber (6 from the fixture), not by
// the records.
TEST_F(DiskRunTest, CancelledDialogStillStampsBlanksAndRecords) {
  Set().Addresses.Add(TAddressRecord(5, "Alt", "", "", "", "", "", "01.01.26", "08:00", "", 0, 0.0f, ""));
  EXPECT_EQ(Run(), DiskRunResult::Completed);  // no answer queued: Abbruch
  ASSERT_EQ(user_.addressesAsked.size(), 1u);
  EXPECT_EQ(TargetBytes("prog.exe"), Stamped("", ""));
  // An empty name is stamped as 20 blanks, not left as the placeholder.
  EXPECT_EQ(TargetBytes("prog.exe").substr(kNameAt, 20), std::string(20, ' '));
  ASSERT_EQ(Set().Addresses.Count(), 2);
  EXPECT_EQ(Set().Addresses.At(1), TAddressRecord(6, "", "", "", "", "", "", "17.12.26", "09:05", "", 0, 0.0f, ""));
  EXPECT_EQ(Set().NextNumber, 7);
  // The dialog may have covered the busy window: drawn again and focused all the same.
  EXPECT_EQ(user_.busyFocused, 1);
  // busyTextShown counts each time the busy window's text is drawn. At least two means it was
  // drawn when opened and again after the dialog closed.
  EXPECT_GE(user_.busyTextShown, 2);
  EXPECT_EQ(user_.busyTextAfterErrors.front(), 0u) << "shown at once when opened";
  EXPECT_FALSE(workspace_.KeptAddressInput);
}

TEST_F(DiskRunTest, TwoRunsInARowSearchOnceAndNumberOnwards) {
  const Log searches = {" suche Kundennamen in " + Source("prog.exe") + "...",
                        " suche Kundenfirma in " + Source("prog.exe") + "..."};
  // Collects only the search statuses of the last run, since Run clears the statuses first.
  const auto searched = [&] {
    Log found;
    for (const std::string& status : user_.feedback.statuses)
      if (status.starts_with(" suche")) found.push_back(status);
    return found;
  };
  user_.addressAnswers.push_back(kTyped);
  EXPECT_EQ(Run(), DiskRunResult::Completed);
  EXPECT_EQ(searched(), searches);

  AddressInput second;
  second.Name = "Zweiter Kunde";
  user_.addressAnswers.push_back(second);
  // The clock moves so the second record's date and time can be told apart from the first.
  clock_.Set(DateTime{2027, 1, 2, 23, 59, 0});
  EXPECT_EQ(Run(), DiskRunResult::Completed);
  EXPECT_TRUE(searched().empty()) << "the offsets are known now";
  // The second answer leaves the firm empty, so the known firm offset is stamped with blanks.
  EXPECT_EQ(TargetBytes("prog.exe"), Stamped("Zweiter Kunde", ""));

  ASSERT_EQ(Set().Addresses.Count(), 2);
  EXPECT_EQ(Set().Addresses.At(0).Number, 6);
  EXPECT_EQ(Set().Addresses.At(1).Number, 7);
  EXPECT_EQ(Set().Addresses.At(1).Date, "02.01.27");
  EXPECT_EQ(Set().Addresses.At(1).Time, "23:59");
  EXPECT_EQ(Set().NextNumber, 8);
  EXPECT_EQ(user_.addressesAsked[1].shown, AddressInput{}) << "a completed run keeps nothing";
}

// One row of the failure table: how to provoke it, and what the user is told.
struct FailureCase {
  const char* name;
  std::function<void(DiskRunTest&)> arrange;
  const char* caption;
  std::function<std::string(const DiskRunTest&)> text;
  bool stops;
};

void PrintTo(const FailureCase& c, std::ostream* os) { *os << c.name; }

// Each case gets a fresh DiskRunTest, so its arrangement starts from the fixture's ready
// configuration.
class DiskRunFailureTest : public DiskRunTest, public ::testing::WithParamInterface<FailureCase> {};

TEST_P(DiskRunFailureTest, IsReportedOnceAndStopsOrGoesOn) {
  const FailureCase& c = GetParam();
  c.arrange(*this);
  // The number after a stopped run is compared with this snapshot.
  const TParaSet before = Set();
  user_.addressAnswers.push_back(kTyped);
  const DiskRunResult result = Run();

  ASSERT_EQ(user_.feedback.errors.size(), 1u);
  EXPECT_EQ(user_.feedback.errors[0].caption, Ansi(c.caption));
  EXPECT_EQ(user_.feedback.errors[0].text, c.text(*this));
  // In both outcomes the busy window is closed by the end and the last status is " bereit".
  EXPECT_EQ(user_.busyWindowsOpen, 0);
  EXPECT_EQ(user_.feedback.statuses.back(), " bereit");
  if (c.stops) {
    EXPECT_EQ(result, DiskRunResult::Stopped);
    // The busy window closes before the message; no record, the number stays.
    const auto closed = std::find(log_.begin(), log_.end(), "busy closed");
    ASSERT_NE(closed, log_.end());
    EXPECT_EQ(*(closed + 1), "error");
    EXPECT_EQ(Set().Addresses.Count(), 0);
    EXPECT_EQ(Set().NextNumber, before.NextNumber);
  } else {
    EXPECT_EQ(result, DiskRunResult::Completed);
    // busyTextAfterErrors records, for each redraw of the busy text, how many errors had been
    // shown by then. A 1 means the window was drawn again after the single message.
    const auto& shown = user_.busyTextAfterErrors;
    EXPECT_NE(std::find(shown.begin(), shown.end(), 1u), shown.end()) << "drawn again after the message";
    ASSERT_EQ(Set().Addresses.Count(), 1);
    EXPECT_EQ(Set().Addresses.At(0).Name, kTyped.Name);
    EXPECT_EQ(Set().NextNumber, before.NextNumber + 1);
  }
}

void MissingMaster(DiskRunTest& t) { fs::remove(t.Source("prog.exe")); }
// A directory that does not exist, given with its trailing slash.
void NoTargetDirectory(DiskRunTest& t) { t.Set().TargetDir = t.dir_.File("fehlt/"); }
// Searching from a master that is gone; the copy of an earlier run is still there.
void SearchWithoutMaster(DiskRunTest& t, bool name) {
  // Copying is off and the offsets are unknown, so the run must search the master. The earlier
  // copy would be there to stamp.
  t.SetActivities(false, true, name, !name);
  t.EarlierCopy();
  fs::remove(t.Source("prog.exe"));
}
// Known offsets but no copy to stamp.
void StampWithoutCopy(DiskRunTest& t, bool name) {
  // The offsets are preset so no search happens, and with copying off and no earlier copy the
  // target file does not exist. Opening it for stamping then fails with ENOENT.
  t.SetActivities(false, true, name, !name);
  t.Set().NamePos = kNameAt;
  t.Set().FirmPos = kFirmAt;
}
void MasterWithout(DiskRunTest& t, const std::string& placeholder) {
  // The placeholder is overwritten by 20 dots, so the master keeps its length but no longer holds
  // that placeholder.
  std::string bytes = kMaster;
  bytes.replace(bytes.find(placeholder), 20, std::string(20, '.'));
  test::WriteFileBytes(t.Source("prog.exe"), bytes);
}

INSTANTIATE_TEST_SUITE_P(
    Table, DiskRunFailureTest,
    ::testing::Values(
        FailureCase{"MasterCannotBeRead", MissingMaster, "Quelldatei kopieren",
                    [](const DiskRunTest& t) { return FileErrorText(t.Source("prog.exe"), kFileCannotRead, ENOENT); },
                    true},
        FailureCase{"MasterTargetCannotBeCreated", [](DiskRunTest& t) { fs::create_directory(t.Target("prog.exe")); },
                    "Quelldatei kopieren",
                    [](const DiskRunTest& t) { return FileErrorText(t.Target("prog.exe"), kFileCannotWrite, EISDIR); },
                    true},
        FailureCase{"TargetDirectoryMissingForTheCopy", NoTargetDirectory, "Quelldatei kopieren",
                    [](const DiskRunTest& t) { return TargetDirMissingText(t.dir_.File("fehlt/")); }, true},
        FailureCase{"TargetDirectoryMissingForTheStamp",
                    [](DiskRunTest& t) {
                      // The preset offsets skip the search, so the missing target directory is
                      // first met at stamping, not at copying.
                      StampWithoutCopy(t, true);
                      NoTargetDirectory(t);
                    },
                    "Kundennamen schreiben",
                    [](const DiskRunTest& t) { return TargetDirMissingText(t.dir_.File("fehlt/")); }, true},
        FailureCase{"FurtherFileCannotBeRead", [](DiskRunTest& t) { fs::remove(t.Source("a.txt")); },
                    "weitere Dateien kopieren",
                    [](const DiskRunTest& t) { return FileErrorText(t.Source("a.txt"), kFileCannotRead, ENOENT); },
                    false},
        FailureCase{"FurtherTargetCannotBeCreated", [](DiskRunTest& t) { fs::create_directory(t.Target("b.dat")); },
                    "weitere Dateien kopieren",
                    [](const DiskRunTest& t) { return FileErrorText(t.Target("b.dat"), kFileCannotWrite, EISDIR); },
                    false},
        FailureCase{"NameSearchCannotReadTheMaster", [](DiskRunTest& t) { SearchWithoutMaster(t, true); },
                    "Kundennamen suchen",
                    [](const DiskRunTest& t) { return FileErrorText(t.Source("prog.exe"), kFileCannotRead); }, true},
        FailureCase{"NamePlaceholderNotInTheMaster", [](DiskRunTest& t) { MasterWithout(t, Five("Name")); },
                    "Kundennamen suchen",
                    [](const DiskRunTest& t) {
                      // A placeholder missing from the master is reported but does not stop the
                      // run, like a further file that cannot be copied. Failing to read the master
                      // or to write the copy does stop it.
                      return PlaceholderNotFoundMessage(PlaceholderKind::kName, t.Source("prog.exe"));
                    },
                    false},
        FailureCase{
            "NameTargetCannotBeOpened", [](DiskRunTest& t) { StampWithoutCopy(t, true); }, "Kundennamen schreiben",
            [](const DiskRunTest& t) { return FileErrorText(t.Target("prog.exe"), kFileCannotWrite, ENOENT); }, true},
        FailureCase{"FirmSearchCannotReadTheMaster", [](DiskRunTest& t) { SearchWithoutMaster(t, false); },
                    "Kundenfirma suchen",
                    [](const DiskRunTest& t) { return FileErrorText(t.Source("prog.exe"), kFileCannotRead); }, true},
        FailureCase{"FirmPlaceholderNotInTheMaster", [](DiskRunTest& t) { MasterWithout(t, Five("Firm")); },
                    "Kundenfirma suchen",
                    [](const DiskRunTest& t) {
                      return PlaceholderNotFoundMessage(PlaceholderKind::kFirm, t.Source("prog.exe"));
                    },
                    false},
        FailureCase{
            "FirmTargetCannotBeOpened", [](DiskRunTest& t) { StampWithoutCopy(t, false); }, "Kundenfirma schreiben",
            [](const DiskRunTest& t) { return FileErrorText(t.Target("prog.exe"), kFileCannotWrite, ENOENT); }, true}),
    test::ReadableCaseName());

TEST_F(DiskRunTest, AFailingFurtherFileStillLetsTheRunStampAndRecord) {
  // Only the first further file is missing, so the copy of b.dat and the stamping after it show
  // the run going on.
  fs::remove(Source("a.txt"));
  user_.addressAnswers.push_back(kTyped);
  EXPECT_EQ(Run(), DiskRunResult::Completed);
  EXPECT_FALSE(fs::exists(Target("a.txt")));
  EXPECT_EQ(TargetBytes("b.dat"), kFurtherB) << "the next further file is still copied";
  EXPECT_EQ(TargetBytes("prog.exe"), Stamped(kTyped.Name, kTyped.Firm));
}

TEST_F(DiskRunTest, NotFoundPlaceholderIsSearchedAgainByTheNextRun) {
  // The firm placeholder is never found. FirmPos stays -1, so every run searches again and reports
  // it again, while the name offset found in the first run is kept.
  MasterWithout(*this, Five("Firm"));
  for (int run = 0; run < 2; ++run) {
    EXPECT_EQ(Run(), DiskRunResult::Completed);
    ASSERT_EQ(user_.feedback.errors.size(), 1u) << run;
    EXPECT_EQ(Set().FirmPos, -1);
  }
  EXPECT_EQ(Set().NamePos, kNameAt);
}

TEST_F(DiskRunTest, WithoutCopyingAKnownOffsetNeedsAnEarlierCopy) {
  // No copy in the target directory: the run stops at the name.
  StampWithoutCopy(*this, true);
  // Stamping opens the existing copy and does not create one, so with no earlier copy the run
  // stops and the target directory stays empty.
  EXPECT_EQ(Run(), DiskRunResult::Stopped);
  EXPECT_FALSE(fs::exists(Target("prog.exe"))) << "stamping creates no file";
  EXPECT_TRUE(fs::is_empty(dir_.path() / "disk"));
}

TEST_F(DiskRunTest, AMissingTargetDirectoryIsNotCreated) {
  NoTargetDirectory(*this);
  EXPECT_EQ(Run(), DiskRunResult::Stopped);
  EXPECT_FALSE(fs::exists(dir_.path() / "fehlt"));
  // The target directory is checked before the dialog, so the customer is never asked for.
  EXPECT_TRUE(user_.addressesAsked.empty());
}

TEST_F(DiskRunTest, TypedDataOfAStoppedRunAreOfferedAgainUntilARunCompletes) {
  // Confirmed, then stopped at stamping: no record, but the input is kept.
  StampWithoutCopy(*this, true);
  user_.addressAnswers.push_back(kTyped);
  EXPECT_EQ(Run(), DiskRunResult::Stopped);
  EXPECT_EQ(Set().Addresses.Count(), 0);
  // The set counts as modified even though no record was added.
  EXPECT_TRUE(workspace_.Modified());
  ASSERT_TRUE(workspace_.KeptAddressInput);
  EXPECT_EQ(*workspace_.KeptAddressInput, kTyped);

  // Cancelled in the next run, which stops again: still kept.
  EXPECT_EQ(Run(), DiskRunResult::Stopped);
  ASSERT_EQ(user_.addressesAsked.size(), 2u);
  EXPECT_EQ(user_.addressesAsked[1].shown, kTyped);
  EXPECT_EQ(*workspace_.KeptAddressInput, kTyped);

  // Corrected and completed: recorded with what was typed, and nothing is kept.
  EarlierCopy();
  AddressInput corrected = kTyped;
  corrected.Phone = "0221 0815";
  user_.addressAnswers.push_back(corrected);
  EXPECT_EQ(Run(), DiskRunResult::Completed);
  // The third dialog also opened with the kept input, which the answer then corrected.
  EXPECT_EQ(user_.addressesAsked[2].shown, kTyped);
  ASSERT_EQ(Set().Addresses.Count(), 1);
  EXPECT_EQ(Set().Addresses.At(0).Phone, "0221 0815");
  EXPECT_FALSE(workspace_.KeptAddressInput);
}

TEST_F(DiskRunTest, ANewParameterSetForgetsTheKeptInput) {
  workspace_.KeptAddressInput = kTyped;
  workspace_.InitNewParameters();
  EXPECT_FALSE(workspace_.KeptAddressInput);
}

TEST_F(DiskRunTest, TheKeptInputIsNotStampedWithoutTheDialog) {
  workspace_.KeptAddressInput = kTyped;
  // Recording is off, so the dialog is not shown. The kept input is then not used for stamping
  // either, and blanks are stamped instead.
  SetActivities(true, false, true, true);
  EXPECT_EQ(Run(), DiskRunResult::Completed);
  EXPECT_EQ(TargetBytes("prog.exe"), Stamped("", ""));
  EXPECT_EQ(Set().Addresses.At(0).Name, "");
}

TEST_F(DiskRunTest, RefusedBeforeAnythingWhenNotReadyOrOutOfNumbers) {
  const std::string kNotReady =
      Ansi("Quelldatei und Zielverzeichnis sind noch nicht gewählt.\nEs wird keine Kundendiskette erstellt.");
  const struct {
    const char* what;
    std::function<void(TParaSet&)> arrange;
    std::string text;
  } cases[] = {
      {"no master", [](TParaSet& s) { s.SourceFile = kUnchosenPath; }, kNotReady},
      {"no target", [](TParaSet& s) { s.TargetDir = kUnchosenPath; }, kNotReady},
      {"last number", [](TParaSet& s) { s.NextNumber = kLastCustomerNumber; },
       Ansi("Die Kundennummer 32767 ist erreicht: Mehr Kunden kann diese Parameterdatei nicht aufnehmen.\nEs wird "
            "keine Kundendiskette erstellt.")},
  };
  for (const auto& c : cases) {
    // Each case is reset to a ready set with NextNumber 6 before its one change is applied.
    Configure(true, true, true, true);
    Set().NextNumber = 6;
    c.arrange(Set());
    const TParaSet before = Set();
    EXPECT_EQ(Run(), DiskRunResult::Refused) << c.what;
    ASSERT_EQ(user_.feedback.errors.size(), 1u) << c.what;
    EXPECT_EQ(user_.feedback.errors[0].caption, "Los!");
    EXPECT_EQ(user_.feedback.errors[0].text, c.text);
    // A refusal shows only the message: no busy window, no dialog and no chart-window closing.
    EXPECT_EQ(log_, Log{"error"}) << c.what;
    EXPECT_EQ(Set(), before);
    EXPECT_TRUE(fs::is_empty(dir_.path() / "disk")) << c.what;
  }
}

TEST_F(DiskRunTest, TheNumberBeforeTheLastIsStillGiven) {
  // One number below the limit is still given. NextNumber then reaches kLastCustomerNumber, the
  // value at which RefusedBeforeAnythingWhenNotReadyOrOutOfNumbers refuses.
  Set().NextNumber = kLastCustomerNumber - 1;
  EXPECT_EQ(Run(), DiskRunResult::Completed);
  EXPECT_EQ(Set().Addresses.At(0).Number, 32766);
  EXPECT_EQ(Set().NextNumber, kLastCustomerNumber);
}

TEST_F(DiskRunTest, WritingOntoASourceIsRefusedBeforeAnythingChanges) {
  // Replaces the target directory with a link to another directory, so the target path reaches it
  // without naming it.
  const auto linkDisk = [this](const fs::path& to) {
    fs::remove_all(dir_.path() / "disk");
    fs::create_directory_symlink(to, dir_.path() / "disk");
  };
  const struct {
    const char* what;
    std::function<void()> arrange;
    const char* caption;
    std::string target;
  } cases[] = {
      {"target is the master's directory", [&] { Set().TargetDir = dir_.File("produkt/"); }, "Quelldatei kopieren",
       dir_.File("produkt/prog.exe")},
      {"target reaches it through a link", [&] { linkDisk(dir_.path() / "produkt"); }, "Quelldatei kopieren",
       Target("prog.exe")},
      {"a further file's target is a hard link to it", [&] { fs::create_hard_link(Source("b.dat"), Target("b.dat")); },
       "weitere Dateien kopieren", Target("b.dat")},
      {"stamping into the master itself",
       [&] {
         // Copying is off, so the only write would be stamping the name into the master, reached
         // as the target's prog.exe.
         SetActivities(false, true, true, false);
         Set().TargetDir = dir_.File("produkt/");
       },
       "Kundennamen schreiben", dir_.File("produkt/prog.exe")},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    // remove_all removes a link left by an earlier case, not the directory it points to. Each case
    // therefore starts from a real, empty disk directory.
    fs::remove_all(dir_.path() / "disk");
    fs::create_directory(dir_.path() / "disk");
    Configure(true, true, true, true);
    c.arrange();
    EXPECT_EQ(Run(), DiskRunResult::Stopped);
    ASSERT_EQ(user_.feedback.errors.size(), 1u);
    EXPECT_EQ(user_.feedback.errors[0].caption, c.caption);
    EXPECT_EQ(user_.feedback.errors[0].text, TargetIsSourceText(c.target));
    EXPECT_EQ(test::ReadFileBytes(Source("prog.exe")), kMaster);
    EXPECT_EQ(test::ReadFileBytes(Source("b.dat")), kFurtherB);
    EXPECT_EQ(test::ReadFileBytes(Source("a.txt")), kFurtherA);
    // When disk is a link into produkt, Target("a.txt") is the source a.txt itself, so its
    // existence shows nothing about copying.
    if (!fs::is_symlink(dir_.path() / "disk")) {
      EXPECT_FALSE(fs::exists(Target("a.txt"))) << "nothing was copied";
    }
    EXPECT_TRUE(user_.addressesAsked.empty());
    EXPECT_EQ(Set().Addresses.Count(), 0);
    // The run stops before any search, so no offset is found.
    EXPECT_EQ(Set().NamePos, -1);
  }
}

TEST_F(DiskRunTest, AFurtherFileNameWithADirectoryIsNotCopiedAndTheReasonIsSaidOnce) {
  // Both files exist: the message must not send the user looking for them.
  fs::create_directories(dir_.path() / "aussen" / "disk");
  fs::create_directories(dir_.path() / "produkt" / "sub");
  test::WriteFileBytes(dir_.path() / "x.txt", "fremd");
  test::WriteFileBytes(dir_.path() / "produkt" / "sub" / "y.txt", "unten");
  Set().TargetDir = dir_.File("aussen/disk/");
  Set().MoreFiles.Clear();
  Set().MoreFiles.Add("../x.txt");
  Set().MoreFiles.Add("sub/y.txt");
  EXPECT_EQ(Run(), DiskRunResult::Completed);
  ASSERT_EQ(user_.feedback.errors.size(), 2u);
  for (std::size_t i = 0; i < 2; ++i) {
    // Each further file gets its own message, in list order, naming the file as written in the
    // list.
    const std::string name = Set().MoreFiles.TextAt(static_cast<int>(i));
    EXPECT_EQ(user_.feedback.errors[i].caption, "weitere Dateien kopieren");
    EXPECT_EQ(user_.feedback.errors[i].text,
              Ansi("Die weitere Datei " + name +
                   " wird nicht kopiert: Ihr Name enthält ein Verzeichnis.\nWeitere Dateien liegen im Verzeichnis der "
                   "Quelldatei und werden nur unter ihrem Namen ins Zielverzeichnis kopiert."));
    // Both files do exist, so the message must not say a file is missing.
    EXPECT_EQ(user_.feedback.errors[i].text.find("existiert"), std::string::npos);
  }
  EXPECT_FALSE(fs::exists(dir_.path() / "aussen" / "x.txt"));
  EXPECT_FALSE(fs::exists(dir_.path() / "aussen" / "disk" / "sub"));
  // The path goes through disk/.. back to aussen/disk. No answer is queued, so the dialog is
  // cancelled and blanks are stamped.
  EXPECT_EQ(test::ReadFileBytes(Target("../aussen/disk/prog.exe")), Stamped("", ""));
}

// While the run asks for the customer (and whenever it is killed before it ends), the
// master's name holds the previous customer's program, never an unstamped copy.
TEST_F(DiskRunTest, TheMasterTakesItsNameOnlyOnceStamped) {
  const std::string previous = Stamped("Alter Kunde", "Alte Firma");
  // The target already holds a previous customer's stamped program, which must stay under the
  // master's name until the new copy is stamped.
  test::WriteFileBytes(Target("prog.exe"), previous);
  user_.addressAnswers.push_back(kTyped);
  bool asked = false;
  // Called while the dialog is open. By then copying is done, yet no file in the target directory
  // may equal the unstamped master.
  user_.whileAddressAsked = [&] {
    asked = true;
    EXPECT_EQ(TargetBytes("prog.exe"), previous);
    for (const auto& entry : fs::directory_iterator(dir_.path() / "disk"))
      EXPECT_NE(test::ReadFileBytes(entry.path()), kMaster) << entry.path() << " is an unstamped copy";
  };
  EXPECT_EQ(Run(), DiskRunResult::Completed);
  EXPECT_TRUE(asked);
  EXPECT_EQ(TargetBytes("prog.exe"), Stamped(kTyped.Name, kTyped.Firm));
}

// A link planted at a target name (say, by an archive extracted there) is replaced by the
// copy; the file it points to stays as it was.
TEST_F(DiskRunTest, ALinkAtATargetNameIsReplacedNotWrittenThrough) {
  fs::create_directories(dir_.path() / "aussen");
  // Each link points outside the target directory, at a file standing in for the victim.
  for (const char* name : {"prog.exe", "a.txt"}) {
    const fs::path victim = dir_.path() / "aussen" / name;
    test::WriteFileBytes(victim, "Opfer");
    fs::create_symlink(victim, Target(name));
  }
  user_.addressAnswers.push_back(kTyped);
  EXPECT_EQ(Run(), DiskRunResult::Completed);
  for (const char* name : {"prog.exe", "a.txt"}) {
    EXPECT_EQ(test::ReadFileBytes(dir_.path() / "aussen" / name), "Opfer") << name;
    // The copy replaced the link itself, so the target name is now a regular file.
    EXPECT_FALSE(fs::is_symlink(Target(name))) << name;
  }
  EXPECT_EQ(TargetBytes("prog.exe"), Stamped(kTyped.Name, kTyped.Firm));
  EXPECT_EQ(TargetBytes("a.txt"), kFurtherA);
}

TEST_F(DiskRunTest, ATargetDirectoryWithoutItsSlashStillGetsTheFilesInside) {
  // The target directory is given without its trailing slash.
  Set().TargetDir = dir_.File("disk");
  EXPECT_EQ(Run(), DiskRunResult::Completed);
  EXPECT_TRUE(fs::exists(Target("prog.exe")));
  // A target without its slash still gets the files inside; prog.exe is not glued onto "disk" as a
  // file name.
  EXPECT_FALSE(fs::exists(dir_.File("diskprog.exe")));
}

TEST(DiskPathsTest, CopiesGoFromTheMastersDirectoryIntoTheTarget) {
  TParaSet set;
  set.SourceFile = "/produkte/Plan 2/Plan.EXE";
  set.TargetDir = "/media/stick/";
  // The master keeps its own file name in the target.
  const DiskCopy master = MasterCopy(set);
  EXPECT_EQ(master.source, "/produkte/Plan 2/Plan.EXE");
  EXPECT_EQ(master.target, "/media/stick/Plan.EXE");
  // A further file is taken from the master's directory and goes under the same name into the
  // target; blanks in the names are kept as they are.
  const DiskCopy further = FurtherCopy(set, "Lies mich.txt");
  EXPECT_EQ(further.source, "/produkte/Plan 2/Lies mich.txt");
  EXPECT_EQ(further.target, "/media/stick/Lies mich.txt");
}

}  // namespace
}  // namespace vlx
