// vendolux-cli detect, members, copy, find-placeholder and stamp, run as a separate
// process: output, exit codes and the German messages on stderr.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>
#include <string>
#include <vector>

#include "support/cli_runner.h"
#include "support/temp_dir.h"

namespace {

namespace fs = std::filesystem;
using vlx::test::ReadFileBytes;
using vlx::test::WriteFileBytes;

const std::string kLzh = std::string(VENDOLUX_FIXTURES) + "/lzh/";

std::string Five(const char* word) {
  std::string text;
  for (int i = 0; i < 5; ++i) text += word;
  return text;
}

using Outcome = vlx::test::CliResult;

// A level-0 header holding `name` (CP1252 bytes).
std::string Level0(const std::string& name) {
  std::string h{static_cast<char>(22 + name.size()), 0};
  h += "-lh5-" + std::string(13, 'x');
  h += '\0';
  h += static_cast<char>(name.size());
  return h + name + "cc";
}

class EngineCli : public ::testing::Test {
 protected:
  Outcome Cli(const std::vector<std::string>& args) { return vlx::test::RunCli(args); }

  std::string Missing(const std::string& path) {
    return "Dateifehler!\nPrüfen Sie, ob die Datei " + path + " existiert.\n";
  }
  std::string ReadOnly(const std::string& path) {
    return "Dateifehler!\nPrüfen Sie, ob der Datenträger voll oder er bzw. die Datei " + path +
           " schreibgeschützt ist.\n";
  }

  vlx::test::TempDir dir;
};

TEST_F(EngineCli, DetectAndMembers) {
  const std::string cp1252Names = dir.File("namen.lzh");
  WriteFileBytes(cp1252Names, Level0("Gr\xfc\xdf" "e.txt") + Level0("\x80-Preis"));
  const std::string missing = dir.File("fehlt.lzh");
  // Not regular files: they count as files that cannot be opened, and nothing waits on them.
  const std::string fifo = dir.File("pipe.lzh");
  ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
  const std::string zero = "/dev/zero";
  struct Case {
    std::vector<std::string> args;
    int exitCode;
    std::string out, err;
  };
  const Case cases[] = {
      {{"detect", kLzh + "lha213_sfx_l0_lh5.exe"}, 0, "3\n", ""},
      {{"detect", kLzh + "lhmelt16536_l2_lh5.lzh"}, 0, "1\n", ""},
      {{"detect", kLzh + "unlha32_l2_lhx.lzh"}, 0, "0\n", ""},
      {{"detect", missing}, 0, "5\n", ""},
      {{"members", kLzh + "lh2_222_l1_l0_mixed_eas.lzh"}, 0, "EAS\\hello.txt\nhello.txt\nApply-Ea.Cmd\n", ""},
      {{"members", kLzh + "explzh723_l2_lhd_subdir.lzh"}, 0, "\n\nhello.txt\n", ""},
      {{"members", kLzh + "lha_os2_208_l3_lhd_subdir.lzh"}, 0, "", ""},
      // control bytes would end the line or steer the terminal
      {{"members", kLzh + "regression_l1_lh1_badterm.lzh"}, 0, "\\x1b]2;malicious\\x07\\x0a\n", ""},
      {{"members", cp1252Names}, 0, "Grüße.txt\n€-Preis\n", ""},
      {{"members", missing}, 1, "", Missing(missing)},
      {{"members", dir.path().string()}, 1, "", Missing(dir.path().string())},
      {{"detect", dir.path().string()}, 0, "5\n", ""},
      {{"members", fifo}, 1, "", Missing(fifo)},
      {{"detect", fifo}, 0, "5\n", ""},
      {{"members", zero}, 1, "", Missing(zero)},
      {{"detect", zero}, 0, "5\n", ""},
      {{"detect"}, 2, "", "Aufruf: vendolux-cli detect DATEI\n"},
      {{"members", "a", "b"}, 2, "", "Aufruf: vendolux-cli members DATEI\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.args.front() + " " + (c.args.size() > 1 ? c.args[1] : ""));
    const Outcome outcome = Cli(c.args);
    EXPECT_EQ(outcome.exitCode, c.exitCode);
    EXPECT_EQ(outcome.out, c.out);
    EXPECT_EQ(outcome.err, c.err);
  }
}

TEST_F(EngineCli, MembersWithLostOutputIsAFileError) {
  const struct {
    vlx::test::BrokenOutput output;
    const char* reason;
  } outputs[] = {
      {vlx::test::BrokenOutput::kDiskFull, "der Datenträger ist voll"},
      {vlx::test::BrokenOutput::kClosedPipe, "das empfangende Programm hat die Ausgabe geschlossen"},
      {vlx::test::BrokenOutput::kClosed, "die Standardausgabe ist geschlossen"},
  };
  for (const auto& o : outputs) {
    const Outcome outcome =
        vlx::test::RunCliWithBrokenOutput({"members", kLzh + "lh2_222_l1_l0_mixed_eas.lzh"}, o.output);
    EXPECT_EQ(outcome.exitCode, 1) << o.reason;
    EXPECT_EQ(outcome.err, std::string("Die Ausgabe konnte nicht vollständig geschrieben werden: ") + o.reason + ".\n");
  }
}

TEST_F(EngineCli, Copy) {
  const std::string source = dir.File("Master Programm.exe");
  const std::string bytes = "MZ\0\x01 binary\xff" + std::string(70000, 'q');
  WriteFileBytes(source, bytes);

  const Outcome done = Cli({"copy", source, dir.File("kopie.exe")});
  EXPECT_EQ(done.exitCode, 0) << done.err;
  EXPECT_EQ(done.out, "");
  EXPECT_EQ(ReadFileBytes(dir.File("kopie.exe")), bytes);

  const Outcome missing = Cli({"copy", dir.File("fehlt.exe"), dir.File("z.exe")});
  EXPECT_EQ(missing.exitCode, 1);
  EXPECT_EQ(missing.err, Missing(dir.File("fehlt.exe")));
  EXPECT_FALSE(fs::exists(dir.File("z.exe")));

  // Not regular files: a pipe would block, /dev/zero would never end.
  const std::string fifo = dir.File("leitung");
  ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
  for (const std::string& special : {fifo, std::string("/dev/zero")}) {
    const Outcome refused = Cli({"copy", special, dir.File("z.exe")});
    EXPECT_EQ(refused.exitCode, 1) << special;
    EXPECT_EQ(refused.err, Missing(special));
    EXPECT_FALSE(fs::exists(dir.File("z.exe"))) << special;
  }

  const Outcome full = Cli({"copy", source, "/dev/full"});
  EXPECT_EQ(full.exitCode, 1);
  EXPECT_EQ(full.err, ReadOnly("/dev/full"));

  const Outcome noDir = Cli({"copy", source, dir.File("nirgends/z.exe")});
  EXPECT_EQ(noDir.exitCode, 1);
  EXPECT_EQ(noDir.err, ReadOnly(dir.File("nirgends/z.exe")));

  const std::string itself = dir.path().string() + "/./Master Programm.exe";
  const Outcome same = Cli({"copy", source, itself});
  EXPECT_EQ(same.exitCode, 1);
  EXPECT_EQ(same.err, "Dateifehler!\nDie Ausgabedatei " + itself + " ist die Eingabedatei selbst und wird nicht überschrieben.\n");
  EXPECT_EQ(ReadFileBytes(source), bytes);

  const Outcome usage = Cli({"copy", source});
  EXPECT_EQ(usage.exitCode, 2);
  EXPECT_EQ(usage.err, "Aufruf: vendolux-cli copy QUELLE ZIEL\n");
}

TEST_F(EngineCli, FindPlaceholderAndStamp) {
  const std::string master = dir.File("Master.exe");
  WriteFileBytes(master, "MZ" + Five("Firm") + "N" + Five("Name") + "end");

  const Outcome name = Cli({"find-placeholder", "name", master});
  EXPECT_EQ(name.exitCode, 0) << name.err;
  EXPECT_EQ(name.out, "23\n");
  EXPECT_EQ(Cli({"find-placeholder", "firm", master}).out, "2\n");

  const std::string other = dir.File("Ohne.exe");
  WriteFileBytes(other, "MZ" + Five("Name").substr(0, 19));
  const Outcome absent = Cli({"find-placeholder", "name", other});
  EXPECT_EQ(absent.exitCode, 0);
  EXPECT_EQ(absent.out, "-1\n");
  EXPECT_EQ(absent.err, "Der Platzhalter für den Kundennamen konnte in " + other + " nicht gefunden werden.\n");
  EXPECT_EQ(Cli({"find-placeholder", "firm", other}).err,
            "Der Platzhalter für die Kundenfirma konnte in " + other + " nicht gefunden werden.\n");

  const Outcome missing = Cli({"find-placeholder", "name", dir.File("fehlt.exe")});
  EXPECT_EQ(missing.exitCode, 1);
  EXPECT_EQ(missing.out, "");
  EXPECT_EQ(missing.err, Missing(dir.File("fehlt.exe")));

  const Outcome stamped = Cli({"stamp", "name", master, "23", "Jürgen Weiß"});
  EXPECT_EQ(stamped.exitCode, 0) << stamped.err;
  EXPECT_EQ(ReadFileBytes(master), "MZ" + Five("Firm") + "NJ\xfcrgen Wei\xdf         end");

  const Outcome noTarget = Cli({"stamp", "firm", dir.File("fehlt.exe"), "0", "GmbH"});
  EXPECT_EQ(noTarget.exitCode, 1);
  EXPECT_EQ(noTarget.err, ReadOnly(dir.File("fehlt.exe")));
  EXPECT_FALSE(fs::exists(dir.File("fehlt.exe")));
}

TEST_F(EngineCli, PlaceholderUsageErrors) {
  const std::string target = dir.File("t.exe");
  WriteFileBytes(target, Five("Name"));
  const std::string findUsage = "Aufruf: vendolux-cli find-placeholder name|firm QUELLDATEI\n";
  const std::string stampUsage = "Aufruf: vendolux-cli stamp name|firm ZIELDATEI OFFSET TEXT\n";
  struct Case {
    std::vector<std::string> args;
    std::string err;
  };
  const Case cases[] = {
      {{"find-placeholder", "Name", target}, findUsage},
      {{"find-placeholder", "name"}, findUsage},
      {{"stamp", "street", target, "0", "x"}, stampUsage},
      {{"stamp", "name", target, "0"}, stampUsage},
      {{"stamp", "name", target, "-1", "x"}, "Ungültiger Offset: -1\n" + stampUsage},
      {{"stamp", "name", target, "12x", "x"}, "Ungültiger Offset: 12x\n" + stampUsage},
      {{"stamp", "name", target, "2147483648", "x"}, "Ungültiger Offset: 2147483648\n" + stampUsage},
      {{"stamp", "name", target, "0", "Einundzwanzig Zeichen"},
       "Der Text muss aus höchstens 20 Zeichen des Windows-Zeichensatzes bestehen.\n" + stampUsage},
      {{"stamp", "name", target, "0", "Ωmega"},
       "Der Text muss aus höchstens 20 Zeichen des Windows-Zeichensatzes bestehen.\n" + stampUsage},
  };
  for (const Case& c : cases) {
    const Outcome outcome = Cli(c.args);
    EXPECT_EQ(outcome.exitCode, 2) << c.args[1];
    EXPECT_EQ(outcome.err, c.err);
  }
  EXPECT_EQ(ReadFileBytes(target), Five("Name")) << "a usage error wrote to the file";
}

}  // namespace
