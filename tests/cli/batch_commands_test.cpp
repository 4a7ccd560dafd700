// "vendolux-cli import" and "disk --batch" on a copy of the demo product: all-or-nothing
// import, and archives and self-extracting programs read back by lhasa and run.
#include "cli/batch_commands.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <string>

#include "params/para_file.h"
#include "platform/clock.h"
#include "platform/cp1252.h"
#include "platform/file_result.h"
#include "support/cli_runner.h"
#include "support/program_run.h"
#include "support/recording_feedback.h"
#include "support/saved_set.h"
#include "support/temp_dir.h"

namespace vlx {
namespace {

namespace fs = std::filesystem;
using test::CliResult;
using test::ReadFileBytes;

const fs::path kDemo = fs::weakly_canonical(VENDOLUX_FIXTURES "/../../examples/demo");

// A record's date "TT.MM.JJ" and time "HH:MM" as "JJMMTTHHMM", which sorts as the moments do.
std::string Moment(const std::string& date, const std::string& time) {
  return date.substr(6, 2) + date.substr(3, 2) + date.substr(0, 2) + time.substr(0, 2) + time.substr(3, 2);
}
std::string Moment(const DateTime& when) { return Moment(FormatDate(when), FormatTime(when)); }

class CliOrdersTest : public ::testing::Test {
 protected:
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
    start.out = start.err = test::OpenForWriting("/dev/null");
    const int status = test::RunProgram(program, args, start).status;
    ::close(start.out);
    return status;
  }

  test::TempDir dir_;
};

TEST_F(CliOrdersTest, ImportAddsEveryOrderOfTheDemoList) {
  const TParaSet before = Saved();
  const CliResult dry = test::RunCli({"import", Vlx(), dir_.File("auftraege.csv"), "--dry-run"});
  ASSERT_EQ(dry.exitCode, 0) << dry.err;
  EXPECT_EQ(Saved(), before) << "--dry-run changes nothing";
  EXPECT_NE(dry.out.find("Hinzuzufügen: 3 Kunden."), std::string::npos) << dry.out;

  const std::string start = Moment(SystemClock().Now());
  const CliResult run = test::RunCli({"import", Vlx(), dir_.File("auftraege.csv")});
  const std::string end = Moment(SystemClock().Now());
  ASSERT_EQ(run.exitCode, 0) << run.err;
  EXPECT_EQ(run.out, dry.out.substr(0, dry.out.find("Hinzuzufügen")) + "Hinzugefügt: 3 Kunden.\n");
  const TParaSet after = Saved();
  ASSERT_EQ(after.Addresses.Count(), before.Addresses.Count() + 3);
  // The list has no dates: each customer is dated when the import ran.
  for (int i = before.Addresses.Count(); i < after.Addresses.Count(); ++i) {
    const TAddressRecord& added = after.Addresses.At(i);
    const std::string moment = Moment(added.Date.str(), added.Time.str());
    EXPECT_LE(start, moment) << added.Date.str() << ' ' << added.Time.str();
    EXPECT_LE(moment, end) << added.Date.str() << ' ' << added.Time.str();
  }
  const TAddressRecord& weber = after.Addresses.At(before.Addresses.Count() + 1);
  EXPECT_EQ(weber.Number, before.NextNumber + 1);
  EXPECT_EQ(weber.Name.str(), Ansi("Jörg Weber"));
  EXPECT_FLOAT_EQ(weber.Payment, 1234.50f);
  EXPECT_EQ(after.Addresses.At(before.Addresses.Count() + 2).Firm.str(), Ansi("Klein & Groß, OHG"));
  EXPECT_EQ(after.NextNumber, before.NextNumber + 3);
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
  for (const auto& [name, program, args] :
       {Unpacking{anna, "/usr/bin/lhasa", {"x", (dir_.path() / "versand" / (anna + ".lzh")).string()}},
        Unpacking{annaSfx, (dir_.path() / "versand" / (annaSfx + ".exe")).string(), {}}}) {
    const fs::path out = dir_.path() / ("aus-" + name);
    fs::create_directory(out);
    ASSERT_EQ(RunIn(out, program, args), 0) << program;
    const std::string master = ReadFileBytes(out / "vendoplan.exe");
    EXPECT_NE(master.find("Anna Schmidt        "), std::string::npos) << name;
    EXPECT_NE(master.find("Schmidt GmbH        "), std::string::npos) << name;
    EXPECT_EQ(ReadFileBytes(out / "liesmich.txt"), ReadFileBytes(kDemo / "liesmich.txt"));
  }
  // The same list again: nothing existing is overwritten, but new numbers give new names.
  const CliResult again = test::RunCli(
      {"disk", Vlx(), "--batch", dir_.File("auftraege.csv"), "--into", dir_.File("versand"), "--as", "lzh"});
  EXPECT_EQ(again.exitCode, 0) << again.err;
}

TEST_F(CliOrdersTest, BatchUsageIsChecked) {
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
