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
// path lands below the target. -1 when nothing is left, when a part is "..", or when
// `capacity` (room for the text and its closing NUL) is too small; `size` + 1 always
// suffices.
long lzh_safe_member_path(const char* path, size_t size, char* out, size_t capacity);

#ifdef __cplusplus
}
#endif
