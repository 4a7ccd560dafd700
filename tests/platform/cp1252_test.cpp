/*
 * Checks the conversion between CP1252 bytes and UTF-8 in both directions. It covers a parameter
 * table of texts, a round trip of all 256 bytes, and refusal of text the code page cannot hold or
 * of malformed UTF-8. It also covers the length of one UTF-8 sequence, and Ansi, which replaces
 * instead of refusing.
 */
#include "platform/cp1252.h"

#include <gtest/gtest.h>

#include "support/case_name.h"

namespace vlx {
namespace {

struct RoundTripCase {
  const char* cp1252;
  const char* utf8;
};

// The CP1252 bytes as the table writes them: "M\xFCller".
void PrintTo(const RoundTripCase& c, std::ostream* os) {
  // Bytes from 0x80 up print as a \xHH escape, so case output stays ASCII. For example, 0xFC
  // becomes \xFC via kHex[0xF] and kHex[0xC].
  static constexpr char kHex[] = "0123456789ABCDEF";
  for (const char* p = c.cp1252; *p; ++p) {
    const auto byte = static_cast<unsigned char>(*p);
    if (byte < 0x80) {
      *os << *p;
    } else {
      *os << "\\x" << kHex[byte >> 4] << kHex[byte & 0xF];
    }
  }
}

class Cp1252RoundTrip : public ::testing::TestWithParam<RoundTripCase> {};

TEST_P(Cp1252RoundTrip, ConvertsBothWays) {
  const auto& c = GetParam();
  EXPECT_EQ(Cp1252ToUtf8(c.cp1252), c.utf8);
  // Utf8ToCp1252 returns an optional, hence the comparison against a std::string.
  EXPECT_EQ(Utf8ToCp1252(c.utf8), std::string(c.cp1252));
}

// The last case maps the bytes 0x81, 0x8D, 0x8F, 0x90 and 0x9D to the code points of the same
// value, so these bytes survive the round trip as well.
INSTANTIATE_TEST_SUITE_P(Texts, Cp1252RoundTrip,
                         ::testing::Values(RoundTripCase{"", ""}, RoundTripCase{"Abc 123", "Abc 123"},
                                           RoundTripCase{"M\xFCller", "Müller"},
                                           RoundTripCase{"Stra\xDF"
                                                         "e",
                                                         "Straße"},
                                           RoundTripCase{"\x80 5", "€ 5"}, RoundTripCase{"\x8A\x9A\x9F\xFF", "ŠšŸÿ"},
                                           RoundTripCase{"\x84Zitat\x93", "„Zitat“"},
                                           RoundTripCase{"\x81\x8D\x8F\x90\x9D", "\u0081\u008D\u008F\u0090\u009D"}),
                         test::ReadableCaseName());

TEST(Cp1252, EveryByteSurvivesTheRoundTrip) {
  std::string all;
  // All 256 byte values, 0 included, go into one string.
  for (int b = 0; b < 256; ++b) all += static_cast<char>(b);
  EXPECT_EQ(Utf8ToCp1252(Cp1252ToUtf8(all)), all);
}

TEST(Cp1252, RefusesWhatItCannotHoldOrMalformedUtf8) {
  // An incomplete tail, a lone lead byte, an overlong encoding and a surrogate all count as
  // malformed. Characters the code page lacks are refused the same way.
  for (const char* bad : {"日本", "\xC3", "\xE2\x82", "\xFF", "\xC0\x80", "\xED\xA0\x80", "Ω"})
    EXPECT_FALSE(Utf8ToCp1252(bad).has_value()) << bad;
}

TEST(Cp1252, Utf8SequenceLength) {
  const struct {
    const char* text;
    std::size_t pos;
    std::size_t length;
  } cases[] = {
      {"a", 0, 1},
      {"\xC3\xBC", 0, 2},
      {"x\xE2\x82\xAC", 1, 3},
      {"\xF0\x9F\x98\x80", 0, 4},
      {"\xC3\xBC", 1, 0},      // a continuation byte starts nothing
      {"\xFC", 0, 0},          // CP1252 "ü"
      {"\xE2\x82", 0, 0},      // cut at the end
      {"\xC0\x80", 0, 0},      // overlong
      {"\xED\xA0\x80", 0, 0},  // surrogate
      {"a", 1, 0},             // behind the end
  };
  // 0 means no valid sequence starts at pos, which includes pos at or past the end.
  for (const auto& c : cases) EXPECT_EQ(Utf8SequenceLength(c.text, c.pos), c.length) << c.text << " " << c.pos;
}

TEST(Cp1252, AnsiReplacesWhatItCannotHold) {
  EXPECT_EQ(Ansi("Prüfen Sie"),
            "Pr\xFC"
            "fen Sie");
  // One '?' replaces the three-byte character, not one per byte.
  EXPECT_EQ(Ansi("a日b"), "a?b");
}

}  // namespace
}  // namespace vlx
