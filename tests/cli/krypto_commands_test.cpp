// vendolux-cli encrypt / decrypt, run as a separate process.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <csignal>
#include <filesystem>
#include <string>
#include <vector>

#include "support/cli_runner.h"
#include "support/program_run.h"
#include "support/temp_dir.h"

namespace {

namespace fs = std::filesystem;
using vlx::test::ReadFileBytes;
using vlx::test::WriteFileBytes;

using Outcome = vlx::test::CliResult;

class KryptoCli : public ::testing::Test {
 protected:
  Outcome Cli(const std::vector<std::string>& args) { return vlx::test::RunCli(args); }

  vlx::test::TempDir dir;
};

// Encrypting with no output path writes beside the input, with .enc in place of .txt, and
// decrypting that file writes the .dec name. Standard output carries only that path and a newline.
// Worked bytes: 'a' 97 + 10 = 107 'k', 'b' 98 + 15 = 113 'q', 'c' 99 + 22 = 121 'y', which gives
// "kqy".
TEST_F(KryptoCli, WritesBesideTheInputAndPrintsTheOutputPath) {
  // K = 10, 15, 22 for the keys 1, 1, 1. The name keeps its case and its umlaut (UTF-8).
  const std::string input = dir.File("Brief_ä.txt");
  WriteFileBytes(input, "abc");
  const Outcome encrypted = Cli({"encrypt", "--cipher", "caesar", "--mode", "continuous", "--key", "1,1,1", input});
  EXPECT_EQ(encrypted.exitCode, 0) << encrypted.err;
  EXPECT_EQ(encrypted.out, dir.File("Brief_ä.enc") + "\n");
  EXPECT_EQ(ReadFileBytes(dir.File("Brief_ä.enc")), "kqy");

  // Decrypting with the same cipher, mode and keys must give back the original three bytes under
  // the .dec name beside the .enc file.
  const Outcome decrypted =
      Cli({"decrypt", "--cipher", "caesar", "--mode", "continuous", "--key", "1,1,1", dir.File("Brief_ä.enc")});
  EXPECT_EQ(decrypted.exitCode, 0) << decrypted.err;
  EXPECT_EQ(decrypted.out, dir.File("Brief_ä.dec") + "\n");
  EXPECT_EQ(ReadFileBytes(dir.File("Brief_ä.dec")), "abc");
}

// Each case encrypts one input to an explicit output path. Cases 1 and 2 differ only in spelling,
// so equal results show that the "--opt=value" form, any option order, a sign and a 0x or 0X
// prefix all parse to the same keys 0, 0, 1.
TEST_F(KryptoCli, ChoosesCipherAndModeAndReadsKeysInDecimalOrHex) {
  struct Case {
    std::vector<std::string> options;
    std::string input, expected;
  };
  // Case 3 traced: 'A' 65 + 4 = 69 'E'; 0xff 255 + 4 = 259 passes 255 and wraps to 259 - 224 = 35
  // '#'; tab 9 lies below 32 and still maps as (9 - 32 + 4) mod 224 + 32 = 237; "last" becomes
  // "pewx". The LF-only line end and the unterminated last line both come out as CR LF.
  const Case cases[] = {
      // register 0, 128, 192, 224 (start 0, feedback 0 and 1), added to zero bytes
      {{"--cipher", "shift", "--mode", "continuous", "--key", "0,0,1"},
       std::string(4, '\0'),
       std::string("\x00\x80\xc0\xe0", 4)},
      {{"--key=0x0,-0,+0X1", "--mode=continuous", "--cipher=shift"},
       std::string(4, '\0'),
       std::string("\x00\x80\xc0\xe0", 4)},
      // Caesar K = 4: 4 places up within 32..255, a tab to 237, CR LF line ends
      {{"--cipher", "caesar", "--mode", "lines", "--key", "0,0,0"}, "AB\xff\r\n\t\nlast", "EF#\r\n\xed\r\npewx\r\n"},
      // K(0) = -2*16 + 3*0x10 - 16 + 4 = 4
      {{"--mode", "lines", "--cipher", "caesar", "--key", "-16,0x10,-0x10"}, "A", "E\r\n"},
  };
  // Every case reuses in.bin and chosen.out. Case 4's output is shorter than case 3's, so it
  // passes only if the program replaces chosen.out instead of writing over its start.
  for (const Case& c : cases) {
    WriteFileBytes(dir.File("in.bin"), c.input);
    std::vector<std::string> args{"encrypt"};
    args.insert(args.end(), c.options.begin(), c.options.end());
    args.push_back(dir.File("in.bin"));
    args.push_back(dir.File("chosen.out"));
    const Outcome outcome = Cli(args);
    // options[1] is the cipher, or "--mode=continuous" in the "=" case; it only labels a failure.
    EXPECT_EQ(outcome.exitCode, 0) << c.options[1] << outcome.err;
    EXPECT_EQ(outcome.out, dir.File("chosen.out") + "\n");
    EXPECT_EQ(ReadFileBytes(dir.File("chosen.out")), c.expected) << c.options[1];
  }
}

TEST_F(KryptoCli, WrongUsageExitsWith2AndShowsTheUsage) {
  const std::string input = dir.File("in.txt");
  WriteFileBytes(input, "x");
  const std::vector<std::vector<std::string>> cases = {
      {"--mode", "lines", "--key", "1,2,3", input},
      {"--cipher", "rot13", "--mode", "lines", "--key", "1,2,3", input},
      {"--cipher", "shift", "--key", "1,2,3", input},
      {"--cipher", "shift", "--mode", "blocks", "--key", "1,2,3", input},
      {"--cipher", "shift", "--mode", "lines", input},
      {"--cipher", "shift", "--mode", "lines", "--key", "1,2", input},
      {"--cipher", "shift", "--mode", "lines", "--key", "1,2,3,4", input},
      {"--cipher", "shift", "--mode", "lines", "--key", "1,,3", input},
      {"--cipher", "shift", "--mode", "lines", "--key", "1,2,40000", input},
      {"--cipher", "shift", "--mode", "lines", "--key", "1,2,0x8000", input},
      {"--cipher", "shift", "--mode", "lines", "--key", "1,2,-32769", input},
      {"--cipher", "shift", "--mode", "lines", "--key", "1x,2,3", input},
      {"--cipher", "shift", "--mode", "lines", "--key", "0x,2,3", input},
      {"--cipher", "shift", "--mode", "lines", "--key", "--1,2,3", input},
      {"--cipher", "shift", "--mode", "lines", "--key", "1,2,3"},
      {"--cipher", "shift", "--mode", "lines", "--key", "1,2,3", input, input + ".a", input + ".b"},
      {"--cipher", "shift", "--mode", "lines", "--key", "1,2,3", "--verbose", "yes", input},
      {"--cipher", "shift", "--mode", "lines", input, "--key"},
  };
  for (const auto& options : cases) {
    std::vector<std::string> args{"encrypt"};
    args.insert(args.end(), options.begin(), options.end());
    const Outcome outcome = Cli(args);
    std::string shown;
    // The options, joined with spaces, only label a failing case.
    for (const auto& option : options) shown += option + ' ';
    EXPECT_EQ(outcome.exitCode, 2) << shown;
    // What was wrong, then the usage line.
    EXPECT_TRUE(outcome.err.starts_with("vendolux-cli encrypt: ")) << outcome.err;
    // The message must end with a full stop right before the usage line, and that line names both
    // ciphers, both modes and the optional output path.
    EXPECT_TRUE(
        outcome.err.ends_with(".\nAufruf: vendolux-cli encrypt --cipher caesar|shift --mode continuous|lines --key "
                              "A,B,C EINGABE [AUSGABE]\n"))
        << outcome.err;
    EXPECT_EQ(outcome.out, "") << shown;
  }
  // After all calls the input is unchanged and in.enc, its default output, never appeared, so no
  // usage error writes before it fails.
  EXPECT_EQ(ReadFileBytes(input), "x");
  EXPECT_FALSE(fs::exists(dir.File("in.enc")));
}

// Deciphered to standard output through a private temporary directory, which goes again with
// the plain text in it, also when the output is lost: more than the output buffer holds, so
// that a closed pipe is met while the text is copied out.
TEST_F(KryptoCli, ToStandardOutputLeavesNothingInTheTemporaryDirectory) {
  const std::string secret = dir.File("geheim.enc");
  std::string lines;
  // 30000 lines of 13 bytes give 390000 bytes of plain text.
  for (int i = 0; i < 30000; ++i) lines += "cipher text\r\n";
  WriteFileBytes(secret, lines);
  const std::vector<std::string> args{"decrypt", "--cipher", "shift", "--mode", "lines", "--key", "7,1,2", secret};
  // Decrypting to a file first gives geheim.dec, the plain text that the run to a descriptor must
  // reproduce.
  ASSERT_EQ(Cli(args).exitCode, 0);
  const std::string plain = ReadFileBytes(dir.File("geheim.dec"));
  // A second, empty temporary directory becomes the program's TMPDIR, so anything the program
  // leaves there shows up in the emptiness check.
  const vlx::test::TempDir tmp;
  using vlx::test::BrokenOutput;
  // Each entry is an open descriptor handed to the program as its standard output, with the exit
  // status or signal expected for it. A file succeeds with 0, a full disk gives status 1, and a
  // closed pipe ends the program by SIGPIPE.
  const struct {
    const char* what;
    int out;
    int status;  // -1: ended by `signal`
    int signal;
  } outputs[] = {
      {"a file", vlx::test::OpenForWriting(dir.File("aus.txt")), 0, 0},
      {"a full disk", vlx::test::OpenBrokenOutput(BrokenOutput::kDiskFull), 1, 0},
      {"a closed pipe", vlx::test::OpenBrokenOutput(BrokenOutput::kClosedPipe), -1, SIGPIPE},
  };
  for (const auto& o : outputs) {
    // A negative descriptor means the output could not be opened, so the case stops before the
    // program starts.
    ASSERT_GE(o.out, 0) << o.what;
    vlx::test::ProgramStart start;
    start.environment = {"TMPDIR=" + tmp.path().string()};
    start.out = o.out;
    start.err = vlx::test::OpenForWriting(dir.File("fehler.txt"));
    std::vector<std::string> toOutput = args;
    // The output path "-" sends the plain text to standard output instead of a .dec file.
    toOutput.push_back("-");
    const vlx::test::ProgramEnd end = vlx::test::RunProgram(VENDOLUX_CLI, toOutput, start);
    ::close(start.out);
    ::close(start.err);
    // The error stream's text is shown only on failure, to explain an unexpected status.
    EXPECT_EQ(end.status, o.status) << o.what << ": " << ReadFileBytes(dir.File("fehler.txt"));
    EXPECT_EQ(end.signal, o.signal) << o.what;
    // After every run, whether it succeeded or was cut off, the private directory must be gone
    // from TMPDIR, which is left empty.
    EXPECT_TRUE(fs::is_empty(tmp.path())) << o.what;
  }
  // The bytes sent through standard output equal those of the decryption written to a file.
  EXPECT_EQ(ReadFileBytes(dir.File("aus.txt")), plain);
}

// Each case must end with exit 1, nothing on standard output and exactly the expected German text.
// The system's reason follows "Systemmeldung:", and messages from the program's own checks stand
// alone.
TEST_F(KryptoCli, FileErrorsExitWith1AndAGermanMessage) {
  const std::string plain = dir.File("plain.txt"), encrypted = dir.File("secret.enc");
  WriteFileBytes(plain, "text\r\n");
  WriteFileBytes(encrypted, "cipher text");
  const std::string fifo = dir.File("pipe.txt");
  // A named pipe exists but is not a regular file, so reading it is refused before any read could
  // block.
  ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
  struct Case {
    const char* command;
    std::vector<std::string> paths;
    std::string message;
  };
  const std::string kNotFound = "Systemmeldung: Datei oder Verzeichnis nicht gefunden.\n";
  const std::string kNotRegular = "Systemmeldung: ist keine normale Datei.\n";
  // Other cases: "./plain.txt" names the input under another spelling and must still be refused as
  // the input itself. A directory fails with the system's reason. The last case fails on the
  // output name alone and has no "Dateifehler!" heading.
  const Case cases[] = {
      {"decrypt",
       {dir.File("missing.enc")},
       "Dateifehler!\nPrüfen Sie, ob die Datei " + dir.File("missing.enc") + " existiert.\n" + kNotFound},
      {"encrypt",
       {dir.path().string()},
       "Dateifehler!\nPrüfen Sie, ob die Datei " + dir.path().string() +
           " existiert.\nSystemmeldung: ist ein Verzeichnis.\n"},
      // not regular files: a pipe would block, /dev/zero would never end
      {"encrypt", {fifo}, "Dateifehler!\nPrüfen Sie, ob die Datei " + fifo + " existiert.\n" + kNotRegular},
      {"decrypt",
       {"/dev/zero", dir.File("zero.dec")},
       "Dateifehler!\nPrüfen Sie, ob die Datei /dev/zero existiert.\n" + kNotRegular},
      {"encrypt",
       {plain, dir.File("no/such/dir.enc")},
       "Dateifehler!\nPrüfen Sie, ob der Datenträger voll oder er bzw. die Datei " + dir.File("no/such/dir.enc") +
           " schreibgeschützt ist.\n" + kNotFound},
      // encrypting x.enc names x.enc itself as output
      {"encrypt",
       {encrypted},
       "Dateifehler!\nDie Ausgabedatei " + encrypted + " ist die Eingabedatei selbst und wird nicht überschrieben.\n"},
      {"decrypt",
       {plain, dir.File("./plain.txt")},
       "Dateifehler!\nDie Ausgabedatei " + dir.File("./plain.txt") +
           " ist die Eingabedatei selbst und wird nicht überschrieben.\n"},
      // a name that code page 1252 cannot hold
      {"encrypt",
       {plain, dir.File("\xce\xa9.enc")},
       "Der Dateiname " + dir.File("\xce\xa9.enc") +
           " kann nicht verwendet werden: er enthält Zeichen, die der Windows-Zeichensatz nicht kennt.\n"},
  };
  for (const Case& c : cases) {
    std::vector<std::string> args{c.command, "--cipher", "shift", "--mode", "continuous", "--key", "7,1,2"};
    args.insert(args.end(), c.paths.begin(), c.paths.end());
    const Outcome outcome = Cli(args);
    // paths[0] only labels the failing case.
    EXPECT_EQ(outcome.exitCode, 1) << c.paths[0];
    EXPECT_EQ(outcome.err, c.message);
    EXPECT_EQ(outcome.out, "");
  }
  // Both inputs keep their bytes. No output exists at missing.dec or pipe.enc, the default names,
  // or at zero.dec, so failed runs leave nothing behind.
  EXPECT_EQ(ReadFileBytes(plain), "text\r\n");
  EXPECT_EQ(ReadFileBytes(encrypted), "cipher text");
  EXPECT_FALSE(fs::exists(dir.File("missing.dec")));
  EXPECT_FALSE(fs::exists(dir.File("pipe.enc")));
  EXPECT_FALSE(fs::exists(dir.File("zero.dec")));
}

}  // namespace
