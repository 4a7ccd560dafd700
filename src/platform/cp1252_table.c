/*
 * Maps CP1252 bytes to code points and decodes, validates and encodes UTF-8 in plain C. The
 * decoder is the one place that judges well-formedness; the validator calls it only for non-ASCII
 * bytes.
 */
#include "platform/cp1252_table.h"

const uint32_t vlx_cp1252_high_controls[32] = {0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021,
                                               0x02C6, 0x2030, 0x0160, 0x2039, 0x0152, 0x008D, 0x017D, 0x008F,
                                               0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014,
                                               0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178};

uint32_t vlx_cp1252_code_point(unsigned char byte) {
  /* Only 0x80..0x9F differ from Latin-1, so only they go through the table. */
  if (byte >= 0x80 && byte <= 0x9F) return vlx_cp1252_high_controls[byte - 0x80];
  return byte;
}

int vlx_utf8_decode(const char* text, size_t size, size_t* pos, uint32_t* code_point) {
  /* The smallest code point each length may hold; a value below it is an overlong form, e.g. C0 80
     decodes to 0, which is below 0x80 and rejected. */
  static const uint32_t kMinimum[] = {0, 0x80, 0x800, 0x10000};
  const unsigned char lead = (unsigned char)text[*pos];
  int extra = 0;
  uint32_t cp = 0;
  if (lead < 0x80) {
    ++*pos;
    *code_point = lead;
    return 1;
  } else if ((lead & 0xE0) == 0xC0) {
    extra = 1;
    cp = lead & 0x1F;
  } else if ((lead & 0xF0) == 0xE0) {
    extra = 2;
    cp = lead & 0x0F;
  } else if ((lead & 0xF8) == 0xF0) {
    extra = 3;
    cp = lead & 0x07;
  } else {
    return 0;
  }
  /* All extra continuation bytes must lie before the end; a two-byte lead as the last byte returns
     0. */
  if (*pos + extra >= size) return 0;
  for (int i = 1; i <= extra; ++i) {
    const unsigned char cont = (unsigned char)text[*pos + i];
    if ((cont & 0xC0) != 0x80) return 0;
    cp = (cp << 6) | (cont & 0x3F);
  }
  /* Surrogates and values above 0x10FFFF are rejected as well. */
  if (cp < kMinimum[extra] || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) return 0;
  *pos += (size_t)extra + 1;
  *code_point = cp;
  return 1;
}

int vlx_utf8_valid(const char* text, size_t size) {
  uint32_t code_point;
  for (size_t pos = 0; pos < size;) {
    if ((unsigned char)text[pos] < 0x80) {
      ++pos;
    } else if (!vlx_utf8_decode(text, size, &pos, &code_point)) {
      return 0;
    }
  }
  return 1;
}

size_t vlx_utf8_encode(uint32_t cp, char* out) {
  if (cp < 0x80) {
    out[0] = (char)cp;
    return 1;
  }
  if (cp < 0x800) {
    out[0] = (char)(0xC0 | (cp >> 6));
    out[1] = (char)(0x80 | (cp & 0x3F));
    return 2;
  }
  /* The three-byte form for 0x800 and up: 0x1234 gives E1 88 B4; 0xE4 above gives C3 A4. */
  out[0] = (char)(0xE0 | (cp >> 12));
  out[1] = (char)(0x80 | ((cp >> 6) & 0x3F));
  out[2] = (char)(0x80 | (cp & 0x3F));
  return 3;
}
