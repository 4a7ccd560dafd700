#include "lha/archiver/sfx_format.h"

#include <string.h>
#include <time.h>

const char lzh_sfx_mark[8] = {'V', 'L', 'X', 'S', 'F', 'X', '0', '1'};

static uint32_t Le32(const unsigned char* p) { return p[0] | (p[1] << 8) | (p[2] << 16) | ((uint32_t)p[3] << 24); }
static uint16_t Le16(const unsigned char* p) { return (uint16_t)(p[0] | (p[1] << 8)); }

int lzh_parse_sfx_trailer(const unsigned char* trailer, size_t size, uint64_t* offset) {
  if (size != LZH_SFX_TRAILER_SIZE || memcmp(trailer, lzh_sfx_mark, sizeof lzh_sfx_mark) != 0) return 0;
  uint64_t value = 0;
  for (int i = 7; i >= 0; --i) value = (value << 8) | trailer[8 + i];
  *offset = value;
  return 1;
}

int lzh_parse_level0_header(const unsigned char* raw, size_t size, struct lzh_level0_header* header) {
  if (size < 24 || size != (size_t)raw[0] + 2 || raw[20] != 0) return 0;
  unsigned sum = 0;
  for (size_t i = 2; i < size; ++i) sum += raw[i];
  const size_t name_size = raw[21];
  if ((sum & 0xFF) != raw[1] || 22 + name_size + 2 > size) return 0;
  memset(header, 0, sizeof *header);
  memcpy(header->method, raw + 2, 5);
  header->packed_size = Le32(raw + 7);
  header->original_size = Le32(raw + 11);
  header->dos_time = Le32(raw + 15);
  header->name = raw + 22;
  header->name_size = name_size;
  header->crc = Le16(raw + 22 + name_size);
  const unsigned char* area = raw + 24 + name_size;
  const size_t area_size = size - 24 - name_size;
  if (area_size >= LZH_LEVEL0_UNIX_AREA_SIZE && area[0] == 'U' && area[1] == 0) {
    header->has_unix_area = 1;
    header->unix_time = Le32(area + 2);
    header->mode = Le16(area + area_size - 6);
  }
  return 1;
}

int64_t lzh_from_dos_time(uint32_t dos_time) {
  struct tm local;
  memset(&local, 0, sizeof local);
  local.tm_sec = (int)((dos_time & 0x1F) * 2);
  local.tm_min = (int)((dos_time >> 5) & 0x3F);
  local.tm_hour = (int)((dos_time >> 11) & 0x1F);
  local.tm_mday = (int)((dos_time >> 16) & 0x1F);
  local.tm_mon = (int)((dos_time >> 21) & 0x0F) - 1;
  local.tm_year = (int)((dos_time >> 25) & 0x7F) + 80;
  local.tm_isdst = -1;
  return (int64_t)mktime(&local);
}
