/*
 * Checks the code-page text helpers against tables written out in the tests: byte-wise
 * lower-casing, wildcard detection, DOS-style file pattern matching and printf-style formatting
 * into a string of the needed length. The pattern cases run as a parameter table, and each is
 * printed through Cp1252ToUtf8 so gtest output stays readable for non-ASCII names.
 */
#include "platform/ansi_text.h"

#include <gtest/gtest.h>

#include "platform/cp1252.h"
#include "support/case_name.h"

namespace vlx {
namespace {

TEST(AnsiLower, FollowsTheCodePageTable) {
  // The expected value is built independently of AnsiLower. ASCII A–Z and 0xC0–0xDE except 0xD7
  // move up by 32, so 0xC0 becomes 0xE0. Four bytes in the 0x80–0x9F block have their own
  // partners. Every other byte, 0xD7 included, stays as it is.
  for (int b = 0; b < 256; ++b) {
    const char c = static_cast<char>(b);
    int expected = b;
    if ((b >= 'A' && b <= 'Z') || (b >= 0xC0 && b <= 0xDE && b != 0xD7)) expected = b + 32;
    if (b == 0x8A) expected = 0x9A;
    if (b == 0x8C) expected = 0x9C;
    if (b == 0x8E) expected = 0x9E;
    if (b == 0x9F) expected = 0xFF;
    EXPECT_EQ(static_cast<unsigned char>(AnsiLower(c)), expected) << "byte " << b;
  }
  // 0xD7 lies inside the shifted range, yet the whole-string conversion keeps it unchanged too.
  EXPECT_EQ(AnsiLowerCase("M\xDC"
                          "LLER \xD7 /LHA"),
            "m\xFC"
            "ller \xD7 /lha");
  EXPECT_TRUE(AnsiEqualsIgnoreCase("/KRYPTO", "/krypto"));
  // A prefix is not equal, so the lengths must match as well.
  EXPECT_FALSE(AnsiEqualsIgnoreCase("/krypt", "/krypto"));
}

TEST(ContainsWildcard, MarksUnchosenPaths) {
  EXPECT_TRUE(ContainsWildcard("*.exe"));
  EXPECT_TRUE(ContainsWildcard("/home/a/*"));
  EXPECT_FALSE(ContainsWildcard("/home/a/prog.exe"));
  EXPECT_FALSE(ContainsWildcard(""));
}

struct PatternCase {
  const char* name;
  const char* pattern;
  bool matches;
};

// An empty name would print as nothing, so it gets a label; names and patterns are CP1252 and are
// converted for output.
void PrintTo(const PatternCase& c, std::ostream* os) {
  *os << (*c.name ? Cp1252ToUtf8(c.name) : "empty name") << " ~ " << Cp1252ToUtf8(c.pattern);
}

class FilePattern : public ::testing::TestWithParam<PatternCase> {};

TEST_P(FilePattern, MatchesLikeDos) {
  const auto& c = GetParam();
  EXPECT_EQ(MatchesFilePattern(c.name, c.pattern), c.matches) << c.name << " ~ " << c.pattern;
}

// A name without a dot still matches "*.*". A second extension defeats "*.vlx". ";" separates
// alternative patterns, and "?" needs exactly one character. Case is ignored beyond ASCII too.
INSTANTIATE_TEST_SUITE_P(
    Cases, FilePattern,
    ::testing::Values(PatternCase{"demo.vlx", "*.vlx", true}, PatternCase{"DEMO.VLX", "*.vlx", true},
                      PatternCase{"demo.vlx.bak", "*.vlx", false}, PatternCase{"demo", "*.*", true},
                      PatternCase{"a.b.c", "*.*", true}, PatternCase{"abc.txt", "a?c.txt", true},
                      PatternCase{"ac.txt", "a?c.txt", false}, PatternCase{"x.lzh", "*.exe;*.lzh", true},
                      PatternCase{"x.zip", "*.exe;*.lzh", false}, PatternCase{"anything", "*", true},
                      PatternCase{"", "*", true},
                      PatternCase{"Br\xDC"
                                  "CKE.TXT",
                                  "br\xFC"
                                  "cke.txt",
                                  true}),
    test::ReadableCaseName());

TEST(Format, GrowsToTheNeededLength) {
  EXPECT_EQ(Format("%02d.%02d.%02d", 7, 3, 26), "07.03.26");
  // 5000 characters checks that the result is not cut at some initial buffer size.
  EXPECT_EQ(Format("%s", std::string(5000, 'x').c_str()).size(), 5000u);
  EXPECT_EQ(Format("%s", ""), "");
  // 0xFFFF & -2 clears only the lowest bit, giving 0xFFFE, printed as four upper-case hex digits.
  EXPECT_EQ(Format("%04X", 0xFFFF & -2), "FFFE");
}

}  // namespace
}  // namespace vlx
