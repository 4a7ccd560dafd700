#pragma once
// The CRC of LZH archives: CRC-16 with the reflected polynomial 0xA001, starting at 0.
// Written in C: the self-extractor, which has no C++ runtime, uses it as well.
#include <stddef.h>
#include <stdint.h>

#ifdef __cplusplus
extern "C" {
#endif

uint16_t lzh_crc16(uint16_t crc, const void* data, size_t size);

#ifdef __cplusplus
}

namespace vlx::lzh {

inline std::uint16_t Crc16(std::uint16_t crc, const void* data, std::size_t size) { return lzh_crc16(crc, data, size); }

}  // namespace vlx::lzh
#endif
