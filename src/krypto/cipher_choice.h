#pragma once
// The two ciphers of Krypto, and the one file operation a cipher, a mode and a direction
// choose. The keys of both ciphers travel together; the chosen cipher takes its own.
#include <string_view>

#include "krypto/cipher.h"
#include "krypto/cipher_file.h"

namespace vlx {

inline constexpr int kCipherCaesar = 0;
inline constexpr int kCipherShiftRegister = 1;

enum class KryptoMode { Continuous, Lines };
enum class KryptoDirection { Encrypt, Decrypt };

struct KryptoKeys {
  CaesarKey caesar;
  ShiftKey shift;
};

// Runs the file operation of `cipher` (kCipherCaesar or kCipherShiftRegister), `mode` and
// `direction` from `input` to `output`; its result code.
int RunKryptoOperation(int cipher, KryptoMode mode, KryptoDirection direction, const KryptoKeys& keys,
                       ProgressReceiver& progress, std::string_view input, std::string_view output);

}  // namespace vlx
