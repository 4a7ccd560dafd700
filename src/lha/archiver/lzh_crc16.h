#pragma once
// The CRC of LZH archives: CRC-16 with the reflected polynomial 0xA001, starting at 0.
#include <cstddef>
#include <cstdint>

namespace vlx::lzh {

std::uint16_t Crc16(std::uint16_t crc, const void* data, std::size_t size);

}  // namespace vlx::lzh
