/*
 * Normalises a member path into "a/b/c" form for extraction. It strips any leading run of
 * separators and drive letters, copies each remaining part while skipping empty and "." parts, and
 * refuses any ".." part. The length is returned, or a negative LZH_PATH_ code.
 */
#include "lha/archiver/member_path.h"

#include <string.h>

static int IsSeparator(char c) { return c == '/' || c == '\\'; }

static int IsLetter(char c) { return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z'); }

long lzh_safe_member_path(const char* path, size_t size, char* out, size_t capacity) {
  size_t at = 0;
  // The root: any run of separators and drive letters in front.
  for (;;) {
    if (at < size && IsSeparator(path[at])) {
      ++at;
    } else if (at + 1 < size && IsLetter(path[at]) && path[at + 1] == ':' &&
               (at + 2 == size || IsSeparator(path[at + 2]))) {
      at += 2;
    } else {
      break;
    }
  }
  size_t length = 0;
  while (at < size) {
    size_t end = at;
    while (end < size && !IsSeparator(path[end])) ++end;
    const size_t part = end - at;
    // ".." is refused anywhere, even after other parts, so "a/../b" is never resolved to "b".
    if (part == 2 && path[at] == '.' && path[at + 1] == '.') return LZH_PATH_PARENT;
    if (part > 0 && !(part == 1 && path[at] == '.')) {
      // Room is needed for the "/" before any part but the first, the part itself and a closing
      // NUL. Example: "a/b" with capacity 4 needs 2, then 4.
      if (length + (length > 0) + part + 1 > capacity) return LZH_PATH_TOO_LONG;
      if (length > 0) out[length++] = '/';
      memcpy(out + length, path + at, part);
      length += part;
    }
    at = end + 1;
  }
  if (length == 0) return LZH_PATH_EMPTY;
  if (length + 1 > capacity) return LZH_PATH_TOO_LONG;
  out[length] = '\0';
  return (long)length;
}

const char* lzh_unsafe_path_reason(long code) {
  switch (code) {
    case LZH_PATH_PARENT:
      return "\"..\" im Namen";
    case LZH_PATH_EMPTY:
      return "der Name nennt keine Datei (nur Laufwerk, \".\" oder Trennzeichen)";
    default:
      return "der Name ist zu lang";
  }
}
