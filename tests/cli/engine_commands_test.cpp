// vendolux-cli detect, members, copy, find-placeholder and stamp, run as a separate
// process: output, exit codes and the German messages on stderr.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <csignal>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "lha/archiver/lzh_crc16.h"
#include "lha/archiver/lzh_header.h"
#include "support/cli_runner.h"
#include "support/temp_dir.h"

namespace {

namespace fs = std::filesystem;
using vlx::test::ReadFileBytes;
using vlx::test::WriteFileBytes;

// Directory of the archive fixtures; a file name is appended to it directly.
const std::string kLzh = std::string(VENDOLUX_FIXTURES) + "/lzh/";

// Repeats a word five times: the 20-byte placeholder, e.g. "FirmFirmFirmFirmFirm".
std::string Five(const char* word) {
  std::string text;
  for (int i = 0; i < 5; ++i) text += word;
  return text;
}

using Outcome = vlx::test::CliResult;

// A stored (-lh0-) member of a level-0 header: `name` as stored bytes, `data` behind it.
std::string Level0(const std::string& name, const std::string& data = "") {
  // Copies six bytes: the five method letters and the literal's terminating zero.
  vlx::lzh::MemberHeader header;
  std::memcpy(header.method, "-lh0-", 6);
  header.path = name;
  // A stored member is not packed, so its packed size equals its original size.
  header.packedSize = header.originalSize = static_cast<std::uint32_t>(data.size());
  // The CRC covers the data, starting from 0.
  header.crc = vlx::lzh::Crc16(0, data.data(), data.size());
  // The header bytes followed directly by the data make one complete member.
  return *vlx::lzh::BuildLevel0Header(header) + data;
}

class EngineCli : public ::testing::Test {
 protected:
  // Runs the CLI as a separate process and returns its exit code, output and error text.
  Outcome Cli(const std::vector<std::string>& args) { return vlx::test::RunCli(args); }

  // The system's message with the reason the operating system gave.
  std::string Missing(const std::string& path, const std::string& reason = kNotFound) {
    // The read error as the tests expect it; the reason defaults to the not-found text.
    return "Dateifehler!\nPrüfen Sie, ob die Datei " + path + " existiert.\nSystemmeldung: " + reason + ".\n";
  }
  // The write error, naming a full disk or write protection; the reason also defaults to
  // not-found.
  std::string ReadOnly(const std::string& path, const std::string& reason = kNotFound) {
    return "Dateifehler!\nPrüfen Sie, ob der Datenträger voll oder er bzw. die Datei " + path +
           " schreibgeschützt ist.\nSystemmeldung: " + reason + ".\n";
  }
  // The operating system's reason texts as they appear in the messages.
  static constexpr char kNotFound[] = "Datei oder Verzeichnis nicht gefunden";
  static constexpr char kNotRegular[] = "ist keine normale Datei";

  vlx::test::TempDir dir;
};

TEST_F(EngineCli, DetectAndMembers) {
  const std::string cp1252Names = dir.File("namen.lzh");
  // Each archive ends with one zero byte after its last member. The literal is split so "e" does
  // not join the hex escape before it.
  WriteFileBytes(cp1252Names, Level0("Gr\xfc\xdf"
                                     "e.txt") +
                                  Level0("\x80-Preis") + std::string(1, '\0'));
  // Our archiver stores names as UTF-8.
  const std::string utf8Names = dir.File("utf8.lzh");
  // Names stored as UTF-8 must come out unchanged.
  WriteFileBytes(utf8Names, Level0("M\xc3\xa4rz.txt") + std::string(1, '\0'));
  // A member holding an archive within other bytes: the headers in it are no members.
  const std::string outer = dir.File("outer.lzh");
  // The member's data holds a whole member between other bytes; only carrier.bin may be listed.
  WriteFileBytes(outer,
                 Level0("carrier.bin", "zufall" + Level0("ghost.txt", "Geist") + "zufall") + std::string(1, '\0'));
  // The bytes CP1252 leaves undefined stand for C1 control characters (0x9D: U+009D).
  const std::string c1Names = dir.File("c1.lzh");
  // Split after \x9d, since "0" would otherwise join the hex escape; the expected output shows
  // these bytes as \x escapes.
  WriteFileBytes(c1Names, Level0("osc\x9d"
                                 "0;x\x81\x8d\x8f\x90.txt") +
                              std::string(1, '\0'));
  const std::string missing = dir.File("fehlt.lzh");
  // Not regular files: they count as files that cannot be opened, and nothing waits on them.
  const std::string fifo = dir.File("pipe.lzh");
  // A named pipe without a writer, so any attempt to read it would block.
  ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
  // A character device whose reading never ends.
  const std::string zero = "/dev/zero";
  struct Case {
    std::vector<std::string> args;
    int exitCode;
    std::string out, err;
  };
  // detect prints 5 for every file it cannot open, missing or not regular, and still exits 0;
  // members treats the same files as a file error with exit 1.
  const Case cases[] = {
      {{"detect", kLzh + "lha213_sfx_l0_lh5.exe"}, 0, "3\n", ""},
      {{"detect", kLzh + "lhmelt16536_l2_lh5.lzh"}, 0, "1\n", ""},
      {{"detect", kLzh + "unlha32_l2_lhx.lzh"}, 0, "0\n", ""},
      {{"detect", missing}, 0, "5\n", ""},
      // The members extracting finds, by their stored paths (directories end with "/").
      {{"members", kLzh + "lh2_222_l1_l0_mixed_eas.lzh"}, 0, "EAS/hello.txt\nhello.txt\nApply-Ea.Cmd\n", ""},
      {{"members", kLzh + "explzh723_l2_lhd_subdir.lzh"},
       0,
       "subdir/\nsubdir/subdir2/\nsubdir/subdir2/hello.txt\n",
       ""},
      {{"members", kLzh + "lha_os2_208_l3_lhd_subdir.lzh"},
       0,
       "subdir/\nsubdir/subdir2/\nsubdir/subdir2/HELLO.TXT\n",
       ""},
      // control bytes would end the line or steer the terminal
      {{"members", kLzh + "regression_l1_lh1_badterm.lzh"}, 0, "/tmp/\\x1b]2;malicious\\x07\\x0a\n", ""},
      {{"members", cp1252Names}, 0, "Grüße.txt\n€-Preis\n", ""},
      {{"members", utf8Names}, 0, "März.txt\n", ""},
      {{"members", outer}, 0, "carrier.bin\n", ""},
      {{"members", c1Names}, 0, "osc\\x9d0;x\\x81\\x8d\\x8f\\x90.txt\n", ""},
      {{"members", missing}, 1, "", Missing(missing)},
      {{"members", dir.path().string()}, 1, "", Missing(dir.path().string(), "ist ein Verzeichnis")},
      {{"detect", dir.path().string()}, 0, "5\n", ""},
      {{"members", fifo}, 1, "", Missing(fifo, kNotRegular)},
      {{"detect", fifo}, 0, "5\n", ""},
      {{"members", zero}, 1, "", Missing(zero, kNotRegular)},
      {{"detect", zero}, 0, "5\n", ""},
      {{"detect"}, 2, "", "vendolux-cli detect: Es fehlt ein Argument.\nAufruf: vendolux-cli detect DATEI\n"},
      {{"members", "a", "b"},
       2,
       "",
       "vendolux-cli members: Ein Argument zu viel: „b“.\nAufruf: vendolux-cli members DATEI\n"},
  };
  for (const Case& c : cases) {
    // Labels failures with the command and its first argument.
    SCOPED_TRACE(c.args.front() + " " + (c.args.size() > 1 ? c.args[1] : ""));
    const Outcome outcome = Cli(c.args);
    EXPECT_EQ(outcome.exitCode, c.exitCode);
    EXPECT_EQ(outcome.out, c.out);
    EXPECT_EQ(outcome.err, c.err);
  }
}

// Output is lost in three ways: a full disk and a closed standard output give exit 1 with a
// message, a closed pipe ends the process quietly.
TEST_F(EngineCli, MembersWithLostOutputIsAFileErrorAClosedPipeEndsQuietly) {
  const struct {
    vlx::test::BrokenOutput output;
    const char* reason;  // nullptr: ended by SIGPIPE without a word
  } outputs[] = {
      {vlx::test::BrokenOutput::kDiskFull, "der Datenträger ist voll"},
      {vlx::test::BrokenOutput::kClosedPipe, nullptr},
      {vlx::test::BrokenOutput::kClosed, "die Standardausgabe ist geschlossen"},
  };
  for (const auto& o : outputs) {
    const Outcome outcome =
        vlx::test::RunCliWithBrokenOutput({"members", kLzh + "lh2_222_l1_l0_mixed_eas.lzh"}, o.output);
    // The closed pipe ends the process by SIGPIPE with nothing on stderr, so no exit code is
    // checked.
    if (o.reason == nullptr) {
      EXPECT_EQ(outcome.signal, SIGPIPE);
      EXPECT_EQ(outcome.err, "");
      continue;
    }
    EXPECT_EQ(outcome.exitCode, 1) << o.reason;
    // The message names the reason the output could not be written in full.
    EXPECT_EQ(outcome.err, std::string("Die Ausgabe konnte nicht vollständig geschrieben werden: ") + o.reason + ".\n");
  }
}

TEST_F(EngineCli, Copy) {
  // The source name holds a space.
  const std::string source = dir.File("Master Programm.exe");
  const std::string bytes = "MZ\0\x01 binary\xff" + std::string(70000, 'q');
  WriteFileBytes(source, bytes);

  const Outcome done = Cli({"copy", source, dir.File("kopie.exe")});
  EXPECT_EQ(done.exitCode, 0) << done.err;
  EXPECT_EQ(done.out, "");
  EXPECT_EQ(ReadFileBytes(dir.File("kopie.exe")), bytes);

  // A missing source is a read error and leaves no target behind.
  const Outcome missing = Cli({"copy", dir.File("fehlt.exe"), dir.File("z.exe")});
  EXPECT_EQ(missing.exitCode, 1);
  EXPECT_EQ(missing.err, Missing(dir.File("fehlt.exe")));
  EXPECT_FALSE(fs::exists(dir.File("z.exe")));

  // Not regular files: a pipe would block, /dev/zero would never end.
  const std::string fifo = dir.File("leitung");
  ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
  // Each special file is refused before any read, and no target is created.
  for (const std::string& special : {fifo, std::string("/dev/zero")}) {
    const Outcome refused = Cli({"copy", special, dir.File("z.exe")});
    EXPECT_EQ(refused.exitCode, 1) << special;
    EXPECT_EQ(refused.err, Missing(special, kNotRegular));
    EXPECT_FALSE(fs::exists(dir.File("z.exe"))) << special;
  }

  // /dev/full opens, but writing fails for lack of space, reported as the write error.
  const Outcome full = Cli({"copy", source, "/dev/full"});
  EXPECT_EQ(full.exitCode, 1);
  EXPECT_EQ(full.err, ReadOnly("/dev/full", "Auf dem Datenträger ist kein Platz mehr"));

  // A target in a directory that does not exist gives the write error with the not-found reason.
  const Outcome noDir = Cli({"copy", source, dir.File("nirgends/z.exe")});
  EXPECT_EQ(noDir.exitCode, 1);
  EXPECT_EQ(noDir.err, ReadOnly(dir.File("nirgends/z.exe")));

  // The "/./" spelling names the source itself; the copy is refused and the source keeps its
  // bytes.
  const std::string itself = dir.path().string() + "/./Master Programm.exe";
  const Outcome same = Cli({"copy", source, itself});
  EXPECT_EQ(same.exitCode, 1);
  EXPECT_EQ(same.err, "Dateifehler!\nDie Ausgabedatei " + itself +
                          " ist die Eingabedatei selbst und wird nicht überschrieben.\n");
  EXPECT_EQ(ReadFileBytes(source), bytes);

  // One argument instead of two is a usage error with exit 2.
  const Outcome usage = Cli({"copy", source});
  EXPECT_EQ(usage.exitCode, 2);
  EXPECT_EQ(usage.err, "vendolux-cli copy: Es fehlen Argumente: 1 statt 2.\nAufruf: vendolux-cli copy QUELLE ZIEL\n");
}

TEST_F(EngineCli, FindPlaceholderAndStamp) {
  const std::string master = dir.File("Master.exe");
  // "MZ" takes offsets 0-1, the firm placeholder 2-21, "N" 22 and the name placeholder 23-42, so
  // name is found at 23 and firm at 2.
  WriteFileBytes(master, "MZ" + Five("Firm") + "N" + Five("Name") + "end");

  const Outcome name = Cli({"find-placeholder", "name", master});
  EXPECT_EQ(name.exitCode, 0) << name.err;
  EXPECT_EQ(name.out, "23\n");
  EXPECT_EQ(Cli({"find-placeholder", "firm", master}).out, "2\n");

  const std::string other = dir.File("Ohne.exe");
  // Nineteen bytes are one short of the placeholder, so it is not found: -1 on stdout, exit 0, a
  // notice on stderr.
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

  // Stamping at 23 writes "Jürgen Weiß" in CP1252, 11 bytes padded with 9 spaces to 20, over the
  // name placeholder only; "end" stays behind it.
  const Outcome stamped = Cli({"stamp", "name", master, "23", "Jürgen Weiß"});
  EXPECT_EQ(stamped.exitCode, 0) << stamped.err;
  EXPECT_EQ(ReadFileBytes(master), "MZ" + Five("Firm") + "NJ\xfcrgen Wei\xdf         end");

  // stamp does not create a missing target: it gives the write error, and the file stays absent.
  const Outcome noTarget = Cli({"stamp", "firm", dir.File("fehlt.exe"), "0", "GmbH"});
  EXPECT_EQ(noTarget.exitCode, 1);
  EXPECT_EQ(noTarget.err, ReadOnly(dir.File("fehlt.exe")));
  const Outcome directory = Cli({"stamp", "firm", dir.path().string(), "0", "GmbH"});
  EXPECT_EQ(directory.exitCode, 1);
  EXPECT_EQ(directory.err, ReadOnly(dir.path().string(), "ist ein Verzeichnis"));
  EXPECT_FALSE(fs::exists(dir.File("fehlt.exe")));
}

// Every case is refused with exit 2 and leaves the target untouched: a kind other than lower-case
// name or firm, a missing argument, "-", an offset that is negative, not a number or 2147483648,
// or a text of 21 characters or with characters CP1252 lacks.
TEST_F(EngineCli, PlaceholderUsageErrors) {
  const std::string target = dir.File("t.exe");
  WriteFileBytes(target, Five("Name"));
  const std::string findUsage = "Aufruf: vendolux-cli find-placeholder name|firm QUELLDATEI\n";
  const std::string stampUsage = "Aufruf: vendolux-cli stamp name|firm ZIELDATEI OFFSET TEXT\n";
  const std::string kinds = "“ gibt es nicht; erlaubt sind name und firm.\n";
  const std::string offsets = "“ ist keine ganze Zahl von 0 bis 2147483647.\n";
  const std::string texts = "Der Text muß aus höchstens 20 Zeichen des Windows-Zeichensatzes bestehen.\n";
  struct Case {
    std::vector<std::string> args;
    std::string err;
  };
  const Case cases[] = {
      {{"find-placeholder", "Name", target}, "vendolux-cli find-placeholder: Die Art „Name" + kinds + findUsage},
      {{"find-placeholder", "name"}, "vendolux-cli find-placeholder: Es fehlen Argumente: 1 statt 2.\n" + findUsage},
      {{"find-placeholder", "name", "-"},
       "vendolux-cli find-placeholder: „-“ (Standardein- oder -ausgabe) ist hier nicht möglich; eine Datei namens - "
       "heißt ./-.\n" +
           findUsage},
      {{"stamp", "street", target, "0", "x"}, "vendolux-cli stamp: Die Art „street" + kinds + stampUsage},
      {{"stamp", "name", target, "0"}, "vendolux-cli stamp: Es fehlen Argumente: 3 statt 4.\n" + stampUsage},
      {{"stamp", "name", target, "-1", "x"}, "vendolux-cli stamp: Der Offset „-1" + offsets + stampUsage},
      {{"stamp", "name", target, "12x", "x"}, "vendolux-cli stamp: Der Offset „12x" + offsets + stampUsage},
      {{"stamp", "name", target, "2147483648", "x"},
       "vendolux-cli stamp: Der Offset „2147483648" + offsets + stampUsage},
      {{"stamp", "name", target, "0", "Einundzwanzig Zeichen"}, "vendolux-cli stamp: " + texts + stampUsage},
      {{"stamp", "name", target, "0", "Ωmega"}, "vendolux-cli stamp: " + texts + stampUsage},
      {{"stamp", "name", target, "--offset", "0", "x"},
       "vendolux-cli stamp: Unbekannte Option „--offset“; dieser Befehl kennt keine Optionen. Ein Name, der mit - "
       "beginnt, steht nach --.\n" +
           stampUsage},
  };
  for (const Case& c : cases) {
    const Outcome outcome = Cli(c.args);
    EXPECT_EQ(outcome.exitCode, 2) << c.args[1];
    EXPECT_EQ(outcome.out, "") << c.args[1];
    EXPECT_EQ(outcome.err, c.err);
  }
  // Checked after all cases, since none may write to the file.
  EXPECT_EQ(ReadFileBytes(target), Five("Name")) << "a usage error wrote to the file";
}

// The 20 bytes must lie inside the file: an offset beyond would lengthen it with zeros.
TEST_F(EngineCli, StampRefusesAnOffsetWhoseTextWouldNotLieInsideTheFile) {
  const std::string target = dir.File("v.exe");
  // 615 bytes, so the last offset where 20 bytes fit is 615 - 20 = 595.
  const std::string bytes = std::string(615, 'x');
  WriteFileBytes(target, bytes);
  const struct {
    const char* offset;
    std::string err;  // empty: stamped
  } cases[] = {
      {"595", ""},
      {"596", "Der Offset 596 liegt nicht in " + target +
                  " (615 Bytes): die 20 Zeichen müssen ganz in der Datei stehen, der Offset darf höchstens 595 sein.\n"
                  "Es wurde nichts geändert.\n"},
      {"610", "Der Offset 610 liegt nicht in " + target +
                  " (615 Bytes): die 20 Zeichen müssen ganz in der Datei stehen, der Offset darf höchstens 595 sein.\n"
                  "Es wurde nichts geändert.\n"},
      {"99999", "Der Offset 99999 liegt nicht in " + target +
                    " (615 Bytes): die 20 Zeichen müssen ganz in der Datei stehen, der Offset darf höchstens 595 "
                    "sein.\nEs wurde nichts geändert.\n"},
  };
  for (const auto& c : cases) {
    // Rewritten before each case, so a stamp from an earlier case does not carry over.
    WriteFileBytes(target, bytes);
    const Outcome outcome = Cli({"stamp", "name", target, c.offset, "Hallo"});
    EXPECT_EQ(outcome.exitCode, c.err.empty() ? 0 : 1) << c.offset;
    EXPECT_EQ(outcome.err, c.err) << c.offset;
    // At 595 the file keeps its 615 bytes: 595 'x', "Hallo" and 15 spaces; a refused offset leaves
    // it unchanged.
    EXPECT_EQ(ReadFileBytes(target), c.err.empty() ? bytes.substr(0, 595) + "Hallo" + std::string(15, ' ') : bytes)
        << c.offset;
  }
  // A file shorter than the text takes it nowhere.
  WriteFileBytes(target, "kurz");
  // A 4-byte file has no offset where 20 bytes fit, so the message gives no highest offset.
  const Outcome tiny = Cli({"stamp", "firm", target, "0", "Hallo"});
  EXPECT_EQ(tiny.exitCode, 1);
  EXPECT_EQ(tiny.err, "Der Offset 0 liegt nicht in " + target +
                          " (4 Bytes): die 20 Zeichen müssen ganz in der Datei stehen.\nEs wurde nichts geändert.\n");
  EXPECT_EQ(ReadFileBytes(target), "kurz");
}

}  // namespace
