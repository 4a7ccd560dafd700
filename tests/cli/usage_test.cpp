// vendolux-cli's synopsis on --help and on wrong calls, its version, its manual page, and
// the lock every command that changes a parameter file takes.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <csignal>
#include <cstddef>
#include <cstdlib>
#include <filesystem>
#include <sstream>
#include <string>
#include <vector>

#include "platform/file_lock.h"
#include "platform/version.h"
#include "support/cli_runner.h"
#include "support/man_page.h"
#include "support/program_run.h"
#include "support/temp_dir.h"

namespace vlx {
namespace {

using test::CliResult;
using test::RunCli;

// What --help prints.
std::string Help() {
  // Each call runs --help again and checks along the way that it exits with 0 and an empty error
  // stream.
  const CliResult help = RunCli({"--help"});
  EXPECT_EQ(help.exitCode, 0);
  EXPECT_EQ(help.err, "");
  return help.out;
}

// Its first part, up to the blank line: the synopsis that wrong calls print.
std::string Synopsis() {
  const std::string help = Help();
  // find gives the first blank line, and + 1 keeps its first newline so the synopsis ends in "\n".
  // Without a blank line, find gives npos, npos + 1 wraps to 0, and the result is empty.
  return help.substr(0, help.find("\n\n") + 1);
}

TEST(CliUsage, SynopsisHasEveryCall) {
  const std::string synopsis = Synopsis();
  // rfind from position 0 tests that the text starts with "Aufruf:".
  EXPECT_EQ(synopsis.rfind("Aufruf:\n", 0), 0u) << synopsis;
  for (const char* line : {"  vendolux-cli show DATEI.vlx\n", "  vendolux-cli release-date DATEI.vlx DATUM\n",
                           "  vendolux-cli --help | --version\n"})
    EXPECT_NE(synopsis.find(line), std::string::npos) << line;
}

TEST(CliUsage, HelpDescribesEachCommandAndOptionInALine) {
  const std::string help = Help();
  // -h prints the same text, and --help after a command still prints the whole help.
  EXPECT_EQ(RunCli({"-h"}).out, help) << "-h is --help";
  EXPECT_EQ(RunCli({"stamp", "--help"}).out, help);
  const std::vector<std::string> lines = test::Lines(help);
  // A name counts as described when a line starts with two spaces, the name and a space, with more
  // text after it. "  --full  text" passes; "  --full" alone does not.
  const auto described = [&lines](const std::string& start) {
    for (const std::string& line : lines)
      if (line.rfind("  " + start + " ", 0) == 0 && line.find_first_not_of(' ', 2 + start.size()) != std::string::npos)
        return true;
    return false;
  };
  for (const char* command : {"show", "customers", "export", "resave", "detect", "members", "copy", "find-placeholder",
                              "stamp", "encrypt", "decrypt", "revenue", "release-date", "disk", "import"})
    EXPECT_TRUE(described(command)) << command;
  for (const char* option : {"--view K", "--full", "--cipher caesar|shift", "--mode continuous|lines", "--key A,B,C",
                             "--no-input", "--batch AUFTRÄGE.csv", "--into VERZEICHNIS", "--as lzh|sfx", "--dry-run",
                             "--", "-", "-h, --help", "--version"})
    EXPECT_TRUE(described(option)) << option;
  // --postal-code only has to appear somewhere in the help.
  EXPECT_NE(help.find("--postal-code"), std::string::npos);
}

// With no arguments the synopsis alone goes to the error stream. Otherwise the problem comes
// first, and a newline and the synopsis close the text. Every call exits with 2 and leaves
// standard output empty.
TEST(CliUsage, WrongCallsSayWhatWasWrongThenPrintTheSynopsisOnTheErrorStream) {
  const std::string synopsis = Synopsis();
  // --help and --version must stand alone, so either one next to another argument is an unknown
  // option. Matching is case-sensitive, so --HELP fails, and an empty argument is an unknown
  // command shown in empty quotes.
  const struct {
    std::vector<std::string> args;
    std::string problem;  // empty: the synopsis alone
  } calls[] = {
      {{}, ""},
      {{"hilfe"}, "vendolux-cli: Unbekannter Befehl „hilfe“"},
      {{"--hilfe"}, "vendolux-cli: Unbekannte Option „--hilfe“"},
      {{"--HELP"}, "vendolux-cli: Unbekannte Option „--HELP“"},
      {{"--help", "show"}, "vendolux-cli: Unbekannte Option „--help“ (--help und --version stehen allein)"},
      {{"--version", "--help"}, "vendolux-cli: Unbekannte Option „--version“ (--help und --version stehen allein)"},
      {{""}, "vendolux-cli: Unbekannter Befehl „“"},
  };
  for (const auto& call : calls) {
    const CliResult run = RunCli(call.args);
    // "(nichts)" labels the call without arguments.
    const std::string shown = call.args.empty() ? "(nichts)" : call.args[0];
    EXPECT_EQ(run.exitCode, 2) << shown;
    EXPECT_EQ(run.out, "") << shown;
    if (call.problem.empty()) {
      EXPECT_EQ(run.err, synopsis) << shown;
    } else {
      EXPECT_TRUE(run.err.starts_with(call.problem)) << run.err;
      EXPECT_TRUE(run.err.ends_with("\n" + synopsis)) << run.err;
    }
  }
}

// The conventions across commands: "--" ends the options, "-" is a standard stream where
// one fits and refused elsewhere, and each result goes to its stream with its status.
TEST(CliUsage, OptionEndAndStandardStreams) {
  // The fixture's bytes are fed as standard input to the calls that read "-".
  const std::string fixture = VENDOLUX_FIXTURES "/params/customers.vlx";
  const std::string archive = VENDOLUX_FIXTURES "/lzh/lh2_222_l1_l0_mixed_eas.lzh";
  const std::string vlx = test::ReadFileBytes(fixture);
  test::TempDir dir;
  const std::string plain = dir.File("klar.txt");
  test::WriteFileBytes(plain, "Brief\r\nan Anna\r\n");
  const std::vector<std::string> crypt = {"--cipher", "shift", "--mode", "continuous", "--key", "1,2,3"};
  // Builds the command, then the shared shift/continuous/1,2,3 options, then the rest.
  const auto with = [&crypt](std::string command, std::vector<std::string> rest) {
    std::vector<std::string> args{std::move(command)};
    args.insert(args.end(), crypt.begin(), crypt.end());
    args.insert(args.end(), rest.begin(), rest.end());
    return args;
  };
  // With "--", "-fehlt.vlx" is a file name that is missing (exit 1); without it, the same word is
  // an unknown option (exit 2). encrypt accepts "-" as output but not as input, and copy,
  // release-date, stamp and import refuse it wherever it appears.
  const struct {
    std::vector<std::string> args;
    const char* input;  // standard input; nullptr: none given
    int exitCode;
    std::string out;  // a part of standard output
    std::string err;  // a part of the error stream; empty: nothing there
  } cases[] = {
      {{"show", "--", "-fehlt.vlx"},
       nullptr,
       1,
       "",
       "Prüfen Sie, ob die Datei -fehlt.vlx existiert.\nSystemmeldung: Datei oder Verzeichnis nicht gefunden."},
      {{"show", "-fehlt.vlx"}, nullptr, 2, "", "vendolux-cli show: Unbekannte Option „-fehlt.vlx“"},
      {{"customers", "--full", "--", "-"}, vlx.c_str(), 0, "\n", ""},
      {{"customers", "-", "--view", "1"}, vlx.c_str(), 0, "\n", ""},
      {{"export", "-"}, vlx.c_str(), 0, "\r\n", ""},
      {{"show", "-"}, "kein Parameter", 1, "", "Die Parameterdatei (Standardeingabe) ist beschädigt"},
      {{"revenue", "-"}, vlx.c_str(), 0, ";", ""},
      {{"members", "-"}, nullptr, 0, "hello.txt\n", ""},
      {{"detect", "-"}, nullptr, 0, "1\n", ""},
      {with("encrypt", {"--", "-"}), nullptr, 2, "", "vendolux-cli encrypt: „-“ (Standardein- oder -ausgabe)"},
      {with("encrypt", {plain, "-"}), nullptr, 0, "", ""},
      {{"copy", "-", plain},
       nullptr,
       2,
       "",
       "vendolux-cli copy: „-“ (Standardein- oder -ausgabe) ist hier nicht möglich"},
      {{"release-date", "-", "01.01.26"}, nullptr, 2, "", "vendolux-cli release-date: „-“"},
      {{"stamp", "name", "-", "0", "x"}, nullptr, 2, "", "vendolux-cli stamp: „-“"},
      {{"import", "-", plain}, vlx.c_str(), 2, "", "vendolux-cli import: „-“"},
      {{"import", plain, "-"}, "Name\nAnna\n", 2, "", "vendolux-cli import: „-“"},
      {{"encrypt", "--cipher", "foo", "--mode", "lines", "--key", "1,2,3", plain},
       nullptr,
       2,
       "",
       "vendolux-cli encrypt: Der Wert „foo“ für --cipher ist nicht erlaubt; erlaubt sind caesar und shift."},
      {{"encrypt", "--cipher", "shift", "--mode", "lines", "--key", "1,2,99999", plain},
       nullptr,
       2,
       "",
       "Der Wert „1,2,99999“ für --key ist nicht erlaubt; erlaubt sind drei ganze Zahlen von -32768 bis 32767"},
      {{"encrypt", "--cipher", "shift", "--key", "1,2,3", plain},
       nullptr,
       2,
       "",
       "vendolux-cli encrypt: Die Option --mode fehlt (continuous oder lines)."},
      {{"decrypt", "--cipher=shift", "--mode=lines", "--key"},
       nullptr,
       2,
       "",
       "vendolux-cli decrypt: Der Option --key fehlt ihr Wert A,B,C."},
  };
  const std::string archiveBytes = test::ReadFileBytes(archive);
  for (const auto& c : cases) {
    std::string shown;
    for (const std::string& arg : c.args) shown += arg + " ";
    SCOPED_TRACE(shown);
    // members and detect read the LZH archive from standard input when a case gives no input.
    const bool archiveInput = c.args[0] == "members" || c.args[0] == "detect";
    const CliResult run = c.input        ? test::RunCliWithInput(c.args, c.input)
                          : archiveInput ? test::RunCliWithInput(c.args, archiveBytes)
                                         : RunCli(c.args);
    EXPECT_EQ(run.exitCode, c.exitCode) << run.err;
    // An empty expected part is found at position 0 and checks nothing; for failing calls the next
    // check requires empty output.
    EXPECT_NE(run.out.find(c.out), std::string::npos) << run.out;
    if (c.exitCode != 0) {
      EXPECT_EQ(run.out, "");
    }
    if (c.err.empty()) {
      EXPECT_EQ(run.err, "");
    } else {
      EXPECT_NE(run.err.find(c.err), std::string::npos) << run.err;
    }
    // A usage error also carries the command's own usage line.
    if (c.exitCode == 2) {
      EXPECT_NE(run.err.find("\nAufruf: vendolux-cli " + c.args[0] + " "), std::string::npos);
    }
  }
  // No case made a file named "-" in the temporary directory.
  EXPECT_FALSE(std::filesystem::exists(dir.File("-")));

  // Encrypted to standard output: the very bytes of the file it would write, and no name.
  const CliResult piped = RunCli(with("encrypt", {plain, "-"}));
  ASSERT_EQ(RunCli(with("encrypt", {plain, dir.File("klar.enc")})).exitCode, 0);
  EXPECT_EQ(piped.out, test::ReadFileBytes(dir.File("klar.enc")));
  // Exactly klar.txt and klar.enc remain, so encrypting to standard output left no file behind.
  EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir.path()), std::filesystem::directory_iterator()), 2)
      << "no other file is left";
}

TEST(CliUsage, VersionNamesTheRelease) {
  const CliResult run = RunCli({"--version"});
  EXPECT_EQ(run.exitCode, 0);
  // VENDOLUX_VERSION is a string-literal macro joined into the expected text.
  EXPECT_EQ(run.out, "vendolux-cli " VENDOLUX_VERSION "\n");
  EXPECT_EQ(run.err, "");
}

TEST(CliUsage, HelpThatCannotBeWrittenIsAFileErrorAClosedPipeEndsQuietly) {
  // For each option, a full disk gives exit 1 naming the cause, and a closed pipe ends the program
  // by SIGPIPE with no message.
  for (const char* option : {"--help", "-h", "--version"}) {
    const CliResult full = test::RunCliWithBrokenOutput({option}, test::BrokenOutput::kDiskFull);
    EXPECT_EQ(full.exitCode, 1) << option;
    EXPECT_NE(full.err.find("der Datenträger ist voll"), std::string::npos) << full.err;
    const CliResult closed = test::RunCliWithBrokenOutput({option}, test::BrokenOutput::kClosedPipe);
    EXPECT_EQ(closed.signal, SIGPIPE) << option;
    EXPECT_EQ(closed.err, "") << option;
  }
}

// The demo product in a directory of its own, and every command that changes its parameter
// file.
class CliChangingCommandsTest : public ::testing::Test {
 protected:
  // Copies four demo files into a fresh temporary directory and makes two empty subdirectories,
  // whose emptiness the lock test checks.
  CliChangingCommandsTest() {
    namespace fs = std::filesystem;
    const fs::path demo = fs::weakly_canonical(VENDOLUX_FIXTURES "/../../examples/demo");
    for (const char* name : {"demo.vlx", "vendoplan.exe", "liesmich.txt", "auftraege.csv"})
      fs::copy_file(demo / name, dir_.path() / name);
    fs::create_directory(dir_.path() / "kundendiskette");
    fs::create_directory(dir_.path() / "versand");
  }
  // canonical resolves any symlinks in the temporary path, so paths built here match fully
  // resolved ones.
  std::string Directory() const { return std::filesystem::canonical(dir_.path()).string(); }
  std::string Vlx() const { return Directory() + "/demo.vlx"; }
  // Five calls that each change demo.vlx: two forms of disk, import of the orders, resave and
  // release-date.
  std::vector<std::vector<std::string>> Commands() const {
    const std::string orders = Directory() + "/auftraege.csv";
    return {
        {"disk", Vlx(), "--name", "Anna"},   {"disk", Vlx(), "--batch", orders, "--into", Directory() + "/versand"},
        {"import", Vlx(), orders},           {"resave", Vlx()},
        {"release-date", Vlx(), "01.01.27"},
    };
  }
  // Labels a call by its command, plus args[2] when there are more than three arguments. {"disk",
  // Vlx(), "--name", "Anna"} gives "disk --name"; {"import", Vlx(), orders} gives "import".
  static std::string Shown(const std::vector<std::string>& args) {
    return args[0] + (args.size() > 3 ? " " + args[2] : "");
  }

  test::TempDir dir_;
};

// While another program changes the file, every command that would change it too gives up
// after its wait (here none) and changes nothing.
TEST_F(CliChangingCommandsTest, LeaveTheFileAloneWhileAnotherProgramChangesIt) {
  const std::string before = test::ReadFileBytes(Vlx());
  FileChangeLock otherProgram;
  // This process takes the lock first with no wait, and it must succeed. otherProgram lives to the
  // end of the test, so the lock stays held throughout.
  ASSERT_EQ(otherProgram.Lock(Vlx(), std::chrono::milliseconds(0)), FileChangeLock::Result::kLocked);
  ::setenv("VENDOLUX_LOCK_WAIT", "0", 1);
  for (const std::vector<std::string>& args : Commands()) {
    SCOPED_TRACE(Shown(args));
    const CliResult run = RunCli(args);
    EXPECT_EQ(run.exitCode, 1);
    EXPECT_EQ(run.err, "Die Datei " + Vlx() +
                           " wird gerade von einem anderen Programm geändert.\nEs wurde nichts geändert. Versuchen "
                           "Sie es bitte gleich noch einmal.\n");
    // The parameter file keeps every byte.
    EXPECT_EQ(test::ReadFileBytes(Vlx()), before);
  }
  ::unsetenv("VENDOLUX_LOCK_WAIT");
  // The disk calls wrote nothing into either directory.
  EXPECT_TRUE(std::filesystem::is_empty(dir_.path() / "kundendiskette"));
  EXPECT_TRUE(std::filesystem::is_empty(dir_.path() / "versand"));
}

// Each holds the lock from before it reads the file until its last new version has
// replaced it: no other program can change the file in between.
TEST_F(CliChangingCommandsTest, HoldTheLockFromReadingTheFileUntilItIsReplaced) {
  const std::string log = Directory() + "/calls.log";
  test::ProgramStart logged;
  // The preloaded library logs calls to the file named by VENDOLUX_CALL_LOG. ASan's link-order
  // check is turned off because preloading puts another library before its runtime.
  logged.environment = {"LD_PRELOAD=" VENDOLUX_CALL_LOG_LIBRARY, "VENDOLUX_CALL_LOG=" + log,
                        "ASAN_OPTIONS=verify_asan_link_order=0"};
  for (const std::vector<std::string>& args : Commands()) {
    SCOPED_TRACE(Shown(args));
    // Removing the old log makes each command's log stand alone.
    std::filesystem::remove(log);
    const CliResult run = RunCli(args, logged);
    ASSERT_EQ(run.exitCode, 0) << run.err;
    std::vector<std::string> calls;
    std::istringstream text(test::ReadFileBytes(log));
    for (std::string line; std::getline(text, line);) calls.push_back(line);
    // Gives the index of the first matching line, or calls.size() when there is none, so a missing
    // lock, open or unlock line fails the comparisons below.
    const auto first = [&calls](const std::string& call) {
      return std::find(calls.begin(), calls.end(), call) - calls.begin();
    };
    const auto locked = first("lock directory " + Directory());
    const auto read = first("open " + Vlx());
    const auto unlocked = first("unlock directory " + Directory());
    // Stays -1 when no rename or link onto demo.vlx is logged, and then read < replaced fails.
    std::ptrdiff_t replaced = -1;  // the last new version taking the file's name
    for (std::size_t i = 0; i < calls.size(); ++i)
      if ((calls[i].starts_with("renameat ") || calls[i].starts_with("linkat ")) && calls[i].ends_with(" demo.vlx"))
        replaced = static_cast<std::ptrdiff_t>(i);
    std::string shown;
    for (const std::string& call : calls) shown += call + "\n";
    // The required order is lock, then read, then the last replacement, then unlock; the final
    // check proves the unlock was logged at all.
    EXPECT_LT(locked, read) << shown;
    EXPECT_LT(read, replaced) << shown;
    EXPECT_LT(replaced, unlocked) << shown;
    EXPECT_LT(unlocked, static_cast<std::ptrdiff_t>(calls.size())) << shown;
  }
}

// Where a section of the formatted page starts: its heading at the left margin.
std::size_t SectionStart(const std::vector<std::string>& lines, const std::string& heading) {
  // Returns lines.size() when the heading is missing, and callers must check that value.
  for (std::size_t i = 0; i < lines.size(); ++i)
    if (lines[i] == heading) return i;
  return lines.size();
}

TEST(CliManPage, ShowsTheProgramsSynopsisAndDescribesEveryCommand) {
  const test::FormattedPage page = test::FormatManPage(VENDOLUX_MAN_DIR "/vendolux-cli.1");
  ASSERT_EQ(page.status, 0) << page.warnings;
  EXPECT_EQ(page.warnings, "");
  const std::vector<std::string> lines = test::Lines(page.text);
  // at() throws when BEZEICHNUNG is missing or last, instead of reading past the end. The next
  // line must start with seven spaces and the program name.
  EXPECT_EQ(lines.at(SectionStart(lines, "BEZEICHNUNG") + 1).rfind("       vendolux-cli ", 0), 0u);
  EXPECT_NE(page.text.find("Vendolux " VENDOLUX_VERSION), std::string::npos) << "the version in the footer";

  // Line for line what --help prints, indented as a section's text.
  const std::size_t synopsis = SectionStart(lines, "ÜBERSICHT");
  const std::vector<std::string> help = test::Lines(Synopsis());  // the synopsis, not the descriptions
  // Makes sure synopsis + 1 + i exists for every synopsis line; a missing heading gives synopsis =
  // size and fails here.
  ASSERT_LT(synopsis + help.size(), lines.size());
  // Seven spaces go before each synopsis line, so "  vendolux-cli show DATEI.vlx" must appear with
  // nine leading spaces.
  for (std::size_t i = 0; i < help.size(); ++i) EXPECT_EQ(lines[synopsis + 1 + i], "       " + help[i]);

  // Each command of the synopsis has its paragraph under BEFEHLE.
  const std::size_t commands = SectionStart(lines, "BEFEHLE");
  ASSERT_LT(commands, lines.size());
  // The section runs until the next line that is neither empty nor indented, which is the next
  // heading.
  std::size_t end = commands + 1;
  while (end < lines.size() && (lines[end].empty() || lines[end][0] == ' ')) ++end;
  for (const std::string& line : help) {
    const std::string prefix = "  vendolux-cli ";
    // Skips "Aufruf:" and the "--help | --version" line, so only command lines are checked.
    if (line.rfind(prefix, 0) != 0 || line.rfind(prefix + "--", 0) == 0) continue;
    // The name is the text after the prefix up to the next space: "  vendolux-cli release-date
    // DATEI.vlx DATUM" gives "release-date".
    const std::string name = line.substr(prefix.size(), line.find(' ', prefix.size()) - prefix.size());
    bool described = false;
    for (std::size_t i = commands + 1; i < end; ++i)
      described = described || lines[i].rfind("       " + name + " ", 0) == 0;
    EXPECT_TRUE(described) << "no paragraph for " << name;
  }
}

}  // namespace
}  // namespace vlx
