/*
 * Tests CaseName on a table of printed texts, including bytes outside the spelled-out sequences.
 * It also tests ReadableCaseName on a parameter with its own PrintTo, a tuple of such a parameter
 * and a bool, and an integer.
 */
#include "support/case_name.h"

#include <gtest/gtest.h>

#include <cstddef>
#include <ostream>
#include <string>
#include <tuple>

namespace vlx {
namespace {

TEST(CaseName, KeepsLettersAndDigitsAndJoinsTheRestWithOneUnderscore) {
  const struct {
    const char* printed;
    const char* name;
  } cases[] = {
      {"Abc123", "Abc123"},
      {"missing source", "missing_source"},
      {"symbolic link into another directory: the file it names",
       "symbolic_link_into_another_directory_the_file_it_names"},
      {"  -49.5 ", "49_5"},
      {"a\r\n\tb", "a_b"},
      {"(NewFile, Named)", "NewFile_Named"},
      {"M\xC3\xBCller", "Mueller"},
      {"\xC3\x84\xC3\x96\xC3\x9C\xC3\xA4\xC3\xB6\xC3\xBC\xC3\x9F", "AeOeUeaeoeuess"},
      {"Gr\xFC\xDF"
       "e",
       "Gr_e"},                 // CP1252 bytes are no letters
      {"\xE2\x82\xAC 5", "5"},  // other UTF-8 neither
      {"Stra\xC3", "Stra"},     // a sequence cut at the end
      {"", "Empty"},
      {"/", "x2F"},
      {"...", "x2E2E2E"},
      {"\xC5\xA0", "xC5A0"},
  };
  for (const auto& c : cases) EXPECT_EQ(test::CaseName(c.printed), c.name) << c.printed;
}

struct Case {
  const char* what;
  int size;
};

// The static_assert in ReadableCaseName requires this PrintTo; `size` is not printed, so it never
// appears in a name.
void PrintTo(const Case& c, std::ostream* os) { *os << c.what; }

TEST(ReadableCaseName, NamesTheParameterAsItIsPrinted) {
  const test::ReadableCaseName name;
  // The index passed to TestParamInfo never affects the name; only the printed parameter does.
  EXPECT_EQ(name(::testing::TestParamInfo<Case>({"read-only target", 3}, 0)), "read_only_target");
  // The tuple's printed elements are joined, so the bool's "true" follows the case's own text.
  EXPECT_EQ(name(::testing::TestParamInfo<std::tuple<Case, bool>>({{"hard link", 1}, true}, 5)), "hard_link_true");
  EXPECT_EQ(name(::testing::TestParamInfo<std::size_t>((3 << 20) + 5, 7)), "3145733");
  EXPECT_EQ(name(::testing::TestParamInfo<Case>({"", 0}, 2)), "Empty");
}

}  // namespace
}  // namespace vlx
