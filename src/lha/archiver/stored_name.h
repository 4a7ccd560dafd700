#pragma once
// A stored member name as a native (UTF-8) file name, in C for the self-extractor; the
// archiver calls it through StoredNameToNative (lzh_header.h).
#include <stddef.h>

#ifdef __cplusplus
extern "C" {
#endif

// The name kept when it is valid UTF-8, else read as CP1252; written with a closing NUL
// into `out`, which must have room for 3 * size + 1 bytes. Returns the length.
size_t lzh_stored_name_to_native(const char* stored, size_t size, char* out);

// A text for a terminal: control characters (which could steer it) replaced by "?".
void lzh_without_controls(char* text, size_t size);

#ifdef __cplusplus
}
#endif
