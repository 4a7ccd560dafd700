// Runs the built vendolux-cli on the revenue chart's numbers and the release date.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "params/para_file.h"
#include "platform/path.h"
#include "support/cli_runner.h"
#include "support/recording_feedback.h"
#include "support/saved_set.h"
#include "support/temp_dir.h"

namespace vlx {
namespace {

using test::CliResult;
using test::RunCli;

// Tests here only read this shared file. Tests that write copy it into a temporary directory
// first.
const std::string kFixture = VENDOLUX_FIXTURES "/params/customers.vlx";

TEST(CliRevenue, OneLinePerRecordWithDayAndRunningTotal) {
  // Each output line holds the record's date, its day number and the running total of payments,
  // separated by semicolons.
  const CliResult run = RunCli({"revenue", kFixture});
  EXPECT_EQ(run.exitCode, 0) << run.err;
  EXPECT_EQ(run.out, "15.03.26;11762;1234\n16.03.26;11763;1234\n01.04.26;11779;13580\n");
  EXPECT_EQ(run.err, "");
}

TEST(CliRevenue, UnreadableDateHasNoDayButItsPaymentCounts) {
  test::TempDir dir;
  TParaSet set;
  set.Reset();
  set.DateFormat = 1;  // record dates stay day.month.year
  // Four records in list order: two readable dates around an empty date and a partial one, with a
  // negative last payment.
  for (const auto& [date, payment] : {std::pair{"01.05.95", 10.5f}, {"", 20.0f}, {"1.5", 1.0f}, {"02.05.95", -0.5f}}) {
    TAddressRecord record;
    record.Date = date;
    record.Payment = payment;
    set.Addresses.Add(record);
  }
  const std::string path = dir.File("p.vlx");
  test::RecordingFeedback quiet;
  ASSERT_EQ(WriteParaFile(path, set, quiet), kFileDone);
  const CliResult run = RunCli({"revenue", path});
  EXPECT_EQ(run.exitCode, 0) << run.err;
  // The running total is printed without its fraction: 10.5, 30.5, 31.5 and 31 appear as 10, 30,
  // 31 and 31. The empty date and "1.5" keep their text but get no day.
  EXPECT_EQ(run.out, "01.05.95;486;10\n;;30\n1.5;;31\n02.05.95;487;31\n");
}

TEST(CliRevenue, WrongUsageAndMissingFile) {
  // Exit code 2 marks a wrong number of arguments. Exit code 1 marks a file that cannot be read,
  // and the error names its path.
  EXPECT_EQ(RunCli({"revenue"}).exitCode, 2);
  EXPECT_EQ(RunCli({"revenue", kFixture, "mehr"}).exitCode, 2);
  const CliResult missing = RunCli({"revenue", "/gibt/es/nicht.vlx"});
  EXPECT_EQ(missing.exitCode, 1);
  EXPECT_NE(missing.err.find("/gibt/es/nicht.vlx"), std::string::npos) << missing.err;
}

class CliReleaseDate : public ::testing::Test {
 protected:
  void SetUp() override {
    path_ = dir_.File("kunden.vlx");
    // Each test edits its own copy, so the shared fixture is never written.
    std::filesystem::copy_file(kFixture, ToNativePath(path_));
  }
  TParaSet Read() { return test::SavedSet(path_); }

  test::TempDir dir_;
  std::string path_;
};

TEST_F(CliReleaseDate, ValidDateIsStoredAsGivenAndSaved) {
  // Each valid date replaces the one before and is stored exactly as typed, with or without
  // leading zeros.
  for (const char* date : {"1.3.95", "29.02.00", "31.12.93"}) {
    const CliResult run = RunCli({"release-date", path_, date});
    EXPECT_EQ(run.exitCode, 0) << date << run.err;
    EXPECT_EQ(Read().ReleaseDate, date);
  }
  // Everything else is kept.
  TParaSet expected;
  test::RecordingFeedback quiet;
  ASSERT_EQ(ReadParaFile(kFixture, expected, quiet), kFileDone);
  // After the loop only the release date differs, so the whole set must equal the fixture with the
  // last date put in.
  expected.ReleaseDate = "31.12.93";
  EXPECT_EQ(Read(), expected);
}

TEST_F(CliReleaseDate, InvalidDateIsToldAndTheFileStaysAsItWas) {
  const std::string before = test::ReadFileBytes(ToNativePath(path_));
  const struct {
    const char* date;
    const char* message;
  } cases[] = {
      {"29.02.95", "Das eingegebene Datum ist ungültig.\nDer Februar 1995 hat nur 28 Tage.\n"},
      {"01.01.1995", "Das Datum darf höchstens 8 Zeichen lang sein.\n"},
      {"02/29/96", "Das eingegebene Datum ist ungültig.\nEs muß die Form TT.MM.JJ haben.\n"},
      {"1.1.95→", "Das eingegebene Datum ist ungültig.\nDie Jahresangabe muß im Bereich 1994 bis 2093 liegen.\n"},
  };
  // Each rejected date exits 1 with its message on stderr and leaves the file byte for byte as it
  // was.
  for (const auto& c : cases) {
    const CliResult run = RunCli({"release-date", path_, c.date});
    EXPECT_EQ(run.exitCode, 1) << c.date;
    EXPECT_EQ(run.err, c.message) << c.date;
    EXPECT_EQ(test::ReadFileBytes(ToNativePath(path_)), before) << c.date;
  }
}

// With DateFormat 1 written to the file, the day-first 29.02.96 is refused, while the slash form
// is accepted and stored as typed.
TEST_F(CliReleaseDate, MonthFirstWhereTheFileSaysSo) {
  TParaSet set = Read();
  set.DateFormat = 1;
  test::RecordingFeedback quiet;
  ASSERT_EQ(WriteParaFile(path_, set, quiet), kFileDone);
  EXPECT_EQ(RunCli({"release-date", path_, "29.02.96"}).exitCode, 1);
  EXPECT_EQ(RunCli({"release-date", path_, "02/29/96"}).exitCode, 0);
  EXPECT_EQ(Read().ReleaseDate, "02/29/96");
}

// A missing date or an extra argument is a usage error, exit 2.
TEST_F(CliReleaseDate, WrongUsage) {
  EXPECT_EQ(RunCli({"release-date", path_}).exitCode, 2);
  EXPECT_EQ(RunCli({"release-date", path_, "1.1.95", "mehr"}).exitCode, 2);
}

}  // namespace
}  // namespace vlx
