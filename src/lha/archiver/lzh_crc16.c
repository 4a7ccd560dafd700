#include "lha/archiver/lzh_crc16.h"

// tables[0] is the byte-wise table; tables[k][i] is the CRC of byte i followed by k zero
// bytes, so that eight bytes are taken at a time. Made before main and before any
// static initialiser of C++ (those run at the default priority, after this one).
static uint16_t tables[8][256];

__attribute__((constructor(101))) static void MakeTables(void) {
  for (unsigned i = 0; i < 256; ++i) {
    unsigned value = i;
    for (int bit = 0; bit < 8; ++bit) value = (value & 1) ? (value >> 1) ^ 0xA001u : value >> 1;
    tables[0][i] = (uint16_t)value;
  }
  for (int k = 1; k < 8; ++k)
    for (unsigned i = 0; i < 256; ++i)
      tables[k][i] = (uint16_t)((tables[k - 1][i] >> 8) ^ tables[0][tables[k - 1][i] & 0xFF]);
}

uint16_t lzh_crc16(uint16_t crc, const void* data, size_t size) {
  const unsigned char* bytes = (const unsigned char*)data;
  unsigned value = crc;
  for (; size >= 8; size -= 8, bytes += 8) {
    const unsigned low = (value ^ bytes[0]) & 0xFF;
    const unsigned high = ((value >> 8) ^ bytes[1]) & 0xFF;
    value = tables[7][low] ^ tables[6][high] ^ tables[5][bytes[2]] ^ tables[4][bytes[3]] ^ tables[3][bytes[4]] ^
            tables[2][bytes[5]] ^ tables[1][bytes[6]] ^ tables[0][bytes[7]];
  }
  for (; size > 0; --size, ++bytes) value = tables[0][(value ^ *bytes) & 0xFF] ^ (value >> 8);
  return (uint16_t)value;
}
