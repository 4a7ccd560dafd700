/*
 * Checks how the command line picks the start mode and the parameter file, how the start directory
 * gets its trailing slash, and the main-mode caption and close question built from a file name.
 */
#include "app/start_up.h"

#include <gtest/gtest.h>

#include "platform/cp1252.h"
#include "support/case_name.h"

namespace vlx {
namespace {

// arguments are the words after the program name; paraFile is empty when no argument is taken as a
// parameter file.
struct CommandLineCase {
  const char* name;
  std::vector<std::string> arguments;
  int startMode;
  std::optional<std::string> paraFile;
};

// Lets gtest print a case by its name.
void PrintTo(const CommandLineCase& c, std::ostream* os) { *os << c.name; }

class CommandLineTest : public ::testing::TestWithParam<CommandLineCase> {};

TEST_P(CommandLineTest, ChoosesModeAndFile) {
  const CommandLineCase& c = GetParam();
  const StartOptions options = ParseCommandLine(c.arguments);
  EXPECT_EQ(options.startMode, c.startMode);
  EXPECT_EQ(options.paraFile, c.paraFile);
}

// Switches match "/lha" and "/krypto" as whole words in any case, and Krypto wins over LHA in
// either order. The file is the first argument ending in ".vlx" in any case, kept as written;
// "prog.vlx.bak" and "/tmp/lha/x.vlx" as a switch do not match.
INSTANTIATE_TEST_SUITE_P(
    Cases, CommandLineTest,
    ::testing::Values(
        CommandLineCase{"Nothing", {}, kStartNormal, std::nullopt},
        CommandLineCase{"FileKeepsItsCase", {"PROG.VLX"}, kStartNormal, "PROG.VLX"},
        CommandLineCase{"NoVlxExtension", {"prog.txt"}, kStartNormal, std::nullopt},
        CommandLineCase{"VlxOnlyInTheMiddle", {"prog.vlx.bak"}, kStartNormal, std::nullopt},
        CommandLineCase{"DotsOfDirectoriesKept", {"/home/a/ver.2/prog.vlx"}, kStartNormal, "/home/a/ver.2/prog.vlx"},
        CommandLineCase{"SwitchInCapitals", {"/LHA"}, kStartLha, std::nullopt},
        CommandLineCase{"Krypto", {"/Krypto"}, kStartKrypto, std::nullopt},
        CommandLineCase{"KryptoWinsOverLha", {"/lha", "/krypto"}, kStartKrypto, std::nullopt},
        CommandLineCase{"KryptoWinsInEitherOrder", {"/krypto", "/lha"}, kStartKrypto, std::nullopt},
        CommandLineCase{"SwitchBeforeFile", {"/lha", "p.vlx"}, kStartLha, "p.vlx"},
        CommandLineCase{"SwitchAfterFile", {"p.vlx", "/krypto"}, kStartKrypto, "p.vlx"},
        CommandLineCase{"PathHoldingSwitchTextIsNoSwitch", {"/tmp/lha/x.vlx"}, kStartNormal, "/tmp/lha/x.vlx"},
        CommandLineCase{"SwitchMustBeWholeWord", {"/lhax", "-/krypto"}, kStartNormal, std::nullopt},
        CommandLineCase{"FirstVlxWins", {"a.txt", "b.VLX", "c.vlx"}, kStartNormal, "b.VLX"},
        CommandLineCase{"BlanksInsideOneWord", {"/home/a/mein produkt.vlx"}, kStartNormal, "/home/a/mein produkt.vlx"}),
    test::ReadableCaseName());

// A slash is added only when missing, and an empty directory becomes "/".
TEST(StartDirectoryTest, EndsWithExactlyOneSlash) {
  EXPECT_EQ(MakeStartDirectory("/"), "/");
  EXPECT_EQ(MakeStartDirectory("/home/anna"), "/home/anna/");
  EXPECT_EQ(MakeStartDirectory("/home/anna/"), "/home/anna/");
  EXPECT_EQ(MakeStartDirectory(""), "/");
}

// A name holding '*' anywhere counts as untitled and shows "(unbenannt)".
TEST(MainTextsTest, CaptionShowsUntitledWhileNameHoldsStar) {
  EXPECT_EQ(MainModeCaption("*.vlx"), "Vendolux: (unbenannt)");
  EXPECT_EQ(MainModeCaption("/x/*/a.vlx"), "Vendolux: (unbenannt)");
  EXPECT_EQ(MainModeCaption("/home/Anna/Prog.vlx"), "Vendolux: /home/Anna/Prog.vlx");
}

// The question names the file exactly as given, upper-case extension included, and drops the name
// for an untitled "*.vlx".
TEST(MainTextsTest, CloseQuestionNamesTheFileAsItIs) {
  EXPECT_EQ(CloseQueryText("*.vlx"), Ansi("Änderungen sichern?"));
  EXPECT_EQ(CloseQueryText("/home/Anna/Prog.VLX"), Ansi("Änderungen an /home/Anna/Prog.VLX sichern?"));
}

}  // namespace
}  // namespace vlx
