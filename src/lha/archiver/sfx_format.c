/*
 * Parses the trailer that ends a self-extracting program and turns MS-DOS date-time words into
 * Unix times through the C library's local-time rules.
 */
#include "lha/archiver/sfx_format.h"

#include <string.h>
#include <time.h>

const char lzh_sfx_mark[8] = {'V', 'L', 'X', 'S', 'F', 'X', '0', '1'};

int lzh_parse_sfx_trailer(const unsigned char* trailer, size_t size, uint64_t* offset) {
  if (size != LZH_SFX_TRAILER_SIZE || memcmp(trailer, lzh_sfx_mark, sizeof lzh_sfx_mark) != 0) return 0;
  uint64_t value = 0;
  /* Bytes 8 to 15 are read as a little-endian number, starting from the last one. Bytes 8 = 0x00
     and 9 = 0x10, with the rest zero, give 0x1000 = 4096. */
  for (int i = 7; i >= 0; --i) value = (value << 8) | trailer[8 + i];
  *offset = value;
  return 1;
}

int64_t lzh_from_dos_time(uint32_t dos_time) {
  struct tm local;
  memset(&local, 0, sizeof local);
  /* The field holds seconds halved, so 0..29 gives 0..58. */
  local.tm_sec = (int)((dos_time & 0x1F) * 2);
  local.tm_min = (int)((dos_time >> 5) & 0x3F);
  local.tm_hour = (int)((dos_time >> 11) & 0x1F);
  local.tm_mday = (int)((dos_time >> 16) & 0x1F);
  local.tm_mon = (int)((dos_time >> 21) & 0x0F) - 1;
  /* The stored year counts from 1980, while tm_year counts from 1900. */
  local.tm_year = (int)((dos_time >> 25) & 0x7F) + 80;
  /* -1 lets mktime decide whether daylight saving applies. */
  local.tm_isdst = -1;
  return (int64_t)mktime(&local);
}
