// vendolux-cli's synopsis on --help and on wrong calls, its version, and its manual page.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "support/cli_runner.h"
#include "support/man_page.h"
#include "platform/version.h"

namespace vlx {
namespace {

using test::CliResult;
using test::RunCli;

std::string Synopsis() {
  const CliResult help = RunCli({"--help"});
  EXPECT_EQ(help.exitCode, 0);
  EXPECT_EQ(help.err, "");
  return help.out;
}

TEST(CliUsage, HelpPrintsTheSynopsisOfEveryCall) {
  const std::string synopsis = Synopsis();
  EXPECT_EQ(synopsis.rfind("Aufruf:\n", 0), 0u) << synopsis;
  for (const char* line : {"  vendolux-cli show DATEI.vlx\n", "  vendolux-cli release-date DATEI.vlx DATUM\n",
                           "  vendolux-cli --help | --version\n"})
    EXPECT_NE(synopsis.find(line), std::string::npos) << line;
}

TEST(CliUsage, WrongCallsPrintTheSameSynopsisOnTheErrorStream) {
  const std::string synopsis = Synopsis();
  const std::vector<std::vector<std::string>> calls = {
      {}, {"hilfe"}, {"--hilfe"}, {"-h"}, {"--HELP"}, {"--help", "show"}, {"--version", "--help"}, {""}};
  for (const auto& call : calls) {
    const CliResult run = RunCli(call);
    const std::string shown = call.empty() ? "(nichts)" : call[0];
    EXPECT_EQ(run.exitCode, 2) << shown;
    EXPECT_EQ(run.out, "") << shown;
    EXPECT_EQ(run.err, synopsis) << shown;
  }
}

TEST(CliUsage, VersionNamesTheRelease) {
  const CliResult run = RunCli({"--version"});
  EXPECT_EQ(run.exitCode, 0);
  EXPECT_EQ(run.out, "vendolux-cli " VENDOLUX_VERSION "\n");
  EXPECT_EQ(run.err, "");
}

TEST(CliUsage, HelpThatCannotBeWrittenIsAFileError) {
  for (const char* option : {"--help", "--version"}) {
    const CliResult run = test::RunCliWithBrokenOutput({option}, test::BrokenOutput::kDiskFull);
    EXPECT_EQ(run.exitCode, 1) << option;
    EXPECT_NE(run.err.find("der Datenträger ist voll"), std::string::npos) << run.err;
  }
}

// Where a section of the formatted page starts: its heading at the left margin.
std::size_t SectionStart(const std::vector<std::string>& lines, const std::string& heading) {
  for (std::size_t i = 0; i < lines.size(); ++i)
    if (lines[i] == heading) return i;
  return lines.size();
}

TEST(CliManPage, ShowsTheProgramsSynopsisAndDescribesEveryCommand) {
  const test::FormattedPage page = test::FormatManPage(VENDOLUX_MAN_DIR "/vendolux-cli.1");
  ASSERT_EQ(page.status, 0) << page.warnings;
  EXPECT_EQ(page.warnings, "");
  const std::vector<std::string> lines = test::Lines(page.text);
  EXPECT_EQ(lines.at(SectionStart(lines, "BEZEICHNUNG") + 1).rfind("       vendolux-cli ", 0), 0u);
  EXPECT_NE(page.text.find("Vendolux " VENDOLUX_VERSION), std::string::npos) << "the version in the footer";

  // Line for line what --help prints, indented as a section's text.
  const std::size_t synopsis = SectionStart(lines, "ÜBERSICHT");
  const std::vector<std::string> help = test::Lines(Synopsis());
  ASSERT_LT(synopsis + help.size(), lines.size());
  for (std::size_t i = 0; i < help.size(); ++i) EXPECT_EQ(lines[synopsis + 1 + i], "       " + help[i]);

  // Each command of the synopsis has its paragraph under BEFEHLE.
  const std::size_t commands = SectionStart(lines, "BEFEHLE");
  ASSERT_LT(commands, lines.size());
  std::size_t end = commands + 1;
  while (end < lines.size() && (lines[end].empty() || lines[end][0] == ' ')) ++end;
  for (const std::string& line : help) {
    const std::string prefix = "  vendolux-cli ";
    if (line.rfind(prefix, 0) != 0 || line.rfind(prefix + "--", 0) == 0) continue;
    const std::string name = line.substr(prefix.size(), line.find(' ', prefix.size()) - prefix.size());
    bool described = false;
    for (std::size_t i = commands + 1; i < end; ++i) described = described || lines[i].rfind("       " + name + " ", 0) == 0;
    EXPECT_TRUE(described) << "no paragraph for " << name;
  }
}

}  // namespace
}  // namespace vlx
