#pragma once
// The two ciphers of Krypto: a position-dependent Caesar cipher with three keys and an
// 8-bit shift register whose output is added to the data.
#include <cstdint>

namespace vlx {

struct CaesarKey {
  std::int16_t k1 = 0;
  std::int16_t k2 = 0;
  std::int16_t k3 = 0;
};

struct ShiftKey {
  std::int16_t start = 0;      // register start value, 0 to 255 in the key dialog
  std::int16_t feedback1 = 0;  // feedback bit positions, 0 to 7 in the key dialog
  std::int16_t feedback2 = 0;
};

// The text range line-wise mode produces.
inline constexpr int kTextLow = 32;
inline constexpr int kTextHigh = 255;

// K(i) = k1 (i + 1)(i + 2) + k2 (i + 3) + k3 + 4. Exact while it fits into 64 bits; for
// positions far beyond that it wraps modulo 2^64, which leaves K(i) modulo 65536 (the
// only form the ciphers use) unchanged.
std::int64_t CaesarOffset(std::uint64_t i, std::int16_t k1, std::int16_t k2, std::int16_t k3);

// The next register state: shifted right by one (arithmetically, as a 16-bit value) with
// bit 7 set to the NOR of bits f1 and f2 of s. A position outside 0..15 names a bit the
// 16-bit register does not have; it counts as not set.
std::int16_t ShiftStep(std::int16_t s, std::int16_t f1, std::int16_t f2);

// Text operations on a NUL-terminated text, changed in place. Each character c becomes
// low + (S mod n), n = high - low + 1, with S = (c - low) +/- K(i) (K reduced to 16 bits)
// or (c - low) +/- s_i. Position and register start anew with every call. Nothing is
// changed when high < low.
void CaesarEncryptText(char* text, std::int16_t k1, std::int16_t k2, std::int16_t k3, int low = kTextLow,
                       int high = kTextHigh);
void CaesarDecryptText(char* text, std::int16_t k1, std::int16_t k2, std::int16_t k3, int low = kTextLow,
                       int high = kTextHigh);
void ShiftEncryptText(char* text, std::int16_t start, std::int16_t f1, std::int16_t f2, int low = kTextLow,
                      int high = kTextHigh);
void ShiftDecryptText(char* text, std::int16_t start, std::int16_t f1, std::int16_t f2, int low = kTextLow,
                      int high = kTextHigh);

}  // namespace vlx
