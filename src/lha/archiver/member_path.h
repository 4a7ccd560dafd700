#pragma once
// The rule for a member's path on extraction, shared by the archiver and the
// self-extractor (in C, as the self-extractor has no C++ runtime).
#include <stddef.h>

#ifdef __cplusplus
extern "C" {
#endif

// Writes the member path `path` (`size` bytes) in normal form into `out` ("a/b/c": no empty
// or "." parts; "\" counts as a separator as well) and returns its length. Leading
// separators and drive letters ("C:" before a separator) are dropped, as other LHA extractors do, so such a
// path lands below the target. A negative LZH_PATH_ code when a part is "..", when nothing
// is left (a name such as "c:" or "/"), or when `capacity` (room for the text and its
// closing NUL) is too small; `size` + 1 always suffices.
enum { LZH_PATH_PARENT = -1, LZH_PATH_EMPTY = -2, LZH_PATH_TOO_LONG = -3 };
long lzh_safe_member_path(const char* path, size_t size, char* out, size_t capacity);

// Why a path was refused (German): the text for a negative result of lzh_safe_member_path.
const char* lzh_unsafe_path_reason(long code);

#ifdef __cplusplus
}
#endif
