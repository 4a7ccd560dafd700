/*
 * Chooses, by cipher, mode and direction, one of the eight file operations and hands it only the
 * chosen cipher's key.
 */
#include "krypto/cipher_choice.h"

namespace vlx {

int RunKryptoOperation(int cipher, KryptoMode mode, KryptoDirection direction, const KryptoKeys& keys,
                       ProgressReceiver& progress, std::string_view input, std::string_view output) {
  const bool encrypt = direction == KryptoDirection::Encrypt;
  const bool lines = mode == KryptoMode::Lines;
  if (cipher == kCipherCaesar) {
    const CaesarKey& key = keys.caesar;
    if (lines)
      return encrypt ? CaesarEncryptLines(progress, input, output, key)
                     : CaesarDecryptLines(progress, input, output, key);
    return encrypt ? CaesarEncryptFile(progress, input, output, key) : CaesarDecryptFile(progress, input, output, key);
  }
  // Any cipher value other than kCipherCaesar, not only kCipherShiftRegister, reaches the
  // shift-register operations.
  const ShiftKey& key = keys.shift;
  if (lines)
    return encrypt ? ShiftEncryptLines(progress, input, output, key) : ShiftDecryptLines(progress, input, output, key);
  return encrypt ? ShiftEncryptFile(progress, input, output, key) : ShiftDecryptFile(progress, input, output, key);
}

}  // namespace vlx
