/*
 * Moves each character of a NUL-terminated text within the range low..high by an offset that
 * depends on its position, adding it to encrypt and subtracting it to decrypt. Both ciphers share
 * one loop shape: the Caesar offset is computed afresh from the position and three keys, while the
 * shift-register offset is the current 16-bit state, advanced by ShiftStep after every character.
 * The public functions only pick the sign.
 */
#include "krypto/cipher.h"

namespace vlx {
namespace {

// C++ remainder keeps the sign of x, so a negative x gives a negative r, and adding n brings it
// into 0..n-1; for example, Mod(-5, 224) is 219.
int Mod(long long x, int n) {
  const int r = static_cast<int>(x % n);
  return r < 0 ? r + n : r;
}

// sign +1 encrypts, -1 decrypts.
void CaesarText(char* text, std::int16_t k1, std::int16_t k2, std::int16_t k3, int low, int high, int sign) {
  const int n = high - low + 1;
  if (n <= 0) return;
  for (std::uint64_t i = 0; text[i] != '\0'; ++i) {
    const auto k = static_cast<std::int16_t>(CaesarOffset(i, k1, k2, k3));
    // Example with low 32, high 255 (n 224) and k 200: 'A' (65) gives 33 + 200 = 233, Mod 9, so 41
    // comes out; decrypting 41 gives 9 - 200 = -191, Mod 33, so 65 comes back.
    const long long sum = (static_cast<unsigned char>(text[i]) - low) + sign * static_cast<long long>(k);
    text[i] = static_cast<char>(low + Mod(sum, n));
  }
}

void ShiftText(char* text, std::int16_t start, std::int16_t f1, std::int16_t f2, int low, int high, int sign) {
  const int n = high - low + 1;
  if (n <= 0) return;
  std::int16_t s = start;
  for (std::size_t i = 0; text[i] != '\0'; ++i) {
    const long long sum = (static_cast<unsigned char>(text[i]) - low) + sign * static_cast<long long>(s);
    text[i] = static_cast<char>(low + Mod(sum, n));
    s = ShiftStep(s, f1, f2);
  }
}

}  // namespace

std::int64_t CaesarOffset(std::uint64_t i, std::int16_t k1, std::int16_t k2, std::int16_t k3) {
  // Unsigned arithmetic wraps modulo 2^64 instead of overflowing.
  const auto u1 = static_cast<std::uint64_t>(static_cast<std::int64_t>(k1));
  const auto u2 = static_cast<std::uint64_t>(static_cast<std::int64_t>(k2));
  const auto u3 = static_cast<std::uint64_t>(static_cast<std::int64_t>(k3));
  return static_cast<std::int64_t>(u1 * (i + 1) * (i + 2) + u2 * (i + 3) + u3 + 4);
}

std::int16_t ShiftStep(std::int16_t s, std::int16_t f1, std::int16_t f2) {
  const auto bits = static_cast<std::uint16_t>(s);
  const auto isSet = [bits](int f) { return f >= 0 && f <= 15 && ((bits >> f) & 1u) != 0; };
  const int feedback = (isSet(f1) || isSet(f2)) ? 0 : 1;
  const int shifted = s >> 1;  // arithmetic: the sign stays
  // Bits above 7 keep the arithmetic shift, bit 7 is replaced by the feedback bit, and bit 0 is
  // dropped.
  return static_cast<std::int16_t>((shifted & ~0x80) | (feedback << 7));
}

void CaesarEncryptText(char* text, std::int16_t k1, std::int16_t k2, std::int16_t k3, int low, int high) {
  CaesarText(text, k1, k2, k3, low, high, +1);
}

void CaesarDecryptText(char* text, std::int16_t k1, std::int16_t k2, std::int16_t k3, int low, int high) {
  CaesarText(text, k1, k2, k3, low, high, -1);
}

void ShiftEncryptText(char* text, std::int16_t start, std::int16_t f1, std::int16_t f2, int low, int high) {
  ShiftText(text, start, f1, f2, low, high, +1);
}

void ShiftDecryptText(char* text, std::int16_t start, std::int16_t f1, std::int16_t f2, int low, int high) {
  ShiftText(text, start, f1, f2, low, high, -1);
}

}  // namespace vlx
