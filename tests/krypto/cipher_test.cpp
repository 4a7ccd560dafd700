/*
 * Tests the two key-stream rules of the text ciphers and the four in-place text operations built
 * on them. CaesarOffset gives k1(i+1)(i+2) + k2(i+3) + k3 + 4 for position i, and ShiftStep
 * advances a 16-bit register. The text tests go through Apply, which narrows int keys to int16 and
 * passes 32 and 255 as the range. They compare results with hand-worked values, with the
 * byte-by-byte rules in krypto_reference.h and with encrypt-then-decrypt round trips.
 */
#include "krypto/cipher.h"

#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <random>
#include <string>

#include "krypto/krypto_reference.h"

namespace vlx {
namespace {

TEST(CaesarOffset, FollowsTheFormulaWithTheConstantFour) {
  struct Case {
    std::uint64_t i;
    std::int16_t k1, k2, k3;
    std::int64_t expected;
  };
  const Case cases[] = {
      {0, 0, 0, 0, 4},                     // the constant alone
      {0, 1, 1, 1, 10},                    // 1*1*2 + 1*3 + 1 + 4
      {1, 1, 1, 1, 15},                    // 1*2*3 + 1*4 + 1 + 4
      {5, -3, 7, -16, -82},                // -3*6*7 + 7*8 - 16 + 4
      {1000, 16, -16, 16, 16032004},       // 16*1001*1002 - 16*1003 + 16 + 4
      {100000, -16, 0, 0, -160004800028},  // -16*100001*100002 + 4
      {215, 16, 16, 16, 753460},           // 16*216*217 + 16*218 + 16 + 4
  };
  for (const Case& c : cases)
    EXPECT_EQ(CaesarOffset(c.i, c.k1, c.k2, c.k3), c.expected) << "i=" << c.i << " k1=" << c.k1;
}

TEST(CaesarOffset, KeepsItsValueModulo65536FarIntoAFile) {
  // 32767 (i+1)(i+2) leaves 64 bits here; only K modulo 65536 is ever used.
  // i+1 = 61953, i+2 = 61954 (mod 65536); their product = 54786; 32767 * 54786 = -54786
  // = 10750; plus 4 gives 10754.
  EXPECT_EQ(static_cast<std::uint64_t>(CaesarOffset(5'000'000'000ULL, 32767, 0, 0)) % 65536, 10754u);
}

// ShiftStep shifts s right by one, keeping the sign, then sets bit 7 when bits f1 and f2 of the
// old s are both clear and clears it otherwise; s = 0, f1 = 0, f2 = 1 gives 0 with bit 7 set, 128.
TEST(ShiftStep, FeedsTheNorOfTwoBitsIntoBit7) {
  struct Case {
    std::int16_t s, f1, f2, expected;
  };
  const Case cases[] = {
      {0, 0, 1, 128},                      // both bits clear: 1 into bit 7
      {129, 0, 7, 64},                     // bit 0 set: 0 into bit 7
      {2, 1, 1, 1},                        // f1 = f2, the bit set
      {254, 0, 0, 255},                    // 127 | 128
      {127, 7, 7, 191},                    // bit 7 clear: 63 | 128
      {255, 3, 5, 127},   {256, 8, 0, 0},  // start value beyond 8 bits: bit 8 set, 128 loses bit 7
      {-2, 0, 0, -1},                      // the shift keeps the sign; bit 7 becomes 1
      {-1, 15, 15, -129},                  // bit 15 (the sign) set: bit 7 cleared, 0xFF7F
      {1, 16, -1, 128},                    // positions a 16-bit register lacks count as clear bits
  };
  for (const Case& c : cases)
    EXPECT_EQ(ShiftStep(c.s, c.f1, c.f2), c.expected) << "s=" << c.s << " f1=" << c.f1 << " f2=" << c.f2;
}

// Runs 8 × 8 × 256 = 16384 walks, one for every 8-bit start and every pair of feedback positions
// 0..7. Each state must stay in 0..255, the cycle must begin within the first 16 states, and it
// must hold 2 to 16 states.
TEST(ShiftStep, EightBitRegisterEntersACycleOfTwoToSixteenStatesWithinFifteenSteps) {
  for (int f1 = 0; f1 < 8; ++f1) {
    for (int f2 = 0; f2 < 8; ++f2) {
      for (int start = 0; start < 256; ++start) {
        // States are collected until the next one repeats. Since the collected states all differ,
        // the one match marks where the cycle begins, and the states from there on form it.
        std::vector<int> states{start};
        int cycleStart = -1;
        while (cycleStart < 0) {
          const int next = ShiftStep(static_cast<std::int16_t>(states.back()), static_cast<std::int16_t>(f1),
                                     static_cast<std::int16_t>(f2));
          ASSERT_GE(next, 0);
          ASSERT_LE(next, 255);
          for (std::size_t j = 0; j < states.size(); ++j)
            if (states[j] == next) cycleStart = static_cast<int>(j);
          if (cycleStart < 0) states.push_back(next);
        }
        const int cycleLength = static_cast<int>(states.size()) - cycleStart;
        EXPECT_LE(cycleStart, 15) << start << ' ' << f1 << ' ' << f2;
        EXPECT_GE(cycleLength, 2) << start << ' ' << f1 << ' ' << f2;
        EXPECT_LE(cycleLength, 16) << start << ' ' << f1 << ' ' << f2;
      }
    }
  }
}

enum class TextOp { kCaesarEncrypt, kCaesarDecrypt, kShiftEncrypt, kShiftDecrypt };

// Takes text by value and lets the chosen function rewrite its buffer in place, so the caller's
// string stays as it was and the changed copy is returned.
std::string Apply(TextOp op, std::string text, int a, int b, int c) {
  const auto k1 = static_cast<std::int16_t>(a), k2 = static_cast<std::int16_t>(b), k3 = static_cast<std::int16_t>(c);
  switch (op) {
    case TextOp::kCaesarEncrypt:
      CaesarEncryptText(text.data(), k1, k2, k3, 32, 255);
      break;
    case TextOp::kCaesarDecrypt:
      CaesarDecryptText(text.data(), k1, k2, k3, 32, 255);
      break;
    case TextOp::kShiftEncrypt:
      ShiftEncryptText(text.data(), k1, k2, k3, 32, 255);
      break;
    case TextOp::kShiftDecrypt:
      ShiftDecryptText(text.data(), k1, k2, k3, 32, 255);
      break;
  }
  return text;
}

// Worked: 'A' is 65, which is 33 above 32, and K(0) = 4 gives 32 + 37 = 69, 'E'; byte 255 gives 32
// + (223 + 4) mod 224 = 35, '#'.
TEST(TextOperations, HandComputedResults) {
  struct Case {
    const char* what;
    TextOp op;
    int a, b, c;
    std::string input, expected;
  };
  const Case cases[] = {
      {"key term 4 moves up 4 places", TextOp::kCaesarEncrypt, 0, 0, 0, "A", "E"},
      {"255 wraps round to 35", TextOp::kCaesarEncrypt, 0, 0, 0, "\xff", "#"},
      {"K = 10, 15, 22", TextOp::kCaesarEncrypt, 1, 1, 1, "abc", "kqy"},
      {"and back", TextOp::kCaesarDecrypt, 1, 1, 1, "kqy", "abc"},
      {"32 - 4 wraps to 252", TextOp::kCaesarDecrypt, 0, 0, 0, " ", "\xfc"},
      // s = 0, 128, 192, 224 (f1 = 0, f2 = 1); 33 + s modulo 224 = 33, 161, 1, 33
      {"register states", TextOp::kShiftEncrypt, 0, 0, 1, "AAAA", "A\xc1!A"},
      {"register back", TextOp::kShiftDecrypt, 0, 0, 1, "A\xc1!A", "AAAA"},
      {"empty text", TextOp::kShiftEncrypt, 7, 2, 3, "", ""},
  };
  for (const Case& c : cases) EXPECT_EQ(Apply(c.op, c.input, c.a, c.b, c.c), c.expected) << c.what;
}

// Seed 7 makes the 200 rounds repeatable. Bytes start at 1, so no NUL cuts a text short; even
// rounds draw keys over the whole int16 range, odd rounds in -20..20.
TEST(TextOperations, MatchTheRulesCharacterByCharacter) {
  std::mt19937 random(7);
  std::uniform_int_distribution<int> byte(1, 255), key(-32768, 32767), small(-20, 20), length(0, 700);
  for (int round = 0; round < 200; ++round) {
    std::string text(static_cast<std::size_t>(length(random)), ' ');
    for (char& ch : text) ch = static_cast<char>(byte(random));
    const bool wide = round % 2 == 0;
    const int a = wide ? key(random) : small(random), b = wide ? key(random) : small(random),
              c = wide ? key(random) : small(random);
    // The same three numbers serve as Caesar keys and as shift start and feedback positions. b %
    // 18 and c % 18 lie in -17..17, so positions below 0 and above 15, which count as clear bits,
    // are covered too.
    test::ref::Keys keys{a, b, c, a, b % 18, c % 18};
    EXPECT_EQ(Apply(TextOp::kCaesarEncrypt, text, a, b, c), test::ref::Text(text, true, true, keys));
    EXPECT_EQ(Apply(TextOp::kCaesarDecrypt, text, a, b, c), test::ref::Text(text, true, false, keys));
    EXPECT_EQ(Apply(TextOp::kShiftEncrypt, text, a, b % 18, c % 18), test::ref::Text(text, false, true, keys));
    EXPECT_EQ(Apply(TextOp::kShiftDecrypt, text, a, b % 18, c % 18), test::ref::Text(text, false, false, keys));
  }
}

// Encryption lands every byte in 32..255. Decryption therefore gives back bytes 32..255 unchanged,
// but a control byte c below 32 comes back as c + 224, which expected records.
TEST(TextOperations, DecryptionRestoresTextCharactersAndMovesControlCharactersUp) {
  std::string all;
  // Bytes 1 to 255, once each; NUL is left out because the text functions stop at it.
  for (int c = 1; c < 256; ++c) all += static_cast<char>(c);
  // Long lines with large keys: the key term leaves 16 bits, yet decryption restores.
  const std::string line = std::string(3000, '\xff') + all + all;
  std::string expected = line;
  for (char& ch : expected)
    if (static_cast<unsigned char>(ch) < 32)
      ch = static_cast<char>(static_cast<unsigned char>(ch) + 224);  // tab -> 233
  // Key triples from zeros to the int16 extremes; past the 3000 leading bytes, the term for the
  // larger keys far exceeds 16 bits.
  for (const auto& [a, b, c] :
       {std::array{0, 0, 0}, std::array{16, 16, 16}, std::array{-16, 5, -16}, std::array{32767, -32768, 32767}}) {
    EXPECT_EQ(Apply(TextOp::kCaesarDecrypt, Apply(TextOp::kCaesarEncrypt, line, a, b, c), a, b, c), expected);
  }
  for (const auto& [s, f1, f2] : {std::array{0, 0, 0}, std::array{0xA5, 3, 6}, std::array{255, 7, 7}}) {
    EXPECT_EQ(Apply(TextOp::kShiftDecrypt, Apply(TextOp::kShiftEncrypt, line, s, f1, f2), s, f1, f2), expected);
  }
}

TEST(TextOperations, KeyTermIsReducedTo16Bits) {
  // K(0) = 36 for keys 16, 0, 0: a blank becomes 68. K(100) = 16*101*102 + 4 = 164836,
  // -31772 in 16 bits; for "A" 33 - 31772 = -31739 = 69 mod 224, giving 101 ("e").
  const std::string encrypted = Apply(TextOp::kCaesarEncrypt, std::string(100, ' ') + "A", 16, 0, 0);
  ASSERT_EQ(encrypted.size(), 101u);
  EXPECT_EQ(encrypted[0], 'D');
  EXPECT_EQ(encrypted[100], 'e');
}

TEST(TextOperations, SumBeyond16BitsIsNotReduced) {
  // K(215) for keys 16, 16, 16 is 753460 = 32564 in 16 bits. With character 255 the sum
  // 223 + 32564 = 32787 leaves 16 bits; unreduced, 32787 mod 224 = 83 gives 115.
  const std::string line(216, '\xff');
  const std::string encrypted = Apply(TextOp::kCaesarEncrypt, line, 16, 16, 16);
  ASSERT_EQ(encrypted.size(), 216u);
  EXPECT_EQ(static_cast<unsigned char>(encrypted[215]), 115);
  // Despite the unreduced sum, decryption restores all 216 bytes of 255.
  EXPECT_EQ(Apply(TextOp::kCaesarDecrypt, encrypted, 16, 16, 16), line);
}

TEST(TextOperations, StopAtTheFirstNul) {
  std::string text("ab\0cd", 5);
  // Called without the range arguments, so the function's own defaults apply. Zero keys make every
  // term 4, so a and b become e and f, and the bytes after the NUL stay as they were.
  CaesarEncryptText(text.data(), 0, 0, 0);
  EXPECT_EQ(text, std::string("ef\0cd", 5));
}

}  // namespace
}  // namespace vlx
