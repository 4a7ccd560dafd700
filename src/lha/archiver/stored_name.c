/*
 * Turns stored member names into UTF-8 and strips terminal controls in place. Both functions work
 * on byte counts, not NUL terminators.
 */
#include "lha/archiver/stored_name.h"

#include <string.h>

#include "platform/cp1252_table.h"

size_t lzh_stored_name_to_native(const char* stored, size_t size, char* out) {
  size_t length = 0;
  if (vlx_utf8_valid(stored, size)) {
    memcpy(out, stored, size);
    length = size;
  } else {
    // Each byte becomes one CP1252 code point of at most 3 UTF-8 bytes, which is where the 3 *
    // size + 1 room comes from.
    for (size_t i = 0; i < size; ++i)
      length += vlx_utf8_encode(vlx_cp1252_code_point((unsigned char)stored[i]), out + length);
  }
  out[length] = '\0';
  return length;
}

size_t lzh_without_controls(char* text, size_t size) {
  size_t length = 0;
  // Writing in place is possible because length never passes pos. Each character is either moved
  // down or replaced by a single '?'.
  for (size_t pos = 0; pos < size;) {
    const size_t start = pos;
    uint32_t code_point = 0;
    // A byte that begins no UTF-8 character counts as what it is in Latin-1.
    if (!vlx_utf8_decode(text, size, &pos, &code_point)) code_point = (unsigned char)text[pos++];
    // ESC (0x1B) becomes "?". U+0085, stored as two bytes, also becomes a single "?".
    if (code_point < 0x20 || (code_point >= 0x7F && code_point <= 0x9F)) {
      text[length++] = '?';
    } else {
      // memmove is needed because source and destination can overlap.
      memmove(text + length, text + start, pos - start);
      length += pos - start;
    }
  }
  return length;
}
