#pragma once
// The eight Krypto file operations: two ciphers, two modes (continuous bytes or DOS text
// lines), two directions. Paths are CP1252 texts. An existing output is replaced only by
// a complete one (see ReplaceFile).
#include <string>
#include <string_view>

#include "krypto/cipher.h"

namespace vlx {

// Result codes of the file operations.
inline constexpr int kKryptoDone = 1;
inline constexpr int kKryptoCannotRead = -1;     // input missing, unreadable, or no regular file
inline constexpr int kKryptoCannotWrite = -2;    // output cannot be created or written
inline constexpr int kKryptoOutputIsInput = -3;  // refused: the output names the input file

// Receives the progress of a file operation: at most once per 5 % of the input length,
// then 100 at the end.
class ProgressReceiver {
 public:
  virtual ~ProgressReceiver() = default;
  virtual void ShowPercent(int percent) = 0;
};

// Continuous mode: raw bytes, position and register run through the whole file.
int CaesarEncryptFile(ProgressReceiver& progress, std::string_view input, std::string_view output,
                      const CaesarKey& key);
int CaesarDecryptFile(ProgressReceiver& progress, std::string_view input, std::string_view output,
                      const CaesarKey& key);
int ShiftEncryptFile(ProgressReceiver& progress, std::string_view input, std::string_view output, const ShiftKey& key);
int ShiftDecryptFile(ProgressReceiver& progress, std::string_view input, std::string_view output, const ShiftKey& key);

// Line-wise mode: the input is read as a DOS text (carriage returns dropped, byte 26 ends
// it), every line is transformed on its own into the range 32..255 and written with CR LF.
// A line of any length is one line; a NUL byte ends the text of its line.
int CaesarEncryptLines(ProgressReceiver& progress, std::string_view input, std::string_view output,
                       const CaesarKey& key);
int CaesarDecryptLines(ProgressReceiver& progress, std::string_view input, std::string_view output,
                       const CaesarKey& key);
int ShiftEncryptLines(ProgressReceiver& progress, std::string_view input, std::string_view output, const ShiftKey& key);
int ShiftDecryptLines(ProgressReceiver& progress, std::string_view input, std::string_view output, const ShiftKey& key);

// The output of a Krypto command: the input's directory and name with the extension
// ".enc" (encrypt) or ".dec" (decrypt).
std::string KryptoOutputPath(std::string_view input, bool encrypt);

}  // namespace vlx
