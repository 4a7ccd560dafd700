#include "lha/archiver/stored_name.h"

#include <stdint.h>
#include <string.h>

#include "platform/cp1252_table.h"

int lzh_is_valid_utf8(const char* text, size_t size) {
  for (size_t pos = 0; pos < size;) {
    uint32_t code_point;
    if (!vlx_utf8_decode(text, size, &pos, &code_point)) return 0;
  }
  return 1;
}

size_t lzh_stored_name_to_native(const char* stored, size_t size, char* out) {
  size_t length = 0;
  if (lzh_is_valid_utf8(stored, size)) {
    memcpy(out, stored, size);
    length = size;
  } else {
    for (size_t i = 0; i < size; ++i)
      length += vlx_utf8_encode(vlx_cp1252_code_point((unsigned char)stored[i]), out + length);
  }
  out[length] = '\0';
  return length;
}

void lzh_without_controls(char* text, size_t size) {
  for (size_t i = 0; i < size; ++i)
    if ((unsigned char)text[i] < 0x20 || text[i] == 0x7F) text[i] = '?';
}
