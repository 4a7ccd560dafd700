#include "lha/archiver/stored_name.h"

#include <string.h>

#include "platform/cp1252_table.h"

size_t lzh_stored_name_to_native(const char* stored, size_t size, char* out) {
  size_t length = 0;
  if (vlx_utf8_valid(stored, size)) {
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
