/*
 * Checks SplitCommandLine against a table of lines and the words they must give. Blanks, tabs and
 * line ends separate words. Quotes group text and can start or stop inside a word, and an unclosed
 * quote runs to the end. "@" is kept as plain text. Inside quotes a doubled quote gives one
 * literal quote, so """" becomes a single ". Outside quotes "" is an empty word on its own, or
 * nothing when it touches text.
 */
#include "platform/command_line.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "support/case_name.h"

namespace vlx {
namespace {

struct SplitCase {
  const char* name;
  const char* line;
  std::vector<std::string> words;
};

void PrintTo(const SplitCase& c, std::ostream* os) { *os << c.name; }

class SplitCommandLineTest : public ::testing::TestWithParam<SplitCase> {};

// Compares the whole word vector, so an extra or missing empty word counts as a difference.
TEST_P(SplitCommandLineTest, Words) { EXPECT_EQ(SplitCommandLine(GetParam().line), GetParam().words); }

INSTANTIATE_TEST_SUITE_P(
    Cases, SplitCommandLineTest,
    ::testing::Values(SplitCase{"Empty", "", {}}, SplitCase{"OnlyBlanks", "  \t ", {}},
                      SplitCase{"OneWord", "notepad.exe", {"notepad.exe"}},
                      SplitCase{"RunsOfBlanksAndTabs", "  lha  a\t/x/a.lzh  ", {"lha", "a", "/x/a.lzh"}},
                      SplitCase{
                          "QuotedBlank", "editor \"/home/a/mein brief.enc\"", {"editor", "/home/a/mein brief.enc"}},
                      SplitCase{"QuotesInsideAWord", "a\"b c\"d e", {"ab cd", "e"}},
                      SplitCase{"EmptyQuotedWord", "x \"\" y", {"x", "", "y"}},
                      SplitCase{"UnclosedQuoteRunsToTheEnd", "x \"a b", {"x", "a b"}},
                      SplitCase{"ResponseFile", "/opt/lha @/opt/response.txt", {"/opt/lha", "@/opt/response.txt"}},
                      SplitCase{"LineEndsSeparate", "u a.lzh\r\n\"x y.txt\"\n", {"u", "a.lzh", "x y.txt"}},
                      SplitCase{"DoubledQuoteInsideQuotes", "a \"sag \"\"hi\"\"\" \"\"\"\"", {"a", "sag \"hi\"", "\""}},
                      SplitCase{"DoubledQuoteOutsideQuotesIsAnEmptyWord", "a \"\" b\"\"c", {"a", "", "bc"}}),
    test::ReadableCaseName());

}  // namespace
}  // namespace vlx
