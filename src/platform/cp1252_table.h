#pragma once
// The code page 1252 table and the UTF-8 rules in C, for the C++ conversions (cp1252.h)
// and for the self-extractor, which has no C++ runtime.
#include <stddef.h>
#include <stdint.h>

#ifdef __cplusplus
extern "C" {
#endif

// Unicode code points of the bytes 0x80..0x9F; the rest of CP1252 equals Latin-1.
extern const uint32_t vlx_cp1252_high_controls[32];

uint32_t vlx_cp1252_code_point(unsigned char byte);

// Decodes the well-formed UTF-8 sequence at text[*pos] into *code_point and advances
// *pos; 0 (nothing changed) when the bytes there are not one.
int vlx_utf8_decode(const char* text, size_t size, size_t* pos, uint32_t* code_point);

// Whether the bytes are well-formed UTF-8 throughout.
int vlx_utf8_valid(const char* text, size_t size);

// Writes the UTF-8 form of a code point below 0x10000 to `out`; its length (1 to 3).
size_t vlx_utf8_encode(uint32_t code_point, char* out);

#ifdef __cplusplus
}
#endif
