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

// A UTF-8 text for a terminal: each control character (which could steer it) replaced by
// one "?": C0, DEL and C1 (U+0080 to U+009F, also a lone byte 0x80 to 0x9F, which an
// 8-bit terminal reads as one). Returns the new size; the text only shrinks.
size_t lzh_without_controls(char* text, size_t size);

#ifdef __cplusplus
}

#include <string>

namespace vlx::lzh {

// The one rule for every name from an archive that is shown: the archiver, the
// self-extractor and the archive manager.
inline std::string WithoutControls(std::string text) {
  text.resize(lzh_without_controls(text.data(), text.size()));
  return text;
}

}  // namespace vlx::lzh
#endif
