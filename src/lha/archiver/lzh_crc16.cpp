#include "lha/archiver/lzh_crc16.h"

#include <array>

namespace vlx::lzh {
namespace {

// kTables[0] is the byte-wise table; kTables[k][i] is the CRC of byte i followed by k zero
// bytes, so that eight bytes are taken at a time.
constexpr std::array<std::array<std::uint16_t, 256>, 8> MakeTables() {
  std::array<std::array<std::uint16_t, 256>, 8> tables{};
  for (unsigned i = 0; i < 256; ++i) {
    unsigned value = i;
    for (int bit = 0; bit < 8; ++bit) value = (value & 1) ? (value >> 1) ^ 0xA001u : value >> 1;
    tables[0][i] = static_cast<std::uint16_t>(value);
  }
  for (std::size_t k = 1; k < 8; ++k)
    for (unsigned i = 0; i < 256; ++i)
      tables[k][i] = static_cast<std::uint16_t>((tables[k - 1][i] >> 8) ^ tables[0][tables[k - 1][i] & 0xFF]);
  return tables;
}

constexpr auto kTables = MakeTables();

}  // namespace

std::uint16_t Crc16(std::uint16_t crc, const void* data, std::size_t size) {
  const auto* bytes = static_cast<const unsigned char*>(data);
  unsigned value = crc;
  for (; size >= 8; size -= 8, bytes += 8) {
    const unsigned low = (value ^ bytes[0]) & 0xFF;
    const unsigned high = ((value >> 8) ^ bytes[1]) & 0xFF;
    value = kTables[7][low] ^ kTables[6][high] ^ kTables[5][bytes[2]] ^ kTables[4][bytes[3]] ^
            kTables[3][bytes[4]] ^ kTables[2][bytes[5]] ^ kTables[1][bytes[6]] ^ kTables[0][bytes[7]];
  }
  for (; size > 0; --size, ++bytes) value = kTables[0][(value ^ *bytes) & 0xFF] ^ (value >> 8);
  return static_cast<std::uint16_t>(value);
}

}  // namespace vlx::lzh
