#pragma once
// Packed LZH data written bit by bit, most significant bit first, for streams made by hand.
#include <string>

namespace vlx::test {

class LhBits {
 public:
  // Appends the lowest `count` bits of `value`.
  LhBits& Put(unsigned value, int count) {
    for (int i = count - 1; i >= 0; --i) {
      if (bits_ % 8 == 0) bytes_ += '\0';
      if ((value >> i) & 1) bytes_.back() = static_cast<char>(bytes_.back() | (0x80 >> (bits_ % 8)));
      ++bits_;
    }
    return *this;
  }
  // The bits so far, the last byte filled up with zeros.
  const std::string& Bytes() const { return bytes_; }

 private:
  std::string bytes_;
  unsigned long bits_ = 0;
};

// A -lh5- block of `count` bytes 0x01, each coded in one bit: temporary table a single
// code, a literal table of the codes for bytes 0 and 1 (one bit each), a single position
// code. With `temporaryCodes` above 19 the temporary table holds codes beyond the 19 a
// temporary table has, all unused but the one for length 1 and the last.
inline std::string OneBitLiterals(unsigned count, unsigned temporaryCodes = 0) {
  LhBits bits;
  bits.Put(count, 16);
  if (temporaryCodes == 0) {
    bits.Put(0, 5).Put(3, 5);  // single temporary code: symbol 3, code length 1
  } else {
    bits.Put(temporaryCodes, 5);
    for (unsigned i = 0; i < temporaryCodes; ++i) {
      bits.Put(i == 3 || i == temporaryCodes - 1 ? 1 : 0, 3);  // symbols 3 and the last: 1 bit
      if (i == 2) bits.Put(0, 2);                              // no lengths skipped
    }
  }
  bits.Put(2, 9);
  for (int i = 0; i < 2; ++i)
    if (temporaryCodes != 0) bits.Put(0, 1);  // symbol 3 each: length 1
  bits.Put(0, 4).Put(0, 4);                   // single position code 0
  for (unsigned i = 0; i < count; ++i) bits.Put(1, 1);
  return bits.Bytes();
}

}  // namespace vlx::test
