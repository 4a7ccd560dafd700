#pragma once
// What a self-extracting program made by "s" holds after the extractor: level-0 member
// headers (read by lzh_reader.h) and a trailer that says where the first one begins. Read
// in C, as the extractor has no C++ runtime; written by the archiver (lzh_header.h).
#include <stddef.h>
#include <stdint.h>

#ifdef __cplusplus
extern "C" {
#endif

enum {
  LZH_SFX_TRAILER_SIZE = 16,
  // The Unix extended area of a level-0 header, after the CRC: 'U', 0, Unix time (4
  // bytes), mode, user and group (2 bytes each), as LHa for Unix writes it.
  LZH_LEVEL0_UNIX_AREA_SIZE = 12,
};

// The mark the trailer begins with (8 bytes), followed by the offset (8 bytes, little
// endian).
extern const char lzh_sfx_mark[8];

// The offset named by a trailer (the last LZH_SFX_TRAILER_SIZE bytes of a file) into
// *offset; 0 when these bytes are no trailer.
int lzh_parse_sfx_trailer(const unsigned char* trailer, size_t size, uint64_t* offset);

// The Unix time of an MS-DOS date and time in local time (as level 0 and 1 store it).
int64_t lzh_from_dos_time(uint32_t dos_time);

#ifdef __cplusplus
}
#endif
