/*
 * Checks that RunKryptoOperation sends each combination of cipher number, mode and direction to
 * the matching file operation, with that operation's keys. All eight combinations run on the same
 * input and write to one output file. Each output is compared byte for byte with the reference
 * implementation's result for the same six key numbers.
 */
#include "krypto/cipher_choice.h"

#include <gtest/gtest.h>

#include <string>

#include "krypto/krypto_reference.h"
#include "support/temp_dir.h"

namespace vlx {
namespace {

// Discards progress reports because only the output bytes are checked here.
struct NoProgress : ProgressReceiver {
  void ShowPercent(int) override {}
};

// Each cipher, mode and direction reaches its own operation, with its own keys.
TEST(CipherChoiceTest, EachChoiceRunsItsOperation) {
  test::TempDir dir;
  const std::string input = dir.File("Brief.txt");
  const std::string output = dir.File("Brief.enc");
  const std::string data = "Sehr geehrte Frau M\xFCller,\r\nanbei die Rechnung.\r\n\x01\xFF";
  test::WriteFileBytes(input, data);
  // refKeys repeats the six numbers of keys in the reference's flat order, so both sides encrypt
  // with identical values.
  const KryptoKeys keys{{7, -3, 12}, {0xA5, 3, 6}};
  const test::ref::Keys refKeys{7, -3, 12, 0xA5, 3, 6};
  for (int cipher : {kCipherCaesar, kCipherShiftRegister}) {
    for (KryptoMode mode : {KryptoMode::Continuous, KryptoMode::Lines}) {
      for (KryptoDirection direction : {KryptoDirection::Encrypt, KryptoDirection::Decrypt}) {
        const bool caesar = cipher == kCipherCaesar;
        const bool lines = mode == KryptoMode::Lines;
        const bool encrypt = direction == KryptoDirection::Encrypt;
        NoProgress progress;
        // ASSERT stops the loops at the first failing combination, because a later comparison
        // would otherwise read a stale output file.
        ASSERT_EQ(RunKryptoOperation(cipher, mode, direction, keys, progress, input, output), kKryptoDone);
        const test::ref::Result expected = lines ? test::ref::Lines(data, caesar, encrypt, refKeys)
                                                 : test::ref::Continuous(data, caesar, encrypt, refKeys);
        EXPECT_EQ(test::ReadFileBytes(output), expected.output)
            << "cipher " << cipher << (lines ? " lines" : " continuous") << (encrypt ? " encrypt" : " decrypt");
      }
    }
  }
}

}  // namespace
}  // namespace vlx
